/*
 * Loads a library at run time and returns one of its functions, trying the program's own folder, a
 * folder beneath it and one fixed at compile time, in that order.
 */
#include "platform/module_loader.h"

#include <QCoreApplication>
#include <QLibrary>

namespace vexar {

QFunctionPointer moduleFunction(const char* module, const char* entryPoint) {
    const QString name = QString::fromLatin1(module);
    QString problems;
    const QString binaryDir = QCoreApplication::applicationDirPath();
    for (const QString& folder : {binaryDir, binaryDir + QStringLiteral("/" VEXAR_INSTALLED_MODULE_DIR),
                                  QStringLiteral(VEXAR_MODULE_DIR)}) {
        QLibrary library(folder + '/' + name);
        if (!library.load()) {
            problems += QStringLiteral("\n  ") + library.errorString();
            continue;
        }
        // A loaded module stays loaded; the library object only names it.
        if (QFunctionPointer function = library.resolve(entryPoint)) {
            return function;
        }
        // The file loaded but lacks the entry point, so the next folder is tried; the collected
        // reasons are logged only when every folder fails.
        problems += QStringLiteral("\n  ") + library.errorString();
    }
    qWarning("vexar: module %s unusable:%s", module, qPrintable(problems));
    return nullptr;
}

}  // namespace vexar
