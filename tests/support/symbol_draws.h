#pragma once

#include "trainee/trainee_record.h"

namespace vexar::test {

// The r in [0, 1) that makes a symbol level's draw give `code`: floor(r × 223 + 33) on the Russian
// screens, floor(r × 89) + 34 on the English ones.
inline double drawing(Level level, int code) {
    const bool russian = level == Level::Russian1 || level == Level::Russian2 || level == Level::Russian3;
    return russian ? (code - 33 + 0.5) / 223.0 : (code - 34 + 0.5) / 89.0;
}

}  // namespace vexar::test
