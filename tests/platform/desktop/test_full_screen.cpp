// Two displays side by side (the offscreen platform's own screens, set up before the application
// starts): the trainer's window goes full screen on the one with the pointer.
#include "platform/desktop/full_screen.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "engine/screens.h"

// Relies on the two displays that main() describes in a file before the application starts; under
// an ordinary main() it would see other screens.
class FullScreenTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs first, so a display file that was not read shows up here. The numbers repeat those in
    // main() and have to change with them.
    void twoDisplays() {
        const QList<QScreen*> displays = QGuiApplication::screens();
        QCOMPARE(displays.size(), 2);
        QCOMPARE(displays[1]->geometry(), QRect(1280, 0, 1024, 768));
    }

    void coversTheDisplayWithThePointer_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("display");
        QTest::newRow("on the first display") << QPoint(600, 400) << 0;
        QTest::newRow("on the second display") << QPoint(1900, 300) << 1;
        // 2303 = 1280 + 1024 - 1 and 767 = 768 - 1, the last pixel that still belongs to this
        // display.
        QTest::newRow("at the second display's far corner") << QPoint(2303, 767) << 1;
    }

    void coversTheDisplayWithThePointer() {
        QFETCH(QPoint, pointer);
        QFETCH(int, display);
        QCursor::setPos(pointer);
        QScreen* expected = QGuiApplication::screens().at(display);
        QCOMPARE(vexar::displayWherePupilIs(), expected);

        vexar::Screens window;
        window.showOnWholeDisplay();
        // Showing a window is not finished when the call returns, so its screen and geometry are
        // read once it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.screen(), expected);
        QCOMPARE(window.geometry(), expected->geometry());
        QVERIFY(window.isFullScreen());
    }
};

// Written out in place of QTEST_MAIN, since QApplication reads QT_QPA_PLATFORM while being
// constructed.
int main(int argc, char* argv[]) {
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write(R"({"screens": [
        {"name": "first", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
        {"name": "second", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 1}
    ]})");
    // Writes out buffered data before the platform plugin reads the file.
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toUtf8());
    QApplication app(argc, argv);
    FullScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_full_screen.moc"
