/*
 * Tries the program's module folders in turn and hands back the first library that both loads and
 * has the entry point. Failures are gathered and logged only when no folder gave one, so a module
 * found in a later folder leaves no warning.
 */
#include "platform/files/module_loader.h"

#include "platform/files/program_tree.h"

#include <QCoreApplication>
#include <QLibrary>

namespace vexar {

LoadedModule loadModule(const char* module, const char* entryPoint) {
    const QString name = QString::fromLatin1(module);
    QString problems;
    for (const QString& folder : ProgramTree::moduleFolders(QCoreApplication::applicationDirPath())) {
        auto library = std::make_unique<QLibrary>(folder + '/' + name);
        if (!library->load()) {
            problems += QStringLiteral("\n  ") + library->errorString();
            continue;
        }
        if (QFunctionPointer function = library->resolve(entryPoint)) {
            return {std::move(library), function};
        }
        // The error text is read before unload(), which may replace it with its own.
        problems += QStringLiteral("\n  ") + library->errorString();
        library->unload();
    }
    qWarning("vexar: module %s unusable:%s", module, qPrintable(problems));
    return {};
}

QFunctionPointer moduleFunction(const char* module, const char* entryPoint) {
    // The library object only names the module: destroying it leaves the module loaded.
    return loadModule(module, entryPoint).function;
}

}  // namespace vexar
