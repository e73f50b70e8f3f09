#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace vexar {

// A physical key as the key path sees it: its Windows virtual-key code and, in the active layout,
// the character it types as a Windows-1251 code (0 when it types none).
struct TranslatedKey {
    int virtualKey = 0;
    int character = 0;
};

// The physical key that types a character, and whether Shift has to be held for it.
struct KeyStroke {
    std::uint32_t scanCode = 0;
    bool shift = false;
};

// What xcb reports for a physical key under the US keymap: Qt key, keysym and text.
struct XcbKeyReport {
    int qtKey = 0;
    std::uint32_t keysym = 0;
    QString text;
};

// The two layouts the trainer types in: "00000419" (Russian, JCUKEN) and "00000409" (English, US).
// Activating one changes what the physical keys type in this program only; the desktop's own layout
// is never consulted, so Russian is typed on a machine that has only a US layout configured.
class KeyboardLayouts {
  public:
    static constexpr const char* kRussian = "00000419";
    static constexpr const char* kEnglish = "00000409";

    // Unknown identifiers are ignored: the layout stays as it was.
    void activate(const QString& id);
    QString active() const { return active_; }

    // nativeScanCode is the X keycode (evdev code + 8); nativeModifiers the X state bits before the
    // event (Shift 0x1, Lock 0x2, Control 0x4, Mod1/Alt 0x8, Mod2/Num Lock 0x10). Caps Lock shifts
    // letters only, and Shift with Caps Lock types small letters, as on Windows. Control held gives
    // the control codes (Ctrl+A is 1) on the keys that have one; Alt held gives no character. The
    // numeric keypad types digits only with Num Lock on and Shift up; otherwise it is the
    // navigation block.
    TranslatedKey translate(std::uint32_t nativeScanCode, std::uint32_t nativeModifiers) const;

    // The key of the main block that types a Windows-1251 character in the active layout without
    // Control, Alt or Caps Lock; nothing when the layout has no key for it.
    std::optional<KeyStroke> keyFor(int character) const;

    // A keyboard whose keymap is not a PC keyboard's — an on-screen keyboard, a virtual keyboard with
    // a keymap of its own — sends key codes that stand for the characters of its keymap, not for
    // places on a keyboard. While keys come from one, what they type is the character its keymap
    // gave (the event's text), and the virtual-key code is the one of the key that types that
    // character in the active layout, else in the other one. Keys without a character (Enter,
    // Backspace, the arrows …) are known by their Qt key. `modifiers` are X state bits.
    void setKeysByCharacter(bool on) { keysByCharacter_ = on; }
    bool keysByCharacter() const { return keysByCharacter_; }
    TranslatedKey translateTyped(const QString& text, int qtKey, std::uint32_t modifiers) const;

    // The X keycode of a Qt key on a US keyboard, for platforms that report no scan code; 0 if none.
    // Cyrillic letter keys are found on their JCUKEN places.
    static std::uint32_t scanCodeForQtKey(int qtKey);

    // The reverse of scanCodeForQtKey, with the text and keysym xcb adds to the event.
    static XcbKeyReport usKeyReport(std::uint32_t nativeScanCode, std::uint32_t nativeModifiers);

  private:
    bool russian() const { return active_ == kRussian; }

    QString active_ = kRussian;
    bool keysByCharacter_ = false;
};

}  // namespace vexar
