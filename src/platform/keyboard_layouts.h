#pragma once

#include <QString>
#include <cstdint>

namespace vexar {

// A physical key as the key path sees it: its Windows virtual-key code and, in the active layout,
// the character it types as a Windows-1251 code (0 when it types none).
struct TranslatedKey {
    int virtualKey = 0;
    int character = 0;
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
    // event (Shift 0x1, Lock 0x2, Control 0x4, Mod1/Alt 0x8). Caps Lock shifts letters only, and Shift
    // with Caps Lock types small letters, as on Windows. Control or Alt held: no character.
    TranslatedKey translate(std::uint32_t nativeScanCode, std::uint32_t nativeModifiers) const;

    // The X keycode of a Qt key on a US keyboard, for platforms that report no scan code; 0 if none.
    static std::uint32_t scanCodeForQtKey(int qtKey);

private:
    QString active_ = kRussian;
};

}  // namespace vexar
