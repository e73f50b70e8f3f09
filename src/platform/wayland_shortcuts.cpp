#include "platform/wayland_shortcuts.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "modules/wayland/inhibit_shortcuts.h"
#include "platform/module_loader.h"

namespace vexar {
namespace {

void request(QWindow* window) {
    static const auto inhibit =
        reinterpret_cast<InhibitShortcutsFunction>(moduleFunction("vexar_wayland", "vexarInhibitShortcuts"));
    if (inhibit && !inhibit(window)) {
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
