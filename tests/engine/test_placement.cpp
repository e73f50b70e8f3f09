/*
 * Opens the exercise, title and results screens and compares their widgets' pixel geometry with
 * positions worked out again here in twips, 15 to a pixel. Many positions are a share of the free
 * space, the display's extent less the control's own, so 0.5 centres a control; others are a share
 * of the whole extent. Slots ending in _data feed the test of the same name row by row, and main
 * sets up the display before they run.
 */
#include <QTemporaryDir>
#include <QTest>

#include "display.h"
#include "engine/placement.h"
#include "exercise_driver.h"

using namespace vexar;
using namespace vexar::test;

// Lets QTest keep a Level in a data column and QFETCH read it back; the macro has to stand outside
// any namespace, hence the qualified name.
Q_DECLARE_METATYPE(vexar::Level)

namespace {

// Where a widget is, in twips, rounded to the pixel it lands on.
QRect pixelsOf(double left, double top, double width, double height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

}  // namespace

// Every screen fills the display and places its controls in proportion to it. The display here is
// 1024 × 768 pixels: 15360 × 11520 twips.
class PlacementTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest runs this slot first and skips the tests if it fails, so a display of another size
    // gives one failure here instead of many wrong positions.
    void initTestCase() {
        const QSizeF display = Trainer().screens.displayTwips();
        QCOMPARE(display, QSizeF(15360, 11520));
    }

    void symbolScreens_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<double>("startTop");
        QTest::addColumn<double>("barWidth");  // 0: up to the Results button
        // 1654.2 is 0.15 of the free height, (11520 - 492) × 0.15, the same rule as the factors in
        // the other rows.
        QTest::newRow("Russian2") << Level::Russian2 << 1654.2 << 8300.0;
        QTest::newRow("English2") << Level::English2 << (11520 - 492) * 0.22 << 0.0;
        QTest::newRow("Russian3") << Level::Russian3 << (11520 - 492) * 0.35 << 0.0;
        QTest::newRow("English3") << Level::English3 << (11520 - 492) * 0.22 << 0.0;
    }
    void symbolScreens() {
        QFETCH(Level, level);
        QFETCH(double, startTop);
        QFETCH(double, barWidth);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        QCOMPARE(form->geometry(), QRect(0, 0, 1024, 768));
        const QSizeF target = twipsSize(form->targetButton);
        QCOMPARE(form->targetButton->geometry(),
                 pixelsOf((15360 - target.width()) / 2, (11520 - target.height()) / 2, target.width(),
                          target.height()));
        // 6774 centres the button: (15360 - 1812) / 2.
        QCOMPARE(form->startButton->geometry(), pixelsOf(6774, startTop, 1812, 492));
        // 12409.2 is 0.9 of the free width beside a button 1572 twips wide: (15360 - 1572) × 0.9.
        QCOMPARE(form->resultButton->x(), toPixels(12409.2));
        // -2000 twips is some 133 pixels left of the display's edge; the word screens centre the
        // typing box instead.
        QCOMPARE(form->keyReceiver->x(), toPixels(-2000));
        QCOMPARE(form->typingBox->x(), toPixels(-2000));
        // The bar goes last: at the left of the seconds caption, 400 twips above the seconds.
        QCOMPARE(form->progressBar->x(), form->secondsCaption->x());
        QCOMPARE(form->progressBar->y(), toPixels(twipsTop(form->secondsValue) - 400));
        const int width =
            barWidth > 0 ? toPixels(barWidth) : form->resultButton->x() - form->secondsCaption->x();
        QVERIFY(qAbs(form->progressBar->width() - width) <= 1);
        QCOMPARE(form->secondsCaption->y(),
                 toPixels((11520 - twipsSize(form->secondsCaption).height()) * 0.8));
    }

    void wordScreensPutTheBarBelowTheTypingBox_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("resultLeft");
        QTest::newRow("Russian4") << Level::Russian4 << 1000.0 << 0.9;
        QTest::newRow("Russian5") << Level::Russian5 << 1000.0 << 0.9;
        QTest::newRow("English4") << Level::English4 << 300.0 << 0.92;
    }
    void wordScreensPutTheBarBelowTheTypingBox() {
        QFETCH(Level, level);
        QFETCH(double, gap);
        QFETCH(double, resultLeft);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        QCOMPARE(form->typingBox->y(), toPixels(11520 * 0.5));
        QCOMPARE(form->typingBox->x(), toPixels((15360 - twipsSize(form->typingBox).width()) * 0.5));
        // The gap counts from the box's bottom edge in whole pixels, turned back into twips;
        // starting from unrounded twips could end a pixel away.
        QCOMPARE(form->progressBar->y(),
                 toPixels(toTwips(form->typingBox->y() + form->typingBox->height()) + gap));
        // Sizes are whole pixels, so a share of the free space may round to the next pixel.
        QVERIFY(qAbs(form->resultButton->x() - toPixels((15360 - 1572) * resultLeft)) <= 1);
        // Both pointers are null on the word screens, so code shared between the levels has to
        // check them before use.
        QVERIFY(!form->errorsValue && !form->errorsCaption);
    }

    void titleAndResultsScreens() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        TitleScreen* title = driver.title();
        QCOMPARE(title->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(title->banner->geometry(), pixelsOf((15360 - 9456) * 0.5, (11520 - 792) * 0.1, 9456, 792));
        QCOMPARE(title->surnameBox->geometry().topLeft(),
                 pixelsOf((15360 - 4572) / 2.0, (11520 - 435) * 0.29, 0, 0).topLeft());
        // The left edge is a share of the free width, but the top is a share of the whole height:
        // 11520 × 0.85 = 9792 twips, or 652.8 pixels.
        QCOMPARE(title->resultsButton->geometry().topLeft(),
                 QPoint(toPixels((15360 - 1572) * 0.77), toPixels(11520 * 0.85)));
        // The level buttons and "О программе" keep their designed places.
        QCOMPARE(title->russianLevelButtons[0]->geometry(), pixelsOf(3600, 8250, 612, 612));
        QCOMPARE(title->englishLevelButtons[3]->geometry(), pixelsOf(11040, 8280, 612, 612));
        QCOMPARE(title->aboutLink->geometry(), pixelsOf(2760, 9600, 1815, 285));

        title->resultsButton->click();
        ResultsScreen* results = driver.results();
        QCOMPARE(results->exitButton->geometry().topLeft(),
                 QPoint(toPixels(15360 * 0.8), toPixels(11520 * 0.9)));
        QCOMPARE(results->backToStartButton->geometry().topLeft(),
                 QPoint(toPixels(3840), toPixels(11520 * 0.9)));
        QCOMPARE(results->resultLabel(Level::English4)->x(), toPixels(15360 * 0.23));
        QCOMPARE(results->poorGradePicture->x(), toPixels((15360 - 1908) * 0.1));
    }
};

// Stands in for QTEST_MAIN so that the display size can be passed in; the literal numbers above
// hold for this size alone.
int main(int argc, char* argv[]) {
    PlacementTest test;
    return execOnDisplay(test, argc, argv, QSize(1024, 768));
}

#include "test_placement.moc"
