#pragma once

#include <QDateTime>

namespace vexar {

// The time of day, a service so that tests can script it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Seconds since local midnight with their fraction, as the random draws are seeded.
    virtual float secondsSinceMidnight() const = 0;
};

}  // namespace vexar
