/*
 * Answers the Clock interface from the machine's own local time.
 */
#pragma once

#include "platform/time/clock.h"

namespace vexar {

class SystemClock : public Clock {
  public:
    QDateTime now() const override;
    float secondsSinceMidnight() const override;
};

}  // namespace vexar
