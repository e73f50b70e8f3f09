/*
 * Sums key counts per pupil in 64 bits and turns them back into a KeyTally when asked. The class
 * total is added up from the pupils at each call, so nothing has to be kept in step.
 */
#include "summary/class_keys.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace vexar {
namespace {

constexpr std::size_t kKeys = keyboard::kKeyCount;

}  // namespace

void ClassKeys::add(int pupil, const KeyTally& tally) {
    auto found = pupils_.find(pupil);
    if (found == pupils_.end()) {
        found = pupils_.insert(pupil, Sums{});
    }
    Sums& sums = *found;
    for (std::size_t key = 0; key < kKeys; ++key) {
        // Four blocks of kKeys places follow one another. Were there 50 keys, key 3 would have its
        // English errors at 3 * 50 + 3 = 153; tallyOf() relies on the same layout.
        sums[key] += tally.russian[key].targets;
        sums[kKeys + key] += tally.russian[key].errors;
        sums[2 * kKeys + key] += tally.english[key].targets;
        sums[3 * kKeys + key] += tally.english[key].errors;
    }
}

KeyTally ClassKeys::tallyOf(const Sums& sums) {
    // The report's counts stop at the edge of their range rather than wrap.
    const auto count = [&sums](std::size_t at) { return int(std::min<qint64>(sums[at], INT_MAX)); };
    KeyTally tally;
    for (std::size_t key = 0; key < kKeys; ++key) {
        tally.russian[key] = {count(key), count(kKeys + key)};
        tally.english[key] = {count(2 * kKeys + key), count(3 * kKeys + key)};
    }
    return tally;
}

KeyTally ClassKeys::ofClass() const {
    Sums all{};
    for (const Sums& sums : pupils_) {
        std::transform(all.begin(), all.end(), sums.begin(), all.begin(), std::plus<>());
    }
    // Cut to the int range only now, after the pupils' full sums are added.
    return tallyOf(all);
}

std::optional<KeyTally> ClassKeys::ofPupil(int pupil) const {
    const auto found = pupils_.constFind(pupil);
    return found == pupils_.constEnd() ? std::nullopt : std::optional(tallyOf(*found));
}

}  // namespace vexar
