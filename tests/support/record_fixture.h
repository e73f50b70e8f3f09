#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

#include "trainee/trainee_record.h"

namespace vexar::test {

// A trainee record with a surname and the figures of the levels worked.
inline TraineeRecord recordOf(const QString& surname,
                              std::initializer_list<std::pair<Level, LevelStats>> worked) {
    TraineeRecord record;
    record.surname = surname;
    for (const auto& [level, stats] : worked) {
        record[level] = stats;
    }
    return record;
}

// A level's figures, with a budget of 5 minutes and one finished run.
inline LevelStats stats(int count, int errors, int seconds, int speed) {
    return LevelStats{Int16(count), Int16(errors), Int16(seconds), Int16(speed), 5, 1};
}

}  // namespace vexar::test
