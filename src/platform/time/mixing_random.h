#pragma once

#include <cstdint>
#include <random>

#include "platform/time/random.h"

namespace vexar {

// A uniform generator whose re-seeding mixes the new seed into its state instead of replacing it:
// two draws re-seeded from the same instant of the clock still go on to different numbers.
class MixingRandom : public Random {
  public:
    MixingRandom();
    void seed(float value) override;
    double next() override;

  private:
    std::uint64_t state_;
    std::mt19937_64 engine_;
};

}  // namespace vexar
