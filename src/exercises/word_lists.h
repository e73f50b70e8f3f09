#pragma once

#include <array>

namespace vexar::words {

// A list of the word and phrase levels: entries 1 to 100 are drawn, entry 0 stays empty and never is.
inline constexpr int kEntries = 100;
using List = std::array<const char*, kEntries + 1>;

extern const List kRussianWords;    // Russian4
extern const List kEnglishWords;    // English4
extern const List kRussianPhrases;  // Russian5

}  // namespace vexar::words
