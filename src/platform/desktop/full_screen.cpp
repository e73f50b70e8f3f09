#include "platform/desktop/full_screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "modules/wayland/full_screen.h"
#include "platform/files/module_loader.h"

namespace vexar {

QScreen* displayWherePupilIs() {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        if (QScreen* pointed = QGuiApplication::screenAt(QCursor::pos())) {
            return pointed;
        }
    }
    return QGuiApplication::primaryScreen();
}

void showFullScreenWherePupilIs(QWidget* window) {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        static const auto fullScreen = reinterpret_cast<FullScreenOnChosenOutputFunction>(
            moduleFunction("vexar_wayland", "vexarFullScreenOnChosenOutput"));
        if (fullScreen) {
            // Shown as a plain window, the request for full screen goes with its first surface, so
            // the compositor maps it full screen at once.
            window->show();
            if (fullScreen(window->windowHandle())) {
                return;
            }
        }
        window->showFullScreen();
        return;
    }
    if (QScreen* display = displayWherePupilIs()) {
        window->setScreen(display);
        window->setGeometry(display->geometry());
    }
    window->showFullScreen();
}

}  // namespace vexar
