// The yardstick for bench_startup: an empty Qt Widgets window over the whole display, reporting its
// first frame the way the trainer does.
#include <QApplication>
#include <QWidget>

#include "app/first_frame_report.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    vexar::reportFirstFrameWhenAsked(&window);
    window.showFullScreen();
    return QApplication::exec();
}
