/*
 * Translates between X keycodes, Windows virtual keys, Windows-1251 characters and Qt keys by
 * searching fixed tables. A keycode goes through factsOf(), which picks the key and its printed
 * character from Shift, Caps Lock and Num Lock, and then windowsCharacter(), which lets Alt and
 * Control override that character. The other direction, from a character to a key, tries the main
 * block's keys with printedCharacter() until one matches, so both directions follow the same
 * table. The only state is the active layout and the by-character flag.
 */
#include "platform/keyboard/keyboard_layouts.h"

#include "platform/text/cp1251.h"

#include <QChar>
#include <array>

namespace vexar {
namespace {

constexpr std::uint32_t kShiftMask = 0x1;
constexpr std::uint32_t kLockMask = 0x2;
constexpr std::uint32_t kControlMask = 0x4;
constexpr std::uint32_t kAltMask = 0x8;
constexpr std::uint32_t kNumLockMask = 0x10;

// A key of the main block that prints a character. `chars` holds, in this order, what it types in
// the US layout unshifted and shifted, then in the Russian layout unshifted and shifted. The Qt key
// and keysym xcb reports follow from the US characters.
struct TypingKey {
    std::uint32_t scanCode;
    int virtualKey;
    // Read by index from 0 to 3, so each string needs four characters.
    const char16_t* chars;
};

// The size has to match the rows: with fewer, the rest would be filled with null `chars`, which
// the searches read. Where two keys type the same character the earlier row wins, so a backslash
// is found on keycode 51 and not on 94.
constexpr std::array<TypingKey, 49> kTypingKeys = {
    {
        {10, '1', u"1!1!"},   {11, '2', u"2@2\""}, {12, '3', u"3#3№"},  {13, '4', u"4$4;"},
        {14, '5', u"5%5%"},   {15, '6', u"6^6:"},  {16, '7', u"7&7?"},  {17, '8', u"8*8*"},
        {18, '9', u"9(9("},   {19, '0', u"0)0)"},  {20, 189, u"-_-_"},  {21, 187, u"=+=+"},
        {24, 'Q', u"qQйЙ"},   {25, 'W', u"wWцЦ"},  {26, 'E', u"eEуУ"},  {27, 'R', u"rRкК"},
        {28, 'T', u"tTеЕ"},   {29, 'Y', u"yYнН"},  {30, 'U', u"uUгГ"},  {31, 'I', u"iIшШ"},
        {32, 'O', u"oOщЩ"},   {33, 'P', u"pPзЗ"},  {34, 219, u"[{хХ"},  {35, 221, u"]}ъЪ"},
        {38, 'A', u"aAфФ"},   {39, 'S', u"sSыЫ"},  {40, 'D', u"dDвВ"},  {41, 'F', u"fFаА"},
        {42, 'G', u"gGпП"},   {43, 'H', u"hHрР"},  {44, 'J', u"jJоО"},  {45, 'K', u"kKлЛ"},
        {46, 'L', u"lLдД"},   {47, 186, u";:жЖ"},  {48, 222, u"'\"эЭ"}, {49, 192, u"`~ёЁ"},
        {51, 220, u"\\|\\/"}, {52, 'Z', u"zZяЯ"},  {53, 'X', u"xXчЧ"},  {54, 'C', u"cCсС"},
        {55, 'V', u"vVмМ"},   {56, 'B', u"bBиИ"},  {57, 'N', u"nNтТ"},  {58, 'M', u"mMьЬ"},
        {59, 188, u",<бБ"},   {60, 190, u".>юЮ"},  {61, 191, u"/?.,"},  {65, ' ', u"    "},
        {94, 226, u"\\|\\/"},  // the extra key left of Z on 105-key keyboards
    }};

// A key whose Qt key and keysym are names rather than characters; `character` is what it types in
// both layouts.
struct NamedKey {
    std::uint32_t scanCode;
    int virtualKey;
    int qtKey;
    std::uint32_t keysym;
    // 0 for a key that types nothing; as a QChar it is null, which windowsCharacter() tests for.
    char16_t character;
};

// The first match wins when searching by character or Qt key: character 13 gives keycode 36, not
// the keypad's 104, and Qt::Key_Shift gives the left Shift, 50. No keycode here is also in the
// other two tables.
constexpr std::array<NamedKey, 45> kNamedKeys = {{
    {9, 27, Qt::Key_Escape, 0xff1b, 27},    {22, 8, Qt::Key_Backspace, 0xff08, 8},
    {23, 9, Qt::Key_Tab, 0xff09, 9},        {36, 13, Qt::Key_Return, 0xff0d, 13},
    {37, 17, Qt::Key_Control, 0xffe3, 0},   {50, 16, Qt::Key_Shift, 0xffe1, 0},
    {62, 16, Qt::Key_Shift, 0xffe2, 0},     {63, 106, Qt::Key_Asterisk, 0xffaa, '*'},
    {64, 18, Qt::Key_Alt, 0xffe9, 0},       {66, 20, Qt::Key_CapsLock, 0xffe5, 0},
    {67, 112, Qt::Key_F1, 0xffbe, 0},       {68, 113, Qt::Key_F2, 0xffbf, 0},
    {69, 114, Qt::Key_F3, 0xffc0, 0},       {70, 115, Qt::Key_F4, 0xffc1, 0},
    {71, 116, Qt::Key_F5, 0xffc2, 0},       {72, 117, Qt::Key_F6, 0xffc3, 0},
    {73, 118, Qt::Key_F7, 0xffc4, 0},       {74, 119, Qt::Key_F8, 0xffc5, 0},
    {75, 120, Qt::Key_F9, 0xffc6, 0},       {76, 121, Qt::Key_F10, 0xffc7, 0},
    {77, 144, Qt::Key_NumLock, 0xff7f, 0},  {78, 145, Qt::Key_ScrollLock, 0xff14, 0},
    {82, 109, Qt::Key_Minus, 0xffad, '-'},  {86, 107, Qt::Key_Plus, 0xffab, '+'},
    {95, 122, Qt::Key_F11, 0xffc8, 0},      {96, 123, Qt::Key_F12, 0xffc9, 0},
    {104, 13, Qt::Key_Enter, 0xff8d, 13},   {105, 17, Qt::Key_Control, 0xffe4, 0},
    {106, 111, Qt::Key_Slash, 0xffaf, '/'}, {107, 44, Qt::Key_Print, 0xff61, 0},
    {108, 18, Qt::Key_Alt, 0xffea, 0},      {110, 36, Qt::Key_Home, 0xff50, 0},
    {111, 38, Qt::Key_Up, 0xff52, 0},       {112, 33, Qt::Key_PageUp, 0xff55, 0},
    {113, 37, Qt::Key_Left, 0xff51, 0},     {114, 39, Qt::Key_Right, 0xff53, 0},
    {115, 35, Qt::Key_End, 0xff57, 0},      {116, 40, Qt::Key_Down, 0xff54, 0},
    {117, 34, Qt::Key_PageDown, 0xff56, 0}, {118, 45, Qt::Key_Insert, 0xff63, 0},
    {119, 46, Qt::Key_Delete, 0xffff, 0},   {127, 19, Qt::Key_Pause, 0xff13, 0},
    {133, 91, Qt::Key_Meta, 0xffeb, 0},     {134, 92, Qt::Key_Meta, 0xffec, 0},
    {135, 93, Qt::Key_Menu, 0xff67, 0},
}};

// Other names the windowing systems give some keys; only looked up from a Qt key.
constexpr std::array<std::pair<int, std::uint32_t>, 4> kQtKeyAliases = {{
    {Qt::Key_Backtab, 23},
    {Qt::Key_AltGr, 108},
    {Qt::Key_Super_L, 133},
    {Qt::Key_Super_R, 134},
}};

// A key of the numeric keypad that is a digit (or the decimal separator) with Num Lock on and a
// key of the navigation block without it.
struct NumpadKey {
    std::uint32_t scanCode;
    int virtualKey;
    char16_t usCharacter;
    char16_t russianCharacter;
    std::uint32_t keysym;
    // The navigation fields apply whenever numLockDigits() is false.
    int navigationVirtualKey;
    int navigationQtKey;
    std::uint32_t navigationKeysym;
};

constexpr std::array<NumpadKey, 11> kNumpadKeys = {{
    {79, 103, '7', '7', 0xffb7, 36, Qt::Key_Home, 0xff95},
    {80, 104, '8', '8', 0xffb8, 38, Qt::Key_Up, 0xff97},
    {81, 105, '9', '9', 0xffb9, 33, Qt::Key_PageUp, 0xff9a},
    {83, 100, '4', '4', 0xffb4, 37, Qt::Key_Left, 0xff96},
    {84, 101, '5', '5', 0xffb5, 12, Qt::Key_Clear, 0xff9d},
    {85, 102, '6', '6', 0xffb6, 39, Qt::Key_Right, 0xff98},
    {87, 97, '1', '1', 0xffb1, 35, Qt::Key_End, 0xff9c},
    {88, 98, '2', '2', 0xffb2, 40, Qt::Key_Down, 0xff99},
    {89, 99, '3', '3', 0xffb3, 34, Qt::Key_PageDown, 0xff9b},
    {90, 96, '0', '0', 0xffb0, 45, Qt::Key_Insert, 0xff9e},
    {91, 110, '.', ',', 0xffae, 46, Qt::Key_Delete, 0xff9f},  // the Russian layout's separator is ','
}};

template <typename Key, std::size_t N>
const Key* findByScanCode(const std::array<Key, N>& keys, std::uint32_t scanCode) {
    for (const Key& key : keys) {
        if (key.scanCode == scanCode) {
            return &key;
        }
    }
    return nullptr;
}

// Control with a key types the ASCII control code Windows gives it, or nothing.
int controlCharacter(int virtualKey, bool shift) {
    // Goes by the virtual key, not the printed character, so Control works alike in both layouts:
    // the key with virtual code 'C' gives 67 - 65 + 1 = 3 even where it types a Cyrillic letter.
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return virtualKey - 'A' + 1;
    }
    // By kTypingKeys, 219 and 221 are the bracket keys, 220 and 226 the two backslash keys, and
    // 189 the minus of the main block; the keypad's minus is 109 and gives nothing.
    switch (virtualKey) {
        case 219:
            return 27;
        case 220:
        case 226:
            return 28;
        case 221:
            return 29;
        case 13:
            return 10;
        case 8:
            return 127;
        case 27:
            return 27;
        case ' ':
            return ' ';
        case '6':
            return shift ? 30 : 0;
        case 189:
            return shift ? 31 : 0;
        default:
            return 0;
    }
}

// What a main-block key prints in a layout, Caps Lock turning Shift over on letters only.
QChar printedCharacter(const TypingKey& key, bool russian, std::uint32_t modifiers) {
    const int column = russian ? 2 : 0;
    const QChar plain(key.chars[column]);
    // Whether Caps Lock counts depends on the layout as well as the key: keycode 34 with Caps Lock
    // alone stays "[" in English but becomes a capital "Х" in Russian.
    const bool caps = (modifiers & kLockMask) && plain.isLetter();
    // Both sides are bools, so this is an exclusive or: Shift and Caps Lock together cancel out on
    // a letter.
    const bool shift = bool(modifiers & kShiftMask) != caps;
    return shift ? QChar(key.chars[column + 1]) : plain;
}

// Shared by factsOf() and usKeyReport(), so that the virtual key and the reported Qt key come from
// the same half of a keypad key.
bool numLockDigits(std::uint32_t modifiers) {
    return (modifiers & kNumLockMask) && !(modifiers & kShiftMask);
}

// Left at its defaults for a keycode in none of the tables, which ends as virtual key 0 and
// character 0.
struct KeyFacts {
    int virtualKey = 0;
    QChar printed;  // without Control and Alt
};

KeyFacts factsOf(std::uint32_t scanCode, std::uint32_t modifiers, bool russian) {
    if (const TypingKey* key = findByScanCode(kTypingKeys, scanCode)) {
        return {key->virtualKey, printedCharacter(*key, russian, modifiers)};
    }
    if (const NumpadKey* key = findByScanCode(kNumpadKeys, scanCode)) {
        if (!numLockDigits(modifiers)) {
            return {key->navigationVirtualKey, QChar()};
        }
        return {key->virtualKey, QChar(russian ? key->russianCharacter : key->usCharacter)};
    }
    if (const NamedKey* key = findByScanCode(kNamedKeys, scanCode)) {
        return {key->virtualKey, QChar(key->character)};
    }
    return {};
}

int windowsCharacter(const KeyFacts& facts, std::uint32_t modifiers) {
    // Tested before Control, so Control with Alt gives no character either.
    if (modifiers & kAltMask) {
        return 0;
    }
    if (modifiers & kControlMask) {
        return controlCharacter(facts.virtualKey, modifiers & kShiftMask);
    }
    return facts.printed.isNull() ? 0 : cp1251::fromUnicode(facts.printed);
}

// The key of the main block that types a Windows-1251 character in a layout, and whether with Shift.
std::optional<std::pair<const TypingKey*, bool>> typingKeyFor(int character, bool russian) {
    for (const TypingKey& key : kTypingKeys) {
        for (const bool shift : {false, true}) {
            // Shift is tried second, so a key that types the same both ways, such as the space
            // bar, is reported without it. Caps Lock is left out of the modifiers here.
            if (cp1251::fromUnicode(printedCharacter(key, russian, shift ? kShiftMask : 0)) == character) {
                return std::pair{&key, shift};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

void KeyboardLayouts::activate(const QString& id) {
    if (id == QLatin1String(kRussian) || id == QLatin1String(kEnglish)) {
        // Only these two values ever get in, which is why a false russian() can be read as
        // English.
        active_ = id;
    }
}

TranslatedKey KeyboardLayouts::translate(std::uint32_t nativeScanCode, std::uint32_t nativeModifiers) const {
    const KeyFacts facts = factsOf(nativeScanCode, nativeModifiers, russian());
    // The modifiers are used twice: first to choose the printed character, then to replace or drop
    // it. In Russian, keycode 38 with Shift prints "Ф" and gives virtual key 65 with character
    // 212; with Control it gives 65 with character 1.
    return {facts.virtualKey, windowsCharacter(facts, nativeModifiers)};
}

std::optional<KeyStroke> KeyboardLayouts::keyFor(int character) const {
    // Without this, 0 would match the first named key that types nothing, keycode 37.
    if (character <= 0) {
        return std::nullopt;
    }
    if (const auto typing = typingKeyFor(character, russian())) {
        return KeyStroke{typing->first->scanCode, typing->second};
    }
    // Reached by characters the main block lacks, such as 8, 9, 13 and 27; those the keypad shares
    // with it, like "*", were found above.
    for (const NamedKey& key : kNamedKeys) {
        if (key.character == character) {
            return KeyStroke{key.scanCode, false};
        }
    }
    return std::nullopt;
}

TranslatedKey KeyboardLayouts::translateTyped(const QString& text, int qtKey, std::uint32_t modifiers) const {
    // -1 stands for text that is empty or longer than one character and sends the key to the
    // lookup by Qt key below.
    const int character = text.size() == 1 ? cp1251::fromUnicode(text.front()) : -1;
    // Control codes and DEL are left to the Qt key, as are keys held with Control or Alt, whose
    // character translate() works out itself.
    if (character >= ' ' && character != 127 && !(modifiers & (kControlMask | kAltMask))) {
        // With English active, a typed "ф" is not found in the first pass; the second finds
        // keycode 38 and gives virtual key 65 with character 244. A digit gets the virtual key of
        // the main block's row even if it was typed on a keypad.
        for (const bool layout : {russian(), !russian()}) {
            if (const auto typing = typingKeyFor(character, layout)) {
                return {typing->first->virtualKey, character};
            }
        }
        // A character no key of either layout types is typed all the same, with no key behind it.
        return {0, character};
    }
    // A Qt key in no table becomes keycode 0, which translate() turns into two zeros.
    return translate(scanCodeForQtKey(qtKey), modifiers);
}

std::uint32_t KeyboardLayouts::scanCodeForQtKey(int qtKey) {
    const auto typedBy = [qtKey](const TypingKey& key, int column) {
        // Qt names letter keys by their capital, so the unshifted character is raised first; the
        // shifted one is compared as it is, which finds "!" on keycode 10.
        return QChar(key.chars[column]).toUpper().unicode() == qtKey ||
               QChar(key.chars[column + 1]).unicode() == qtKey;
    };
    // The US characters go first because the layouts share punctuation: Qt::Key_Slash has to give
    // keycode 61, while the Russian column would give 51. This pass also takes "*", "+", "-" and
    // "/" before the keypad's rows in kNamedKeys can.
    for (const TypingKey& key : kTypingKeys) {
        if (typedBy(key, 0)) {
            return key.scanCode;
        }
    }
    for (const NamedKey& key : kNamedKeys) {
        if (key.qtKey == qtKey) {
            return key.scanCode;
        }
    }
    for (const auto& [alias, scanCode] : kQtKeyAliases) {
        if (alias == qtKey) {
            return scanCode;
        }
    }
    for (const TypingKey& key : kTypingKeys) {
        if (typedBy(key, 2)) {
            return key.scanCode;
        }
    }
    return 0;
}

XcbKeyReport KeyboardLayouts::usKeyReport(std::uint32_t nativeScanCode, std::uint32_t nativeModifiers) {
    // The US layout is passed in whatever the active one is, as befits a static method.
    const KeyFacts facts = factsOf(nativeScanCode, nativeModifiers, false);
    // Alt is masked out so that the text keeps its character, where translate() would give 0. All
    // the US characters are ASCII, so the Windows-1251 code can serve as the Unicode one below.
    const int character = windowsCharacter(facts, nativeModifiers & ~kAltMask);
    XcbKeyReport report;
    report.text = character ? QString(QChar(character)) : QString();
    if (findByScanCode(kTypingKeys, nativeScanCode)) {
        report.qtKey = facts.printed.toUpper().unicode();
        // For ASCII characters the X keysym equals the character code, so "a" gives keysym 0x61
        // while its Qt key is 0x41.
        report.keysym = facts.printed.unicode();
    } else if (const NumpadKey* key = findByScanCode(kNumpadKeys, nativeScanCode)) {
        // Keycode 79 gives "7" with keysym 0xffb7 when digits are on, else Qt::Key_Home with
        // 0xff95 and no text.
        const bool digits = numLockDigits(nativeModifiers);
        report.qtKey = digits ? facts.printed.unicode() : key->navigationQtKey;
        report.keysym = digits ? key->keysym : key->navigationKeysym;
    } else if (const NamedKey* key = findByScanCode(kNamedKeys, nativeScanCode)) {
        report.qtKey = key->qtKey;
        report.keysym = key->keysym;
        if (key->virtualKey == 46) {
            report.text = QStringLiteral("\x7f");  // xcb spells Delete as DEL though Windows types nothing
        }
    }
    return report;
}

}  // namespace vexar
