#pragma once

class QWidget;

namespace vexar {

// While a screen is shown its window holds the keyboard, so keys the desktop would take for itself
// (the Windows keys opening a menu) reach the program. Only X11 grants such a grab; on Wayland the
// window asks the compositor to pass its shortcuts on instead (platform/keyboard/wayland_shortcuts.h).
void holdKeyboard(QWidget* window, bool hold);

}  // namespace vexar
