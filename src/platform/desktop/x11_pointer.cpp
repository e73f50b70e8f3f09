#include "platform/desktop/x11_pointer.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include <dlfcn.h>

// Xlib last: its macros (None, Bool, KeyPress …) clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace vexar {
namespace {

Display* x11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The XTest library is opened on the first click: most runs never click, and start-up then maps one
// library fewer. Null where it is not installed.
using FakeButtonEvent = int (*)(Display* display, unsigned int button, Bool press, unsigned long delay);

FakeButtonEvent fakeButtonEvent() {
    static const FakeButtonEvent function = [] {
        void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<FakeButtonEvent>(dlsym(library, "XTestFakeButtonEvent")) : nullptr;
    }();
    return function;
}

void postButton(QWidget* target, QEvent::Type type, QPoint global) {
    const QPointF local = target->mapFromGlobal(global);
    const QPointF inWindow = target->window()->mapFromGlobal(global);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(
        target, new QMouseEvent(type, local, inWindow, global, Qt::LeftButton, held, Qt::NoModifier));
}

}  // namespace

void X11Pointer::moveTo(int x, int y) {
    position_ = QPoint(x, y);
    // A Wayland client cannot place the pointer (the toolkit only warns); the click still lands at
    // this place inside the window.
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        QCursor::setPos(position_);
    }
}

void X11Pointer::leftClick(std::int32_t, std::int32_t) {
    Display* display = x11Display();
    const FakeButtonEvent fake = display ? fakeButtonEvent() : nullptr;
    if (!fake) {
        clickInWindow();
        return;
    }
    fake(display, 1, True, CurrentTime);
    fake(display, 1, False, CurrentTime);
    XFlush(display);
}

void X11Pointer::clickInWindow() const {
    QWidget* target = QApplication::widgetAt(position_);
    if (!target) {
        if (QWidget* window = QApplication::activeWindow()) {
            const QPoint inWindow = window->mapFromGlobal(position_);
            target = window->childAt(inWindow);
            if (!target && window->rect().contains(inWindow)) {
                target = window;
            }
        }
    }
    if (!target) {
        return;
    }
    postButton(target, QEvent::MouseButtonPress, position_);
    postButton(target, QEvent::MouseButtonRelease, position_);
}

}  // namespace vexar
