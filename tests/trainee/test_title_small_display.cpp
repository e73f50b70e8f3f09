/*
 * Checks the layout and navigation of the title screen on an offscreen Qt display of a chosen
 * size. Started without VEXAR_TEST_DISPLAY, the program acts as a launcher: it runs its own
 * executable through the shell once per size, with that variable set. Each child describes the
 * display in a JSON file, points Qt's offscreen platform at it and only then creates the
 * application and runs the tests. The tests share one geometry check, applied to the fresh screen,
 * to the screen showing its layout warning and to the screen after a return from another one.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <optional>

#include "about/about_screen.h"
#include "engine/placement.h"
#include "exercise_driver.h"

using namespace vexar;
using namespace vexar::test;

// The title screen on the displays of school netbooks and old projectors, smaller than the 1024 × 768
// it was designed for: every control on the display, readable, and clear of every other.
class TitleSmallDisplayTest : public QObject {
    Q_OBJECT

    std::optional<Trainer> trainer_;
    // Fetched again by init() for each test, because emplace() destroys the previous Trainer
    // first.
    TitleScreen* title_ = nullptr;

    QList<QWidget*> controls() const {
        QList<QWidget*> all{title_->banner,
                            title_->rightPicture,
                            title_->leftPicture,
                            title_->promptLabel,
                            title_->minutesCaption,
                            title_->surnameBox,
                            title_->minutesBox,
                            title_->russianCaption,
                            title_->englishCaption,
                            title_->russianLevelsCaption,
                            title_->englishLevelsCaption,
                            title_->resultsButton,
                            title_->aboutLink};
        for (Level level : kAllLevels) {
            all << title_->levelButton(level);
        }
        return all;
    }

    // geometry() is relative to a widget's parent, so comparing it with the display assumes
    // parents whose origin is the display's origin. A failed QVERIFY2 leaves only this helper: the
    // test is marked failed, but its caller carries on.
    void verifyEveryControlOnTheDisplayAndClear() {
        const QRect display = trainer_->screens.rect();
        const QList<QWidget*> all = controls();
        for (QWidget* control : all) {
            const QRect frame = control->geometry();
            QVERIFY2(control->isVisible(), qPrintable(describe(control)));
            QVERIFY2(display.contains(frame),
                     qPrintable(describe(control) + QStringLiteral(" is off the display")));
            // A label draws past its frame without changing its geometry, so the text is measured
            // in the label's own font. An empty text measures 0 and passes.
            if (const auto* label = qobject_cast<QLabel*>(control)) {
                const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
                QVERIFY2(textWidth <= frame.width(),
                         qPrintable(describe(control) + QStringLiteral(" is cut")));
            }
        }
        // Starting j at i + 1 takes each pair once and never compares a control with itself.
        // Frames that merely touch pass: one covering x 0 to 99 does not intersect one starting at
        // 100.
        for (qsizetype i = 0; i < all.size(); ++i) {
            for (qsizetype j = i + 1; j < all.size(); ++j) {
                QVERIFY2(!all[i]->geometry().intersects(all[j]->geometry()),
                         qPrintable(describe(all[i]) + QStringLiteral(" overlaps ") + describe(all[j])));
            }
        }
    }

    static QString describe(const QWidget* control) {
        const auto* label = qobject_cast<const QLabel*>(control);
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        const QString text = label ? label->text() : button ? button->text() : QString();
        const QRect frame = control->geometry();
        // Each chained arg() fills the lowest-numbered marker left, so the numbers must follow in
        // the order x, y, width, height.
        return QStringLiteral("%1 '%2' at %3,%4 %5×%6")
            .arg(control->metaObject()->className(), text)
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    }

  private slots:
    // Each test starts a trainer of its own on the small display.
    void init() { title_ = trainer_.emplace().screen<TitleScreen>(ScreenId::Title); }

    void everyControlIsOnTheDisplayAndClearOfTheOthers() {
        // One smaller side is enough: 1024 × 600 passes by its height alone.
        QVERIFY(trainer_->screens.width() < 1024 || trainer_->screens.height() < 768);
        verifyEveryControlOnTheDisplayAndClear();
    }

    void theWarningAndTheReturnKeepItSo() {
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        trainer_->keys.type(QStringLiteral("Иванов"));
        KeyboardLayouts& layouts = trainer_->fake.layouts;
        // The layout changes only after the Cyrillic surname is typed, so the Latin letter is what
        // brings up the warning, whose text must fit the prompt label too.
        layouts.activate(KeyboardLayouts::kEnglish);
        trainer_->keys.type(QStringLiteral("q"));
        QCOMPARE(title_->promptLabel->caption(), QString::fromUtf8(TitleScreen::kSwitchLayout));
        verifyEveryControlOnTheDisplayAndClear();

        QTest::mouseClick(title_->aboutLink, Qt::LeftButton);
        QCOMPARE(trainer_->active(), trainer_->screen<Form>(ScreenId::About));
        trainer_->screens.show(ScreenId::Title);
        verifyEveryControlOnTheDisplayAndClear();
    }

    void everyButtonStillLeadsWhereItShould() {
        QTest::mouseClick(title_->aboutLink, Qt::LeftButton);
        QCOMPARE(trainer_->active(), trainer_->screen<Form>(ScreenId::About));
        trainer_->screens.show(ScreenId::Title);

        QTest::mouseClick(title_->resultsButton, Qt::LeftButton);
        QCOMPARE(trainer_->active(), trainer_->screen<Form>(ScreenId::Results));
        trainer_->screens.show(ScreenId::Title);

        // Both boxes are filled once, ahead of the loop, so every level button is clicked after
        // the same entries.
        title_->minutesBox->setFocus(Qt::OtherFocusReason);
        trainer_->keys.type(QStringLiteral("1"));
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        trainer_->keys.type(QStringLiteral("Иванов"));
        for (Level level : kAllLevels) {
            QTest::mouseClick(title_->levelButton(level), Qt::LeftButton);
            QCOMPARE(trainer_->active(), trainer_->screen<Form>(screenOf(level)));
            trainer_->screens.show(ScreenId::Title);
        }
    }
};

namespace {

int runOnDisplay(int argc, char* argv[], const char* size) {
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("display.json"));
    QFile file(config);
    // "800x600" splits into "800" and "600", which go into the JSON as they stand; only the number
    // of parts is checked.
    const QStringList sides = QString::fromLatin1(size).split(u'x');
    if (sides.size() != 2 || !file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write(QStringLiteral(R"({"screens":[{"name":"display","x":0,"y":0,"width":%1,"height":%2,)"
                              R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                   .arg(sides[0], sides[1])
                   .toUtf8());
    // Closing flushes the text to disk before QApplication loads the platform plugin that reads
    // it.
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TitleSmallDisplayTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace

// The display's size is fixed before the application starts, so the test runs itself once per size:
// 800 × 600 and the 1024 × 600 of school netbooks.
int main(int argc, char* argv[]) {
    // The variable marks a child run, which keeps a child from launching children of its own.
    if (const char* size = std::getenv("VEXAR_TEST_DISPLAY")) {
        return runOnDisplay(argc, argv, size);
    }
    int failed = 0;
    for (const char* size : {"800x600", "1024x600"}) {
        // Gives a POSIX shell line such as VEXAR_TEST_DISPLAY=800x600 '/path/test' 'argument'; the
        // quotes keep a path or argument with spaces in one piece.
        QString command = QStringLiteral("VEXAR_TEST_DISPLAY=%1 '%2'")
                              .arg(QLatin1String(size), QString::fromLocal8Bit(argv[0]));
        for (int i = 1; i < argc; ++i) {
            command += QStringLiteral(" '%1'").arg(QString::fromLocal8Bit(argv[i]));
        }
        std::printf("--- display %s\n", size);
        // The child writes to the same output through its own buffer, so the heading must leave
        // this one first.
        std::fflush(stdout);
        // Counts displays, not failed tests: any nonzero status adds 1, so the exit code is at
        // most 2.
        failed += std::system(command.toLocal8Bit().constData()) != 0;
    }
    return failed;
}

#include "test_title_small_display.moc"
