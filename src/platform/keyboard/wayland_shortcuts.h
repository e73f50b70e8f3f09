#pragma once

class QWidget;

namespace vexar {

// On Wayland no client may grab the keyboard. Where the compositor offers it (sway, KDE; GNOME
// asks the user once), the window instead asks that the desktop's shortcuts — the Windows keys
// opening an overview or a menu among them — pass to it while it has the focus. The request is made
// once, the first time the window has the focus, and lasts for the window's life. The compositor's
// grant is logged; a grant taken back while the window has the focus, or none within a few seconds
// (GNOME asking, or refused), is said on stderr, and the program works on. Elsewhere this does
// nothing.
void inhibitDesktopShortcuts(QWidget* window);

}  // namespace vexar
