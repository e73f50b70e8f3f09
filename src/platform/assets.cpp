/*
 * Works out the assets folder on the first call and keeps that answer for the run, so the
 * environment variable and the application object must be in place by then.
 */
#include "platform/assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vexar {

QString assetsDir() {
    static const QString dir = [] {
        const QString fromEnvironment = qEnvironmentVariable("VEXAR_ASSETS");
        if (!fromEnvironment.isEmpty()) {
            return QDir(fromEnvironment).absolutePath();
        }
        const QString binaryDir = QCoreApplication::applicationDirPath();
        for (const QString& installed : {binaryDir + QStringLiteral("/assets"),
                                         binaryDir + QStringLiteral("/" VEXAR_INSTALLED_ASSETS_DIR)}) {
            // Only these two candidates are checked; the environment's folder and the final
            // fallback are returned even if absent.
            if (QFileInfo(installed).isDir()) {
                return QDir(installed).absolutePath();
            }
        }
        return QStringLiteral(VEXAR_ASSETS_DIR);
    }();
    return dir;
}

QString assetPath(const QString& relative) {
    return assetsDir() + '/' + relative;
}

}  // namespace vexar
