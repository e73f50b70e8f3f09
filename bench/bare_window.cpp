// The yardstick for the start-up benchmarks: a plain Qt Widgets window over the whole display with a
// label and a line edit, the least a screen that asks for a name holds. It reports its first frame
// the way the trainer does.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "app/first_frame_report.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Введите свою фамилию"), &window));
    auto* name = new QLineEdit(&window);
    layout->addWidget(name);
    layout->addStretch();
    name->setFocus();
    vexar::reportFirstFrameWhenAsked(&window);
    // Without a window manager a full-screen request alone leaves the window at its default size;
    // the trainer covers the display itself, and so does the yardstick.
    if (const QScreen* display = QGuiApplication::primaryScreen()) {
        window.setGeometry(display->geometry());
    }
    window.showFullScreen();
    return QApplication::exec();
}
