#include "monkey.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/exercise_form.h"
#include "engine/level_table.h"
#include "platform/text/cp1251.h"
#include "results/record_format.h"
#include "results/results_screen.h"
#include "trainee/title_screen.h"
#include "trainer.h"

namespace vexar::test {
namespace {

// Every physical key a keyboard in a classroom has that the trainer may meet: Esc, the digit row,
// Backspace, Tab, the letter rows, Enter, Ctrl, both Shifts, Alt and AltGr, Space, Caps Lock, F1 to
// F12, Num Lock, the arrows and the keys above them, the Windows and menu keys.
constexpr std::uint32_t kKeys[] = {
    9,  10, 11, 12, 13, 14, 15, 16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27, 28, 29,
    30, 31, 32, 33, 34, 35, 36, 37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48, 49, 50,
    51, 52, 53, 54, 55, 56, 57, 58,  59,  60,  61,  62,  64,  65,  66,  67,  68,  69,  70, 71, 72,
    73, 74, 75, 76, 77, 95, 96, 108, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 133};
// The keys of letters and marks only, for bursts of typing.
constexpr std::uint32_t kFirstLetterKey = 24, kLastLetterKey = 61;
constexpr std::uint32_t kHome = 110, kEnd = 115;

// A step may take this long before the trainer counts as hung; the Windows-key recovery, the longest
// thing a screen does, gives up after half of it.
constexpr qint64 kAnswerMilliseconds = 1000;
// An event that has not returned after this long never will.
constexpr auto kHungAfter = std::chrono::seconds(20);
// After a printout went to a PDF the program ends six seconds later; the pupils go on hammering the
// keys for this many events meanwhile, then the next program starts.
constexpr int kEventsWhileEnding = 40;
constexpr int kRecentEvents = 25;

const QString kRussianLetters =
    QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");

struct NamedScreen {
    ScreenId id;
    const char* name;
};
constexpr NamedScreen kScreens[] = {
    {ScreenId::Title, "Титул"},   {ScreenId::Results, "Рез"},   {ScreenId::About, "Справка"},
    {ScreenId::Russian1, "Рус1"}, {ScreenId::Russian2, "Рус2"}, {ScreenId::Russian3, "Рус3"},
    {ScreenId::Russian4, "Рус4"}, {ScreenId::Russian5, "Рус5"}, {ScreenId::English1, "Анг1"},
    {ScreenId::English2, "Анг2"}, {ScreenId::English3, "Анг3"}, {ScreenId::English4, "Анг4"}};

// One level line of the log read back: its level and figures (errors -1 where the level has none).
struct ReadLine {
    int level = -1;
    int count = 0, errors = -1, seconds = 0, speed = 0;
};

std::optional<ReadLine> readLevelLine(const QString& line) {
    static const QRegularExpression pattern(
        QStringLiteral("^ (Ру|Ан)([1-5]): (?:зн|сл|фр) (\\d+) (?:ош (\\d+) )?вр (\\d+) сек, скор (\\d+) "
                       "(?:зн|сл|фр) / мин;? *$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    ReadLine read;
    const int number = match.captured(2).toInt();
    read.level = match.captured(1) == QStringLiteral("Ру") ? number - 1 : 4 + number;
    read.count = match.captured(3).toInt();
    read.errors = match.captured(4).isEmpty() ? -1 : match.captured(4).toInt();
    read.seconds = match.captured(5).toInt();
    read.speed = match.captured(6).toInt();
    return read;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test program replays a seed up to the event that failed, also when a benchmark's soak found it.
QString replayer() {
    const QString self = QCoreApplication::applicationFilePath();
    return self.endsWith(QStringLiteral("/test_monkey"))
               ? self
               : QDir(QCoreApplication::applicationDirPath())
                     .filePath(QStringLiteral("../tests/test_monkey"));
}

// Lets what the screens posted run (queued handlers, repaints, deferred deletes), but no timer: the
// one-second tick comes only as the monkey's own "a second passes", so a seed replays the same run.
// (A Windows-key recovery still waits for real events of its own, and only there can the tick come by
// itself.)
void settlePosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

Monkey::Monkey(std::uint64_t seed) : seed_(seed), random_(seed) {}

Monkey::~Monkey() = default;

int Monkey::uniform(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

bool Monkey::chance(double p) {
    return std::bernoulli_distribution(p)(random_);
}

void Monkey::note(const QString& event) {
    recent_.push_back(QStringLiteral("#%1 %2: %3").arg(eventIndex_).arg(activeName(), event));
    if (recent_.size() > kRecentEvents) {
        recent_.pop_front();
    }
}

QString Monkey::activeName() const {
    const Form* active = trainer_ ? trainer_->active() : nullptr;
    for (const NamedScreen& screen : kScreens) {
        if (active && trainer_->screens.find(screen.id) == active) {
            const auto* results = qobject_cast<const ResultsScreen*>(active);
            return results && results->printQuestion->isVisible() ? QStringLiteral("печать")
                                                                  : QString::fromUtf8(screen.name);
        }
    }
    return QStringLiteral("-");
}

void Monkey::fail(const QString& what) {
    if (!failure_.isEmpty()) {
        return;
    }
    QStringList lines{QStringLiteral("%1 (event %2, program %3)").arg(what).arg(eventIndex_).arg(programs_)};
    lines << QStringLiteral("last events:");
    for (const QString& event : recent_) {
        lines << QStringLiteral("  ") + event;
    }
    lines << QStringLiteral(
                 "replay: VEXAR_MONKEY_SEED=%1 VEXAR_MONKEY_EVENTS=%2 QT_QPA_PLATFORM=offscreen %3")
                 .arg(seed_)
                 .arg(eventIndex_ + 1)
                 .arg(replayer());
    failure_ = lines.join(u'\n');
}

void Monkey::startProgram() {
    trainer_ = std::make_unique<Trainer>();
    ++programs_;
    capsLock_ = false;
    waitingForEnd_ = 0;
    exits_.clear();
    started_.fill(false);
    last_ = trainer_->record;
    const int printing = uniform(0, 3);
    const QString pdf = trainer_->folder.filePath(QStringLiteral("vexa.pdf"));
    const QString refusal = QStringLiteral("Принтер «Кабинет 12» не принял задание.");
    trainer_->fake.printer.outcome =
        printing == 0   ? PrintOutcome{true, QStringLiteral("Кабинет 12"), {}, {}}
        : printing == 1 ? PrintOutcome{false, pdf, {}, {}}
        : printing == 2
            ? PrintOutcome{false, pdf, {}, refusal}
            : PrintOutcome{false, pdf, QStringLiteral("Не удалось записать файл %1.").arg(pdf), {}};
    const int log = uniform(0, 9);
    logStart_ = log < 6 ? LogStart::Empty : log < 9 ? LogStart::UnfinishedLine : LogStart::Unwritable;
    logBefore_.clear();
    if (logStart_ == LogStart::UnfinishedLine) {
        logBefore_ = cp1251::encode(QStringLiteral("20.12.2026 08:00:00Петров\r\n Ру2: зн 15"));
        QFile file(trainer_->logPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(logBefore_) != logBefore_.size()) {
            fail(QStringLiteral("could not prepare the log"));
        }
    } else if (logStart_ == LogStart::Unwritable) {
        QDir().mkpath(trainer_->logPath);  // a folder where the file should be
    }
    note(QStringLiteral("a new program, printing %1, log %2").arg(printing).arg(log));
}

void Monkey::endProgram() {
    checkLog();
    trainer_.reset();
    Trainer::settle();
}

QString Monkey::run(int events, int every, const std::function<void(int done)>& progress) {
    failure_.clear();
    qInfo("monkey: seed %llu, %d events; replay with VEXAR_MONKEY_SEED=%llu VEXAR_MONKEY_EVENTS=%d",
          static_cast<unsigned long long>(seed_), events, static_cast<unsigned long long>(seed_), events);
    // An event that never returns (a modal loop, a dead lock) cannot be reported from this thread: a
    // watchdog names the event and the replay, and ends the run.
    std::atomic<int> watched{-1};
    std::atomic<bool> done{false};
    std::thread watchdog([&, replay = replayer()] {
        int last = -1;
        auto since = std::chrono::steady_clock::now();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const int now = watched;
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (now >= 0 && std::chrono::steady_clock::now() - since > kHungAfter) {
                std::fprintf(
                    stderr,
                    "monkey: event %d never returned; replay: VEXAR_MONKEY_SEED=%llu VEXAR_MONKEY_EVENTS=%d "
                    "QT_QPA_PLATFORM=offscreen %s\n",
                    now, static_cast<unsigned long long>(seed_), now + 1, qPrintable(replay));
                std::abort();
            }
        }
    });
    for (eventIndex_ = 0; eventIndex_ < events && failure_.isEmpty(); ++eventIndex_) {
        watched = eventIndex_;
        if (!trainer_) {
            startProgram();
        }
        QElapsedTimer answer;
        answer.start();
        keysInStep_ = 0;
        step();
        settlePosted();
        if (answer.elapsed() > kAnswerMilliseconds) {
            fail(QStringLiteral("the trainer did not answer for %1 ms").arg(answer.elapsed()));
        }
        check(keysInStep_);
        if (progress && every > 0 && (eventIndex_ + 1) % every == 0) {
            progress(eventIndex_ + 1);
        }
        const auto* results = trainer_->screen<ResultsScreen>(ScreenId::Results);
        const bool waitingForEnd = results && results->notesLabel->isVisible() &&
                                   results->yesButton->isHidden() && results->noButton->isHidden();
        if (trainer_->screens.isEnding() || (waitingForEnd && ++waitingForEnd_ > kEventsWhileEnding)) {
            endProgram();
        }
    }
    if (trainer_ && failure_.isEmpty()) {
        endProgram();
    }
    done = true;
    watchdog.join();
    return failure_;
}

void Monkey::step() {
    // What the pupils do, in thousandths of the events.
    struct Action {
        int weight;
        void (Monkey::*act)();
    };
    static constexpr Action kActions[] = {
        {380, &Monkey::randomKey}, {90, &Monkey::keyCombination}, {90, &Monkey::burst},
        {30, &Monkey::autoRepeat}, {30, &Monkey::capsLock},       {10, &Monkey::windowsOrMenuKey},
        {20, &Monkey::altF4},      {180, &Monkey::clickControl},  {50, &Monkey::clickAnywhere},
        {50, &Monkey::signIn},     {70, &Monkey::secondPasses},
    };
    int pick = uniform(0, 999);
    for (const Action& action : kActions) {
        if (pick < action.weight) {
            (this->*action.act)();
            return;
        }
        pick -= action.weight;
    }
}

void Monkey::randomKey() {
    std::uint32_t key = kKeys[std::size_t(uniform(0, int(std::size(kKeys)) - 1))];
    if (key == xkey::CapsLock) {
        capsLock();
        return;
    }
    if (key == xkey::SuperL) {
        key = xkey::Menu;  // the Windows keys come rarely, with their recovery, in windowsOrMenuKey()
    }
    note(QStringLiteral("key %1").arg(key));
    trainer_->keys.tap(key);
    ++keysInStep_;
}

void Monkey::keyCombination() {
    struct Modifier {
        std::uint32_t key, state;
    };
    constexpr std::array<Modifier, 4> kModifiers = {{{xkey::ShiftL, xmod::Shift},
                                                     {xkey::ControlL, xmod::Control},
                                                     {xkey::AltL, xmod::Alt},
                                                     {62, xmod::Shift}}};
    const Modifier& held = kModifiers[std::size_t(uniform(0, 3))];
    const std::uint32_t key = kKeys[std::size_t(uniform(0, int(std::size(kKeys)) - 2))];
    note(QStringLiteral("key %1 holding %2").arg(key).arg(held.key));
    trainer_->keys.press(held.key);
    trainer_->keys.tap(key, held.state);
    trainer_->keys.release(held.key, held.state);
    keysInStep_ += 2;
}

void Monkey::burst() {
    const int length = uniform(2, 12);
    note(QStringLiteral("a burst of %1 letter keys").arg(length));
    for (int i = 0; i < length; ++i) {
        trainer_->keys.tap(std::uint32_t(uniform(int(kFirstLetterKey), int(kLastLetterKey))),
                           chance(0.2) ? xmod::Shift : 0);
    }
    keysInStep_ += length;
}

void Monkey::autoRepeat() {
    const auto key = std::uint32_t(uniform(int(kFirstLetterKey), int(kLastLetterKey)));
    const int times = uniform(1, 8);
    note(QStringLiteral("key %1 held, %2 repeats").arg(key).arg(times));
    trainer_->keys.press(key);
    trainer_->keys.autoRepeat(key, times);
    trainer_->keys.release(key);
    keysInStep_ += 1 + times;
}

void Monkey::capsLock() {
    note(QStringLiteral("Caps Lock"));
    // X reports the Lock state as it was before the key: the press and release go without it, every
    // key after with it.
    trainer_->keys.tap(xkey::CapsLock);
    capsLock_ = !capsLock_;
    trainer_->keys.setCapsLock(capsLock_);
    ++keysInStep_;
}

void Monkey::windowsOrMenuKey() {
    constexpr std::array<std::uint32_t, 3> kDesktopKeys = {xkey::SuperL, xkey::SuperR, xkey::Menu};
    const std::uint32_t key = kDesktopKeys[std::size_t(uniform(0, 2))];
    note(QStringLiteral("desktop key %1").arg(key));
    trainer_->keys.tap(key);
    ++keysInStep_;
}

void Monkey::altF4() {
    note(QStringLiteral("Alt+F4"));
    trainer_->keys.press(xkey::AltL);
    trainer_->keys.tap(xkey::F4, xmod::Alt);
    trainer_->keys.release(xkey::AltL, xmod::Alt);
    keysInStep_ += 2;
}

void Monkey::clickControl() {
    Form* form = trainer_->active();
    if (!form) {
        return;
    }
    QList<QWidget*> controls;
    for (QWidget* child : form->findChildren<QWidget*>()) {
        // A pupil reaches the controls on the display, not the key receivers kept off it.
        const QRect onForm(child->mapTo(form, QPoint()), child->size());
        if (child->isVisible() && child->isEnabled() && form->rect().intersects(onForm)) {
            controls << child;
        }
    }
    if (controls.isEmpty()) {
        return;
    }
    QWidget* control = controls[uniform(0, int(controls.size()) - 1)];
    QString caption;
    if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
        caption = button->text();
    } else if (const auto* label = qobject_cast<Label*>(control)) {
        caption = label->caption();
    }
    note(QStringLiteral("click on %1 '%2'").arg(control->metaObject()->className(), caption));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

void Monkey::clickAnywhere() {
    QWidget& window = trainer_->screens;
    const QPoint point(uniform(0, window.width() - 1), uniform(0, window.height() - 1));
    const Qt::MouseButton button = chance(0.8)   ? Qt::LeftButton
                                   : chance(0.5) ? Qt::RightButton
                                                 : Qt::MiddleButton;
    note(QStringLiteral("click %1 at %2,%3").arg(int(button)).arg(point.x()).arg(point.y()));
    QWidget* target = window.childAt(point);
    if (!target) {
        target = &window;
    }
    QTest::mouseClick(target, button, {}, target->mapFrom(&window, point));
}

// A pupil at the title screen clears and types the surname and the minutes, then picks a level.
void Monkey::signIn() {
    auto* title = trainer_->screen<TitleScreen>(ScreenId::Title);
    if (!title || trainer_->active() != title) {
        secondPasses();
        return;
    }
    QString surname;
    for (int i = uniform(0, 9); i > 0; --i) {
        surname += kRussianLetters[uniform(0, int(kRussianLetters.size()) - 1)];
    }
    // Mostly short runs, so the time limit comes; now and then an empty box.
    const QString minutes = chance(0.1) ? QString() : QString::number(uniform(0, 2));
    const Level level = kAllLevels[std::size_t(uniform(0, kLevelCount - 1))];
    note(QStringLiteral("sign-in '%1', minutes '%2', level %3").arg(surname, minutes).arg(int(level)));
    const auto retype = [&](TextBox* box, const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        trainer_->keys.tap(kEnd);
        for (qsizetype i = box->text().size(); i > 0; --i) {
            trainer_->keys.tap(xkey::Backspace);
        }
        trainer_->keys.setCapsLock(false);
        trainer_->keys.type(text);
        trainer_->keys.setCapsLock(capsLock_);
    };
    retype(title->surnameBox, surname);
    retype(title->minutesBox, minutes);
    QTest::mouseClick(title->levelButton(level), Qt::LeftButton);
    keysInStep_ += 1000;  // typing on the title screen is not judged; the bound is not this step's
}

void Monkey::secondPasses() {
    if (auto* form = qobject_cast<ExerciseForm*>(trainer_->active())) {
        note(QStringLiteral("a second passes"));
        form->tickTimer->elapse();
    } else {
        randomKey();
    }
}

void Monkey::check(int keysPressed) {
    const TraineeRecord& now = trainer_->record;
    for (Level level : kAllLevels) {
        const LevelStats& before = last_[level];
        const LevelStats& after = now[level];
        if (after.count < before.count || after.errors < before.errors) {
            fail(QStringLiteral("level %1 went down: count %2 → %3, errors %4 → %5")
                     .arg(int(level))
                     .arg(before.count)
                     .arg(after.count)
                     .arg(before.errors)
                     .arg(after.errors));
        }
        const int judged = (after.count + after.errors) - (before.count + before.errors);
        if (levelRow(level).symbolLevel && judged > keysPressed) {
            fail(QStringLiteral("level %1 judged %2 characters for %3 keys")
                     .arg(int(level))
                     .arg(judged)
                     .arg(keysPressed));
        }
        // Nothing is shown to be typed before the level's first "Пуск", so nothing can be right.
        if (!started_[std::size_t(level)] && after.count > before.count) {
            fail(QStringLiteral("level %1 counted a correct character before its first Start")
                     .arg(int(level)));
        }
    }
    for (Level level : kAllLevels) {
        const auto* form = trainer_->screen<ExerciseForm>(screenOf(level));
        started_[std::size_t(level)] =
            started_[std::size_t(level)] || (form && form->startButton->isHidden());
    }
    last_ = now;
    visited_ << activeName();
    // "Выход" hides itself once it has written the record: each results screen that did so is one exit.
    if (const auto* results = trainer_->screen<ResultsScreen>(ScreenId::Results);
        results && results->exitButton->isHidden() && results->printQuestion->isVisible()) {
        if (results->property("vexar.monkey.exit").isNull()) {
            if (!exits_.empty()) {
                fail(QStringLiteral("a second \"Выход\" in one run of the program"));
            }
            const_cast<ResultsScreen*>(results)->setProperty("vexar.monkey.exit", true);
            exits_.push_back({now});
            recordsWritten_ += logStart_ == LogStart::Unwritable ? 0 : 1;
            // The record is written off the interface thread; the program waits for it before it ends.
            trainer_->waitForLog();
            checkLog();
        }
    }
}

void Monkey::checkLog() {
    const QString& path = trainer_->logPath;
    if (logStart_ == LogStart::Unwritable) {
        if (!QFileInfo(path).isDir()) {
            fail(QStringLiteral("the unwritable log was replaced"));
        }
        return;
    }
    const QByteArray log = contentsOf(path);
    if (!log.startsWith(logBefore_)) {
        fail(QStringLiteral("the log lost old bytes"));
        return;
    }
    QByteArray added = log.mid(logBefore_.size());
    if (logStart_ == LogStart::UnfinishedLine && !added.isEmpty()) {
        if (!added.startsWith("\r\n")) {
            fail(QStringLiteral("a record was glued onto the log's unfinished line"));
            return;
        }
        added = added.mid(2);
    }
    if (!added.isEmpty() && !added.endsWith("\r\n")) {
        fail(QStringLiteral("the log ends inside a record"));
        return;
    }
    const QString dateTime = dateTimeItem(trainer_->fake.clock.moment);
    QStringList lines = cp1251::decode(added).split(QStringLiteral("\r\n"));
    lines.removeLast();
    std::size_t records = 0;
    std::array<bool, kLevelCount> listed{};
    const auto finishRecord = [&] {
        if (records == 0) {
            return;
        }
        const TraineeRecord& wrote = exits_[records - 1].record;
        for (Level level : kAllLevels) {
            if (listed[std::size_t(level)] != (wrote[level].count > 0)) {
                fail(QStringLiteral("record %1 has the wrong levels").arg(records));
            }
        }
        listed.fill(false);
    };
    for (const QString& line : lines) {
        if (line.startsWith(dateTime)) {
            finishRecord();
            if (++records > exits_.size()) {
                fail(QStringLiteral("%1 records for %2 exits").arg(records).arg(exits_.size()));
                return;
            }
            if (line.mid(dateTime.size()) != exits_[records - 1].record.surname) {
                fail(QStringLiteral("record %1 names '%2'").arg(records).arg(line.mid(dateTime.size())));
            }
            continue;
        }
        const std::optional<ReadLine> read = readLevelLine(line);
        if (records == 0 || !read) {
            fail(QStringLiteral("not a line of a whole record: '%1'").arg(line));
            return;
        }
        const LevelStats& wrote = exits_[records - 1].record[Level(read->level)];
        listed[std::size_t(read->level)] = true;
        const bool errorsMatch =
            read->errors < 0 ? !levelRow(Level(read->level)).symbolLevel : read->errors == wrote.errors;
        if (read->count != wrote.count || !errorsMatch || read->seconds != wrote.seconds ||
            read->speed != wrote.speed) {
            fail(QStringLiteral("record %1 does not read back into its run: '%2'").arg(records).arg(line));
        }
    }
    finishRecord();
    if (records != exits_.size()) {
        fail(QStringLiteral("%1 records for %2 exits").arg(records).arg(exits_.size()));
    }
}

}  // namespace vexar::test
