/*
 * Compares the root window's size in incoming X events with the last one known and signals a
 * change. The constructor takes the starting size before installing the filter; without an X11
 * display root_ stays 0 and no filter is installed or removed.
 */
#include "platform/desktop/x11_display_size.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>

namespace vexar {

X11DisplaySize::X11DisplaySize(QObject* parent) : QObject(parent) {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) {
        return;
    }
    root_ = DefaultRootWindow(display);
    rootSize_ =
        QSize(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
    qGuiApp->installNativeEventFilter(this);
}

X11DisplaySize::~X11DisplaySize() {
    if (root_ != 0 && qGuiApp) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

bool X11DisplaySize::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client; without the mask 0x96 would not match 0x16,
    // ConfigureNotify.
    if ((event->response_type & ~0x80) != XCB_CONFIGURE_NOTIFY) {
        return false;
    }
    const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
    const QSize size(configure->width, configure->height);
    if (configure->window != root_ || size == rootSize_) {
        return false;
    }
    // Stored even when several screens suppress the signal, so later events compare with the
    // current size.
    rootSize_ = size;
    if (QGuiApplication::screens().size() == 1) {
        emit resized(QRect(QPoint(0, 0), size));
    }
    // False leaves the event to the toolkit as well.
    return false;
}

}  // namespace vexar
