/*
 * Drives a whole trainer through its two level 3 screens and checks which symbols are drawn,
 * dictated and judged. A typical test opens a screen through ExerciseDriver, scripts the random
 * numbers, clicks Start, types, and then compares the level's counts with what the fakes recorded:
 * media commands, sounds and prepared files. Random values must be queued before the click or key
 * that draws from them. Counts, commands and sounds pile up within one Trainer, so tests that
 * judge a single key copy or clear them just before it. The helpers at the top turn a cp1251 code
 * into a random number, a typed character or a Play command, and read the code back from the big
 * button.
 */
#include <QSet>
#include <QTest>
#include <random>

#include "engine/colors.h"
#include "engine/placement.h"
#include "exercise_driver.h"
#include "exercises/centre_symbol.h"
#include "exercises/recording_names.h"
#include "platform/text/cp1251.h"

using namespace vexar;
using namespace vexar::test;

// Lets a Level be held in a QVariant, which addColumn and QFETCH need for the level columns below.
Q_DECLARE_METATYPE(vexar::Level)

namespace {

// Tells the two level 3 screens apart and no more: whatever is not Russian3 is handled as
// English3.
bool isRussian(Level level) {
    return level == Level::Russian3;
}

// The r that makes the draw formula of the level give `code`.
double drawing(Level level, int code) {
    // The half aims at the middle of the code's interval, so rounding cannot slip into a
    // neighbour. For 'k' (107) on the English screen r is 73.5 / 89, and multiplying by 89 gives
    // 73.5, whose whole part plus 34 is 107 again. The Russian range runs from 33 to 255, the
    // English one from 34 to 122, and r stays below 1 at both upper ends.
    return isRussian(level) ? (code - 33 + 0.5) / 223.0 : (code - 34 + 0.5) / 89.0;
}

// Reads the target back from the big button's caption. An empty caption, or one longer than a
// character, gives 0, which no test uses as a target.
int shownOn(const ExerciseForm* form) {
    const QString caption = form->targetButton->text();
    return caption.size() == 1 ? cp1251::fromUnicode(caption.front()) : 0;
}

// Encoded as cp1251 because the fake's commands are compared byte by byte, and the recordings of
// Russian letters have Cyrillic names.
QByteArray playCommand(int code) {
    return cp1251::encode(QStringLiteral("Play ") + recordings::fileName(code));
}

// Goes through the cp1251 table, so 0xF4 becomes ф and not the Latin-1 character with that number.
QString typed(int code) {
    return QString(cp1251::toUnicode(code));
}

// Holds Tab (pressed, not let go: every key release sends the focus back to the hidden receiver)
// until the Start button has the focus.
bool holdTabUntilStartHasFocus(Trainer& trainer, ExerciseForm* form) {
    // Ten presses are the limit, so a Start button that can't be reached ends in false and not in
    // an endless loop. Tab is still down on return: a caller that needs it up must release it.
    for (int i = 0; i < 10 && QApplication::focusWidget() != form->startButton; ++i) {
        trainer.keys.press(xkey::Tab);
    }
    return QApplication::focusWidget() == form->startButton;
}

// A table with one row per level-3 screen.
void bothScreens() {
    // The column name must match the variable in QFETCH(Level, level), which looks the value up by
    // that name.
    QTest::addColumn<Level>("level");
    QTest::newRow("Russian3") << Level::Russian3;
    QTest::newRow("English3") << Level::English3;
}

}  // namespace

// Level 3: the random symbol of level 2, dictated by its recording as it is chosen.
class DictatedSymbolTest : public QObject {
    Q_OBJECT

  private slots:
    void everyTargetIsDictatedOnceAndAWrongKeyDictatesNothing_data() { bothScreens(); }
    void everyTargetIsDictatedOnceAndAWrongKeyDictatesNothing() {
        QFETCH(Level, level);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        std::mt19937 generator(8);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        // One symbol can use up several numbers, since a draw that repeats the last symbol is
        // refused. The stock is therefore far larger than the 61 symbols needed, and the fixed
        // seed makes each run the same.
        for (int i = 0; i < 20000; ++i) {
            trainer.fake.random.values.push_back(uniform(generator));
        }
        QVERIFY(trainer.fake.media.commands.isEmpty());
        form->startButton->click();
        // Start itself dictates the first symbol, so the list begins with one command before
        // anything is typed.
        QList<QByteArray> expected{playCommand(shownOn(form))};
        // ё is 0xB8 in cp1251, outside the run from 0xE0 to 0xFF that holds the other small
        // letters, and A is a capital, so neither can be right by chance.
        const QString wrong = isRussian(level) ? QStringLiteral("ё") : QStringLiteral("A");
        for (int i = 0; i < 60; ++i) {
            // True for i = 0, 3, ... 57, which makes the 20 errors expected at the end.
            if (i % 3 == 0) {
                trainer.keys.type(wrong);
            }
            const int target = shownOn(form);
            trainer.keys.type(typed(target));
            // A right answer must bring a different symbol; the same one twice running would look
            // as if the key had been ignored.
            QVERIFY(shownOn(form) != target);
            expected << playCommand(shownOn(form));
        }
        // Comparing the whole list catches extra commands as well as lost ones: 61 entries, one
        // from Start and one after each of the 60 right answers, with none for the 20 wrong keys.
        QCOMPARE(trainer.fake.media.commands, expected);
        QCOMPARE(trainer.record[level].count, Int16(60));
        QCOMPARE(trainer.record[level].errors, Int16(20));
    }

    void marksPlayTheSameFiveFilesOnBothScreens_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QByteArray>("command");  // Windows-1251: "ал" is E0 EB
        for (Level level : {Level::Russian3, Level::English3}) {
            for (int mark : {34, 44, 46, 58, 59}) {
                // The bytes are spelled out and not taken from playCommand, so the file names are
                // checked independently of recordings::fileName. The bracket is no hex digit and
                // so ends the \xEB escape.
                QTest::addRow("%s %d", isRussian(level) ? "Russian3" : "English3", mark)
                    << level << mark << QByteArray("Play \xE0\xEB(" + QByteArray::number(mark) + ").mp3");
            }
        }
    }
    void marksPlayTheSameFiveFilesOnBothScreens() {
        QFETCH(Level, level);
        QFETCH(int, mark);
        QFETCH(QByteArray, command);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        trainer.fake.random.values = {drawing(level, mark)};
        form->startButton->click();
        QCOMPARE(trainer.fake.media.commands, QList<QByteArray>{command});
        QCOMPARE(shownOn(form), mark);
    }

    void judging_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("target");
        // A key code, not a character; the test taps it after Start, when a target is already
        // shown.
        QTest::addColumn<std::uint32_t>("releasedBefore");  // a key let go before typing; 0 for none
        QTest::addColumn<bool>("asCapital");
        QTest::addColumn<bool>("counted");
        QTest::newRow("Russian3 the letter") << Level::Russian3 << 0xF4 << 0u << false << true;  // ф
        QTest::newRow("Russian3 a mark") << Level::Russian3 << 58 << 0u << false << true;
        QTest::newRow("Russian3 as a capital") << Level::Russian3 << 0xF4 << 0u << true << false;
        // The rows for keys released beforehand differ by screen: a digit key leaves the next
        // Russian letter as typed but spoils the next English one.
        QTest::newRow("Russian3 after a digit key: as typed")
            << Level::Russian3 << 0xF4 << xkey::Digit1 << false << true;
        QTest::newRow("Russian3 after the 0 key: as typed")
            << Level::Russian3 << 0xF4 << xkey::Digit0 << false << true;
        QTest::newRow("English3 the letter") << Level::English3 << int('q') << 0u << false << true;
        QTest::newRow("English3 as a capital") << Level::English3 << int('q') << 0u << true << false;
        QTest::newRow("English3 after a digit key: cancelled")
            << Level::English3 << int('q') << xkey::Digit1 << false << false;
        QTest::newRow("English3 after the = key: cancelled")
            << Level::English3 << int('q') << 21u << false << false;
        QTest::newRow("English3 after the - key: cancelled")
            << Level::English3 << int('q') << 20u << false << false;
        QTest::newRow("English3 after the \\ key: cancelled")
            << Level::English3 << int('q') << 51u << false << false;
        // Num Lock is the exception among the English rows with a key released first: the letter
        // after it still counts.
        QTest::newRow("English3 after Num Lock (stored as 0)")
            << Level::English3 << int('q') << xkey::NumLock << false << true;
    }
    void judging() {
        QFETCH(Level, level);
        QFETCH(int, target);
        QFETCH(std::uint32_t, releasedBefore);
        QFETCH(bool, asCapital);
        QFETCH(bool, counted);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // The second number feeds the draw that follows a right answer. а and b differ from the
        // targets in the table, so that draw isn't refused as a repeat.
        trainer.fake.random.values = {drawing(level, target), drawing(level, isRussian(level) ? 0xE0 : 'b')};
        form->startButton->click();
        QCOMPARE(shownOn(form), target);
        if (releasedBefore != 0) {
            trainer.keys.tap(releasedBefore);  // this key's own character is judged too
        }
        // A copy, taken after the tap above because that tap may already have changed the counts.
        // Only the character typed below should show in the differences.
        const LevelStats before = trainer.record[level];
        const auto dictated = trainer.fake.media.commands.size();
        // Set back to 0 so that the check after typing proves this very character set the clock
        // going, whether it was right or wrong.
        form->clockFlag = 0;
        trainer.fake.sounds.played.clear();
        // The capital is a different code, for example Ф for ф, and has to be judged as an error.
        trainer.keys.type(asCapital ? typed(target).toUpper() : typed(target));
        QCOMPARE(form->clockFlag, ExerciseForm::kClockRuns);
        const LevelStats& after = trainer.record[level];
        // Exactly one of the two figures moves, by one. A right character also adds a Play command
        // and stays silent; a wrong one adds no command and plays the error sound once.
        QCOMPARE(after.count, Int16(before.count + (counted ? 1 : 0)));
        QCOMPARE(after.errors, Int16(before.errors + (counted ? 0 : 1)));
        QCOMPARE(trainer.fake.media.commands.size(), dictated + (counted ? 1 : 0));
        QCOMPARE(trainer.fake.sounds.played, counted ? QStringList() : QStringList{"error"});
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);
    }

    void correctSymbolOnStartHidesTheBigButtonForGood_data() { bothScreens(); }
    void correctSymbolOnStartHidesTheBigButtonForGood() {
        QFETCH(Level, level);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(level, QStringLiteral("5"));
        const int first = isRussian(level) ? 0xE6 : 'k';  // ж, k
        const int second = isRussian(level) ? 0xEC : 'm';
        // Start takes the first number; the right answer typed later on the Start button takes the
        // second.
        trainer.fake.random.values = {drawing(level, first), drawing(level, second)};
        form->startButton->click();
        form->resultButton->click();  // the run ends; the symbol it ended on stays the target
        driver.backToTitle();
        // The returned pointer is ignored because going back to the title keeps the same form, and
        // the test goes on using it. Closing with Alt+F4, tested further down, starts afresh
        // instead.
        driver.open(level, QStringLiteral("5"));
        QVERIFY(form->targetButton->isVisible());
        QVERIFY(holdTabUntilStartHasFocus(trainer, form));
        const LevelStats before = trainer.record[level];
        form->clockFlag = 0;

        // Typed while Tab is still down, so the press reaches the Start button. Letting Tab go
        // first would move the focus to the receiver and test another path.
        trainer.keys.type(typed(first));
        trainer.keys.release(xkey::Tab);

        QCOMPARE(trainer.record[level].count, Int16(before.count + 1));
        QCOMPARE(trainer.record[level].errors, before.errors);
        QCOMPARE(form->clockFlag, ExerciseForm::kClockRuns);
        // The right answer draws and dictates the next symbol, although Start was not clicked in
        // this run.
        QCOMPARE(trainer.fake.media.commands.last(), playCommand(second));
        QVERIFY(!form->targetButton->isVisible());
        QVERIFY(!form->startButton->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);

        // From now on the symbols are only heard: nothing on this screen shows the big button again.
        trainer.keys.type(typed(second));
        form->resultButton->click();
        driver.backToTitle();
        driver.open(level, QStringLiteral("5"));
        form->startButton->click();
        QVERIFY(!form->targetButton->isVisible());
        // Two right answers since the copy was taken: the first on the Start button, the second on
        // the receiver.
        QCOMPARE(trainer.record[level].count, Int16(before.count + 2));
    }

    void wrongSymbolOnStartCountsAnErrorAndLeavesTheClock() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian3, QStringLiteral("5"));
        // One number is enough, as a wrong symbol must not cause another draw.
        trainer.fake.random.values = {drawing(Level::Russian3, 0xE6)};
        form->startButton->click();
        form->resultButton->click();
        driver.backToTitle();
        driver.open(Level::Russian3, QStringLiteral("5"));
        QVERIFY(holdTabUntilStartHasFocus(trainer, form));
        // Unlike a wrong character on the receiver, which sets the clock running in judging(), one
        // on the Start button has to leave this at 0.
        form->clockFlag = 0;
        // Taken after Start has dictated its symbol, so equal sizes at the end mean that the wrong
        // key dictated nothing.
        const auto dictated = trainer.fake.media.commands.size();
        trainer.fake.sounds.played.clear();

        trainer.keys.type(QStringLiteral("ю"));

        QCOMPARE(trainer.record[Level::Russian3].errors, Int16(1));
        QCOMPARE(trainer.record[Level::Russian3].count, Int16(0));
        QCOMPARE(form->clockFlag, Int16(0));
        QCOMPARE(trainer.fake.sounds.played, QStringList{"error"});
        QCOMPARE(trainer.fake.media.commands.size(), dictated);
        QVERIFY(form->targetButton->isVisible());
        QVERIFY(form->startButton->isVisible());
    }

    // The two screens open with the focus in different places, so the same kind of early character
    // starts the clock on one and not on the other.
    void firstCharacterAfterTheScreenAppears_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("startsTheClock");
        QTest::newRow("Russian3: on the receiver") << Level::Russian3 << "ф" << true;
        QTest::newRow("English3: on the Start button") << Level::English3 << "a" << false;
    }
    void firstCharacterAfterTheScreenAppears() {
        QFETCH(Level, level);
        QFETCH(QString, character);
        QFETCH(bool, startsTheClock);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // Start has not been clicked, so there is no target and whatever is typed counts as an
        // error.
        trainer.keys.type(character);
        QCOMPARE(trainer.record[level].errors, Int16(1));
        QCOMPARE(trainer.record[level].count, Int16(0));
        QCOMPARE(form->clockFlag, startsTheClock ? ExerciseForm::kClockRuns : Int16(0));
        QVERIFY(trainer.fake.media.commands.isEmpty());
        QVERIFY(form->startButton->isVisible());
        // A character cancelled after a digit key can never match the unset target either.
        trainer.keys.type(QStringLiteral("1"));
        trainer.keys.type(character);
        QCOMPARE(trainer.record[level].count, Int16(0));
        QVERIFY(trainer.fake.media.commands.isEmpty());
    }

    void focusOrder_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("Russian3") << Level::Russian3 << QStringList{"Command26", "Text1",     "Text2",
                                                                    "Command2",  "Command22", "Command1"};
        QTest::newRow("English3") << Level::English3 << QStringList{"Command22", "Command2",  "Command1",
                                                                    "Text1",     "Command26", "Text2"};
    }
    void focusOrder() {
        QFETCH(Level, level);
        QFETCH(QStringList, order);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // The screen's controls go by the names its design gives them, which each carries.
        const QSet<QString> designed(order.begin(), order.end());
        // Object names alone would not do: the ancestor test keeps out a widget of another form
        // that carries the same name.
        const auto isDesigned = [&](const QWidget* widget) {
            return form->isAncestorOf(widget) && designed.contains(widget->objectName());
        };
        // The walk begins at the control that has the focus on opening, so the expected order also
        // fixes where the focus starts.
        QWidget* widget = QApplication::focusWidget();
        QVERIFY(widget && isDesigned(widget));
        QStringList chain;
        for (int i = 0; i < order.size(); ++i) {
            chain << widget->objectName();
            // Steps at least once, to leave the current control, and then skips the widgets not
            // listed. The focus chain is a ring, so the walk ends at the latest where it began.
            do {
                widget = widget->nextInFocusChain();
            } while (!isDesigned(widget));
        }
        QCOMPARE(chain, order);
    }

    void bigButton_data() { bothScreens(); }
    void bigButton() {
        QFETCH(Level, level);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        QCOMPARE(form->targetButton->size(), QSize(toPixels(1932), toPixels(1692)));
        QCOMPARE(form->targetButton->backColor(), bgr::kPalePink);
        QVERIFY(form->targetButton->isVisible());
        // No symbol is shown until Start is clicked, though the button itself is already there.
        QCOMPARE(form->targetButton->text(), QString());
    }

    void everyRecordingIsPreparedWhenTheScreenLoads() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        driver.open(Level::Russian3, QStringLiteral("5"));
        // One request carrying the full list, made on opening and before Start.
        QCOMPARE(trainer.fake.media.prepared.size(), 1);
        const QStringList names = trainer.fake.media.prepared.first();
        // The count fits the 32 letters from 224 to 255, the 26 Latin ones up to 122 and the five
        // marks, so one screen prepares the names of both. The set below has the same size only if
        // no name comes twice.
        QCOMPARE(names.size(), 63);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 63);
        QVERIFY(names.contains(QStringLiteral("а224.mp3")));
        QVERIFY(names.contains(QStringLiteral("я255.mp3")));
        QVERIFY(names.contains(QStringLiteral("z122.mp3")));
        QVERIFY(names.contains(QStringLiteral("ал(59).mp3")));
        // Preparing the files must not play them.
        QVERIFY(trainer.fake.media.commands.isEmpty());
    }

    void closingAndOpeningAgainStartsAfreshAndKeepsTheCounts_data() { bothScreens(); }
    void closingAndOpeningAgainStartsAfreshAndKeepsTheCounts() {
        QFETCH(Level, level);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(level, QStringLiteral("5"));
        const int symbol = isRussian(level) ? 0xE6 : 'k';
        trainer.fake.random.values = {drawing(level, symbol), drawing(level, symbol), drawing(level, symbol)};
        form->startButton->click();
        trainer.keys.type(
            typed(symbol));  // the next draw repeats it and is refused, so it comes from the rest
        // The exclamation mark is not among the dictated marks, so it adds an error whichever
        // symbol was drawn, and the errors compared later are not just zero.
        trainer.keys.type(QStringLiteral("!"));
        const LevelStats kept = trainer.record[level];
        QCOMPARE(kept.count, Int16(1));

        // Alt goes down first and its release still carries the Alt modifier, as with real keys.
        // The title is checked only after settle().
        trainer.keys.press(xkey::AltL);
        trainer.keys.tap(xkey::F4, xmod::Alt);
        trainer.keys.release(xkey::AltL, xmod::Alt);
        Trainer::settle();
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.title()));
        QVERIFY(driver.title()->isVisible());

        // Replaces whatever numbers are left, so the first draw on the new screen is the symbol
        // dictated before.
        trainer.fake.random.values = {drawing(level, symbol)};
        ExerciseForm* again = driver.open(level, QStringLiteral("5"));
        QVERIFY(again && again->targetButton->isVisible());
        QCOMPARE(again->targetButton->text(), QString());
        QVERIFY(again->startButton->isVisible());
        QCOMPARE(trainer.record[level].count, kept.count);
        QCOMPARE(trainer.record[level].errors, kept.errors);
        // A fresh screen has no symbol behind it: the one dictated last may come first.
        again->startButton->click();
        // Within one run this repeat would be refused; that it is accepted here shows that the
        // last symbol was forgotten.
        QCOMPARE(shownOn(again), symbol);
        // One request for each time the screen was loaded.
        QCOMPARE(trainer.fake.media.prepared.size(), 2);
    }
};

// Supplies main() with the application object the widgets need and runs the private slots, each
// once per row of its _data partner where it has one.
QTEST_MAIN(DictatedSymbolTest)
#include "test_dictated_symbol.moc"
