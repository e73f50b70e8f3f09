/*
 * Checks where the level-1 screens put the keyboard picture, the progress bar and the buttons, and
 * how the picture's keys look. The tests of whole screens open one through ExerciseDriver on a
 * Trainer, find its keys by object name and compare their geometry with twips passed through
 * toPixels(). The expected twips are sums: the keyboard's left edge plus a key's offset, its top
 * plus whole rows of 732. One test does without a trainer and places a KeyboardPicture on a bare
 * widget.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <set>

#include "display.h"
#include "engine/controls.h"
#include "engine/placement.h"
#include "exercise_driver.h"
#include "exercises/keyboard_picture.h"
#include "platform/files/assets.h"

using namespace vexar;
using namespace vexar::test;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

// Part of the names are Cyrillic, hence UTF-8. The search covers the whole tree below the form and
// gives null when no button has the name.
Button* key(const QWidget* form, const char* name) {
    return form->findChild<Button*>(QString::fromUtf8(name));
}

QList<QRect> geometries(const QWidget* form) {
    QList<QRect> places;
    for (const QWidget* child : form->findChildren<QWidget*>()) {
        places << child->geometry();
    }
    return places;
}

// Compares the text of the names, not their addresses. The pointer leads into the caller's table,
// so it does not depend on the name passed in; null means no entry matches.
const PictureKey* specOf(std::span<const PictureKey> keys, const char* name) {
    for (const PictureKey& entry : keys) {
        if (std::string_view(entry.name) == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Whether any pixel of the image has the colour.
bool shows(const QImage& image, QRgb colour) {
    // The match is exact, so a pixel blended at an antialiased edge does not count: the colour has
    // to fill at least one whole pixel.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// The colours a key's picture is filled with, in the order its file (assets/pictures/keys/) gives them.
QList<QRgb> fillsOf(const QString& picture) {
    QFile file(assetPath(QStringLiteral("pictures/keys/%1.svg").arg(picture)));
    // An unreadable file gives the same empty list as a picture without fills, so a caller checks
    // the size before taking first() or last().
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Finds only fills written as # and six hex digits in double quotes; a named or three-digit
    // colour is passed over.
    static const QRegularExpression fill(QStringLiteral("fill=\"(#[0-9a-fA-F]{6})\""));
    QList<QRgb> colours;
    for (const QRegularExpressionMatch& match : fill.globalMatch(QString::fromUtf8(file.readAll()))) {
        colours << QColor::fromString(match.captured(1)).rgb();
    }
    return colours;
}

}  // namespace

// The keyboard picture of the level-1 screens and the controls around it, on a display of 800 × 600
// pixels: 12000 × 9000 twips.
class KeyboardPictureTest : public QObject {
    Q_OBJECT

  private slots:
    void placedFromTheDisplaysSize_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<double>("barLeft");
        QTest::addColumn<double>("barTop");
        QTest::addColumn<double>("startTop");
        // The bar's designed left (2430, 2910) suits the keyboard on a display 15360 twips wide; on this
        // one it moves left with the keyboard, by (15360 − 12000) ÷ 2.
        QTest::newRow("Russian1") << Level::Russian1 << 750.0 << 6930.0 << (9000 - 492) * 0.15;
        // 2910 − 1680 = 1230, as 2430 − 1680 = 750 in the row above. The button's top is a share
        // of 9000 − 492 = 8508: 2297.16 twips here, 1276.2 above.
        QTest::newRow("English1") << Level::English1 << 1230.0 << 6880.0 << (9000 - 492) * 0.27;
    }
    // x0 = (12000 − 10368) ÷ 2 = 816, y0 = 9000 × 0.36 = 3240; the bottom row from 6168 to 6780 and the
    // progress bar below the space bar. "Результат" is no longer where the designed share puts it (under
    // the bar's end and the keys' corner) but below the bar.
    void placedFromTheDisplaysSize() {
        QFETCH(Level, level);
        QFETCH(double, barLeft);
        QFETCH(double, barTop);
        QFETCH(double, startTop);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        QCOMPARE(form->geometry(), QRect(0, 0, 800, 600));
        // This key has offset 0 in the top row, so it marks the corner of the whole keyboard. Its
        // name differs between the screens, its place does not.
        QCOMPARE(key(form, level == Level::Russian1 ? "ё" : "изгиб")->geometry(),
                 QRect(toPixels(816), toPixels(3240), toPixels(492), toPixels(612)));
        QCOMPARE(key(form, "Command13")->pos(), QPoint(toPixels(816 + 9396), toPixels(3240)));
        QCOMPARE(key(form, "Command20")->pos(), QPoint(toPixels(816), toPixels(3240 + 732)));
        QCOMPARE(key(form, "Command15")->pos(), QPoint(toPixels(816 + 9384), toPixels(3240 + 1464)));
        QCOMPARE(key(form, "Command17")->pos(), QPoint(toPixels(816 + 9744), toPixels(3240 + 2196)));
        const Button* spaceBar = key(form, "Command24");
        QCOMPARE(spaceBar->geometry(),
                 QRect(toPixels(816 + 2796), toPixels(6168), toPixels(4572), toPixels(612)));
        // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1. The row
        // starts at 3240 + 4 × 732 = 6168 twips and is 612 high, so it ends at 6780, which is
        // pixel 452.
        QCOMPARE(spaceBar->geometry().bottom() + 1, toPixels(6780));
        QCOMPARE(key(form, "Command19")->pos(), QPoint(toPixels(816 + 9750), toPixels(6168)));
        QCOMPARE(form->progressBar->geometry(),
                 QRect(toPixels(barLeft), toPixels(barTop), toPixels(8295), toPixels(285)));
        QCOMPARE(form->startButton->pos(), QPoint(toPixels((12000 - 1812) / 2.0), toPixels(startTop)));
        QCOMPARE(form->resultButton->size(), QSize(toPixels(1572), toPixels(612)));
        // Bounds, not exact places: the button shares no pixel row with the bar, and it may stand
        // to the right of the designed (12000 − 1572) × 0.9 = 9385.2 twips but not to the left.
        QVERIFY(form->resultButton->y() > form->progressBar->geometry().bottom());
        QVERIFY(form->resultButton->x() >= toPixels((12000 - 1572) * 0.9));
        QCOMPARE(form->keyReceiver->x(), toPixels(-2000));
    }

    void aSecondActivationPutsEverythingInTheSamePlace() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Russian1, QStringLiteral("5"));
        const QList<QRect> first = geometries(form);
        driver.backToTitle();
        // The same form comes back, still holding its first places. Placement must start from the
        // designed values: a shift applied to the current ones would move the bar another 1680
        // twips to the left.
        QCOMPARE(driver.open(Level::Russian1, QStringLiteral("5")), form);
        QCOMPARE(geometries(form), first);
    }

    void eachScreenHasItsOwnKeys_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QString>("command7");
        QTest::addColumn<int>("command7Row");
        QTest::addColumn<QString>("atTopRow5004");
        // Command7 is a different key on each screen: the ? of the top row here, at 3240 twips,
        // and the / of row 3 on the English one, at 3240 + 3 × 732 = 5436.
        QTest::newRow("Russian1") << Level::Russian1 << "?" << 0 << "Command7";
        QTest::newRow("English1") << Level::English1 << "/" << 3 << "амперсанд";
    }
    void eachScreenHasItsOwnKeys() {
        QFETCH(Level, level);
        QFETCH(QString, command7);
        QFETCH(int, command7Row);
        QFETCH(QString, atTopRow5004);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        const std::span<const PictureKey> table =
            level == Level::Russian1 ? keyboard::russianKeys() : keyboard::englishKeys();
        QCOMPARE(int(table.size()), 63);
        std::set<std::string_view> names;
        for (const PictureKey& entry : table) {
            names.insert(entry.name);
            const Button* button = key(form, entry.name);
            QVERIFY2(button, entry.name);
            QCOMPARE(button->backColor(), KeyboardPicture::kRestColor);
        }
        // As many different names as entries means no name is used twice; with a duplicate,
        // findChild() would reach only one of the two buttons.
        QCOMPARE(int(names.size()), 63);
        QCOMPARE(key(form, "Command7")->text(), command7);
        QCOMPARE(key(form, "Command7")->y(), toPixels(3240 + command7Row * 732));
        const Button* question = key(form, atTopRow5004.toUtf8().constData());
        QCOMPARE(question->text(), QStringLiteral("?"));
        QCOMPARE(question->pos(), QPoint(toPixels(816 + 5004), toPixels(3240)));
    }

    void splitKeysOverlap_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<double>("overlap");
        QTest::newRow("Russian1: comma over full stop") << Level::Russian1 << "запятая"
                                                        << "точка" << 28.0;
        QTest::newRow("English1: colon over semicolon") << Level::English1 << "две_тчк"
                                                        << "тчк_зпт" << 76.0;
    }
    void splitKeysOverlap() {
        QFETCH(Level, level);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(double, overlap);
        const std::span<const PictureKey> table =
            level == Level::Russian1 ? keyboard::russianKeys() : keyboard::englishKeys();
        const PictureKey* top = specOf(table, upper.toUtf8().constData());
        const PictureKey* bottom = specOf(table, lower.toUtf8().constData());
        QVERIFY(top && bottom);
        QCOMPARE(top->row, bottom->row);
        QCOMPARE(top->offset, bottom->offset);
        // Both keys share row and offset, so their down values count from the same line. The
        // result is the upper key's lower edge less the lower key's upper edge; below 0 it would
        // be a gap.
        QCOMPARE(top->down + top->height - bottom->down, overlap);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // 28 twips are less than two pixels, so the table alone does not prove an overlap on the
        // display: the rounded rectangles must share a pixel too.
        QVERIFY(key(form, top->name)->geometry().intersects(key(form, bottom->name)->geometry()));
        QCOMPARE(key(form, bottom->name)->y(), toPixels(3240 + bottom->row * 732 + bottom->down));
    }

    void aNarrowDisplayCutsTheKeyboardOnBothSidesAndScalesNothing() {
        QWidget screen;
        KeyboardPicture picture(keyboard::russianKeys(), &screen);
        const QList<QSize> sizes = [&] {
            QList<QSize> all;
            for (const Button* button : picture.keys()) {
                all << button->size();
            }
            return all;
        }();
        picture.place(QSizeF(9000, 6000));  // 600 × 400 pixels
        const Button* first = picture.keys().front();
        // (9000 − 10368) ÷ 2 = −684 twips, about 46 pixels off the left edge. The keyboard stays
        // centred, so it ends at −684 + 10368 = 9684, the same 684 past the right edge.
        QCOMPARE(first->x(), toPixels((9000 - 10368) / 2.0));
        QVERIFY(first->x() < 0);
        // right() is the last column inside the key and the display's last column is 599, so 600
        // or more means the key is cut.
        QVERIFY(picture.key(QStringLiteral("Command13"))->geometry().right() >= 600);
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            QCOMPARE(picture.keys()[i]->size(), sizes[i]);
        }
    }

    void englishFiguresAndCaptions() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* english = driver.open(Level::English1, QStringLiteral("5"));
        QCOMPARE(english->secondsValue->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(english->countValue->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(english->errorsValue->font().family(), QStringLiteral("Arial"));
        for (const Label* caption :
             {english->secondsCaption, english->countCaption, english->errorsCaption}) {
            QVERIFY(caption->isOpaque());
        }
        driver.backToTitle();
        ExerciseForm* russian = driver.open(Level::Russian1, QStringLiteral("5"));
        QCOMPARE(russian->secondsValue->font().family(), QStringLiteral("Arial"));
        QVERIFY(!russian->secondsCaption->isOpaque());
    }

    // The pictures are our own: Backspace's dark-blue arrow, the window keys' four panes, the menu's pointer.
    void pictureKeysShowTheirPictures() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian1, QStringLiteral("5"));
        const QList<QRgb> backspace = fillsOf(QStringLiteral("backspace"));
        const QList<QRgb> windows = fillsOf(QStringLiteral("windows"));
        const QList<QRgb> menu = fillsOf(QStringLiteral("menu"));
        // Comes before first() and last(), which must not be called on an empty list. Backspace
        // needs two fills, or its last one would also be its first, the face.
        QVERIFY(backspace.size() >= 2 && !windows.isEmpty() && !menu.isEmpty());
        const QRgb arrow = backspace.last();  // over the key's pale face
        const QRgb panes = windows.first();
        const QRgb pointer = menu.first();
        QCOMPARE(key(form, "Command13")->text(), QString());
        QVERIFY(shows(key(form, "Command13")->grab().toImage(), arrow));
        QVERIFY(shows(key(form, "Command2")->grab().toImage(), panes));
        QVERIFY(shows(key(form, "Command3")->grab().toImage(), panes));
        QVERIFY(shows(key(form, "Command25")->grab().toImage(), pointer));
        // The counter-check: the space bar lacks the arrow's colour, so the match on Backspace
        // does not come from something drawn on every key.
        QVERIFY(!shows(key(form, "Command24")->grab().toImage(), arrow));
    }
};

// Takes the place of QTEST_MAIN because the display needs a set size: the sums made from 12000 ×
// 9000 twips hold only at 800 × 600.
int main(int argc, char* argv[]) {
    KeyboardPictureTest test;
    return execOnDisplay(test, argc, argv, QSize(800, 600));
}

#include "test_keyboard_picture.moc"
