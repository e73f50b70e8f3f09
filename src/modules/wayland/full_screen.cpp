#include "modules/wayland/full_screen.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#include <QGuiApplication>
#include <QWindow>

#include "xdg-shell-client.h"

extern "C" bool vexarFullScreenOnChosenOutput(QWindow* window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || !window) {
        return false;
    }
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* toplevel = static_cast<xdg_toplevel*>(native->nativeResourceForWindow("xdg_toplevel", window));
    if (!display || !toplevel) {
        return false;
    }
    // No output named: the compositor picks one. The toolkit learns the state and the size from the
    // compositor's configure, as for any change the compositor makes by itself.
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    wl_display_flush(display);
    return true;
}
