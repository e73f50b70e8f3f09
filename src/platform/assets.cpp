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
        const QString besideBinary = QCoreApplication::applicationDirPath() + "/assets";
        if (QFileInfo(besideBinary).isDir()) {
            return besideBinary;
        }
        return QStringLiteral(VEXAR_ASSETS_DIR);
    }();
    return dir;
}

QString assetPath(const QString& relative) {
    return assetsDir() + '/' + relative;
}

}  // namespace vexar
