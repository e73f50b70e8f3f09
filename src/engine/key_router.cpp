#include "engine/key_router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>

#include "engine/controls.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "platform/keyboard/keyboard_layouts.h"
#include "platform/keyboard/virtual_keys.h"

namespace vexar {
namespace {

// X modifier bits, as the native modifiers of a key event carry them.
constexpr std::uint32_t kXShift = 0x1;
constexpr std::uint32_t kXControl = 0x4;
constexpr std::uint32_t kXAlt = 0x8;

std::uint32_t xModifiersOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? kXShift : 0) | (modifiers & Qt::ControlModifier ? kXControl : 0) |
           (modifiers & Qt::AltModifier ? kXAlt : 0);
}

// The Shift, Ctrl and Alt state the handlers get.
int shiftStateOf(std::uint32_t modifiers) {
    return (modifiers & kXShift ? kShift : 0) | (modifiers & kXControl ? kCtrl : 0) |
           (modifiers & kXAlt ? kAlt : 0);
}

// Moves the focus to the next (or previous) control of the form that takes it from the keyboard.
void moveFocus(Form* form, QWidget* from, bool forward) {
    QWidget* start = from ? from : form;
    QWidget* next = start;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        if (form->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (next != start);
}

}  // namespace

KeyRouter::KeyRouter(Screens& screens, const KeyboardLayouts& layouts, QObject* parent)
    : QObject(parent), screens_(screens), layouts_(layouts) {
    qApp->installEventFilter(this);
}

KeyRouter::Key KeyRouter::translate(const QKeyEvent& event) const {
    std::uint32_t scanCode = event.nativeScanCode();
    std::uint32_t modifiers = event.nativeModifiers();
    if (layouts_.keysByCharacter()) {
        // The keymap's own modifier bits need not be X's; the toolkit's reading of them is.
        modifiers = xModifiersOf(event.modifiers());
        const TranslatedKey key = layouts_.translateTyped(event.text(), event.key(), modifiers);
        return {key.virtualKey, key.character, shiftStateOf(modifiers)};
    }
    if (scanCode == 0) {
        scanCode = KeyboardLayouts::scanCodeForQtKey(event.key());
        modifiers = xModifiersOf(event.modifiers());
    }
    const TranslatedKey key = layouts_.translate(scanCode, modifiers);
    return {key.virtualKey, key.character, shiftStateOf(modifiers)};
}

// The control a key is for: the one it was delivered to, or, while the window holds the keyboard
// grab and so receives every key itself, the one that has the focus.
QWidget* KeyRouter::controlOf(Form* form, QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !form->isAncestorOf(widget)) {
        widget = QApplication::focusWidget();
    }
    return widget && form->isAncestorOf(widget) ? widget : nullptr;
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool isKey = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (!isKey && type != QEvent::ShortcutOverride && type != QEvent::ContextMenu &&
        type != QEvent::InputMethod) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &screens_) {
        return false;
    }
    event->accept();
    Form* form = screens_.active();
    if (!isKey || !form) {
        // Accepting the override keeps every shortcut from firing on a typing key; context menus and
        // input-method text are not part of typing.
        return true;
    }
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    QWidget* control = controlOf(form, watched);
    if (type == QEvent::KeyPress) {
        keyDown(form, control, translate(keyEvent));
    } else if (!keyEvent.isAutoRepeat()) {
        keyUp(form, control, translate(keyEvent));
    }
    return true;
}

void KeyRouter::keyDown(Form* formPtr, QWidget* controlPtr, Key key) {
    // Handlers may close screens or move the focus; every step checks that its objects still live.
    QPointer<Form> form(formPtr);
    QPointer<QWidget> control(controlPtr);
    int keyCode = key.virtualKey;
    if (form->previewsKeys()) {
        form->formKeyDown(keyCode, key.shift);
    }
    if (keyCode != 0 && form && control) {
        if (const ControlHandlers* handlers = form->handlersFor(control); handlers && handlers->keyDown) {
            handlers->keyDown(keyCode, key.shift);
        }
    }
    if (!form) {
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(control.data());
    auto* textBox = qobject_cast<TextBox*>(control.data());
    QPointer<QAbstractButton> pressed;
    if (keyCode != 0) {
        if (keyCode == vk::kF4 && (key.shift & kAlt)) {
            screens_.requestClose(form);
            return;
        }
        if (keyCode == vk::kTab) {
            moveFocus(form, control, !(key.shift & kShift));
            return;
        }
        if (button && (keyCode == vk::kSpace || keyCode == vk::kEnter)) {
            pressed = button;
        } else if (keyCode == vk::kEnter && form->defaultButton() && form->defaultButton()->isVisible()) {
            pressed = form->defaultButton();
        }
        if (textBox) {
            textBox->editKey(keyCode, key.shift & kShift);
        }
    }
    int character = key.character;
    // A button takes printable characters only; Enter, Backspace and Escape are its own keys.
    if (button && character < 32) {
        character = 0;
    }
    if (character != 0 && control) {
        if (const ControlHandlers* handlers = form->handlersFor(control); handlers && handlers->keyPress) {
            handlers->keyPress(character);
        }
        if (character != 0 && textBox && control) {
            textBox->typeCharacter(character);
        }
    }
    if (pressed && pressed->isEnabled()) {
        pressed->click();
    }
}

void KeyRouter::keyUp(Form* formPtr, QWidget* controlPtr, Key key) {
    QPointer<Form> form(formPtr);
    QPointer<QWidget> control(controlPtr);
    // Without key preview the form hears a key only when no control has the focus.
    if (form->previewsKeys() || !control) {
        form->formKeyUp(key.virtualKey, key.shift);
    }
    if (form && control) {
        if (const ControlHandlers* handlers = form->handlersFor(control); handlers && handlers->keyUp) {
            handlers->keyUp(key.virtualKey, key.shift);
        }
    }
}

}  // namespace vexar
