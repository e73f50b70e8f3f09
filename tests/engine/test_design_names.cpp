/*
 * Compares the controls of the built screens with the design-name table in both directions. An
 * overload of rolesOf for each screen class lists the controls under their member names, and
 * verifyAgainstTable matches that list with the table by role, then checks parents and object
 * names. The slots reach the screens through a Trainer and its ExerciseDriver, with an exercise
 * form opened for each level, and a last slot checks the table by itself for repeated names. A new
 * control must be entered both in the table and in the list here.
 */
#include <QProgressBar>
#include <QTest>

#include "about/about_screen.h"
#include "engine/design_names.h"
#include "exercise_driver.h"

using namespace vexar;
using namespace vexar::test;

// The level travels from row to slot as a test column, which needs a metatype.
Q_DECLARE_METATYPE(vexar::Level)

namespace {

// The levels as this code spells them, in the order of Level.
constexpr const char* kLevelNames[] = {"Russian1", "Russian2", "Russian3", "Russian4", "Russian5",
                                       "English1", "English2", "English3", "English4"};
// The level's value is the index, so the array needs an entry for each level in the same order:
// value 5 gives English1. A level added in the middle of Level has to be added at the same place
// here.
const char* levelName(Level level) {
    return kLevelNames[std::size_t(level)];
}

// Each control of a built screen under the name its class gives it; a control the screen does not
// have (a level without errors, say) is there as null.
using Roles = QHash<QString, QObject*>;

// The keys are compared with the table's roles as text, so a renamed member must be changed here
// and in the table alike.
Roles rolesOf(TitleScreen* s) {
    Roles roles{{"surnameBox", s->surnameBox},
                {"minutesBox", s->minutesBox},
                {"promptLabel", s->promptLabel},
                {"minutesCaption", s->minutesCaption},
                {"russianCaption", s->russianCaption},
                {"englishCaption", s->englishCaption},
                {"russianLevelsCaption", s->russianLevelsCaption},
                {"englishLevelsCaption", s->englishLevelsCaption},
                {"resultsButton", s->resultsButton},
                {"aboutLink", s->aboutLink},
                {"banner", s->banner},
                {"rightPicture", s->rightPicture},
                {"leftPicture", s->leftPicture}};
    // Buttons kept in a sequence get a role each, counted from 0: the first is
    // russianLevelButtons[0].
    for (std::size_t i = 0; i < s->russianLevelButtons.size(); ++i) {
        roles.insert(QStringLiteral("russianLevelButtons[%1]").arg(i), s->russianLevelButtons[i]);
    }
    for (std::size_t i = 0; i < s->englishLevelButtons.size(); ++i) {
        roles.insert(QStringLiteral("englishLevelButtons[%1]").arg(i), s->englishLevelButtons[i]);
    }
    return roles;
}

Roles rolesOf(ResultsScreen* s) {
    Roles roles{{"greetingLabel", s->greetingLabel},
                {"heading", s->heading},
                {"gradeText", s->gradeText},
                {"goodGradePicture", s->goodGradePicture},
                {"poorGradePicture", s->poorGradePicture},
                {"printQuestion", s->printQuestion},
                {"yesButton", s->yesButton},
                {"noButton", s->noButton},
                {"backToStartButton", s->backToStartButton},
                {"exitButton", s->exitButton},
                {"notesLabel", s->notesLabel}};
    // The key is written like the call that returns the label, with the number of the level: the
    // level of value 5 is found under resultLabel(5).
    for (Level level : kAllLevels) {
        roles.insert(QStringLiteral("resultLabel(%1)").arg(int(level)), s->resultLabel(level));
    }
    return roles;
}

Roles rolesOf(AboutScreen* s) {
    return {{"textLabel", s->textLabel}, {"menuButton", s->menuButton}};
}

// One list serves the forms of all levels. It holds timers as well as widgets, which is why the
// values of Roles are plain QObject pointers.
Roles rolesOf(ExerciseForm* s) {
    return {{"startButton", s->startButton},
            {"resultButton", s->resultButton},
            {"targetButton", s->targetButton},
            {"keyReceiver", s->keyReceiver},
            {"typingBox", s->typingBox},
            {"spareBox", s->spareBox},
            {"capsLockWarning", s->capsLockWarning},
            {"secondsValue", s->secondsValue},
            {"countValue", s->countValue},
            {"errorsValue", s->errorsValue},
            {"secondsCaption", s->secondsCaption},
            {"countCaption", s->countCaption},
            {"errorsCaption", s->errorsCaption},
            {"progressBar", s->progressBar},
            {"recoveryTimer", s->recoveryTimer},
            {"tickTimer", s->tickTimer}};
}

// Every role of the table is a control of the screen carrying the design's name, and the screen has
// no control the table leaves out.
void verifyAgainstTable(QWidget* screen, const Roles& roles, const design::FormNames& form) {
    QSet<QString> tableRoles;
    for (const design::ControlName& entry : form.controls) {
        // The role is given as data and length, so its end is not taken from a terminating null.
        // The control's name is passed on as an ordinary C string.
        const QString role = QString::fromUtf8(entry.role.data(), qsizetype(entry.role.size()));
        tableRoles.insert(role);
        // This comes before value(), which returns null both for an unknown role and for a control
        // the screen does not have. Only the first is an error; the second skips the checks below.
        QVERIFY2(roles.contains(role), qPrintable(role + " is in the table but not on the screen"));
        if (QObject* control = roles.value(role)) {
            // The control must be a direct child of the screen; one nested inside another widget
            // fails too.
            QVERIFY2(control->parent() == screen, qPrintable(role + " belongs to another screen"));
            QCOMPARE(control->objectName(), QString::fromUtf8(entry.control));
        }
    }
    // The opposite direction: a role listed by rolesOf but left out of the table is found only
    // here.
    for (const QString& role : roles.keys()) {
        QVERIFY2(tableRoles.contains(role), qPrintable(role + " is on the screen but not in the table"));
    }
    // A control made without its design's name shows as a child with an empty object name.
    for (QObject* child : screen->children()) {
        // Only widgets and timers count as controls. Other children, such as a layout, may stay
        // without a name.
        if (child->isWidgetType() || qobject_cast<Timer*>(child)) {
            QVERIFY2(!child->objectName().isEmpty(), child->metaObject()->className());
        }
    }
}

}  // namespace

// Whoever reads the screens' designs beside this code finds each control through the design-name table;
// the controls carry those names, so the table cannot drift from the screens it describes.
class DesignNamesTest : public QObject {
    Q_OBJECT

  private slots:
    void titleResultsAndAboutScreensMatchTheTable() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        // A failed check returns from the helper and not from this slot, so the screens that
        // follow are still verified.
        verifyAgainstTable(driver.title(), rolesOf(driver.title()), design::kTitleScreen);
        // The screen is shown before its controls are asked for, and the same goes for the about
        // screen below.
        trainer.screens.show(ScreenId::Results);
        verifyAgainstTable(driver.results(), rolesOf(driver.results()), design::kResultsScreen);
        trainer.screens.show(ScreenId::About);
        auto* about = trainer.screen<AboutScreen>(ScreenId::About);
        QVERIFY(about);
        verifyAgainstTable(about, rolesOf(about), design::kAboutScreen);
    }

    void everyExerciseScreenMatchesTheTable_data() {
        QTest::addColumn<Level>("level");
        for (Level level : kAllLevels) {
            QTest::newRow(levelName(level)) << level;
        }
    }
    void everyExerciseScreenMatchesTheTable() {
        QFETCH(Level, level);
        // Each row has a trainer of its own, so nothing done on one level's form carries over to
        // the next.
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(level);
        QVERIFY(form);
        verifyAgainstTable(form, rolesOf(form), design::kExerciseForm);
    }

    void everyScreenClassIsInTheTableOnce() {
        QSet<QString> screens;
        for (const design::FormNames* form : design::allForms()) {
            const QString name = QString::fromUtf8(form->screen.data(), qsizetype(form->screen.size()));
            QVERIFY2(!screens.contains(name), qPrintable(name));
            screens.insert(name);
            // Names must be unique within one form only, so the set starts empty for each; two
            // screens may use the same control name.
            QSet<QString> controls;
            for (const design::ControlName& entry : form->controls) {
                QVERIFY2(!controls.contains(QString::fromUtf8(entry.control)), entry.control);
                controls.insert(QString::fromUtf8(entry.control));
            }
        }
        // Comparing whole sets catches a screen class missing from the table as well as one too
        // many. A new screen class has to be added to this list.
        QCOMPARE(screens, QSet<QString>({"TitleScreen", "ResultsScreen", "AboutScreen", "ExerciseForm"}));
    }
};

// The screens are widgets and need a full QApplication, not just a core one.
QTEST_MAIN(DesignNamesTest)
#include "test_design_names.moc"
