/*
 * Two constant tables lay out the picture keyboards, Russian and English, one entry per key with
 * its place, size, caption and look. The entries point to the shared pictures above them, so a
 * change to one picture reaches each key that uses it. Both tables are checked at compile time to
 * hold the same number of keys, and callers get them as read-only views. Within a row, keys run
 * from left to right and carry absolute offsets, so widening one key means moving those after it
 * by hand.
 */
#include "exercises/keyboard_keys.h"

#include <iterator>

namespace vexar {
namespace {

// The usual face for letters, digits-row signs and Tab. Keys with an empty caption name it too,
// because the font comes before the optional picture in an entry and cannot be skipped.
constexpr KeyFont kArial = {"Arial", 13.5, false};
// Used for the English colon and semicolon, whose keys are only about half as high as the others.
constexpr KeyFont kArialBold = {"Arial", 13.5, true};
constexpr KeyFont kLargeArialBold = {"Arial", 14.25, true};
// Smaller than the other Arial words: "Caps Lock" is the longest caption and has to fit a key 1212
// wide.
constexpr KeyFont kCapsLockFont = {"Arial", 10.5, true};
constexpr KeyFont kWordBold = {"Arial", 11.25, true};
// Only the left Ctrl has this face; the right Ctrl uses kWordBold, so changing one leaves the
// other as it is.
constexpr KeyFont kSansSerifBold = {"MS Sans Serif", 9.75, true};
// The comma and the full stop of the Russian picture show pictures; their captions are there to be
// found by, the comma's too small to be seen beside its picture.
constexpr KeyFont kTinyArial = {"Arial", 3, false};
constexpr KeyFont kDefaultFont = {"MS Sans Serif", 8.25, false};

// The tables store the addresses of these pictures, which constant tables can do only because
// namespace-scope constants live for the whole program.
constexpr KeyPicture kBackspace = {"pictures/keys/backspace.svg", 22, 18};
// Shared by both Windows keys of each table, though the left key is 732 wide and the right one
// 612.
constexpr KeyPicture kWindows = {"pictures/keys/windows.svg", 28, 25};
constexpr KeyPicture kMenu = {"pictures/keys/menu.svg", 19, 23};
// In the Russian table the comma and the full stop share offset 8280 in row 3. The comma's key is
// 396 high and the full stop's starts 368 down, so the two overlap by 28 units.
constexpr KeyPicture kComma = {"pictures/keys/comma.svg", 8, 16};
constexpr KeyPicture kDot = {"pictures/keys/dot.svg", 12, 23};

// clang-format off
// name, caption, row, offset, width, height, font[, picture[, down]]
// The caption of я is given at every activation and Start.
constexpr PictureKey kRussian[] = {
    {"ё", "ё", 0, 0, 492, 612, kArial},
    {"Воскл_зн", "!", 0, 612, 612, 612, kArial},
    {"Кавычки", "\"", 0, 1344, 612, 612, kArial},
    {"Номер", "№", 0, 2076, 612, 612, kArial},
    {"Тчк_зп", ";", 0, 2808, 612, 612, kArial},
    {"Command5", "%", 0, 3540, 612, 612, kArial},
    {"Две_точки", ":", 0, 4272, 612, 612, kArial},
    {"Command7", "?", 0, 5004, 612, 612, kArial},
    {"Command8", "*", 0, 5736, 612, 612, kArial},
    {"Command9", "(", 0, 6468, 612, 612, kArial},
    {"Command10", ")", 0, 7200, 612, 612, kArial},
    {"Command11", "-", 0, 7932, 612, 612, kArial},
    {"Command12", "+", 0, 8664, 612, 612, kArial},
    {"Command13", "", 0, 9396, 972, 612, kArial, &kBackspace},
    {"Command20", "Tab", 1, 0, 852, 612, kArial},
    {"й", "й", 1, 972, 600, 600, kArial},
    {"ц", "ц", 1, 1704, 600, 600, kArial},
    {"у", "у", 1, 2436, 600, 600, kArial},
    {"к", "к", 1, 3168, 600, 600, kArial},
    {"е", "е", 1, 3900, 600, 600, kArial},
    {"н", "н", 1, 4632, 600, 600, kArial},
    {"г", "г", 1, 5364, 600, 600, kArial},
    {"ш", "ш", 1, 6096, 600, 600, kArial},
    {"щ", "щ", 1, 6828, 600, 600, kArial},
    {"з", "з", 1, 7560, 600, 600, kArial},
    {"х", "х", 1, 8292, 600, 600, kArial},
    {"ъ", "ъ", 1, 9024, 600, 600, kArial},
    {"Command14", "", 1, 9756, 612, 732, kArial},
    {"Command21", "Caps Lock", 2, 0, 1212, 612, kCapsLockFont},
    {"ф", "ф", 2, 1332, 600, 600, kArial},
    {"ы", "ы", 2, 2064, 600, 600, kArial},
    {"в", "в", 2, 2796, 600, 600, kArial},
    {"а", "а", 2, 3528, 600, 600, kArial},
    {"п", "п", 2, 4260, 600, 600, kArial},
    {"р", "р", 2, 4992, 600, 600, kArial},
    {"о", "о", 2, 5724, 600, 600, kArial},
    {"л", "л", 2, 6456, 600, 600, kArial},
    {"д", "д", 2, 7188, 600, 600, kArial},
    {"ж", "ж", 2, 7920, 600, 600, kArial},
    {"э", "э", 2, 8652, 600, 600, kArial},
    {"Command15", "Enter", 2, 9384, 972, 612, kWordBold},
    {"Command23", "Shift", 3, 0, 1572, 612, kWordBold},
    {"я", "", 3, 1692, 600, 600, kArial},
    {"ч", "ч", 3, 2424, 600, 600, kArial},
    {"с", "с", 3, 3156, 600, 600, kArial},
    {"м", "м", 3, 3888, 600, 600, kArial},
    {"и", "и", 3, 4620, 600, 600, kArial},
    {"т", "т", 3, 5352, 600, 600, kArial},
    {"ь", "ь", 3, 6084, 600, 600, kArial},
    {"б", "б", 3, 6816, 600, 600, kArial},
    {"ю", "ю", 3, 7548, 600, 600, kArial},
    {"запятая", ",", 3, 8280, 612, 396, kTinyArial, &kComma},
    {"точка", ".", 3, 8280, 612, 252, kDefaultFont, &kDot, 368},
    {"Command16", "Shift", 3, 9012, 612, 612, kWordBold},
    {"Command17", "\\", 3, 9744, 612, 612, kArial},
    {"Command4", "Ctrl", 4, 0, 972, 612, kSansSerifBold},
    {"Command2", "", 4, 1092, 732, 612, kArial, &kWindows},
    {"Command6", "Alt", 4, 1944, 732, 612, kWordBold},
    {"Command24", "", 4, 2796, 4572, 612, kArial},
    {"Command18", "Alt", 4, 7488, 612, 612, kWordBold},
    {"Command3", "", 4, 8220, 612, 612, kArial, &kWindows},
    {"Command25", "", 4, 8972, 612, 612, kArial, &kMenu},
    {"Command19", "Ctrl", 4, 9750, 612, 612, kWordBold},
};

// An offset is the previous key's offset and width plus a gap: Tab ends at 852, so q starts at
// 972. Letters are 600 wide but step by 732, as the 612 wide keys of the top row do: q at 972, w
// at 1704. The colon and the semicolon share offset 7920: the first is 372 high, the second starts
// 296 down and is 324 high, so they overlap by 76 and end at 620.
constexpr PictureKey kEnglish[] = {
    {"изгиб", "~", 0, 0, 492, 612, kArial},
    {"Воскл_зн", "!", 0, 612, 612, 612, kArial},
    {"Собака", "@", 0, 1344, 612, 612, kArial},
    {"Решётка", "#", 0, 2076, 612, 612, kArial},
    {"доллар", "$", 0, 2808, 612, 612, kArial},
    {"Command5", "%", 0, 3540, 612, 612, kArial},
    {"крыша", "^", 0, 4272, 612, 612, kArial},
    {"амперсанд", "?", 0, 5004, 612, 612, kArial},
    {"Command8", "*", 0, 5736, 612, 612, kArial},
    {"Command9", "(", 0, 6468, 612, 612, kArial},
    {"Command10", ")", 0, 7200, 612, 612, kArial},
    {"Command11", "-", 0, 7932, 612, 612, kArial},
    {"Command12", "+", 0, 8664, 612, 612, kArial},
    {"Command13", "", 0, 9396, 972, 612, kArial, &kBackspace},
    {"Command20", "Tab", 1, 0, 852, 612, kArial},
    {"q", "q", 1, 972, 600, 600, kArial},
    {"w", "w", 1, 1704, 600, 600, kArial},
    {"e", "e", 1, 2436, 600, 600, kArial},
    {"r", "r", 1, 3168, 600, 600, kArial},
    {"t", "t", 1, 3900, 600, 600, kArial},
    {"y", "y", 1, 4632, 600, 600, kArial},
    {"u", "u", 1, 5364, 600, 600, kArial},
    {"i", "i", 1, 6096, 600, 600, kArial},
    {"o", "o", 1, 6828, 600, 600, kArial},
    {"p", "p", 1, 7560, 600, 600, kArial},
    {"ск1", "{", 1, 8292, 600, 600, kArial},
    {"ск2", "}", 1, 9024, 600, 600, kArial},
    {"Command14", "", 1, 9756, 612, 732, kArial},
    {"Command21", "Caps Lock", 2, 0, 1212, 612, kCapsLockFont},
    {"a", "a", 2, 1332, 600, 600, kArial},
    {"s", "s", 2, 2064, 600, 600, kArial},
    {"d", "d", 2, 2796, 600, 600, kArial},
    {"f", "f", 2, 3528, 600, 600, kArial},
    {"g", "g", 2, 4260, 600, 600, kArial},
    {"h", "h", 2, 4992, 600, 600, kArial},
    {"j", "j", 2, 5724, 600, 600, kArial},
    {"k", "k", 2, 6456, 600, 600, kArial},
    {"l", "l", 2, 7188, 600, 600, kArial},
    {"две_тчк", ":", 2, 7920, 612, 372, kArialBold},
    {"тчк_зпт", ";", 2, 7920, 612, 324, kArialBold, nullptr, 296},
    {"кав", "\"", 2, 8652, 600, 600, kArial},
    {"Command15", "Enter", 2, 9384, 972, 612, kWordBold},
    {"Command23", "Shift", 3, 0, 1572, 612, kWordBold},
    {"z", "z", 3, 1692, 600, 600, kArial},
    {"x", "x", 3, 2424, 600, 600, kArial},
    {"c", "c", 3, 3156, 600, 600, kArial},
    {"v", "v", 3, 3888, 600, 600, kArial},
    {"b", "b", 3, 4620, 600, 600, kArial},
    {"n", "n", 3, 5352, 600, 600, kArial},
    {"m", "m", 3, 6084, 600, 600, kArial},
    {"зпт", ",", 3, 6816, 600, 600, kLargeArialBold},
    {"тчк", ".", 3, 7548, 600, 600, kLargeArialBold},
    {"Command7", "/", 3, 8280, 612, 612, kArial},
    {"Command16", "Shift", 3, 9012, 612, 612, kWordBold},
    {"Command17", "\\", 3, 9744, 612, 612, kArial},
    {"Command4", "Ctrl", 4, 0, 972, 612, kSansSerifBold},
    {"Command2", "", 4, 1092, 732, 612, kArial, &kWindows},
    {"Command6", "Alt", 4, 1944, 732, 612, kWordBold},
    {"Command24", "", 4, 2796, 4572, 612, kArial},
    {"Command18", "Alt", 4, 7488, 612, 612, kWordBold},
    {"Command3", "", 4, 8220, 612, 612, kArial, &kWindows},
    {"Command25", "", 4, 8972, 612, 612, kArial, &kMenu},
    {"Command19", "Ctrl", 4, 9750, 612, 612, kWordBold},
};
// clang-format on

static_assert(std::size(kRussian) == keyboard::kKeyCount && std::size(kEnglish) == keyboard::kKeyCount);

}  // namespace

namespace keyboard {
// The view copies nothing and stays valid for the whole run, as the table is a constant of the
// program.
std::span<const PictureKey> russianKeys() {
    return kRussian;
}
// An index does not mean the same place in both tables. The divided key is in row 2 here but in
// row 3 in the Russian table, so Enter is entry 41 here and 40 there, counted from 0; the two
// agree again by the right Shift, entry 53. Names can differ in meaning as well: Command7 is "/"
// in row 3 here and "?" in row 0 there.
std::span<const PictureKey> englishKeys() {
    return kEnglish;
}
}  // namespace keyboard

}  // namespace vexar
