/*
 * Grabs or releases the keyboard for one window, on X11 only; elsewhere, or without a window,
 * nothing happens.
 */
#include "platform/keyboard_grab.h"

#include <QGuiApplication>
#include <QWidget>

namespace vexar {

void holdKeyboard(QWidget* window, bool hold) {
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    if (hold) {
        window->grabKeyboard();
    } else {
        window->releaseKeyboard();
    }
}

}  // namespace vexar
