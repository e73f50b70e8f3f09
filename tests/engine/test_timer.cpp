/*
 * Checks how setting an interval, stopping with 0 and forcing a tick with elapse() act on one
 * Timer, using real waits and a counter in its callback.
 */
#include <QTest>

#include "engine/timer.h"

using namespace vexar;

// The screens' timer, driven by its interval alone.
class TimerTest : public QObject {
    Q_OBJECT

  private slots:
    void reArmingTheTickKeepsItsPeriod() {
        Timer timer;
        int ticks = 0;
        timer.onTimer([&ticks] { ++ticks; });
        timer.setInterval(1000);
        QTest::qWait(300);
        timer.setInterval(1000);
        // After 300 ms about 700 remain; a restarted period would show nearly 1000.
        QVERIFY2(timer.remainingTime() < 800, "setting the same interval again restarted the period");
        timer.setInterval(0);
        QCOMPARE(timer.remainingTime(), -1);
        // Forcing a tick on a stopped timer must not reach the callback.
        timer.elapse();
        QCOMPARE(ticks, 0);
    }

    void aNewIntervalStartsAFreshPeriod() {
        Timer timer;
        timer.setInterval(1000);
        QTest::qWait(300);
        timer.setInterval(2000);
        QCOMPARE(timer.interval(), 2000);
        QVERIFY2(timer.remainingTime() > 1500, "a changed interval kept the old period's remainder");
    }

    void elapsingARunningTimerTicksOnceAndKeepsItRunning() {
        Timer timer;
        int ticks = 0;
        timer.onTimer([&ticks] { ++ticks; });
        // A minute is too long to run out during the test, so both ticks come from elapse().
        timer.setInterval(60000);
        timer.elapse();
        timer.elapse();
        QCOMPARE(ticks, 2);
        QVERIFY(timer.remainingTime() > 0);
    }

    void stoppedTimerNeverTicksUntilStartedAgain() {
        Timer timer;
        int ticks = 0;
        timer.onTimer([&ticks] { ++ticks; });
        timer.setInterval(10);
        timer.setInterval(0);
        QTest::qWait(50);
        QCOMPARE(ticks, 0);
        // The callback is not set again: it has to outlast the stop.
        timer.setInterval(10);
        QTRY_VERIFY(ticks > 0);
    }
};

QTEST_MAIN(TimerTest)
#include "test_timer.moc"
