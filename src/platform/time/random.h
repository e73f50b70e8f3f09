#pragma once

namespace vexar {

// A uniform random generator over [0, 1) that the exercises re-seed from the time of day.
class Random {
  public:
    virtual ~Random() = default;
    virtual void seed(float value) = 0;
    virtual double next() = 0;
};

}  // namespace vexar
