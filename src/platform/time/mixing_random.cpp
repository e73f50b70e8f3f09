/*
 * Draws uniform fractions from a 64-bit Mersenne Twister whose seeds pass through a bit mixer, so
 * that close seeds start unrelated sequences.
 */
#include "platform/time/mixing_random.h"

#include <bit>

namespace vexar {
namespace {

std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

MixingRandom::MixingRandom() : state_(splitMix(std::random_device{}())), engine_(state_) {}

// The old state goes into the new one, so the result depends on earlier seeds too.
void MixingRandom::seed(float value) {
    state_ = splitMix(state_ ^ std::bit_cast<std::uint32_t>(value));
    engine_.seed(state_);
}

// The top 53 bits as a fraction: always below 1.
double MixingRandom::next() {
    return double(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace vexar
