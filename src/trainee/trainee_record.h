#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "trainee/key_tally.h"

// moc cannot read identifiers written in Cyrillic; it needs nothing from this header.
namespace vexar {

// The nine exercise levels, in the order the results log lists them.
enum class Level { Russian1, Russian2, Russian3, Russian4, Russian5, English1, English2, English3, English4 };
inline constexpr int kLevelCount = 9;
inline constexpr std::array<Level, kLevelCount> kAllLevels = {
    Level::Russian1, Level::Russian2, Level::Russian3, Level::Russian4, Level::Russian5,
    Level::English1, Level::English2, Level::English3, Level::English4};

// Every count, time and limit is a 16-bit signed number. A long session must never overflow one, so
// values that would leave the range stay at its edge.
using Int16 = std::int16_t;
inline constexpr int kInt16Max = 32767;
inline constexpr int kInt16Min = -32768;
// budget × 60 must fit in 16 bits: 546 minutes is the longest budget there is.
inline constexpr int kMaxBudgetMinutes = 546;

constexpr Int16 saturated(long long value) {
    return Int16(value > kInt16Max ? kInt16Max : value < kInt16Min ? kInt16Min : value);
}
constexpr void increment(Int16& field) {
    field = saturated(field + 1LL);
}

struct LevelStats {
    Int16 count = 0;         // correct characters, accepted words or accepted phrases
    Int16 errors = 0;        // wrong characters and guard violations (levels 1 to 3)
    Int16 seconds = 0;       // working time, summed over every run of the level
    Int16 speed = 0;         // count per minute of seconds, as the last tick computed it
    Int16 budget = 0;        // minutes; the run ends when seconds reach budget × 60
    Int16 finishedRuns = 0;  // runs that ended because the budget was used up
};

// The one record of a run of the program: created with everything zero, never reset.
struct TraineeRecord {
    QString surname;
    std::array<LevelStats, kLevelCount> levels{};
    // Per key of the keyboard picture, the targets and errors of the symbol levels, all runs together.
    KeyTally keys{};
    Int16 lastReleasedKey = 0;
    std::int32_t clickData = 0;
    std::int32_t clickExtraInfo = 0;

    LevelStats& operator[](Level level) { return levels[std::size_t(level)]; }
    const LevelStats& operator[](Level level) const { return levels[std::size_t(level)]; }
};

}  // namespace vexar
