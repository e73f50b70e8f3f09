/*
 * Drives the title screen by keys and mouse clicks and checks where they lead: the text in the
 * minutes box, the budgets in the trainee's record, the highlighted labels, the focus, the sounds
 * and the active screen. init() builds a new trainer for each data row and empties the list of
 * sounds, but sets no focus, so a test focuses a box itself or through typeInto(). A level opens
 * only from a filled surname and minutes box, so tests about opening fill both first, and tests
 * about missing entries leave one empty.
 */
#include <QTest>
#include <memory>

#include "engine/colors.h"
#include "platform/sound/sound_names.h"
#include "results/results_screen.h"
#include "trainee/title_screen.h"
#include "trainer.h"

using namespace vexar;
using namespace vexar::test;

// The title screen's minutes box, its nine level buttons and its ways to the other screens.
class TestTitleScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Trainer> trainer_;
    // Belongs to the current row's trainer; init() looks it up again for each row.
    TitleScreen* title_ = nullptr;

    Keys& keys() { return trainer_->keys; }
    QStringList& played() { return trainer_->fake.sounds.played; }
    TraineeRecord& record() { return trainer_->record; }

    // Adds to what the box already holds and types in the layout that is active at the time, so a
    // surname has to be typed before a switch to English.
    void typeInto(TextBox* box, const QString& text) {
        box->setFocus(Qt::OtherFocusReason);
        keys().type(text);
    }

    Button* buttonOf(Level level) const { return title_->levelButton(level); }

    // One row per level button, with the alert it sounds when an entry is missing.
    static void addLevelButtonRows() {
        // Levels travel through the table as int and are cast back in the tests.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("alert");
        for (Level level : kAllLevels) {
            // The row names rest on the order of the enum: the Russian levels come first, counted
            // from 0, and the English ones follow. The value 2 is thus named Russian3, and English
            // numbers are counted from English1.
            const bool russian = level <= Level::Russian5;
            const int number = russian ? int(level) + 1 : int(level) - int(Level::English1) + 1;
            // The first English button is the one level with a different alert.
            const char* alert = level == Level::English1 ? sound::kAlert : sound::kStandardAlert;
            QTest::addRow("%s%d", russian ? "Russian" : "English", number)
                << int(level) << QString::fromUtf8(alert);
        }
    }

    void verifyHighlighted(const Label* label) {
        QVERIFY(label->isOpaque());
        QCOMPARE(label->backColor(), bgr::kRed);
    }

  private slots:
    void init() {
        trainer_ = std::make_unique<Trainer>();
        title_ = trainer_->screen<TitleScreen>(ScreenId::Title);
        QVERIFY(title_);
        played().clear();
    }

    void cleanup() { trainer_.reset(); }

    // A character is judged when it is typed, and a refused one leaves the box as it was. For
    // "547" the box goes 5, 54, and then 547 is over the limit, so 54 stays.
    void minutesBoxTakesDigitsUpTo546_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString english = KeyboardLayouts::kEnglish;
        const QString russian = KeyboardLayouts::kRussian;
        QTest::newRow("Latin letters") << english << "abc"
                                       << "";
        QTest::newRow("Russian letters") << russian << "мин"
                                         << "";
        QTest::newRow("minus sign") << english << "-5"
                                    << "5";
        QTest::newRow("decimal point") << english << "1.5"
                                       << "15";
        QTest::newRow("decimal comma") << russian << "1,5"
                                       << "15";
        QTest::newRow("space and plus") << english << " +7"
                                        << "7";
        QTest::newRow("zero") << english << "0"
                              << "0";
        QTest::newRow("digits in the Russian layout") << russian << "45"
                                                      << "45";
        QTest::newRow("the longest budget") << english << "546"
                                            << "546";
        QTest::newRow("one minute more") << english << "547"
                                         << "54";
        QTest::newRow("a fourth digit") << english << "5460"
                                        << "546";
        // After 60 both further zeros would make 600, so each is refused in turn.
        QTest::newRow("refused digits leave room for later ones") << english << "6000"
                                                                  << "60";
        // The limit is on the value and not on the number of digits, so six characters are fine
        // here.
        QTest::newRow("leading zeros") << english << "000546"
                                       << "000546";
        QTest::newRow("a long string of digits") << english << "99999999999999999999"
                                                 << "99";
    }

    void minutesBoxTakesDigitsUpTo546() {
        QFETCH(QString, layout);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        title_->minutesBox->setFocus(Qt::OtherFocusReason);
        trainer_->fake.layouts.activate(layout);

        keys().type(typed);

        QCOMPARE(title_->minutesBox->text(), kept);
        // An empty box counts as 0, and toInt() reads "000546" as decimal 546, so the same
        // comparison serves every row. One level stands for the rest here; the others are checked
        // in a test of their own.
        QCOMPARE(int(record()[Level::Russian1].budget), kept.toInt());
        QCOMPARE(played(), QStringList());
    }

    // The same digit is accepted or refused by the number it would make with the digits already
    // there, wherever the cursor is.
    void aDigitIsJudgedWhereItLands_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("kept");
        QTest::newRow("546 made at the front") << "46"
                                               << "546";
        QTest::newRow("547 made at the front") << "47"
                                               << "47";
    }

    void aDigitIsJudgedWhereItLands() {
        QFETCH(QString, before);
        QFETCH(QString, kept);
        typeInto(title_->minutesBox, before);
        // Two steps left bring the cursor in front of the two digits, so the 5 makes 546 or 547.
        keys().tap(xkey::Left);
        keys().tap(xkey::Left);

        keys().type(QStringLiteral("5"));

        QCOMPARE(title_->minutesBox->text(), kept);
    }

    // The fifth Russian level stays at 0 whatever is typed; it gets its budget when its button is
    // clicked, as a row of levelButtonOpensTheLevelWithItsBudget() shows.
    void everyChangeSetsTheBudgetOfAllLevelsButTheFifthRussian() {
        typeInto(title_->minutesBox, QStringLiteral("12"));
        // A failed comparison leaves only the lambda, so the later steps still run.
        const auto verifyBudgets = [this](int minutes) {
            for (Level level : kAllLevels) {
                QCOMPARE(int(record()[level].budget), level == Level::Russian5 ? 0 : minutes);
            }
        };
        verifyBudgets(12);

        keys().tap(xkey::Backspace);
        verifyBudgets(1);

        // Erasing the last digit must set the budgets to 0, not leave the 1 from before.
        keys().tap(xkey::Backspace);
        verifyBudgets(0);
    }

    void levelButtonAsksForTheSurnameFirst_data() { addLevelButtonRows(); }

    void levelButtonAsksForTheSurnameFirst() {
        QFETCH(int, level);
        QFETCH(QString, alert);
        // With the minutes given, the surname is the one entry missing, so the highlight must fall
        // on its prompt alone.
        typeInto(title_->minutesBox, QStringLiteral("5"));
        played().clear();

        QTest::mouseClick(buttonOf(Level(level)), Qt::LeftButton);

        QCOMPARE(played(), QStringList{alert});
        verifyHighlighted(title_->promptLabel);
        // The highlighted prompt keeps its ordinary words; only the warning about the layout
        // changes them.
        QCOMPARE(title_->promptLabel->caption(), QString::fromUtf8(TitleScreen::kPrompt));
        QVERIFY(!title_->minutesCaption->isOpaque());
        QCOMPARE(QApplication::focusWidget(), title_->surnameBox);
        QCOMPARE(trainer_->active(), title_);
    }

    void levelButtonAsksForTheMinutesNext_data() { addLevelButtonRows(); }

    void levelButtonAsksForTheMinutesNext() {
        QFETCH(int, level);
        QFETCH(QString, alert);
        typeInto(title_->surnameBox, QStringLiteral("Иванов"));

        QTest::mouseClick(buttonOf(Level(level)), Qt::LeftButton);

        QCOMPARE(played(), QStringList{alert});
        verifyHighlighted(title_->minutesCaption);
        QVERIFY(!title_->promptLabel->isOpaque());
        QCOMPARE(QApplication::focusWidget(), title_->minutesBox);
        QCOMPARE(trainer_->active(), title_);

        // No focus is set here: the digit reaches the minutes box because the refused click moved
        // the focus there. Typing it takes the highlight off again.
        keys().type(QStringLiteral("3"));
        QVERIFY(!title_->minutesCaption->isOpaque());
    }

    // The expected budget is the typed minutes, plus the whole minutes already worked if a run was
    // finished, but at most 546. So 179 seconds add 2 to the typed 5, while 75 seconds without a
    // finished run add nothing.
    void levelButtonOpensTheLevelWithItsBudget_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("finishedRuns");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<int>("budget");
        QTest::newRow("first run") << int(Level::Russian2) << 0 << 0 << "2" << 2;
        QTest::newRow("left early: the time typed") << int(Level::Russian2) << 0 << 75 << "2" << 2;
        QTest::newRow("ran out: worked minutes added") << int(Level::Russian2) << 1 << 120 << "2" << 4;
        QTest::newRow("ran out: only whole minutes") << int(Level::English3) << 2 << 179 << "5" << 7;
        QTest::newRow("fifth Russian gets its budget here") << int(Level::Russian5) << 0 << 0 << "7" << 7;
        QTest::newRow("zero minutes") << int(Level::English1) << 0 << 0 << "0" << 0;
        QTest::newRow("sum at the limit") << int(Level::Russian1) << 1 << 30000 << "46" << 546;
        // 30060 seconds are 501 minutes, and with 46 they make 547, which is cut to 546. The row
        // above has 500 and lands on the limit exactly.
        QTest::newRow("sum a minute over the limit") << int(Level::Russian1) << 1 << 30060 << "46" << 546;
        QTest::newRow("sum far over the limit") << int(Level::English4) << 1 << 32767 << "546" << 546;
    }

    void levelButtonOpensTheLevelWithItsBudget() {
        QFETCH(int, level);
        QFETCH(int, finishedRuns);
        QFETCH(int, seconds);
        QFETCH(QString, minutes);
        QFETCH(int, budget);
        // A reference into the record, so the budget read after the click is the one the button
        // stored.
        LevelStats& stats = record()[Level(level)];
        stats.finishedRuns = Int16(finishedRuns);
        stats.seconds = Int16(seconds);
        typeInto(title_->surnameBox, QStringLiteral("Иванов"));
        typeInto(title_->minutesBox, minutes);

        QTest::mouseClick(buttonOf(Level(level)), Qt::LeftButton);

        // Only the first sound is compared, since the opened level may play its own after the
        // click. value(0) gives an empty string if nothing was played, so the check fails without
        // reading past the list.
        QCOMPARE(played().value(0), QString::fromUtf8(sound::kClick));
        QCOMPARE(int(stats.budget), budget);
        QVERIFY(trainer_->active() != title_);
        QCOMPARE(trainer_->active(), trainer_->screens.find(screenOf(Level(level))));
    }

    void disabledFourthRussianDoesNotReact() {
        typeInto(title_->surnameBox, QStringLiteral("Иванов"));
        typeInto(title_->minutesBox, QStringLiteral("3"));
        // Both entries are filled in beforehand, so the disabled button is the one thing left that
        // can stop the level from opening.
        title_->disableLevel(Level::Russian4);
        played().clear();

        QTest::mouseClick(buttonOf(Level::Russian4), Qt::LeftButton);

        QCOMPARE(played(), QStringList());
        QCOMPARE(trainer_->active(), title_);
        // The level's screen must not even have been made, besides not being shown.
        QVERIFY(!trainer_->screens.find(screenOf(Level::Russian4)));
        // Disabling one level must leave the other buttons working.
        for (Level level : kAllLevels) {
            QCOMPARE(buttonOf(level)->isEnabled(), level != Level::Russian4);
        }
    }

    void resultsButtonAndAboutLabelLeadOn_data() {
        QTest::addColumn<bool>("results");
        QTest::addColumn<int>("screen");
        QTest::newRow("Результат") << true << int(ScreenId::Results);
        QTest::newRow("О программе") << false << int(ScreenId::About);
    }

    void resultsButtonAndAboutLabelLeadOn() {
        QFETCH(bool, results);
        QFETCH(int, screen);

        // The cast gives both branches of the conditional one pointer type.
        QTest::mouseClick(results ? static_cast<QWidget*>(title_->resultsButton) : title_->aboutLink,
                          Qt::LeftButton);

        QCOMPARE(played(), QStringList{sound::kClick});
        // Without this check two null pointers would compare equal on the next line.
        QVERIFY(trainer_->active());
        QCOMPARE(trainer_->active(), trainer_->screens.find(ScreenId(screen)));
    }

    void comingBackReplaysTheStartAndThePrompt() {
        typeInto(title_->surnameBox, QStringLiteral("Иванов"));
        trainer_->fake.layouts.activate(KeyboardLayouts::kEnglish);
        // Brings up the layout warning, so that there are changed words and a highlight to come
        // back to.
        keys().type(QStringLiteral("q"));
        QTest::mouseClick(title_->resultsButton, Qt::LeftButton);
        // Drops the alert and the click on the way out, leaving the sounds of the way back.
        played().clear();

        QTest::mouseClick(trainer_->screen<ResultsScreen>(ScreenId::Results)->backToStartButton,
                          Qt::LeftButton);

        QCOMPARE(trainer_->active(), title_);
        // The order counts: the button clicks first, and the title screen's start sound follows.
        QCOMPARE(played(), QStringList({sound::kClick, sound::kStartUp}));
        // English was active on leaving, so the title screen itself must have switched the layout
        // back.
        QCOMPARE(trainer_->fake.layouts.active(), QString(KeyboardLayouts::kRussian));
        QCOMPARE(title_->promptLabel->caption(), QString::fromUtf8(TitleScreen::kPrompt));
        QVERIFY(title_->promptLabel->isOpaque());  // the highlight is left as it was
        QCOMPARE(title_->surnameBox->text(), QStringLiteral("Иванов"));
    }

    void refusesToClose_data() {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("Alt+F4") << true;
        QTest::newRow("the window's close") << false;
    }

    void refusesToClose() {
        QFETCH(bool, byKeys);
        // Gives the keys a widget to arrive at, as when a pupil is typing.
        title_->surnameBox->setFocus(Qt::OtherFocusReason);

        if (byKeys) {
            keys().press(xkey::AltL);
            keys().tap(xkey::F4, xmod::Alt);
            // The release still carries the Alt modifier, because an X key event reports the
            // modifiers as they were just before it; the press of Alt above carries none for the
            // same reason.
            keys().release(xkey::AltL, xmod::Alt);
        } else {
            trainer_->screens.close();
        }
        // Closing may be carried out by queued events or deferred deletes, so these run before the
        // checks; otherwise a window about to go would still look open.
        Trainer::settle();

        QCOMPARE(trainer_->active(), title_);
        QVERIFY(title_->isVisible());
        QVERIFY(trainer_->screens.isVisible());
        // A window can be visible while the program is already ending, so this is checked as well.
        QVERIFY(!trainer_->screens.isEnding());
    }
};

QTEST_MAIN(TestTitleScreen)
#include "test_title_screen.moc"
