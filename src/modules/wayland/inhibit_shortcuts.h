#pragma once

class QWindow;

// The Wayland module's entry point: asks the compositor to pass every key, the desktop's own
// shortcuts included, to the window while it has the keyboard focus (the keyboard-shortcuts-inhibit
// protocol). Gives false where the compositor does not offer it or the window has no surface yet.
// The request lasts as long as the window's surface.
extern "C" bool vexarInhibitShortcuts(QWindow* window);
using InhibitShortcutsFunction = decltype(&vexarInhibitShortcuts);
