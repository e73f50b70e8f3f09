/*
 * Reads the system's local time; at 00:01:30.250 the seconds since midnight are 90.25.
 */
#include "platform/time/system_clock.h"

namespace vexar {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

float SystemClock::secondsSinceMidnight() const {
    return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

}  // namespace vexar
