/*
 * Works out once where the assets are and turns relative names into full paths there. A path comes
 * back whether or not the file exists, so the caller has to cope with one that cannot be opened.
 */
#include "platform/files/assets.h"

#include "platform/files/program_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>
#include <set>

namespace vexar {

QString assetsDir() {
    // Set by the first call and kept, so later changes to VEXAR_ASSETS or to the folders go
    // unseen.
    static const QString dir = [] {
        const QString fromEnvironment = qEnvironmentVariable("VEXAR_ASSETS");
        if (!fromEnvironment.isEmpty()) {
            return QDir(fromEnvironment).absolutePath();
        }
        const QStringList folders = ProgramTree::assetFolders(QCoreApplication::applicationDirPath());
        for (const QString& folder : folders) {
            if (QFileInfo(folder).isDir()) {
                return QDir(folder).absolutePath();
            }
        }
        qWarning("vexar: the program's files are missing, looked for in: %s",
                 qPrintable(QDir::toNativeSeparators(folders.join(QStringLiteral(", ")))));
        return folders.at(1);  // the installed tree's, where a package puts them
    }();
    return dir;
}

QString assetPath(const QString& relative) {
    QString path = assetsDir() + '/' + relative;
    if (!QFileInfo::exists(path)) {
        static std::mutex mutex;
        static std::set<QString> reported;
        const std::lock_guard lock(mutex);
        // insert() gives true only for a path not yet in the set; the lock covers the set when
        // several threads miss files at once.
        if (reported.insert(path).second) {
            qWarning("vexar: missing file %s", qPrintable(QDir::toNativeSeparators(path)));
        }
    }
    return path;
}

}  // namespace vexar
