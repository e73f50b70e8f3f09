#include <QPainter>
#include <QTest>

#include "display.h"
#include "engine/controls.h"
#include "engine/svg_canvas.h"
#include "exercise_driver.h"
#include "platform/files/assets.h"

using namespace vexar;
using namespace vexar::test;

// The keyboard picture on a high-density display, two device pixels to the pixel: the keys' pictures
// are drawn at the display's own resolution rather than enlarged.
class KeyboardHiDpiTest : public QObject {
    Q_OBJECT

  private slots:
    void picturesAreDrawnAtTheDevicePixelRatio_data() {
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Backspace") << "Command13"
                                   << "pictures/keys/backspace.svg" << QSize(22, 18);
        QTest::newRow("menu key") << "Command25"
                                  << "pictures/keys/menu.svg" << QSize(19, 23);
    }
    void picturesAreDrawnAtTheDevicePixelRatio() {
        QFETCH(QString, keyName);
        QFETCH(QString, picture);
        QFETCH(QSize, size);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian1, QStringLiteral("5"));
        Button* key = form->findChild<Button*>(keyName);
        QVERIFY(key);
        QCOMPARE(key->devicePixelRatioF(), 2.0);
        const QImage shown = key->grab().toImage();
        QCOMPARE(shown.size(), key->size() * 2);
        // Where the picture sits on the key, in device pixels, and the picture rendered at that resolution.
        const QPoint at((key->width() - size.width()) / 2 * 2, (key->height() - size.height()) / 2 * 2);
        QImage sharp(renderSvg(assetPath(picture), size * 2));
        // The face shows through the picture's transparent parts.
        QImage expected(sharp.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(shown.pixelColor(2, 2));
        QPainter(&expected).drawImage(0, 0, sharp);
        const QImage drawn =
            shown.copy(QRect(at, size * 2)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(drawn.devicePixelRatio());
        QCOMPARE(drawn, expected);
    }
};

int main(int argc, char* argv[]) {
    KeyboardHiDpiTest test;
    return execOnDisplay(test, argc, argv, QSize(800, 600), 2.0);
}

#include "test_keyboard_hidpi.moc"
