#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>

#include "trainee/trainee_record.h"

namespace vexar::test {

struct Trainer;

// A class of children let loose on the trainer: random keys, key combinations, Shift and Caps Lock,
// the Windows and menu keys, Alt+F4, clicks anywhere and on the controls, sign-ins and seconds passing,
// all through the real key and mouse path, on whatever screen is in front. Random from one seed, so
// a run can be replayed event for event. After every event it checks what must always hold:
// - the event loop answers within a second;
// - no level's count or errors ever goes down, no count grows before the level's first "Пуск", and on
//   the symbol levels count + errors grows by no more than the keys pressed;
// - a run of the program leaves at most one record, through its one "Выход"; the log holds only whole
//   records, each reading back into the figures of the run that wrote it.
// When the program ends (or waits for its end after a printout), the next pupil starts a new one with
// a log of its own: empty, ending in the middle of a line, or one that cannot be written.
class Monkey {
  public:
    explicit Monkey(std::uint64_t seed);
    ~Monkey();

    // Runs `events` events; empty when every check held, else what failed, the last events and how to
    // replay the run. `progress`, when given, is told the events done after every `every` events.
    QString run(int events, int every = 0, const std::function<void(int done)>& progress = {});

    // The screens that were in front at some point ("Титул", "Рус2", "Рез", "печать" …).
    const QSet<QString>& visited() const { return visited_; }
    int programsRun() const { return programs_; }
    int recordsWritten() const { return recordsWritten_; }

  private:
    enum class LogStart { Empty, UnfinishedLine, Unwritable };
    struct ExitSnapshot {
        TraineeRecord record;
    };

    void startProgram();
    void endProgram();
    void step();
    void check(int keysPressed);
    void checkLog();
    void fail(const QString& what);

    void randomKey();
    void keyCombination();
    void burst();
    void autoRepeat();
    void capsLock();
    void windowsOrMenuKey();
    void altF4();
    void clickControl();
    void clickAnywhere();
    void signIn();
    void secondPasses();
    void note(const QString& event);
    QString activeName() const;

    int uniform(int low, int high);
    bool chance(double p);

    const std::uint64_t seed_;
    std::mt19937_64 random_;
    std::unique_ptr<Trainer> trainer_;
    bool capsLock_ = false;
    int eventIndex_ = 0;
    int keysInStep_ = 0;
    int programs_ = 0;
    int recordsWritten_ = 0;
    int waitingForEnd_ = 0;
    LogStart logStart_ = LogStart::Empty;
    QByteArray logBefore_;
    std::deque<ExitSnapshot> exits_;
    TraineeRecord last_;
    std::array<bool, kLevelCount> started_{};  // the level's screen has had its "Пуск" pressed
    std::deque<QString> recent_;
    QSet<QString> visited_;
    QString failure_;
};

}  // namespace vexar::test
