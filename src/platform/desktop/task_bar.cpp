#include "platform/desktop/task_bar.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib last: its macros (None, Bool, KeyPress …) clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vexar {

void keepOffTaskBar(QWidget* window) {
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) {
        return;
    }
    // The states go on the window before it is mapped; the toolkit adds its own (full screen) to
    // those it finds there when it shows the window.
    const auto id = static_cast<Window>(window->winId());
    // The three atoms in one round trip to the server: this runs before the first frame.
    char* names[] = {const_cast<char*>("_NET_WM_STATE_SKIP_TASKBAR"),
                     const_cast<char*>("_NET_WM_STATE_SKIP_PAGER"), const_cast<char*>("_NET_WM_STATE")};
    Atom atoms[3] = {};
    if (!XInternAtoms(display, names, 3, False, atoms)) {
        return;
    }
    XChangeProperty(display, id, atoms[2], XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<unsigned char*>(atoms), 2);
    XFlush(display);
}

}  // namespace vexar
