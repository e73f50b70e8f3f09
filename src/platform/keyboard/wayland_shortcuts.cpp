#include "platform/keyboard/wayland_shortcuts.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <list>

#include "modules/wayland/inhibit_shortcuts.h"
#include "platform/files/module_loader.h"

namespace vexar {
namespace {

// How long after the compositor stops passing its shortcuts the window's focus is looked at: the
// keyboard's leave, when that was the cause, is handled by then.
constexpr int kFocusSettleMilliseconds = 200;
// How long a compositor that grants the request by itself takes at most to say so; one that has not
// answered by then asks the user (GNOME), or was refused, which it does not say.
constexpr int kAnswerMilliseconds = 3000;

// What the program knows of its request, for the window's life.
struct Request {
    QPointer<QWindow> window;
    bool granted = false;
};

// The compositor stops passing its shortcuts when the window loses the focus, and starts again when
// the focus is back; that is the normal course. It also stops while the window keeps the focus: the
// user took the grant back (GNOME's Super+Esc). Then the desktop's Windows keys open its own overview
// or menu again; the trainer works on and says why on stderr.
void answered(void* context, bool passed) {
    auto* request = static_cast<Request*>(context);
    if (passed) {
        request->granted = true;
        qInfo("vexar: the desktop passes its shortcuts (the Windows keys) to the trainer");
        return;
    }
    qInfo("vexar: the desktop stopped passing its shortcuts to the trainer");
    QTimer::singleShot(kFocusSettleMilliseconds, request->window, [request] {
        if (request->window && request->window->isActive()) {
            qWarning(
                "vexar: the desktop keeps its shortcuts (the Windows keys) for itself: the request was "
                "taken back; the Windows keys open the desktop's own menus, and the trainer does not see "
                "them");
        }
    });
}

// A refusal comes with no answer at all: the request stays without a grant.
void expectAnswer(Request* request) {
    QTimer::singleShot(kAnswerMilliseconds, request->window, [request] {
        if (!request->granted) {
            qWarning(
                "vexar: the desktop has not passed its shortcuts (the Windows keys) to the trainer: it "
                "asks the user first, or was refused; until it grants them the Windows keys open the "
                "desktop's own menus (on GNOME an administrator can grant them once, see the README)");
        }
    });
}

void request(QWindow* window) {
    static const auto inhibit =
        reinterpret_cast<InhibitShortcutsFunction>(moduleFunction("vexar_wayland", "vexarInhibitShortcuts"));
    if (!inhibit) {
        return;
    }
    // The answers may come as long as the program runs; what they need is kept until its end.
    static std::list<Request> requests;
    Request& pending = requests.emplace_back(Request{window});
    if (inhibit(window, answered, &pending)) {
        expectAnswer(&pending);
    } else {
        requests.pop_back();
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
