/*
 * Under xcb the window grabs and releases the keyboard; on other platforms only the hold acts, by
 * asking for the desktop's shortcuts, and a release does nothing.
 */
#include "platform/keyboard/keyboard_grab.h"

#include <QGuiApplication>
#include <QWidget>

#include "platform/keyboard/wayland_shortcuts.h"

namespace vexar {

void holdKeyboard(QWidget* window, bool hold) {
    if (!window) {
        return;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (hold) {
            inhibitDesktopShortcuts(window);
        }
        return;
    }
    if (hold) {
        window->grabKeyboard();
    } else {
        window->releaseKeyboard();
    }
}

}  // namespace vexar
