/*
 * Turns text and key codes into Qt key events that look like those from an X11 keyboard. Text is
 * first resolved to physical keys through the active layout, then every press and release passes
 * through send(), which adds the Caps Lock state and delivers the event synchronously.
 */
#include "keys.h"

#include "platform/text/cp1251.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace vexar::test {
namespace {

// Lock and Num Lock get no Qt flag here; they travel only in the native modifiers.
Qt::KeyboardModifiers qtModifiers(std::uint32_t native) {
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, native & xmod::Shift);
    modifiers.setFlag(Qt::ControlModifier, native & xmod::Control);
    modifiers.setFlag(Qt::AltModifier, native & xmod::Alt);
    return modifiers;
}

// Looked up anew for each event, so when a press moves the focus, its release goes to the newly
// focused widget.
QObject* keyTarget() {
    if (QWidget* focus = QApplication::focusWidget()) {
        return focus;
    }
    if (QWidget* window = QApplication::activeWindow()) {
        return window;
    }
    return qApp;
}

}  // namespace

void Keys::type(const QString& text) {
    for (const QChar ch : text) {
        const int character = cp1251::fromUnicode(ch);
        const std::optional<KeyStroke> stroke = layouts_.keyFor(character);
        if (!stroke) {
            // qFail() records the failure but does not leave this function, hence the return; the
            // remaining characters are not sent.
            QTest::qFail(
                qPrintable(QStringLiteral("no key types '%1' in layout %2").arg(ch).arg(layouts_.active())),
                __FILE__, __LINE__);
            return;
        }
        // With Caps Lock on, a letter's case comes out the other way round: Shift is then needed
        // exactly when the letter alone would not give it.
        bool shift = stroke->shift;
        // For a capital whose stroke has Shift, Lock and Shift together may translate to the small
        // letter; shift then turns false and the key is tapped bare.
        if (layouts_.translate(stroke->scanCode, lock_ | (shift ? xmod::Shift : 0)).character != character) {
            shift = !shift;
        }
        if (!shift) {
            tap(stroke->scanCode);
            continue;
        }
        // X reports the state from before each event, so Shift's own press goes without the Shift
        // bit and its release with it.
        press(xkey::ShiftL);
        tap(stroke->scanCode, xmod::Shift);
        release(xkey::ShiftL, xmod::Shift);
    }
}

void Keys::tap(std::uint32_t keycode, std::uint32_t modifiers) {
    press(keycode, modifiers);
    release(keycode, modifiers);
}

void Keys::press(std::uint32_t keycode, std::uint32_t modifiers) {
    send(true, keycode, modifiers, false);
}

void Keys::release(std::uint32_t keycode, std::uint32_t modifiers) {
    send(false, keycode, modifiers, false);
}

void Keys::autoRepeat(std::uint32_t keycode, int times) {
    for (int i = 0; i < times; ++i) {
        send(false, keycode, 0, true);
        send(true, keycode, 0, true);
    }
}

void Keys::send(bool pressed, std::uint32_t keycode, std::uint32_t modifiers, bool autoRepeat) {
    const std::uint32_t native = modifiers | lock_;
    const XcbKeyReport report = KeyboardLayouts::usKeyReport(keycode, native);
    QKeyEvent event(pressed ? QEvent::KeyPress : QEvent::KeyRelease, report.qtKey, qtModifiers(native),
                    keycode, report.keysym, native, report.text, autoRepeat);
    QApplication::sendEvent(keyTarget(), &event);
}

}  // namespace vexar::test
