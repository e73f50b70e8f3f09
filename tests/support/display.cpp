/*
 * Runs Qt tests on a simulated screen of a chosen size and pixel density. The settings are written
 * as JSON to a temporary file and named in QT_QPA_PLATFORM, which must happen before the
 * application object is built. Once the application runs, the configuration is fetched from the
 * platform plugin, edited and handed back to change the size.
 */
#include "display.h"

#include <qpa/qplatformnativeinterface.h>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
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
    // Closing flushes the buffered JSON, so the plugin finds the whole text when it opens the
    // file.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

bool resizeOffscreenDisplay(QSize pixels) {
    QPlatformNativeInterface* platform = QGuiApplication::platformNativeInterface();
    if (!platform) {
        return false;
    }
    using Get = QJsonObject (*)(QPlatformNativeInterface*);
    using Set = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    // The plugin gives its functions out by name as untyped pointers, so the signatures above must
    // match its own exactly. A platform without these names yields null, and the call returns
    // false.
    const auto get = reinterpret_cast<Get>(platform->nativeResourceForIntegration("configuration"));
    const auto set = reinterpret_cast<Set>(platform->nativeResourceForIntegration("setConfiguration"));
    if (!get || !set) {
        return false;
    }
    QJsonObject configuration = get(platform);
    QJsonArray screens = configuration[QStringLiteral("screens")].toArray();
    if (screens.isEmpty()) {
        return false;
    }
    QJsonObject first = screens[0].toObject();
    first[QStringLiteral("width")] = pixels.width();
    first[QStringLiteral("height")] = pixels.height();
    // toArray() and toObject() return copies: the edited screen must go back into the array, and
    // the array into the configuration, or the change is lost.
    screens[0] = first;
    configuration[QStringLiteral("screens")] = screens;
    set(configuration, platform);
    // The platform's notice goes through the toolkit's queue of window-system events.
    QCoreApplication::processEvents();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->size() == pixels;
}

int execOnDisplay(QObject& test, int argc, char* argv[], QSize pixels, double devicePixelRatio) {
    useOffscreenDisplay(pixels, devicePixelRatio);
    QApplication app(argc, argv);
    return QTest::qExec(&test, argc, argv);
}

}  // namespace vexar::test
