/*
 * Plays exercise runs from Start to their end and checks what ends them, what they leave in the
 * record and what the results screen then says. Each test builds its own Trainer, opens a level
 * through ExerciseDriver with a number of minutes, starts the form and advances it by hand, one
 * tick for one second. Counts are mostly written straight into trainer.record[level] instead of
 * being typed; this is done after the start and before the ticks that work out the speed from
 * them. A run ends either on the tick that uses up its minutes or by a click on "Результат", and
 * many expectations depend on which of the two it was.
 */
#include <QAbstractAnimation>
#include <QTest>

#include "exercise_driver.h"

using namespace vexar;
using namespace vexar::test;

// Lets Level be a column type for addColumn and QFETCH. The macro has to stand at global scope,
// outside the anonymous namespace below.
Q_DECLARE_METATYPE(vexar::Level)

namespace {

// Grade texts expected from the Russian levels and English2, compared whole and character by
// character. English4 has wordings of its own, so its rows spell them out.
const QString kGood = QStringLiteral("Неплохо, но не надо успокаиваться на доcтигнутом!");
const QString kPoor = QStringLiteral("Неважно, надо ещё потренироваться!");

}  // namespace

// The shared life of the nine exercise screens: the tick, the time limit, the endings and the grades.
class ExerciseLifecycleTest : public QObject {
    Q_OBJECT

  private slots:
    // The record counts three seconds on all the levels, but six of the labels are one tick behind
    // it. Making the labels uniform would break this table: "2" marks a level whose label trails,
    // "3" one whose label keeps up.
    void secondsLabelLagsOnSixScreens_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QString>("shownAfterThreeTicks");
        // QTest stores a plain string literal in a row as a QString, which is why the column is
        // declared with that type.
        QTest::newRow("Russian1") << Level::Russian1 << "2";
        QTest::newRow("Russian2") << Level::Russian2 << "3";
        QTest::newRow("Russian3") << Level::Russian3 << "2";
        QTest::newRow("Russian4") << Level::Russian4 << "2";
        QTest::newRow("Russian5") << Level::Russian5 << "2";
        QTest::newRow("English1") << Level::English1 << "2";
        QTest::newRow("English2") << Level::English2 << "3";
        QTest::newRow("English3") << Level::English3 << "3";
        QTest::newRow("English4") << Level::English4 << "2";
    }
    // Checks record and label separately after the same three ticks, so a lagging label can't be
    // mistaken for a clock that lost a second.
    void secondsLabelLagsOnSixScreens() {
        QFETCH(Level, level);
        QFETCH(QString, shownAfterThreeTicks);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(level, QStringLiteral("5"));
        QVERIFY(form);
        QCOMPARE(trainer.active(), form);
        ExerciseDriver::tick(form);  // before Start the clock does not run
        QCOMPARE(trainer.record[level].seconds, Int16(0));
        ExerciseDriver::startWithClock(form);
        ExerciseDriver::tick(form, 3);
        QCOMPARE(trainer.record[level].seconds, Int16(3));
        QCOMPARE(form->secondsValue->text(), shownAfterThreeTicks);
    }

    // Speed is count * 60 / seconds with the fraction dropped: 10 words in 90 s give 600 / 90 =
    // 6.67, so 6; 100 signs in 7 s give 857.14, so 857; 1 sign in 61 s gives 0.98, so 0. Rounding
    // to nearest would turn the first of these into 7 and the last into 1.
    void speedIsNeverRoundedUp_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("speed");
        QTest::newRow("57 signs in 60 s") << Level::Russian2 << 57 << 60 << 57;
        QTest::newRow("10 words in 90 s") << Level::Russian4 << 10 << 90 << 6;
        QTest::newRow("100 signs in 7 s") << Level::English2 << 100 << 7 << 857;
        QTest::newRow("1 sign in 61 s") << Level::English2 << 1 << 61 << 0;
    }
    void speedIsNeverRoundedUp() {
        QFETCH(Level, level);
        QFETCH(int, count);
        QFETCH(int, seconds);
        QFETCH(int, speed);
        Trainer trainer;
        // Five minutes are 300 ticks, more than the longest row needs (90), so the time limit
        // plays no part here.
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        ExerciseDriver::startWithClock(form);
        // Set before the ticks, because the speed checked below is worked out from the count while
        // the clock advances.
        trainer.record[level].count = Int16(count);
        ExerciseDriver::tick(form, seconds);
        QCOMPARE(trainer.record[level].speed, Int16(speed));
    }

    // One row per kind of ending. The levels differ in wording, pictures, grade limits and the
    // counting of finished runs, so the expected values can't be carried over from one level to
    // another.
    void endings_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<bool>("byTimeLimit");
        QTest::addColumn<int>("seconds");  // clock seconds before Результат (time limit: 60 with 1 minute)
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<bool>("goodPicture");
        QTest::addColumn<bool>("poorPicture");
        QTest::addColumn<QString>("gradeSound");
        QTest::addColumn<int>("finishedRuns");

        // At 15 s no grade is given, while the rows ended at 30 s have one even with a count of 0.
        // The poor picture is shown here without any grade text or sound.
        QTest::newRow("Russian2 Результат at 15 s: line, no grade, puzzled child anyway")
            << Level::Russian2 << false << 15 << 0
            << "Русский, 2 уровень, к-во знаков 0, к-во ошибок 0, время 15 сек, скорость 0 зн/мин"
            << "" << false << true << "" << 0;
        // Same figures as the row above, but on this level the poor picture stays hidden as well.
        QTest::newRow("Russian3 Результат at 15 s: no picture")
            << Level::Russian3 << false << 15 << 0
            << "Русский, 3 уровень, к-во знаков 0, к-во ошибок 0, время 15 "
               "сек, скорость 0 зн/мин"
            << "" << false << false << "" << 0;
        QTest::newRow("Russian2 time limit, 40 a minute: good")
            << Level::Russian2 << true << 60 << 40
            << "Русский, 2 уровень, к-во знаков 40, к-во ошибок 0, время 60 сек, скорость 40 зн/мин" << kGood
            << true << false << "SUCCESS" << 1;
        // The speed in the line is scaled to a minute: 10 signs in 30 s are 10 * 60 / 30 = 20.
        QTest::newRow("English2 Результат at 30 s, 10 signs: poor")
            << Level::English2 << false << 30 << 10
            << "English, 2 уровень, к-во знаков 10, к-во ошибок 0, время 30 сек, скорость 20 зн/мин" << kPoor
            << false << true << "FANFAR08" << 0;
        // On this level the line is worded differently for the two endings: the time limit writes
        // "Язык рус., уровень 1", the button in the next row "Русский, 1 уровень".
        QTest::newRow("Russian1 time limit: its own first piece")
            << Level::Russian1 << true << 60 << 0
            << "Язык рус., уровень 1, к-во знаков 0, к-во ошибок 0, время 60 сек, скорость 0 зн/мин" << kPoor
            << false << true << "FANFAR08" << 1;
        QTest::newRow("Russian1 Результат")
            << Level::Russian1 << false << 30 << 0
            << "Русский, 1 уровень, к-во знаков 0, к-во ошибок 0, время 30 сек, скорость 0 зн/мин" << kPoor
            << false << true << "FANFAR08" << 0;
        QTest::newRow("Russian3 time limit, 41 a minute: good over 40")
            << Level::Russian3 << true << 60 << 41
            << "Русский, 3 уровень, к-во знаков 41, к-во ошибок 0, время 60 сек, скорость 41 зн/мин" << kGood
            << true << false << "SUCCESS" << 1;
        // The same 7 phrases a minute are good when the pupil ends the run and poor in the next
        // row, when the time limit does. The two endings grade by different limits on this level.
        QTest::newRow("Russian5 Результат at 7 a minute: good")
            << Level::Russian5 << false << 60 << 7
            << "Русский, 5 уровень, к-во фраз 7, время 60 сек, скорость 7 фр/мин" << kGood << true << false
            << "SUCCESS" << 0;
        QTest::newRow("Russian5 time limit at 7 a minute: poor")
            << Level::Russian5 << true << 60 << 7
            << "Русский, 5 уровень, к-во фраз 7, время 60 сек, скорость 7 фр/мин" << kPoor << false << true
            << "FANFAR08" << 1;
        // The time limit adds no finished run on this level, unlike the other time limit rows,
        // which expect 1.
        QTest::newRow("Russian4 time limit: no finished run")
            << Level::Russian4 << true << 60 << 12
            << "Русский, 4 уровень, к-во слов 12, время 60 сек, скорость 12 сл/мин" << kGood << true << false
            << "SUCCESS" << 0;
        // Both pictures are left showing and the poor text stands. The poor sound has to be the
        // last one played; a good one before it is allowed by the checks. The leading space
        // belongs to the expected line.
        QTest::newRow("English4 time limit at 9: both grades, poor text, both pictures")
            << Level::English4 << true << 60 << 9
            << " English, 4 уровень, к-во слов: 9, время: 60 сек, скорость: 9 слов/мин"
            << "Результат неважный. Нужно поработать ещё!" << true << true << "FANFAR08" << 1;
        // Same count and time as the row above, ended by the button: only the poor picture remains
        // visible.
        QTest::newRow("English4 Результат at 9: the good picture hidden again")
            << Level::English4 << false << 60 << 9
            << " English, 4 уровень, к-во слов: 9, время: 60 сек, скорость: 9 слов/мин"
            << "Результат неважный. Нужно поработать ещё!" << false << true << "FANFAR08" << 0;
        QTest::newRow("English4 Результат at 12: good")
            << Level::English4 << false << 60 << 12
            << " English, 4 уровень, к-во слов: 12, время: 60 сек, скорость: 12 "
               "слов/мин"
            << "Неплохо, но нужно ещё поработать!" << true << false << "SUCCESS" << 0;
    }
    // Brings the run to one second before its end, then finishes it in the way the row names and
    // compares the results screen, the sounds, the record and the form left behind.
    void endings() {
        QFETCH(Level, level);
        QFETCH(bool, byTimeLimit);
        QFETCH(int, seconds);
        QFETCH(int, count);
        QFETCH(QString, line);
        QFETCH(QString, grade);
        QFETCH(bool, goodPicture);
        QFETCH(bool, poorPicture);
        QFETCH(QString, gradeSound);
        QFETCH(int, finishedRuns);

        Trainer trainer;
        ExerciseDriver driver(trainer);
        // One minute makes the 60th tick the last one. Nine minutes (540 s) keep the limit well
        // away from the rows that end by the button.
        ExerciseForm* form = driver.open(level, byTimeLimit ? QStringLiteral("1") : QStringLiteral("9"));
        ExerciseDriver::startWithClock(form);
        trainer.record[level].count = Int16(count);
        ExerciseDriver::tick(form, seconds - 1);
        // Forgets the sounds of the run so far, so that what is checked below comes from the last
        // tick and the ending.
        trainer.fake.sounds.played.clear();
        if (byTimeLimit) {
            // This tick alone must end the run; nothing is clicked.
            ExerciseDriver::tick(form);
        } else {
            ExerciseDriver::tick(form);
            form->resultButton->click();
        }
        ResultsScreen* results = driver.results();
        QVERIFY(results);
        QCOMPARE(trainer.active(), results);
        QCOMPARE(results->resultLabel(level)->text(), line);
        QCOMPARE(results->gradeText->text(), grade);
        // isVisibleTo asks whether the picture would show whenever the results screen does, so the
        // answer depends on the picture's own hidden state and not on the window.
        QCOMPARE(results->goodGradePicture->isVisibleTo(results), goodPicture);
        QCOMPARE(results->poorGradePicture->isVisibleTo(results), poorPicture);
        // Looks for the two grade sounds only, so a row without a grade still passes if some other
        // sound was played.
        const bool gradeSounded = trainer.fake.sounds.played.contains(QStringLiteral("SUCCESS")) ||
                                  trainer.fake.sounds.played.contains(QStringLiteral("FANFAR08"));
        QCOMPARE(gradeSounded, !gradeSound.isEmpty());
        if (!gradeSound.isEmpty()) {
            // last() needs a list that isn't empty. The comparison above ensures it: had no grade
            // sound been played, the test would already have returned.
            QCOMPARE(trainer.fake.sounds.played.last(), gradeSound);
        }
        QCOMPARE(trainer.record[level].finishedRuns, Int16(finishedRuns));
        // An interval of 0 is how these tests recognise a stopped clock; a running one has 1000.
        // With the start button back, the form is ready for another run.
        QCOMPARE(form->tickTimer->interval(), 0);
        QVERIFY(form->startButton->isVisibleTo(form));
        // Only this level's line is written.
        for (Level other : kAllLevels) {
            if (other != level) {
                QVERIFY(results->resultLabel(other)->text().isEmpty());
            }
        }
    }

    // With zero minutes the limit is already reached at 0 seconds, so a tick ends the run although
    // Start was never pressed. It counts as a finished run, yet the seconds stay at 0. With
    // minutes left, a tick before Start changes nothing.
    void budgetOfZeroEndsAtTheFirstTickEvenBeforeStart() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian2, QStringLiteral("0"));
        QCOMPARE(trainer.active(), form);
        QVERIFY(form->startButton->isVisibleTo(form));
        ExerciseDriver::tick(form);
        QCOMPARE(static_cast<Form*>(driver.results()), trainer.active());
        QCOMPARE(trainer.record[Level::Russian2].finishedRuns, Int16(1));
        QCOMPARE(trainer.record[Level::Russian2].seconds, Int16(0));
    }

    // Three behaviours after a one-minute run has timed out. On three levels the next tick ends
    // the run without adding a second (60); on three it adds one and then ends (61); on the last
    // three it adds one and the clock goes on, with no further time limit.
    void startAgainAfterTheTimeRanOut_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("secondsAfter");  // after Start again and one tick
        QTest::addColumn<bool>("endsAgain");
        QTest::newRow("Russian1 flag cleared") << Level::Russian1 << 60 << true;
        QTest::newRow("English1 flag cleared") << Level::English1 << 60 << true;
        QTest::newRow("English4 flag cleared") << Level::English4 << 60 << true;
        QTest::newRow("Russian2 one more second") << Level::Russian2 << 61 << true;
        QTest::newRow("English2 one more second") << Level::English2 << 61 << true;
        QTest::newRow("English3 one more second") << Level::English3 << 61 << true;
        QTest::newRow("Russian3 past the limit") << Level::Russian3 << 61 << false;
        QTest::newRow("Russian4 past the limit") << Level::Russian4 << 61 << false;
        QTest::newRow("Russian5 past the limit") << Level::Russian5 << 61 << false;
    }
    void startAgainAfterTheTimeRanOut() {
        QFETCH(Level, level);
        QFETCH(int, secondsAfter);
        QFETCH(bool, endsAgain);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(level, QStringLiteral("1"));
        ExerciseDriver::startWithClock(form);
        ExerciseDriver::tick(form, 60);
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.results()));
        // Taken after the first ending, since that one may or may not have counted as a finished
        // run.
        const Int16 runsBefore = trainer.record[level].finishedRuns;

        // Start from the ended screen, still underneath the results screen.
        form->startButton->click();
        // click() works on a button that is enabled even when another screen covers it, so the
        // ended form can be restarted without going back to the title.
        ExerciseDriver::tick(form);
        QCOMPARE(trainer.record[level].seconds, Int16(secondsAfter));
        QCOMPARE(form->tickTimer->interval() == 0, endsAgain);
        if (endsAgain && level != Level::Russian4) {
            QCOMPARE(trainer.record[level].finishedRuns, Int16(runsBefore + 1));
        }
        if (!endsAgain) {
            // A hundred more ticks show that the limit isn't met later either: the clock still
            // runs at 1000 ms until "Результат" stops it.
            ExerciseDriver::tick(form, 100);
            QCOMPARE(form->tickTimer->interval(), 1000);
            form->resultButton->click();
            QCOMPARE(form->tickTimer->interval(), 0);
        }
    }

    // After a run that used up its time, the minutes chosen on the next visit are added to the old
    // ones, and seconds and bar go on from where they were. Here 1 + 1 minutes give a maximum of
    // 120 with the value still at 60.
    void reEntryGoesOnWithClockAndProgressBar() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian2, QStringLiteral("1"));
        QCOMPARE(form->progressBar->maximum(), 60);
        ExerciseDriver::startWithClock(form);
        ExerciseDriver::tick(form, 60);
        QCOMPARE(form->progressBar->value(), 60);
        QCOMPARE(trainer.record[Level::Russian2].finishedRuns, Int16(1));

        driver.backToTitle();
        QCOMPARE(driver.open(Level::Russian2, QStringLiteral("1")), form);
        QCOMPARE(trainer.record[Level::Russian2].budget, Int16(2));
        QCOMPARE(form->progressBar->maximum(), 120);
        QCOMPARE(form->progressBar->value(), 60);
        QCOMPARE(form->tickTimer->interval(), 0);  // Ready until Start
        form->startButton->click();
        // 60 + 59 = 119 seconds, one short of the budget, so the exercise must still be the active
        // screen. The next tick makes 120 and ends it.
        ExerciseDriver::tick(form, 59);
        QCOMPARE(trainer.active(), static_cast<Form*>(form));
        ExerciseDriver::tick(form);
        QCOMPARE(trainer.record[Level::Russian2].seconds, Int16(120));
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.results()));
        QCOMPARE(form->progressBar->value(), 120);
    }

    // The first run is stopped by the button at 75 of 120 seconds, so it is no finished run and
    // its minutes aren't added: the second visit has 60 seconds in all, fewer than the 75 already
    // recorded.
    void progressBarHoldsAtItsMaximum() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian2, QStringLiteral("2"));
        ExerciseDriver::startWithClock(form);
        ExerciseDriver::tick(form, 75);
        form->resultButton->click();

        // Back with fewer minutes than already worked: the maximum falls below the value.
        driver.backToTitle();
        driver.open(Level::Russian2, QStringLiteral("1"));
        QCOMPARE(form->progressBar->maximum(), 60);
        // QProgressBar resets itself when its value falls outside a new range, and ignores
        // setValue beyond the range. A value of 60 therefore needs the 75 seconds to be cut down
        // to the maximum before they are set.
        QCOMPARE(form->progressBar->value(), 60);
        form->startButton->click();
        ExerciseDriver::tick(form);  // 76 s ≥ 1 minute: the run ends at once
        QCOMPARE(form->progressBar->value(), 60);
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.results()));

        // A tick counted after the time is up stays at the maximum too.
        form->startButton->click();
        ExerciseDriver::tick(form);
        QCOMPARE(form->progressBar->value(), form->progressBar->maximum());
    }

    // Covers all levels with an ordinary budget and with zero minutes, the case in which a maximum
    // taken straight from the budget would be 0.
    void progressBarIsEmptyAndStillBeforeStart_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QString>("minutes");
        for (Level level : kAllLevels) {
            const QByteArray name = "level " + QByteArray::number(int(level));
            QTest::newRow(name + " 5 minutes") << level << QStringLiteral("5");
            QTest::newRow(name + " 0 minutes") << level << QStringLiteral("0");
        }
    }
    // A bar with nothing to measure yet is drawn empty; a range of 0 to 0 would make the style draw its
    // moving "busy" indicator, which keeps the screen repainting while the pupil reads it.
    void progressBarIsEmptyAndStillBeforeStart() {
        QFETCH(Level, level);
        QFETCH(QString, minutes);
        // Chosen because this style animates its busy indicator. The setting is application-wide
        // and stays in force for the tests that run afterwards.
        QApplication::setStyle(QStringLiteral("Windows"));
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, minutes);
        QProgressBar* bar = form->progressBar;

        // The style would start its animation while painting, as a child object of the bar.
        // Without a forced paint, the search for animations below would find nothing in either
        // case.
        bar->grab();

        QVERIFY(bar->maximum() > bar->minimum());
        // A QProgressBar that was merely reset holds a value below its minimum, so this also
        // requires the value to have been set.
        QCOMPARE(bar->value(), bar->minimum());
        QVERIFY(bar->findChildren<QAbstractAnimation*>().isEmpty());
    }

    // Once this level's time is used up it can't be entered again from the title screen, but its
    // result line stays and the next level can still be opened.
    void russianLevel4ButtonIsDisabledOnceItsTimeRanOut() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian4, QStringLiteral("1"));
        ExerciseDriver::startWithClock(form);
        ExerciseDriver::tick(form, 60);
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.results()));
        driver.backToTitle();
        // The array counts from zero, so index 3 is level 4.
        QVERIFY(!driver.title()->russianLevelButtons[3]->isEnabled());
        // click() does nothing on a disabled button, so the title screen must remain the active
        // one.
        driver.title()->russianLevelButtons[3]->click();
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.title()));
        QVERIFY(!driver.results()->resultLabel(Level::Russian4)->text().isEmpty());
        ExerciseForm* next = driver.open(Level::Russian5);
        QVERIFY(next);
        QCOMPARE(trainer.active(), static_cast<Form*>(next));
    }

    // Two one-minute visits to one level add up in a single record, while another level's record
    // stays at zero.
    void countsSurviveVisitsAndLevelsStaySeparate() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* russian = driver.open(Level::Russian2, QStringLiteral("1"));
        ExerciseDriver::startWithClock(russian);
        trainer.record[Level::Russian2].count = 57;
        ExerciseDriver::tick(russian, 60);
        driver.backToTitle();
        driver.open(Level::Russian2, QStringLiteral("1"));
        russian->startButton->click();
        // The count is a running total over both visits, 57 and then 40 more, not the second visit
        // alone.
        trainer.record[Level::Russian2].count = 97;
        ExerciseDriver::tick(russian, 60);
        QCOMPARE(trainer.record[Level::Russian2].count, Int16(97));
        QCOMPARE(trainer.record[Level::Russian2].seconds, Int16(120));
        // Speed is taken over the whole time as well: 97 * 60 / 120 = 48.5, cut to 48.
        QCOMPARE(trainer.record[Level::Russian2].speed, Int16(48));
        QCOMPARE(trainer.record[Level::Russian2].finishedRuns, Int16(2));
        const LevelStats english = trainer.record[Level::English2];
        QCOMPARE(english.count + english.seconds + english.errors + english.finishedRuns, 0);
    }

    // Holds count, errors and seconds at 32767, the largest Int16, where one more would otherwise
    // wrap to -32768. 546 is the largest number of minutes whose seconds still fit: 546 * 60 =
    // 32760, while 547 would need 32820.
    void figuresStayAtTheSixteenBitEdge() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian2, QStringLiteral("546"));
        QCOMPARE(form->progressBar->maximum(), 32760);
        ExerciseDriver::startWithClock(form);
        // A reference into the record, so the checks below see what typing and ticks change
        // without fetching it again.
        LevelStats& stats = trainer.record[Level::Russian2];
        stats.count = 32767;
        stats.errors = 32767;
        stats.seconds = 32766;
        // The shown target is typed as a right answer, then a further key follows, both with the
        // counters already full.
        trainer.keys.type(form->targetButton->text());
        trainer.keys.type(QStringLiteral("1"));
        QCOMPARE(stats.count, Int16(32767));
        QCOMPARE(stats.errors, Int16(32767));
        ExerciseDriver::tick(form);  // 32767 seconds: past 546 minutes, the time is up
        QCOMPARE(stats.seconds, Int16(32767));
        // 32767 * 60 / 32767 = 60. The product, 1966020, is far beyond 16 bits, so the speed is
        // right only if it is worked out in a wider type.
        QCOMPARE(stats.speed, Int16(60));
        form->startButton->click();
        // One more second on a full clock: the seconds must stay put, and the result line must
        // show the held figures.
        ExerciseDriver::tick(form);
        QCOMPARE(stats.seconds, Int16(32767));
        QCOMPARE(driver.results()->resultLabel(Level::Russian2)->text(),
                 QStringLiteral("Русский, 2 уровень, к-во знаков 32767, к-во ошибок 32767, время 32767 сек, "
                                "скорость 60 зн/мин"));
    }
};

// Supplies main with an application object and runs the private slots as tests. Slots ending in
// _data aren't tests: each fills the table for the slot of the same name, which then runs once per
// row.
QTEST_MAIN(ExerciseLifecycleTest)
#include "test_exercise_lifecycle.moc"
