#pragma once

#include <array>

#ifndef Q_MOC_RUN
namespace vexar::words {

// A list of the word and phrase levels: entries 1 to 100 are drawn, entry 0 stays empty and never is.
inline constexpr int kEntries = 100;
using List = std::array<const char*, kEntries + 1>;

extern const List kRussianWords;    // Рус4
extern const List kEnglishWords;    // Анг4
extern const List kRussianPhrases;  // Рус5

}  // namespace vexar::words
#endif  // Q_MOC_RUN
