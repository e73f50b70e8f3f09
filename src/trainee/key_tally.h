#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <array>

#include "exercises/keyboard_keys.h"

namespace vexar {

// How often each key of the level-1 keyboard picture was the target on the symbol levels, and how many
// errors fell on it while it was, for one run of one pupil: what the trainer keeps beside the log, and
// what the class report reads back to find the class's weak keys.
struct KeyCounts {
    int targets = 0;
    int errors = 0;
};

struct KeyTally {
    // Indexed by the key's place in keyboard::russianKeys() / keyboard::englishKeys().
    std::array<KeyCounts, keyboard::kKeyCount> russian{};
    std::array<KeyCounts, keyboard::kKeyCount> english{};
};

// One run as its file holds it: whose and when (as the log record of the same run has it), and its tally.
struct KeyTallyRecord {
    QDate date;
    QTime time;
    QString surname;
    KeyTally tally;
};

}  // namespace vexar
