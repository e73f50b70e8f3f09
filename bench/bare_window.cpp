// The yardstick for bench_startup: an empty Qt Widgets window over the whole display, reporting its
// first frame the way the trainer does.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "app/first_frame_report.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    vexar::reportFirstFrameWhenAsked(&window);
    // Without a window manager a full-screen request alone leaves the window at its default size;
    // the trainer covers the display itself, and so does the yardstick.
    if (const QScreen* display = QGuiApplication::primaryScreen()) {
        window.setGeometry(display->geometry());
    }
    window.showFullScreen();
    return QApplication::exec();
}
