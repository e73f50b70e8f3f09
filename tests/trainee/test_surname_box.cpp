/*
 * Types into the surname box of a freshly built trainer and checks four things that must agree:
 * the box's text, the surname in the record, the look of the prompt label and the sounds played.
 * Each data row gets its own trainer from init(), with the box focused and the list of sounds
 * emptied. The tests first choose a keyboard layout where it matters, then type through Keys, then
 * compare. The two verify helpers describe the prompt's plain state and its warning state.
 */
#include <QTest>
#include <memory>

#include "engine/colors.h"
#include "platform/sound/sound_names.h"
#include "trainee/title_screen.h"
#include "trainer.h"

using namespace vexar;
using namespace vexar::test;

// The surname box on the title screen, typed into through physical keys: it takes Russian text,
// warns about the keys that type Latin letters, and drops the rest without a sign.
class TestSurnameBox : public QObject {
    Q_OBJECT

    std::unique_ptr<Trainer> trainer_;
    // Looked up again by init() for each row, since cleanup() destroys the trainer it came from.
    TitleScreen* title_ = nullptr;

    Keys& keys() { return trainer_->keys; }
    QStringList& played() { return trainer_->fake.sounds.played; }
    // Typing with the English layout on, as a pupil who forgot to switch it.
    void useEnglishLayout() { trainer_->fake.layouts.activate(KeyboardLayouts::kEnglish); }

    // A failed check returns from this helper only: the test is marked as failed, but its
    // remaining lines still run.
    void verifyPlainPrompt() {
        QCOMPARE(title_->promptLabel->caption(), QString::fromUtf8(TitleScreen::kPrompt));
        QVERIFY(!title_->promptLabel->isOpaque());
    }

    // The warning is three things together: other words, an opaque label and a red background.
    // Tests that change just one of them check the label directly.
    void verifyWarning() {
        QCOMPARE(title_->promptLabel->caption(), QString::fromUtf8(TitleScreen::kSwitchLayout));
        QVERIFY(title_->promptLabel->isOpaque());
        QCOMPARE(title_->promptLabel->backColor(), bgr::kRed);
    }

  private slots:
    void init() {
        trainer_ = std::make_unique<Trainer>();
        title_ = trainer_->screen<TitleScreen>(ScreenId::Title);
        QVERIFY(title_);
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        // Drops whatever sounded while the trainer was being built, so that tests compare only the
        // sounds they cause.
        played().clear();
    }

    void cleanup() { trainer_.reset(); }

    // These characters share their keys with Russian letters, as "q" does with "й" and "[" with
    // "х". In ASCII order "{" (123) is the last that warns: "|" (124) is dropped, while "}" (125)
    // and "~" (126) are taken.
    void latinOnRussianLetterKeysWarn_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("small letter") << "q";
        QTest::newRow("capital letter") << "Q";
        QTest::newRow("opening bracket") << "[";
        QTest::newRow("less-than") << "<";
        QTest::newRow("semicolon") << ";";
        QTest::newRow("apostrophe") << "'";
        QTest::newRow("full stop") << ".";
        QTest::newRow("backquote") << "`";
        QTest::newRow("opening brace, the last of them") << "{";
    }

    void latinOnRussianLetterKeysWarn() {
        QFETCH(QString, typed);
        useEnglishLayout();

        keys().type(typed);

        QCOMPARE(title_->surnameBox->text(), QString());
        QCOMPARE(trainer_->record.surname, QString());
        verifyWarning();
        // One refused character gives exactly one alert.
        QCOMPARE(played(), QStringList{sound::kStandardAlert});
    }

    void otherAsciiIsDroppedSilently_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("typed");
        QTest::newRow("digit") << KeyboardLayouts::kEnglish << "1";
        QTest::newRow("exclamation mark") << KeyboardLayouts::kEnglish << "!";
        QTest::newRow("question mark") << KeyboardLayouts::kEnglish << "?";
        QTest::newRow("vertical bar, just below the closing brace") << KeyboardLayouts::kEnglish << "|";
        // Two characters in one row show that a second dropped one does not bring up the warning
        // either.
        QTest::newRow("minus and equals") << KeyboardLayouts::kEnglish << "-=";
        QTest::newRow("Russian layout digit and percent") << KeyboardLayouts::kRussian << "7%";
    }

    void otherAsciiIsDroppedSilently() {
        QFETCH(QString, layout);
        QFETCH(QString, typed);
        trainer_->fake.layouts.activate(layout);

        keys().type(typed);

        QCOMPARE(title_->surnameBox->text(), QString());
        verifyPlainPrompt();
        QCOMPARE(played(), QStringList());
    }

    // Both characters sit on Russian letter keys too, yet they are entered as text, without a
    // warning or a sound.
    void closingBraceAndTildeAreTaken_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("closing brace") << "}";
        QTest::newRow("tilde") << "~";
        QTest::newRow("both") << "}~";
    }

    void closingBraceAndTildeAreTaken() {
        QFETCH(QString, typed);
        useEnglishLayout();

        keys().type(typed);

        QCOMPARE(title_->surnameBox->text(), typed);
        QCOMPARE(trainer_->record.surname, typed);
        verifyPlainPrompt();
        QCOMPARE(played(), QStringList());
    }

    void russianTextReachesTheRecord_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("surname") << "Иванов"
                                 << "Иванов";
        QTest::newRow("surname and name") << "Петрова Анна"
                                          << "Петрова Анна";
        QTest::newRow("capital and small yo") << "Ёлкин ёжик"
                                              << "Ёлкин ёжик";
        // Spaces are kept untrimmed, in the box and in the record alike.
        QTest::newRow("spaces only") << "   "
                                     << "   ";
        // A dropped character takes nothing else with it: the sign typed before the digit stays.
        QTest::newRow("number sign kept, digit dropped") << "№5"
                                                         << "№";
    }

    void russianTextReachesTheRecord() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);

        keys().type(typed);

        QCOMPARE(title_->surnameBox->text(), kept);
        QCOMPARE(trainer_->record.surname, kept);
        QCOMPARE(played(), QStringList());
    }

    // The record has to follow erasing as well as typing: "Петрову" becomes "Петров" and then
    // "Петрова".
    void erasedAndRetypedSurnameIsTheFinalText() {
        keys().type(QStringLiteral("Петрову"));
        keys().tap(xkey::Backspace);
        keys().type(QStringLiteral("а"));

        QCOMPARE(trainer_->record.surname, QStringLiteral("Петрова"));
    }

    void typingAfterAWarningMakesItPlainButKeepsItsWords() {
        useEnglishLayout();
        // Brings up the warning. "Ц" below is on the same key, so this is the pupil typing the
        // letter again after switching the layout.
        keys().type(QStringLiteral("w"));
        trainer_->fake.layouts.activate(KeyboardLayouts::kRussian);

        keys().type(QStringLiteral("Ц"));

        QCOMPARE(title_->surnameBox->text(), QStringLiteral("Ц"));
        QCOMPARE(title_->promptLabel->caption(), QString::fromUtf8(TitleScreen::kSwitchLayout));
        // Accepted text takes away only the highlight; the words stay until something else, such
        // as Alt, resets the prompt.
        QVERIFY(!title_->promptLabel->isOpaque());
    }

    void altBringsBackThePlainPrompt_data() {
        // The column and the QFETCH below must name the same type, or Qt Test stops the test with
        // a type mismatch.
        QTest::addColumn<std::uint32_t>("altKey");
        QTest::newRow("left Alt") << xkey::AltL;
        QTest::newRow("right Alt") << xkey::AltR;
    }

    void altBringsBackThePlainPrompt() {
        QFETCH(std::uint32_t, altKey);
        useEnglishLayout();
        keys().type(QStringLiteral("z"));
        // Removes the alert that "z" caused, so that the click is the one sound left to compare.
        played().clear();

        keys().tap(altKey);

        verifyPlainPrompt();
        QCOMPARE(played(), QStringList{sound::kClick});
        QCOMPARE(title_->surnameBox->text(), QString());
    }

    void capsLockLeavesBoxAndWarningAlone() {
        useEnglishLayout();
        keys().type(QStringLiteral("x"));
        trainer_->fake.layouts.activate(KeyboardLayouts::kRussian);
        keys().type(QStringLiteral("Иван"));
        // The middle of the word, so that a jump of the cursor to either end would show.
        title_->surnameBox->setCursorPosition(2);
        // Typing "Иван" has taken the highlight off, so it is put back by hand; the warning's
        // words and red colour are still there.
        title_->promptLabel->setOpaque(true);
        played().clear();

        keys().tap(xkey::CapsLock);
        // The second tap comes with the lock on, so that switching it on and switching it off are
        // both covered.
        keys().setCapsLock(true);
        keys().tap(xkey::CapsLock);
        keys().setCapsLock(false);

        QCOMPARE(title_->surnameBox->text(), QStringLiteral("Иван"));
        QCOMPARE(title_->surnameBox->cursorPosition(), 2);
        verifyWarning();
        QCOMPARE(played(), QStringList());
    }
};

QTEST_MAIN(TestSurnameBox)
#include "test_surname_box.moc"
