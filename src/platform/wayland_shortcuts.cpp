#include "platform/wayland_shortcuts.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "modules/wayland/inhibit_shortcuts.h"
#include "platform/module_loader.h"

namespace vexar {
namespace {

// How long after the compositor stops passing its shortcuts the window's focus is looked at: the
// keyboard's leave, when that was the cause, is handled by then.
constexpr int kFocusSettleMilliseconds = 200;

// The compositor stops passing its shortcuts when the window loses the focus, and starts again when
// the focus is back; that is the normal course. It also stops while the window keeps the focus: the
// user refused the request (GNOME asks) or took it back (GNOME's Super+Esc). Then the desktop's
// Windows keys open its own overview or menu again; the trainer works on and says why on stderr.
void answered(void* context, bool passed) {
    auto* window = static_cast<QPointer<QWindow>*>(context);
    if (passed) {
        qInfo("vexar: the desktop passes its shortcuts (the Windows keys) to the trainer");
        return;
    }
    qInfo("vexar: the desktop stopped passing its shortcuts to the trainer");
    QTimer::singleShot(kFocusSettleMilliseconds, *window, [window] {
        if (*window && (*window)->isActive()) {
            qWarning(
                "vexar: the desktop keeps its shortcuts (the Windows keys) for itself: the request was "
                "refused or taken back; the Windows keys open the desktop's own menus, and the "
                "trainer does not see them");
        }
    });
}

void request(QWindow* window) {
    static const auto inhibit =
        reinterpret_cast<InhibitShortcutsFunction>(moduleFunction("vexar_wayland", "vexarInhibitShortcuts"));
    // The window lives as long as the program; the answers may come after it is gone at the end.
    if (inhibit && !inhibit(window, answered, new QPointer<QWindow>(window))) {
        qInfo("vexar: this desktop passes its own shortcuts (the Windows keys) to no program");
    }
}

}  // namespace

void inhibitDesktopShortcuts(QWidget* window) {
    if (!window || QGuiApplication::platformName() != QLatin1String("wayland")) {
        return;
    }
    QWindow* handle = window->windowHandle();
    if (!handle) {
        return;
    }
    if (handle->isActive()) {
        request(handle);
        return;
    }
    // A compositor that asks the user shows its question for the window in front; the request
    // waits until the trainer is that window.
    auto* connection = new QMetaObject::Connection;
    *connection = QObject::connect(handle, &QWindow::activeChanged, handle, [handle, connection] {
        if (handle->isActive()) {
            QObject::disconnect(*connection);
            delete connection;
            request(handle);
        }
    });
}

}  // namespace vexar
