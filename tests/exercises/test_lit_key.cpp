/*
 * Checks the run of a level-1 exercise: which key lights for a drawn character, how a typed one is
 * judged, and where the focus goes. A test opens a form through ExerciseDriver, and startWith()
 * queues the characters to be drawn before it clicks Start. Typed characters go through
 * trainer.keys to whichever widget has the focus, which during a run is the form's key receiver.
 * The outcome is read from the lit key, the counts in trainer.record, the sounds played on the
 * fake and the interval of the tick timer. The target outlives a run, so several tests go back to
 * the title and open the same form again.
 */
#include <QTest>
#include <set>

#include "engine/controls.h"
#include "exercise_driver.h"
#include "exercises/keyboard_picture.h"
#include "platform/text/cp1251.h"
#include "symbol_draws.h"

using namespace vexar;
using namespace vexar::test;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

// A key counts as lit by its background colour alone, so the search takes in each button of the
// form, not just those of the picture.
QList<Button*> litKeys(const ExerciseForm* form) {
    QList<Button*> lit;
    for (Button* button : form->findChildren<Button*>()) {
        if (button->backColor() == KeyboardPicture::kLitColor) {
            lit << button;
        }
    }
    return lit;
}

// The name of the one key lit, or "" when none or more than one is lit.
QString litKey(const ExerciseForm* form) {
    // The empty string stands for none and for several alike, so a test that needs no key lit asks
    // litKeys() instead.
    const QList<Button*> lit = litKeys(form);
    return lit.size() == 1 ? lit.front()->objectName() : QString();
}

Button* key(const ExerciseForm* form, const char* name) {
    return form->findChild<Button*>(QString::fromUtf8(name));
}

// Presses Start with the generator made to draw `codes` in turn.
void startWith(Trainer& trainer, ExerciseForm* form, Level level, std::initializer_list<int> codes) {
    for (int code : codes) {
        // The values go in before the click because Start draws at once. Further codes serve the
        // draws after it, such as the new target that follows a correct key.
        trainer.fake.random.values.push_back(drawing(level, code));
    }
    form->startButton->click();
}

void pressWithMouse(QWidget* widget) {
    // These events go straight to the given widget, whatever lies over it. The split keys of the
    // picture overlap, so a click sent through the window could land on the neighbour.
    QTest::mousePress(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
    Trainer::settle();
}

}  // namespace

// Level 1: one key of the keyboard picture lit red; the pupil presses the same key.
class LitKeyTest : public QObject {
    Q_OBJECT

  private slots:
    void everyTargetLightsItsOwnKey_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QStringList>("lightable");  // the keys lit by the set's characters, in code order
        QTest::newRow("Russian1")
            << Level::Russian1
            << (QStringList{"Кавычки", "запятая", "точка", "Две_точки", "Тчк_зп"} +
                QStringLiteral("а б в г д е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я").split(' '));
        QTest::newRow("English1")
            << Level::English1
            << (QStringList{"кав", "зпт", "тчк", "две_тчк", "тчк_зпт"} +
                QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v w x y z").split(' '));
    }
    // Each character of the set lights exactly one key, its own; no other key of the picture is ever lit.
    void everyTargetLightsItsOwnKey() {
        QFETCH(Level, level);
        QFETCH(QStringList, lightable);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // The double quote, comma, full stop, colon and semicolon, in the order in which the data
        // rows name their keys; both lists must keep the same order, since they are compared by
        // index.
        QList<int> codes{34, 44, 46, 58, 59};
        // 224 to 255 are the 32 small Russian letters of cp1251 without ё, which lies outside that
        // range. With the five signs that makes 37 codes, and 31 for English.
        for (int code = level == Level::Russian1 ? 224 : 'a'; code <= (level == Level::Russian1 ? 255 : 'z');
             ++code) {
            codes << code;
        }
        QCOMPARE(codes.size(), lightable.size());
        for (qsizetype i = 0; i < codes.size(); ++i) {
            // Start is clicked again without ending the run. Neighbouring codes differ, so the
            // rule that the last target is not lit first again does not get in the way here.
            startWith(trainer, form, level, {codes[i]});
            QCOMPARE(litKey(form), lightable[i]);
            QCOMPARE(litKeys(form).front()->text(), QString(cp1251::toUnicode(codes[i])));
        }
    }

    void startLightsOneKeyAndTheEndLightsNone_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<bool>("byTimeLimit");
        QTest::newRow("Russian1, Результат") << Level::Russian1 << false;
        QTest::newRow("Russian1, time up") << Level::Russian1 << true;
        QTest::newRow("English1, Результат") << Level::English1 << false;
        QTest::newRow("English1, time up") << Level::English1 << true;
    }
    void startLightsOneKeyAndTheEndLightsNone() {
        QFETCH(Level, level);
        QFETCH(bool, byTimeLimit);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("1"));
        QVERIFY(litKeys(form).isEmpty());
        QCOMPARE(key(form, level == Level::Russian1 ? "я" : "z")->text(),
                 level == Level::Russian1 ? "я" : "z");
        startWith(trainer, form, level, {level == Level::Russian1 ? 0xF4 : 'f'});  // ф, f
        QCOMPARE(litKey(form), level == Level::Russian1 ? "ф" : "f");
        QVERIFY(form->startButton->isHidden());
        // Start has to hand the focus to the key receiver, or the characters typed next would not
        // be judged.
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);
        if (byTimeLimit) {
            // A character has to come first because it starts the clock; the 60 ticks then use up
            // the limit that was entered as 1 and finish the run.
            trainer.keys.type(level == Level::Russian1 ? QStringLiteral("ф") : QStringLiteral("f"));
            ExerciseDriver::tick(form, 60);
            QCOMPARE(trainer.record[level].finishedRuns, Int16(1));
        } else {
            form->resultButton->click();
        }
        QVERIFY(trainer.active() != form);  // the results are shown
        QVERIFY(litKeys(form).isEmpty());
    }

    void judging_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<bool>("counted");
        QTest::newRow("Russian1 the lit letter") << Level::Russian1 << 0xF4 << "ф" << false << true;
        QTest::newRow("Russian1 the lit double quote") << Level::Russian1 << 34 << "\"" << false << true;
        QTest::newRow("Russian1 the lit full stop") << Level::Russian1 << 46 << "." << false << true;
        QTest::newRow("Russian1 a capital") << Level::Russian1 << 0xF4 << "Ф" << false << false;
        QTest::newRow("Russian1 with Caps Lock on") << Level::Russian1 << 0xF4 << "Ф" << true << false;
        QTest::newRow("Russian1 another letter") << Level::Russian1 << 0xF4 << "ы" << false << false;
        QTest::newRow("Russian1 ё is never the letter е") << Level::Russian1 << 0xE5 << "ё" << false << false;
        QTest::newRow("Russian1 a space") << Level::Russian1 << 0xF4 << " " << false << false;
        QTest::newRow("English1 the lit letter") << Level::English1 << int('f') << "f" << false << true;
        QTest::newRow("English1 the lit colon") << Level::English1 << 58 << ":" << false << true;
        QTest::newRow("English1 the lit semicolon") << Level::English1 << 59 << ";" << false << true;
        QTest::newRow("English1 a capital") << Level::English1 << int('f') << "F" << false << false;
        QTest::newRow("English1 a digit") << Level::English1 << int('f') << "4" << false << false;
    }
    void judging() {
        QFETCH(Level, level);
        QFETCH(int, target);
        QFETCH(QString, typed);
        QFETCH(bool, capsLock);
        QFETCH(bool, counted);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // The second draw, а or b, is used only if the typed character is correct. After a wrong
        // one it stays queued and the first key stays lit.
        const int next = level == Level::Russian1 ? 0xE0 : 'b';
        startWith(trainer, form, level, {target, next});
        const QString lit = litKey(form);
        QVERIFY(!lit.isEmpty());
        // The interval, the clock flag and the sounds are cleared after Start, so that what is
        // read below can come only from the one character typed.
        form->tickTimer->setInterval(0);
        form->clockFlag = 0;
        trainer.fake.sounds.played.clear();
        trainer.keys.setCapsLock(capsLock);
        trainer.keys.type(typed);
        QCOMPARE(form->clockFlag, ExerciseForm::kClockRuns);  // any character starts the clock
        const LevelStats& stats = trainer.record[level];
        // One character raises exactly one of the two numbers: a correct one the count, a wrong
        // one the errors.
        QCOMPARE(stats.count, Int16(counted ? 1 : 0));
        QCOMPARE(stats.errors, Int16(counted ? 0 : 1));
        QCOMPARE(litKey(form), counted ? key(form, level == Level::Russian1 ? "а" : "b")->objectName() : lit);
        QCOMPARE(trainer.fake.sounds.played, counted ? QStringList() : QStringList{"error"});
        QCOMPARE(form->tickTimer->interval(), counted ? 1000 : 0);  // a correct key arms the tick again
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);
    }

    void theDigitKeysRefusalFollowsTheOrderOfLettingGo_data() {
        QTest::addColumn<bool>("shiftLetGoLast");
        QTest::addColumn<int>("counted");  // of the double quote and the letter after it
        // With Shift already up, the digit key is let go as a plain 2, and the ф after it is
        // refused: one counted, one error. In the other order the release still carries Shift, and
        // both characters count.
        QTest::newRow("the digit key let go last: the next character is refused") << false << 1;
        QTest::newRow("Shift let go last: the next character is judged") << true << 2;
    }
    // On the Russian layout the double quote is Shift and the digit 2: whichever of the two keys is let go
    // last decides whether the character after it is refused.
    void theDigitKeysRefusalFollowsTheOrderOfLettingGo() {
        QFETCH(bool, shiftLetGoLast);
        QFETCH(int, counted);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian1, QStringLiteral("5"));
        startWith(trainer, form, Level::Russian1, {34, 0xF4});
        const std::uint32_t digit2 = xkey::Digit1 + 1;
        trainer.keys.press(xkey::ShiftL);
        trainer.keys.press(digit2, xmod::Shift);
        if (shiftLetGoLast) {
            trainer.keys.release(digit2, xmod::Shift);
            // X reports the modifiers as they were just before the event, so the release of Shift
            // itself still carries Shift.
            trainer.keys.release(xkey::ShiftL, xmod::Shift);
        } else {
            trainer.keys.release(xkey::ShiftL, xmod::Shift);
            trainer.keys.release(digit2);
        }
        // Up to here both orders give the same result: the quote is counted and ф is the new
        // target. They part only at the next character.
        QCOMPARE(trainer.record[Level::Russian1].count, Int16(1));
        QCOMPARE(litKey(form), QStringLiteral("ф"));
        trainer.keys.type(QStringLiteral("ф"));
        QCOMPARE(trainer.record[Level::Russian1].count, Int16(counted));
        // Two characters are typed in either case, so whatever is not counted must be an error.
        QCOMPARE(trainer.record[Level::Russian1].errors, Int16(2 - counted));
    }

    // Before the first Start the target is 0: every character is wrong, also one refused after a digit.
    void beforeTheFirstStartEveryCharacterIsWrong() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian1, QStringLiteral("5"));
        // Start normally gives the key receiver the focus; as it is not pressed here, the test
        // does so itself.
        form->keyReceiver->setFocus();
        trainer.keys.type(QStringLiteral("1фы"));
        const LevelStats& stats = trainer.record[Level::Russian1];
        QCOMPARE(stats.count, Int16(0));
        QCOMPARE(stats.errors, Int16(3));
        QVERIFY(litKeys(form).isEmpty());
        QVERIFY(form->startButton->isVisible());
    }

    // Between runs the key receiver still judges against the last target: it counts, lights a new key and
    // arms the tick although Start has not been pressed.
    void betweenRunsTheLastTargetStillCounts() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian1, QStringLiteral("5"));
        // ф is lit by Start. The draw of а stays queued through the end of the run and the way
        // back to the title, until the ф typed later uses it.
        startWith(trainer, form, Level::Russian1, {0xF4, 0xE0});
        form->resultButton->click();
        QVERIFY(litKeys(form).isEmpty());
        QCOMPARE(form->tickTimer->interval(), 0);
        driver.backToTitle();
        driver.open(Level::Russian1, QStringLiteral("5"));
        form->keyReceiver->setFocus();
        trainer.keys.type(QStringLiteral("ф"));
        // Nothing was typed in the first run, so this 1 comes from the character typed without
        // Start.
        QCOMPARE(trainer.record[Level::Russian1].count, Int16(1));
        QCOMPARE(litKey(form), QStringLiteral("а"));
        QCOMPARE(form->tickTimer->interval(), 1000);
        QVERIFY(form->startButton->isVisible());
    }

    void theLastTargetIsNotLitFirstInTheNextRun() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::English1, QStringLiteral("5"));
        startWith(trainer, form, Level::English1, {'k'});
        form->resultButton->click();
        driver.backToTitle();
        driver.open(Level::English1, QStringLiteral("5"));
        // The first run ended with k as its target, so both draws of k are passed over and the
        // third value, m, is taken. The repeated draws belong to one choice, so two Starts leave
        // two seeds.
        startWith(trainer, form, Level::English1, {'k', 'k', 'm'});
        QCOMPARE(litKey(form), QStringLiteral("m"));
        QCOMPARE(trainer.fake.random.seeds.size(), std::size_t(2));  // one seed per choice
    }

    // A key of the picture is never pressed with the mouse: the focus goes straight back to the key
    // receiver, with no sound and nothing counted.
    void mousePressesOnTheKeysChangeNothing() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian1, QStringLiteral("5"));
        startWith(trainer, form, Level::Russian1, {0xF4});
        trainer.fake.sounds.played.clear();
        const QList<Button*> keys = form->findChildren<Button*>();
        int pressed = 0;
        for (Button* button : keys) {
            // These three are not keys of the picture, and a click on the start or result button
            // would begin or end a run.
            if (button == form->startButton || button == form->resultButton || button == form->keyReceiver) {
                continue;
            }
            pressWithMouse(button);
            QVERIFY2(QApplication::focusWidget() == form->keyReceiver, qPrintable(button->objectName()));
            ++pressed;
        }
        // Makes sure the loop really reached the whole picture; if no key were found, the checks
        // inside it would pass without testing anything.
        QCOMPARE(pressed, 63);
        QCOMPARE(trainer.record[Level::Russian1].count, Int16(0));
        QCOMPARE(trainer.record[Level::Russian1].errors, Int16(0));
        QVERIFY(trainer.fake.sounds.played.isEmpty());
        QCOMPARE(litKey(form), QStringLiteral("ф"));
    }

    void thePicturesCapsLockKeepsTheFocusRightAfterCapsLock() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::English1, QStringLiteral("5"));
        startWith(trainer, form, Level::English1, {'f'});
        // Two taps leave Caps Lock off again, so the f typed later arrives as a small letter. They
        // also make Caps Lock the last key let go, which the next click depends on.
        trainer.keys.tap(xkey::CapsLock);
        trainer.keys.tap(xkey::CapsLock);  // the warning shown and hidden again: one error
        QCOMPARE(trainer.record[Level::English1].errors, Int16(1));
        Button* capsLock = key(form, "Command21");
        pressWithMouse(capsLock);
        // After any other key the focus would go straight back to the key receiver; here it stays
        // on the clicked key until a further key is let go.
        QCOMPARE(QApplication::focusWidget(), capsLock);
        trainer.keys.type(QStringLiteral("f"));  // on the picture's key: neither judged nor counted
        QCOMPARE(trainer.record[Level::English1].count, Int16(0));
        QCOMPARE(trainer.record[Level::English1].errors, Int16(1));
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);  // letting the key go gave the focus back
        trainer.keys.type(QStringLiteral("f"));
        QCOMPARE(trainer.record[Level::English1].count, Int16(1));
        // The same click as before, but now f was the last key let go, so the picture's key does
        // not keep the focus.
        pressWithMouse(capsLock);
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);  // the last key let go was not Caps Lock
    }
};

// QTEST_MAIN is enough because no test here compares a position or a size, so the display may have
// any dimensions.
QTEST_MAIN(LitKeyTest)
#include "test_lit_key.moc"
