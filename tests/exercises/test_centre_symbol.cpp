/*
 * Plays level 2 in Russian and English through the real exercise form, with the random generator,
 * clock and sounds replaced by the trainer's fakes. A test queues generator values, clicks Start,
 * which draws from that queue, and reads the symbol back from the target button's caption. Typing
 * goes through trainer.keys, and the verdict shows in the level's count and errors, the sounds
 * played and the next target. Values must be queued before the click or keystroke that draws them,
 * since an empty queue yields a constant.
 */
#include <QTest>
#include <random>
#include <set>

#include "exercise_driver.h"
#include "exercises/centre_symbol.h"
#include "platform/text/cp1251.h"
#include "symbol_draws.h"

using namespace vexar;
using namespace vexar::test;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

// Gives the CP1251 code of the symbol shown, or 0 when the caption is not exactly one character,
// as before Start.
int targetOf(const ExerciseForm* form) {
    const QString caption = form->targetButton->text();
    return caption.size() == 1 ? cp1251::fromUnicode(caption.front()) : 0;
}

}  // namespace

// Level 2: a random symbol in the centre, judged as it is typed.
class CentreSymbolTest : public QObject {
    Q_OBJECT

  private slots:
    void drawRejectsCodesOutsideTheSetAndTheLastSymbol_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QList<int>>("candidates");  // what the generator makes the formula give
        // In the Russian row the first Start passes over 33, 57, 184 and 223 and shows 224; the
        // second passes over 224 as a repeat and 45 as outside the set, and shows 34.
        QTest::addColumn<QList<int>>("targets");     // what two Starts then show
        QTest::newRow("Russian2") << Level::Russian2 << QList<int>{33, 57, 184, 223, 224, 224, 45, 34}
                                  << QList<int>{224, 34};
        QTest::newRow("English2") << Level::English2 << QList<int>{35, 60, 96, 65, 122, 122, 44}
                                  << QList<int>{122, 44};
    }
    void drawRejectsCodesOutsideTheSetAndTheLastSymbol() {
        QFETCH(Level, level);
        QFETCH(QList<int>, candidates);
        QFETCH(QList<int>, targets);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        for (int code : candidates) {
            trainer.fake.random.values.push_back(drawing(level, code));
        }
        form->startButton->click();
        QCOMPARE(targetOf(form), targets[0]);
        // Each Start seeds the generator once, from the clock; the rejected draws in between do
        // not seed it again.
        QCOMPARE(trainer.fake.random.seeds.size(), std::size_t(1));
        QCOMPARE(trainer.fake.random.seeds.front(), trainer.fake.clock.secondsSinceMidnight());
        form->startButton->click();
        QCOMPARE(targetOf(form), targets[1]);
        QCOMPARE(trainer.fake.random.seeds.size(), std::size_t(2));
        // An empty queue shows that every scripted code was really drawn, so none was passed over
        // without costing a draw.
        QVERIFY(trainer.fake.random.values.empty());
    }

    void everySymbolOfTheSetComesAndNoneTwiceInARow_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("setSize");
        QTest::newRow("Russian2") << Level::Russian2 << 37;
        QTest::newRow("English2") << Level::English2 << 31;
    }
    void everySymbolOfTheSetComesAndNoneTwiceInARow() {
        QFETCH(Level, level);
        QFETCH(int, setSize);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // The fixed seed makes a failure repeatable.
        std::mt19937 generator(20261220);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        // That is 100 values on average for each of the 2000 Starts, to allow for rejected draws;
        // a queue run dry would fall back to the constant 0.5.
        for (int i = 0; i < 200000; ++i) {
            trainer.fake.random.values.push_back(uniform(generator));
        }
        const auto inSet = level == Level::Russian2 ? symbols::isRussianTarget : symbols::isEnglishTarget;
        std::set<int> seen;
        int previous = 0;
        for (int i = 0; i < 2000; ++i) {
            form->startButton->click();
            const int target = targetOf(form);
            QVERIFY2(inSet(target), qPrintable(QString::number(target)));
            QVERIFY(target != previous);
            // Checked apart from inSet, so that a mistake in the predicate itself is noticed: in
            // CP1251 these codes are ё, the capitals А to Я and the digits.
            QVERIFY(target != 184 && !(target >= 192 && target <= 223) && !(target >= 48 && target <= 57));
            seen.insert(target);
            previous = target;
        }
        // With 37 symbols and 2000 draws each is due about 54 times, so a missing one points to
        // the draw rather than to chance.
        QCOMPARE(int(seen.size()), setSize);
    }

    // A loop that simply drew until a code was accepted would never return here. The draw has to
    // end by itself and still keep both rules: a symbol of the set, and not the last one.
    void drawEndsEvenWithAGeneratorStuckOnRejectedValues() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian2, QStringLiteral("5"));
        // With nothing scripted the generator gives 0.5 for ever: code 144, never in the set.
        form->startButton->click();
        QVERIFY(symbols::isRussianTarget(targetOf(form)));
        const int first = targetOf(form);
        form->startButton->click();
        QVERIFY(symbols::isRussianTarget(targetOf(form)));
        QVERIFY(targetOf(form) != first);
    }

    void judging_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("target");
        QTest::addColumn<std::uint32_t>("releasedBefore");  // a key let go before typing; 0 for none
        QTest::addColumn<bool>("asCapital");
        QTest::addColumn<bool>("counted");
        QTest::newRow("Russian2 the shown letter") << Level::Russian2 << 0xF4 << 0u << false << true;  // ф
        QTest::newRow("Russian2 a mark") << Level::Russian2 << 46 << 0u << false << true;
        QTest::newRow("Russian2 as a capital") << Level::Russian2 << 0xF4 << 0u << true << false;
        QTest::newRow("Russian2 after a digit key")
            << Level::Russian2 << 0xF4 << xkey::Digit1 << false << false;
        // The same key spoils the next character in English but not in Russian, so the keys that
        // cancel depend on the level.
        QTest::newRow("Russian2 after the = key") << Level::Russian2 << 0xF4 << 21u << false << true;
        QTest::newRow("English2 the shown letter") << Level::English2 << int('a') << 0u << false << true;
        QTest::newRow("English2 after the = key") << Level::English2 << int('a') << 21u << false << false;
        QTest::newRow("English2 after the - key") << Level::English2 << int('a') << 20u << false << false;
        QTest::newRow("English2 after the \\ key") << Level::English2 << int('a') << 51u << false << false;
        QTest::newRow("English2 after a digit key")
            << Level::English2 << int('a') << xkey::Digit0 << false << false;
        QTest::newRow("English2 after Num Lock (stored as 0)")
            << Level::English2 << int('a') << xkey::NumLock << false << true;
        QTest::newRow("English2 double quote with Shift") << Level::English2 << 34 << 0u << false << true;
    }
    void judging() {
        QFETCH(Level, level);
        QFETCH(int, target);
        QFETCH(std::uint32_t, releasedBefore);
        QFETCH(bool, asCapital);
        QFETCH(bool, counted);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // The second value is the symbol that follows a correct answer. It must differ from every
        // target in the rows, or it would be rejected as a repeat.
        trainer.fake.random.values = {drawing(level, target),
                                      drawing(level, level == Level::Russian2 ? 0xE0 : 'b')};
        form->startButton->click();
        QCOMPARE(targetOf(form), target);
        if (releasedBefore != 0) {
            trainer.keys.tap(releasedBefore);  // this key's own character is judged too
        }
        // Taken after the extra key, whose own character has already changed the record; only the
        // character typed next is measured.
        const LevelStats before = trainer.record[level];
        // Cleared so that the check below proves this one character sets the flag, whether it is
        // right or wrong.
        form->clockFlag = 0;
        trainer.fake.sounds.played.clear();
        const QString typed(cp1251::toUnicode(target));
        trainer.keys.type(asCapital ? typed.toUpper() : typed);
        QCOMPARE(form->clockFlag, ExerciseForm::kClockRuns);
        const LevelStats& after = trainer.record[level];
        // One character adds to the count or to the errors, never to both. The sums are cast back
        // because Int16 arithmetic gives int and QCOMPARE wants equal types.
        QCOMPARE(after.count, Int16(before.count + (counted ? 1 : 0)));
        QCOMPARE(after.errors, Int16(before.errors + (counted ? 0 : 1)));
        // A correct character brings the next symbol, while a wrong one leaves the same symbol to
        // be tried again.
        QCOMPARE(targetOf(form) != target, counted);
        QCOMPARE(trainer.fake.sounds.played, counted ? QStringList() : QStringList{"error"});
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);
    }

    void aCancelledCharacterBeforeStartIsNeverCorrect_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<std::uint32_t>("cancelling");
        QTest::addColumn<QString>("letter");
        QTest::newRow("Russian2 after digit keys") << Level::Russian2 << xkey::Digit1 << QStringLiteral("ф");
        QTest::newRow("English2 after digit keys") << Level::English2 << xkey::Digit1 << QStringLiteral("a");
        QTest::newRow("English2 after the = key") << Level::English2 << 21u << QStringLiteral("a");
    }
    // No symbol is shown before Start, so the target is unset: a character cancelled to 0 must not match
    // it, count as correct and bring a symbol without Start.
    void aCancelledCharacterBeforeStartIsNeverCorrect() {
        QFETCH(Level, level);
        QFETCH(std::uint32_t, cancelling);
        QFETCH(QString, letter);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // Start normally moves the focus here; without that click the keys would go to another
        // widget.
        form->keyReceiver->setFocus(Qt::OtherFocusReason);

        // The first tap's character is judged as it is, but letting the key go cancels the next
        // one. So the second tap and the letter both arrive as 0, the value of an unset target.
        trainer.keys.tap(cancelling);
        trainer.keys.tap(cancelling);
        trainer.keys.type(letter);

        QCOMPARE(trainer.record[level].count, Int16(0));
        // Two taps and one letter make three characters, and each must count as an error.
        QCOMPARE(trainer.record[level].errors, Int16(3));
        QCOMPARE(form->targetButton->text(), QString());
        QVERIFY(form->startButton->isVisible());
    }

    void lastSymbolIsNotRepeatedInTheNextRun() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian2, QStringLiteral("5"));
        // The first run takes one 0xEA. The second run draws the other, rejects it as a repeat and
        // goes on to 0xEB.
        trainer.fake.random.values = {drawing(Level::Russian2, 0xEA), drawing(Level::Russian2, 0xEA),
                                      drawing(Level::Russian2, 0xEB)};
        form->startButton->click();
        QCOMPARE(targetOf(form), 0xEA);
        form->resultButton->click();
        // Leaving for the results clears the caption, yet the last symbol must still be remembered
        // for the next run.
        QCOMPARE(form->targetButton->text(), QString());
        driver.backToTitle();
        driver.open(Level::Russian2, QStringLiteral("5"));
        // The pointer from the first opening is used again, so the test relies on the form
        // outliving the return to the title.
        form->startButton->click();
        QCOMPARE(targetOf(form), 0xEB);
    }

    void firstFocusFollowsTheFocusOrder_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QString>("first");
        QTest::newRow("Russian2: Результат first") << Level::Russian2 << "Результат";
        QTest::newRow("English2: Пуск first") << Level::English2 << "Пуск";
    }
    void firstFocusFollowsTheFocusOrder() {
        QFETCH(Level, level);
        QFETCH(QString, first);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // The cast gives null if nothing or something other than a push button has the focus,
        // hence the check before text() is read.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(focused);
        QCOMPARE(focused->text(), first);
        form->startButton->click();
        // click() called from code does not move the focus by itself, so this shows that the Start
        // handler hands it to the key receiver.
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);
    }
};

QTEST_MAIN(CentreSymbolTest)
#include "test_centre_symbol.moc"
