#pragma once

#include <QHash>
#include <array>
#include <optional>

#include "trainee/key_tally.h"

namespace vexar {

// The key tallies of a class summed up: per pupil (the pupils as ClassSummary merges their spellings),
// and for the whole class.
class ClassKeys {
  public:
    void add(int pupil, const KeyTally& tally);

    KeyTally ofClass() const;
    // Null for a pupil with no tally.
    std::optional<KeyTally> ofPupil(int pupil) const;

  private:
    // Targets and errors of every key, Russian then English, summed in a range no year of runs fills.
    using Sums = std::array<qint64, 4 * keyboard::kKeyCount>;
    static KeyTally tallyOf(const Sums& sums);

    QHash<int, Sums> pupils_;
};

}  // namespace vexar
