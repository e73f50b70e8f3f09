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
    form->Label1->show();
    return {form->Command22, form->Command1, form->Label1,  form->Label8,  form->Label9,
            form->Label10,   form->Label11,  form->Label12, form->Label13, form->ProgressBar1};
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
    void everythingOnTheDisplayAndClear_data();
    void everythingOnTheDisplayAndClear();
    void designedPlacesFromTheDesignedSizeUp_data();
    void designedPlacesFromTheDesignedSizeUp();
};

void KeyboardSmallDisplayTest::everythingOnTheDisplayAndClear_data() {
    QTest::addColumn<Level>("level");
    QTest::addColumn<QSize>("display");
    for (Level level : {Level::Рус1, Level::Анг1}) {
        const char* name = level == Level::Рус1 ? "Рус1" : "Анг1";
        for (QSize display : {QSize(800, 600), QSize(1024, 600), QSize(800, 480), QSize(1366, 600),
                              QSize(1024, 768), QSize(1280, 1024)}) {
            QTest::addRow("%s %d×%d", name, display.width(), display.height()) << level << display;
        }
    }
}

void KeyboardSmallDisplayTest::everythingOnTheDisplayAndClear() {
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
        small ? controls : QList<QWidget*>{form->Command22, form->Command1, form->ProgressBar1};
    const QList<QWidget*> others = small ? keys : keys + controls.mid(2, 7);
    verifyWhollyInside(controls, area);
    verifyClear(clear, others);
    if (QTest::currentTestFailed()) {
        return;
    }
    // The figures grow to the right of the left edges they were placed at, as a long run counts on.
    form->Label8->setCaption(QStringLiteral("3600"));
    form->Label9->setCaption(QStringLiteral("9999"));
    form->Label10->setCaption(QStringLiteral("999"));
    verifyWhollyInside(controls, area);
    verifyClear(clear, others);
    if (QTest::currentTestFailed()) {
        return;
    }
    // "Пуск" and "Результат" take a click where they are drawn.
    clickWhereShown(form->Command22);
    QVERIFY(form->Command22->isHidden());
    clickWhereShown(form->Command1);
    QCOMPARE(trainer.active(), driver.results());
}

void KeyboardSmallDisplayTest::designedPlacesFromTheDesignedSizeUp_data() {
    QTest::addColumn<Level>("level");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<double>("barLeft");
    QTest::addColumn<double>("figuresShare");
    QTest::newRow("Рус1 1024×768") << Level::Рус1 << QSize(1024, 768) << 2430.0 << 0.76;
    QTest::newRow("Анг1 1024×768") << Level::Анг1 << QSize(1024, 768) << 2910.0 << 0.78;
    QTest::newRow("Рус1 1600×1200") << Level::Рус1 << QSize(1600, 1200) << 2430.0 << 0.76;
}

void KeyboardSmallDisplayTest::designedPlacesFromTheDesignedSizeUp() {
    QFETCH(Level, level);
    QFETCH(QSize, display);
    QFETCH(double, barLeft);
    QFETCH(double, figuresShare);
    QVERIFY(resizeOffscreenDisplay(display));
    Trainer trainer;
    ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
    const double width = toTwips(display.width());
    const double height = toTwips(display.height());
    QCOMPARE(form->Command1->pos(), QPoint(toPixels((width - 1572) * 0.9), toPixels((height - 612) * 0.8)));
    const QWidget* spaceBar = form->findChild<QWidget*>(QString::fromLatin1(keyboard::kSpaceBar));
    QCOMPARE(spaceBar->y(), toPixels(height * keyboard::kTopShare + 4 * keyboard::kRowPitch));
    QCOMPARE(form->ProgressBar1->x(), toPixels(barLeft));
    QVERIFY(form->ProgressBar1->y() > spaceBar->geometry().bottom());
    QCOMPARE(form->Label8->y(), toPixels((height - twipsSize(form->Label8).height()) * figuresShare));
    QCOMPARE(form->Label11->y(), toPixels((height - twipsSize(form->Label11).height()) * 0.8));
}

int main(int argc, char* argv[]) {
    KeyboardSmallDisplayTest test;
    return execOnDisplay(test, argc, argv, QSize(1280, 1024));
}

#include "test_keyboard_small_display.moc"
