#include "display.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace vexar::test {

void useOffscreenDisplay(QSize pixels, double devicePixelRatio) {
    // Read by the platform plugin when the application starts, so it must outlive this call.
    static QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("display.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the offscreen display's configuration");
    }
    file.write(QStringLiteral(R"({"screens":[{"name":"display","x":0,"y":0,"width":%1,"height":%2,)"
                              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":%3}]})")
                   .arg(pixels.width())
                   .arg(pixels.height())
                   .arg(devicePixelRatio)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

int execOnDisplay(QObject& test, int argc, char* argv[], QSize pixels, double devicePixelRatio) {
    useOffscreenDisplay(pixels, devicePixelRatio);
    QApplication app(argc, argv);
    return QTest::qExec(&test, argc, argv);
}

}  // namespace vexar::test
