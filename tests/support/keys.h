#pragma once

#include "platform/keyboard/keyboard_layouts.h"

#include <QString>
#include <cstdint>

namespace vexar::test {

// X keycodes of the physical keys the screens care about (evdev code + 8).
namespace xkey {
inline constexpr std::uint32_t Esc = 9, Digit1 = 10, Digit0 = 19, Backspace = 22, Tab = 23, Enter = 36,
                               ControlL = 37, ShiftL = 50, Comma = 59, Period = 60, Slash = 61, AltL = 64,
                               Space = 65, CapsLock = 66, F4 = 70, NumLock = 77, AltR = 108, Up = 111,
                               Left = 113, Right = 114, Down = 116, Delete = 119, SuperL = 133, SuperR = 134,
                               Menu = 135;
}

// X modifier state bits as X11 reports them in a key event.
namespace xmod {
inline constexpr std::uint32_t Shift = 0x1, Lock = 0x2, Control = 0x4, Alt = 0x8, NumLock = 0x10;
}

// Presses physical keys exactly as X11 delivers them: QKeyEvents carrying the X keycode as native
// scan code and the X modifier state as native modifiers (plus the Qt key, keysym and text xcb gives
// them under a US keymap), sent to the focus widget, else the active window, else the application, so
// an application event filter that translates keys sees them as it would on a real desktop.
class Keys {
  public:
    explicit Keys(const KeyboardLayouts& layouts) : layouts_(layouts) {}

    // Each character by its physical key in the layout active at the time, holding Shift (press the
    // left Shift, the key, release both) when the character needs it; fails the running test when a
    // character has no key.
    void type(const QString& text);

    void tap(std::uint32_t keycode, std::uint32_t modifiers = 0);
    void press(std::uint32_t keycode, std::uint32_t modifiers = 0);
    void release(std::uint32_t keycode, std::uint32_t modifiers = 0);
    // A held key repeating as X11 repeats it: `times` release+press pairs, all marked auto-repeat.
    // The first press and the final release are the caller's.
    void autoRepeat(std::uint32_t keycode, int times);
    // Caps Lock on adds the Lock bit to every later event's native modifiers.
    void setCapsLock(bool on) { lock_ = on ? xmod::Lock : 0; }

  private:
    void send(bool pressed, std::uint32_t keycode, std::uint32_t modifiers, bool autoRepeat);

    const KeyboardLayouts& layouts_;
    std::uint32_t lock_ = 0;
};

}  // namespace vexar::test
