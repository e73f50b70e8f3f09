#include <QTemporaryDir>
#include <QTest>

#include "display.h"
#include "engine/placement.h"
#include "exercise_driver.h"

using namespace vexar;
using namespace vexar::test;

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
    void initTestCase();
    void symbolScreens_data();
    void symbolScreens();
    void wordScreensPutTheBarBelowTheTypingBox_data();
    void wordScreensPutTheBarBelowTheTypingBox();
    void titleAndResultsScreens();
};

void PlacementTest::initTestCase() {
    const QSizeF display = Trainer().screens.displayTwips();
    QCOMPARE(display, QSizeF(15360, 11520));
}

void PlacementTest::symbolScreens_data() {
    QTest::addColumn<Level>("level");
    QTest::addColumn<double>("startTop");
    QTest::addColumn<double>("barWidth");  // 0: up to the Results button
    QTest::newRow("Рус2") << Level::Рус2 << 1654.2 << 8300.0;
    QTest::newRow("Анг2") << Level::Анг2 << (11520 - 492) * 0.22 << 0.0;
    QTest::newRow("Рус3") << Level::Рус3 << (11520 - 492) * 0.35 << 0.0;
    QTest::newRow("Анг3") << Level::Анг3 << (11520 - 492) * 0.22 << 0.0;
}

void PlacementTest::symbolScreens() {
    QFETCH(Level, level);
    QFETCH(double, startTop);
    QFETCH(double, barWidth);
    Trainer trainer;
    ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
    QCOMPARE(form->geometry(), QRect(0, 0, 1024, 768));
    const QSizeF target = twipsSize(form->Command2);
    QCOMPARE(form->Command2->geometry(), pixelsOf((15360 - target.width()) / 2, (11520 - target.height()) / 2,
                                                  target.width(), target.height()));
    QCOMPARE(form->Command22->geometry(), pixelsOf(6774, startTop, 1812, 492));
    QCOMPARE(form->Command1->x(), toPixels(12409.2));
    QCOMPARE(form->Command26->x(), toPixels(-2000));
    QCOMPARE(form->Text1->x(), toPixels(-2000));
    // The bar goes last: at the left of the seconds caption, 400 twips above the seconds.
    QCOMPARE(form->ProgressBar1->x(), form->Label11->x());
    QCOMPARE(form->ProgressBar1->y(), toPixels(twipsTop(form->Label8) - 400));
    const int width = barWidth > 0 ? toPixels(barWidth) : form->Command1->x() - form->Label11->x();
    QVERIFY(qAbs(form->ProgressBar1->width() - width) <= 1);
    QCOMPARE(form->Label11->y(), toPixels((11520 - twipsSize(form->Label11).height()) * 0.8));
}

void PlacementTest::wordScreensPutTheBarBelowTheTypingBox_data() {
    QTest::addColumn<Level>("level");
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("resultLeft");
    QTest::newRow("Рус4") << Level::Рус4 << 1000.0 << 0.9;
    QTest::newRow("Рус5") << Level::Рус5 << 1000.0 << 0.9;
    QTest::newRow("Анг4") << Level::Анг4 << 300.0 << 0.92;
}

void PlacementTest::wordScreensPutTheBarBelowTheTypingBox() {
    QFETCH(Level, level);
    QFETCH(double, gap);
    QFETCH(double, resultLeft);
    Trainer trainer;
    ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
    QCOMPARE(form->Text1->y(), toPixels(11520 * 0.5));
    QCOMPARE(form->Text1->x(), toPixels((15360 - twipsSize(form->Text1).width()) * 0.5));
    QCOMPARE(form->ProgressBar1->y(), toPixels(toTwips(form->Text1->y() + form->Text1->height()) + gap));
    // Sizes are whole pixels, so a share of the free space may round to the next pixel.
    QVERIFY(qAbs(form->Command1->x() - toPixels((15360 - 1572) * resultLeft)) <= 1);
    QVERIFY(!form->Label10 && !form->Label13);
}

void PlacementTest::titleAndResultsScreens() {
    Trainer trainer;
    ExerciseDriver driver(trainer);
    Титул* title = driver.title();
    QCOMPARE(title->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(title->Image1->geometry(), pixelsOf((15360 - 9456) * 0.5, (11520 - 792) * 0.1, 9456, 792));
    QCOMPARE(title->Text1->geometry().topLeft(),
             pixelsOf((15360 - 4572) / 2.0, (11520 - 435) * 0.29, 0, 0).topLeft());
    QCOMPARE(title->Рез_тат->geometry().topLeft(),
             QPoint(toPixels((15360 - 1572) * 0.77), toPixels(11520 * 0.85)));
    // The level buttons and "О программе" keep their designed places.
    QCOMPARE(title->Русск[0]->geometry(), pixelsOf(3600, 8250, 612, 612));
    QCOMPARE(title->А[3]->geometry(), pixelsOf(11040, 8280, 612, 612));
    QCOMPARE(title->Справ->geometry(), pixelsOf(2760, 9600, 1815, 285));

    title->Рез_тат->click();
    Рез* results = driver.results();
    QCOMPARE(results->Выход->geometry().topLeft(), QPoint(toPixels(15360 * 0.8), toPixels(11520 * 0.9)));
    QCOMPARE(results->В_начало->geometry().topLeft(), QPoint(toPixels(3840), toPixels(11520 * 0.9)));
    QCOMPARE(results->resultLabel(Level::Анг4)->x(), toPixels(15360 * 0.23));
    QCOMPARE(results->Image2->x(), toPixels((15360 - 1908) * 0.1));
}

int main(int argc, char* argv[]) {
    PlacementTest test;
    return execOnDisplay(test, argc, argv, QSize(1024, 768));
}

#include "test_placement.moc"
