#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace vexar {

class Form;
class KeyboardLayouts;
class Screens;
struct ControlHandlers;

// The one path every key takes. An application-wide filter turns each key event of the window into
// the physical key (the native scan code), its virtual-key code and, in the layout the current
// screen activated, its Windows-1251 character (from a keyboard whose keymap is not a PC keyboard's,
// the character its keymap gave: platform/keyboard/keyboard_layouts.h), and runs the active screen's handlers
// in order: KeyDown (form first when it previews keys, then the focused control), KeyPress, then the
// control's own action — a text box inserts the character, a button is pressed by Space or Enter, the form's
// default button by Enter, Tab moves the focus — and KeyUp on release. No key reaches a widget past
// this path: auto-repeat arrives as further key downs, shortcuts and input methods are shut out, and
// the keyboard's context-menu event does not swallow the Menu key.
class KeyRouter : public QObject {
    Q_OBJECT
  public:
    KeyRouter(Screens& screens, const KeyboardLayouts& layouts, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Key {
        int virtualKey;
        int character;
        int shift;
    };
    Key translate(const QKeyEvent& event) const;
    QWidget* controlOf(Form* form, QObject* watched) const;
    void keyDown(Form* form, QWidget* control, Key key);
    void keyUp(Form* form, QWidget* control, Key key);

    Screens& screens_;
    const KeyboardLayouts& layouts_;
};

}  // namespace vexar
