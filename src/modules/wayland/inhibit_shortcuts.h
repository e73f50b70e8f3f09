#pragma once

class QWindow;

// The Wayland module's entry point: asks the compositor to pass every key, the desktop's own
// shortcuts included, to the window while it has the keyboard focus (the keyboard-shortcuts-inhibit
// protocol). Gives false where the compositor does not offer it or the window has no surface yet.
// The request lasts as long as the window's surface. The compositor's answers come to `answer`
// with `context`, on the interface thread: true each time it starts passing its shortcuts (granted,
// or the focus is back), false each time it stops (refused, taken back by the user, or the focus
// left the window).
using ShortcutsAnswer = void (*)(void* context, bool passed);
extern "C" bool vexarInhibitShortcuts(QWindow* window, ShortcutsAnswer answer, void* context);
using InhibitShortcutsFunction = decltype(&vexarInhibitShortcuts);
