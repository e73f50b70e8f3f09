#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace vexar {

// A timer driven by its interval, as the screens use it: an interval of 0 stops it, any other starts
// it. Setting the interval a running timer already has leaves its period where it is, so a pupil who
// types faster than one symbol a second does not hold the one-second tick back.
class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject* parent = nullptr);
    void setInterval(int milliseconds);
    int interval() const { return interval_; }
    void onTimer(std::function<void()> handler) { handler_ = std::move(handler); }
    // Delivers one period at once if the timer runs, as if it had just elapsed: tests step the clock.
    void elapse();
    int remainingTime() const { return timer_.remainingTime(); }

  private:
    QTimer timer_;
    int interval_ = 0;
    std::function<void()> handler_;
};

}  // namespace vexar
