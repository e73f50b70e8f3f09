/*
 * One handler is driven by a Qt timer that the interval alone starts and stops; timeouts and
 * elapse() both call it, and without a handler they do nothing.
 */
#include "engine/timer.h"

namespace vexar {

Timer::Timer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (handler_) {
            handler_();
        }
    });
}

void Timer::elapse() {
    if (timer_.isActive() && handler_) {
        handler_();
    }
}

void Timer::setInterval(int milliseconds) {
    // A repeated zero also returns here, the timer being stopped already.
    if (milliseconds == interval_ && timer_.isActive() == (milliseconds > 0)) {
        return;
    }
    interval_ = milliseconds;
    if (milliseconds <= 0) {
        timer_.stop();
    } else {
        timer_.start(milliseconds);
    }
}

}  // namespace vexar
