#include <QTest>

#include "display.h"
#include "engine/placement.h"
#include "exercise_driver.h"
#include "exercises/keyboard_picture.h"
#include "layout_checks.h"

using namespace vexar;
using namespace vexar::test;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

QList<QWidget*> keysOf(const ExerciseForm* form) {
    QList<QWidget*> keys;
    for (Button* key : form->findChildren<Button*>()) {
        if (key->focusPolicy() == Qt::ClickFocus) {  // the picture's keys take the focus only from the mouse
            keys << key;
        }
    }
    return keys;
}

// Everything of a level-1 screen but the keys, the Caps Lock warning shown as it is when Caps Lock is on.
QList<QWidget*> controlsOf(ExerciseForm* form) {
    form->capsLockWarning->show();
    return {form->startButton,   form->resultButton, form->capsLockWarning, form->secondsValue,
            form->countValue,    form->errorsValue,  form->secondsCaption,  form->countCaption,
            form->errorsCaption, form->progressBar};
}

void clickWhereShown(QWidget* control) {
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
    Trainer::settle();
}

}  // namespace

// The level-1 screens on displays of every size schools have, the small ones of netbooks and old
// projectors included: the keyboard whole, and every control and figure on the display, clear of the
// keys and of each other, and taking its clicks. From 1024 × 768 up the designed places stay.
class KeyboardSmallDisplayTest : public QObject {
    Q_OBJECT

  private slots:
    void everythingOnTheDisplayAndClear_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QSize>("display");
        for (Level level : {Level::Russian1, Level::English1}) {
            const char* name = level == Level::Russian1 ? "Russian1" : "English1";
            for (QSize display : {QSize(800, 600), QSize(1024, 600), QSize(800, 480), QSize(1366, 600),
                                  QSize(1024, 768), QSize(1280, 1024)}) {
                QTest::addRow("%s %d×%d", name, display.width(), display.height()) << level << display;
            }
        }
    }
    void everythingOnTheDisplayAndClear() {
        QFETCH(Level, level);
        QFETCH(QSize, display);
        QVERIFY(resizeOffscreenDisplay(display));
        const QRect area(QPoint(0, 0), display);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(level, QStringLiteral("5"));
        QCOMPARE(form->geometry(), area);
        const QList<QWidget*> keys = keysOf(form);
        QCOMPARE(keys.size(), keyboard::kKeyCount);
        verifyWhollyInside(keys, area);
        const QList<QWidget*> controls = controlsOf(form);
        // The designed places let a figure's box touch its caption's by a pixel on the English screen; the
        // buttons and the bar stand clear of everything there too.
        const bool small = display.width() < 1024 || display.height() < 768;
        const QList<QWidget*> clear =
            small ? controls : QList<QWidget*>{form->startButton, form->resultButton, form->progressBar};
        const QList<QWidget*> others = small ? keys : keys + controls.mid(2, 7);
        verifyWhollyInside(controls, area);
        verifyClear(clear, others);
        if (QTest::currentTestFailed()) {
            return;
        }
        // The figures grow to the right of the left edges they were placed at, as a long run counts on.
        form->secondsValue->setCaption(QStringLiteral("3600"));
        form->countValue->setCaption(QStringLiteral("9999"));
        form->errorsValue->setCaption(QStringLiteral("999"));
        verifyWhollyInside(controls, area);
        verifyClear(clear, others);
        if (QTest::currentTestFailed()) {
            return;
        }
        // "Пуск" and "Результат" take a click where they are drawn.
        clickWhereShown(form->startButton);
        QVERIFY(form->startButton->isHidden());
        clickWhereShown(form->resultButton);
        QCOMPARE(trainer.active(), driver.results());
    }

    void designedPlacesFromTheDesignedSizeUp_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QSize>("display");
        QTest::addColumn<double>("barLeft");
        QTest::addColumn<double>("figuresShare");
        QTest::newRow("Russian1 1024×768") << Level::Russian1 << QSize(1024, 768) << 2430.0 << 0.76;
        QTest::newRow("English1 1024×768") << Level::English1 << QSize(1024, 768) << 2910.0 << 0.78;
        QTest::newRow("Russian1 1600×1200") << Level::Russian1 << QSize(1600, 1200) << 2430.0 << 0.76;
    }
    void designedPlacesFromTheDesignedSizeUp() {
        QFETCH(Level, level);
        QFETCH(QSize, display);
        QFETCH(double, barLeft);
        QFETCH(double, figuresShare);
        QVERIFY(resizeOffscreenDisplay(display));
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        const double width = toTwips(display.width());
        const double height = toTwips(display.height());
        QCOMPARE(form->resultButton->pos(),
                 QPoint(toPixels((width - 1572) * 0.9), toPixels((height - 612) * 0.8)));
        const QWidget* spaceBar = form->findChild<QWidget*>(QString::fromLatin1(keyboard::kSpaceBar));
        QCOMPARE(spaceBar->y(), toPixels(height * keyboard::kTopShare + 4 * keyboard::kRowPitch));
        QCOMPARE(form->progressBar->x(), toPixels(barLeft));
        QVERIFY(form->progressBar->y() > spaceBar->geometry().bottom());
        QCOMPARE(form->secondsValue->y(),
                 toPixels((height - twipsSize(form->secondsValue).height()) * figuresShare));
        QCOMPARE(form->secondsCaption->y(),
                 toPixels((height - twipsSize(form->secondsCaption).height()) * 0.8));
    }
};

int main(int argc, char* argv[]) {
    KeyboardSmallDisplayTest test;
    return execOnDisplay(test, argc, argv, QSize(1280, 1024));
}

#include "test_keyboard_small_display.moc"
