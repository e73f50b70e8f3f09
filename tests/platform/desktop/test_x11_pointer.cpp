#include "platform/desktop/x11_pointer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Notes whether the presses a widget receives came from the window system or were posted in-process.
class PressOrigin : public QObject {
  public:
    int fromTheDisplay = 0;
    int posted = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            ++(event->spontaneous() ? fromTheDisplay : posted);
        }
        return false;
    }
};

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

// Run twice: on the offscreen platform, where the click is posted to the widget under the pointer, and
// in a private X server, where the X server itself is told to press and release the button.
class TestX11Pointer : public QObject {
    Q_OBJECT

  private slots:
    void clicksTheWidgetUnderThePointer_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("clicks");
        QTest::newRow("on the button") << QPoint(60, 30) << 1;
        QTest::newRow("beside the button") << QPoint(300, 200) << 0;
    }

    void clicksTheWidgetUnderThePointer() {
        QFETCH(QPoint, pointer);
        QFETCH(int, clicks);

        QWidget window;
        window.setGeometry(0, 0, 400, 300);
        QPushButton button(&window);
        button.setGeometry(20, 10, 100, 40);
        PressOrigin origin;
        button.installEventFilter(&origin);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(&button, &QPushButton::clicked);

        vexar::X11Pointer mouse;
        mouse.moveTo(window.mapToGlobal(pointer).x(), window.mapToGlobal(pointer).y());
        mouse.leftClick(0, 0);

        if (clicks > 0) {
            QTRY_COMPARE(clicked.count(), clicks);
        } else {
            // A click from the X server comes back over the connection: give it time to arrive anywhere.
            QTest::qWait(onX11() ? 200 : 0);
            QCOMPARE(clicked.count(), 0);
        }
        // On X11 the press must be the server's own, not the in-process stand-in.
        QCOMPARE(origin.fromTheDisplay, onX11() ? clicks : 0);
        QCOMPARE(origin.posted, onX11() ? 0 : clicks);
    }
};

QTEST_MAIN(TestX11Pointer)
#include "test_x11_pointer.moc"
