#include <QTest>

#include "display.h"
#include "engine/placement.h"
#include "exercise_driver.h"
#include "exercises/keyboard_picture.h"
#include "exercises/word_lists.h"
#include "layout_checks.h"
#include "platform/text/cp1251.h"
#include "symbol_draws.h"

using namespace vexar;
using namespace vexar::test;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

// Every test starts on a large display and changes it mid-way, as a projector plugged in does.
const QSize kLarge(1280, 1024);

bool isWordLevel(Level level) {
    return level == Level::Russian4 || level == Level::Russian5 || level == Level::English4;
}

bool isRussian(Level level) {
    return level == Level::Russian1 || level == Level::Russian2 || level == Level::Russian3 ||
           level == Level::Russian4 || level == Level::Russian5;
}

// Three targets in turn: letters on the symbol levels, entries of the list on the word levels.
QStringList scriptTargets(Trainer& trainer, Level level) {
    QStringList targets;
    for (int i = 0; i < 3; ++i) {
        if (isWordLevel(level)) {
            const int index = 11 + i;
            trainer.fake.random.values.push_back((index - 1 + 0.5) / 100.0);
            const words::List& list = level == Level::English4 ? words::kEnglishWords : words::kRussianWords;
            targets << QString::fromUtf8(list[std::size_t(index)]);
        } else {
            const int code = isRussian(level) ? 0xE0 + i : 'a' + i;
            trainer.fake.random.values.push_back(drawing(level, code));
            targets << QString(cp1251::toUnicode(code));
        }
    }
    return targets;
}

// What the screen shows as the target: the big button's caption, or on level 1 the lit key's.
QString shownTarget(const ExerciseForm* form) {
    if (form->targetButton) {
        return form->targetButton->text();
    }
    for (const Button* key : form->findChildren<Button*>()) {
        if (key->backColor() == KeyboardPicture::kLitColor) {
            return key->text();
        }
    }
    return {};
}

// A left click where the control is drawn, through the window: whatever lies over it there takes it.
void clickWhereShown(QWidget* control) {
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
    Trainer::settle();
}

QList<QWidget*> titleControls(const TitleScreen* title) {
    QList<QWidget*> all{title->banner,
                        title->rightPicture,
                        title->leftPicture,
                        title->promptLabel,
                        title->minutesCaption,
                        title->surnameBox,
                        title->minutesBox,
                        title->russianCaption,
                        title->englishCaption,
                        title->russianLevelsCaption,
                        title->englishLevelsCaption,
                        title->resultsButton,
                        title->aboutLink};
    for (Level level : kAllLevels) {
        all << title->levelButton(level);
    }
    return all;
}

}  // namespace

// The display changes its size while the trainer runs: the window covers the new display, every
// screen arranges itself for it at once by its own rule, and whatever the pupil was doing goes on.
class DisplayChangeTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QVERIFY(resizeOffscreenDisplay(kLarge)); }

    void anExerciseGoesOnMidRun_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QSize>("display");
        QTest::newRow("Russian1 to 1024×768") << Level::Russian1 << QSize(1024, 768);
        QTest::newRow("Russian1 to 800×600") << Level::Russian1 << QSize(800, 600);
        QTest::newRow("English1 to 1024×600") << Level::English1 << QSize(1024, 600);
        QTest::newRow("Russian2 to 1024×768") << Level::Russian2 << QSize(1024, 768);
        QTest::newRow("English2 to 800×600") << Level::English2 << QSize(800, 600);
        QTest::newRow("Russian4 to 1024×768") << Level::Russian4 << QSize(1024, 768);
        QTest::newRow("English4 to 1600×1200") << Level::English4 << QSize(1600, 1200);
    }
    void anExerciseGoesOnMidRun() {
        QFETCH(Level, level);
        QFETCH(QSize, display);
        const QRect area(QPoint(0, 0), display);
        QList<QRect> arranged;
        {
            Trainer trainer;
            ExerciseDriver driver(trainer);
            ExerciseForm* form = driver.open(level, QStringLiteral("5"));
            const QStringList targets = scriptTargets(trainer, level);
            form->startButton->click();
            QCOMPARE(shownTarget(form), targets[0]);
            trainer.keys.type(targets[0]);
            // Half of the next target typed on the word levels; a wrong letter on the symbol levels.
            const QString half = targets[1].left(2);
            trainer.keys.type(isWordLevel(level) ? half
                              : isRussian(level) ? QStringLiteral("я")
                                                 : QStringLiteral("z"));
            form->clockFlag = ExerciseForm::kClockRuns;
            ExerciseDriver::tick(form, 2);
            const LevelStats before = trainer.record[level];
            QWidget* focus = QApplication::focusWidget();
            QCOMPARE(focus, form->receiver());
            QCOMPARE(before.count, Int16(1));

            QVERIFY(resizeOffscreenDisplay(display));
            QCOMPARE(trainer.screens.geometry(), area);
            QCOMPARE(form->geometry(), area);
            // "Результат" and the big target where the rule puts them on the new display.
            const QSizeF twips(toTwips(display.width()), toTwips(display.height()));
            if (display.width() >= 1024 && display.height() >= 768) {
                const QSizeF result = twipsSize(form->resultButton);
                const double resultShare = level == Level::English4 ? 0.92 : 0.9;
                QCOMPARE(form->resultButton->pos(),
                         QPoint(toPixels((twips.width() - result.width()) * resultShare),
                                toPixels((twips.height() - result.height()) * 0.8)));
            }
            if (form->targetButton && !isWordLevel(level)) {
                const QPoint offCentre = form->targetButton->geometry().center() - area.center();
                QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(describe(form->targetButton)));
            }
            verifyWhollyInside({form->resultButton, form->secondsValue, form->countValue,
                                form->secondsCaption, form->countCaption, form->progressBar},
                               area);
            if (QTest::currentTestFailed()) {
                return;
            }

            // The run goes on: the same target, the same half-typed entry, the same figures, the focus.
            QCOMPARE(shownTarget(form), targets[1]);
            QCOMPARE(QApplication::focusWidget(), focus);
            QCOMPARE(form->typingBox->text(), isWordLevel(level) ? half : QString());
            const LevelStats& now = trainer.record[level];
            QCOMPARE(now.count, before.count);
            QCOMPARE(now.errors, before.errors);
            QCOMPARE(now.seconds, before.seconds);
            trainer.keys.type(isWordLevel(level) ? targets[1].mid(2) : targets[1]);
            QCOMPARE(now.count, Int16(2));
            QCOMPARE(shownTarget(form), targets[2]);
            ExerciseDriver::tick(form, 3);
            QCOMPARE(now.seconds, Int16(5));

            // "Результат" takes a click where it is drawn, and the results screen adds the run up.
            clickWhereShown(form->resultButton);
            ResultsScreen* results = driver.results();
            QVERIFY(results);
            QCOMPARE(trainer.active(), results);
            QCOMPARE(results->geometry(), area);
            const QString line = results->resultLabel(level)->caption();
            const QString counted = isWordLevel(level)
                                        ? QStringLiteral("слов%1 2, время%1 5 сек")
                                        : QStringLiteral("знаков 2, к-во ошибок %1, время 5 сек");
            QVERIFY2(line.contains(isWordLevel(level) ? counted.arg(level == Level::English4 ? ":" : "")
                                                      : counted.arg(now.errors)),
                     qPrintable(line));
            QCOMPARE(now.errors, Int16(isWordLevel(level) ? 0 : 1));
            arranged = placesOf(form, {form->secondsValue, form->countValue, form->errorsValue});
        }
        // The screen stands as one opened on that display from the start would.
        Trainer fresh;
        ExerciseForm* opened = ExerciseDriver(fresh).open(level, QStringLiteral("5"));
        QCOMPARE(arranged, placesOf(opened, {opened->secondsValue, opened->countValue, opened->errorsValue}));
    }

    void theTitleScreenFollowsMidEntry_data() {
        QTest::addColumn<QSize>("display");
        QTest::newRow("800×600") << QSize(800, 600);
        QTest::newRow("1024×600") << QSize(1024, 600);
        QTest::newRow("1024×768") << QSize(1024, 768);
    }
    // Halfway through the surname the display shrinks, and later comes back: the title screen takes its
    // small-display arrangement and leaves it again, the surname goes on being typed into the same box,
    // and nothing of the activation (the start-up sound) is played again.
    void theTitleScreenFollowsMidEntry() {
        QFETCH(QSize, display);
        const QRect area(QPoint(0, 0), display);
        Trainer trainer;
        TitleScreen* title = trainer.screen<TitleScreen>(ScreenId::Title);
        const QList<QRect> designed = placesOf(title, {title->promptLabel});
        title->surnameBox->setFocus(Qt::OtherFocusReason);
        trainer.keys.type(QStringLiteral("Ива"));
        trainer.fake.sounds.played.clear();

        QVERIFY(resizeOffscreenDisplay(display));
        QCOMPARE(trainer.screens.geometry(), area);
        QCOMPARE(title->geometry(), area);
        const QList<QWidget*> controls = titleControls(title);
        verifyWhollyInside(controls, area);
        verifyClear(controls);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(QApplication::focusWidget(), title->surnameBox);
        trainer.keys.type(QStringLiteral("нов"));
        QCOMPARE(title->surnameBox->text(), QStringLiteral("Иванов"));
        QCOMPARE(trainer.record.surname, QStringLiteral("Иванов"));
        QCOMPARE(trainer.fake.sounds.played, QStringList());
        const QList<QRect> shrunk = placesOf(title, {title->promptLabel});

        QVERIFY(resizeOffscreenDisplay(kLarge));
        QCOMPARE(placesOf(title, {title->promptLabel}), designed);
        QCOMPARE(title->surnameBox->text(), QStringLiteral("Иванов"));

        QVERIFY(resizeOffscreenDisplay(display));
        Trainer fresh;
        const TitleScreen* opened = fresh.screen<TitleScreen>(ScreenId::Title);
        QCOMPARE(shrunk, placesOf(opened, {opened->promptLabel}));
    }

    // The results screen is arranged once, when it is first shown; shown again after the display changed,
    // it stands on the new display.
    void screensOutOfSightFollowToo() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        TitleScreen* title = driver.title();
        title->resultsButton->click();
        QVERIFY(driver.results());
        driver.backToTitle();
        const QSize display(800, 600);
        QVERIFY(resizeOffscreenDisplay(display));
        clickWhereShown(title->resultsButton);
        ResultsScreen* results = driver.results();
        QCOMPARE(trainer.active(), results);
        QCOMPARE(results->geometry(), QRect(QPoint(0, 0), display));
        QCOMPARE(results->exitButton->pos(), QPoint(toPixels(12000 * 0.8), toPixels(9000 * 0.9)));
        verifyWhollyInside({results->exitButton, results->backToStartButton}, QRect(QPoint(0, 0), display));
    }
};

int main(int argc, char* argv[]) {
    DisplayChangeTest test;
    return execOnDisplay(test, argc, argv, kLarge);
}

#include "test_display_change.moc"
