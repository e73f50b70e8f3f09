/*
 * Moves the pointer over a window with X11Pointer, clicks, and counts the button's clicks, to show
 * that a click reaches the button only when the pointer is on it.
 */
#include "platform/x11_pointer.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class TestX11Pointer : public QObject {
    Q_OBJECT

  private slots:
    void clicksTheWidgetUnderThePointer_data();
    void clicksTheWidgetUnderThePointer();
};

void TestX11Pointer::clicksTheWidgetUnderThePointer_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("clicks");
    // The button covers x 20 to 119 and y 10 to 49 of the window, so (60, 30) hits it, while (300,
    // 200) is still inside the 400 by 300 window but off the button.
    QTest::newRow("on the button") << QPoint(60, 30) << 1;
    QTest::newRow("beside the button") << QPoint(300, 200) << 0;
}

void TestX11Pointer::clicksTheWidgetUnderThePointer() {
    QFETCH(QPoint, pointer);
    QFETCH(int, clicks);

    QWidget window;
    window.setGeometry(0, 0, 400, 300);
    QPushButton button(&window);
    button.setGeometry(20, 10, 100, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(&button, &QPushButton::clicked);

    vexar::X11Pointer mouse;
    mouse.moveTo(window.mapToGlobal(pointer).x(), window.mapToGlobal(pointer).y());
    mouse.leftClick(0, 0);
    QCoreApplication::processEvents();

    QCOMPARE(clicked.count(), clicks);
}

QTEST_MAIN(TestX11Pointer)
#include "test_x11_pointer.moc"
