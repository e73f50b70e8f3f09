#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include "engine/colors.h"
#include "engine/svg_canvas.h"
#include "picture_canvas.h"
#include "platform/files/assets.h"
#include "process_maps.h"
#include "trainee/title_screen.h"
#include "trainer.h"

using namespace vexar;

namespace {

// A picture of the assets drawn over a widget, at half its resolution unless told otherwise.
struct Canvas : test::PictureCanvas {
    Canvas(const QString& file, QSize size, double resolution = 0.5, QRgb ground = 0)
        : PictureCanvas(assetPath(file), size, ground, resolution) {}
};

// The widget as a pupil sees it once its picture has arrived.
QImage drawn(Canvas& canvas) {
    canvas.grab();
    if (!QTest::qWaitFor([&] { return canvas.canvas.imageKey() != 0; })) {
        return {};
    }
    return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int largestDifference(const QImage& one, const QImage& other) {
    int largest = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    return largest;
}

QRgb pixelOf(QWidget* widget, QPoint point) {
    return widget->grab(QRect(point, QSize(1, 1))).toImage().pixel(0, 0);
}

}  // namespace

// Pictures are rendered off the user-interface thread, once per file, size and ground. Here no picture
// is kept between starts (test_picture_cache has them kept): the cache folder cannot be made, as where
// the user's cache is not writable.
class SvgCanvasTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QFile notAFolder(folder_.filePath(QStringLiteral("cache")));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        qputenv("XDG_CACHE_HOME", notAFolder.fileName().toLocal8Bit());
    }

    void samePictureAtTheSameSizeIsRenderedOnce() {
        Canvas first(QStringLiteral("pictures/background_exercise.svg"), QSize(320, 200));
        Canvas second(QStringLiteral("pictures/background_exercise.svg"), QSize(320, 200));
        first.grab();
        second.grab();
        QTRY_VERIFY(first.canvas.imageKey() != 0 && second.canvas.imageKey() != 0);
        QCOMPARE(first.canvas.imageKey(), second.canvas.imageKey());
        // A third one, made later, takes the image at once.
        Canvas third(QStringLiteral("pictures/background_exercise.svg"), QSize(320, 200));
        third.grab();
        QCOMPARE(third.canvas.imageKey(), first.canvas.imageKey());
    }

    void anotherSizeFileOrGroundHasItsOwnImage() {
        const QRgb paleBlue = fromBgr(bgr::kPaleBlue);
        Canvas small(QStringLiteral("pictures/background_exercise.svg"), QSize(320, 200), 0.5, paleBlue);
        Canvas large(QStringLiteral("pictures/background_exercise.svg"), QSize(640, 400), 0.5, paleBlue);
        Canvas other(QStringLiteral("pictures/background_title.svg"), QSize(320, 200), 0.5, paleBlue);
        Canvas transparent(QStringLiteral("pictures/background_exercise.svg"), QSize(320, 200));
        Canvas green(QStringLiteral("pictures/background_exercise.svg"), QSize(320, 200), 0.5,
                     fromBgr(bgr::kGreen));
        QList<qint64> keys;
        for (Canvas* canvas : {&small, &large, &other, &transparent, &green}) {
            canvas->grab();
            QTRY_VERIFY(canvas->canvas.imageKey() != 0);
            QVERIFY2(!keys.contains(canvas->canvas.imageKey()), qPrintable(QString::number(keys.size())));
            keys << canvas->canvas.imageKey();
        }
    }

    void aPictureNoCanvasHoldsIsRenderedAfresh() {
        qint64 before = 0;
        {
            Canvas gone(QStringLiteral("pictures/background_about.svg"), QSize(300, 300));
            gone.grab();
            QTRY_VERIFY(gone.canvas.imageKey() != 0);
            before = gone.canvas.imageKey();
        }
        Canvas again(QStringLiteral("pictures/background_about.svg"), QSize(300, 300));
        again.grab();
        QCOMPARE(again.canvas.imageKey(), 0);  // nothing kept it: it is rendered again
        QTRY_VERIFY(again.canvas.imageKey() != 0);
        QVERIFY(again.canvas.imageKey() != before);
    }

    // A picture rendered straight over the widget's colour into an opaque image looks as the picture
    // rendered on its own with its transparency and drawn over the widget's colour: the screens'
    // backgrounds (at half resolution, drawn enlarged) and a picture with a colour of its own.
    void aPictureOverItsGroundLooksAsOneDrawnOverTheWidgetsColour_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<QRgb>("ground");
        QTest::newRow("exercise background") << QStringLiteral("pictures/background_exercise.svg")
                                             << QSize(640, 512) << 0.5 << fromBgr(bgr::kPaleBlue);
        QTest::newRow("title background") << QStringLiteral("pictures/background_title.svg")
                                          << QSize(640, 512) << 0.5 << fromBgr(bgr::kGreen);
        QTest::newRow("About background") << QStringLiteral("pictures/background_about.svg")
                                          << QSize(500, 375) << 0.5 << fromBgr(bgr::kPaleGreen);
        QTest::newRow("title's letter blocks on green")
            << QStringLiteral("pictures/title_left.svg") << QSize(177, 161) << 1.0 << fromBgr(bgr::kGreen);
        QTest::newRow("a picture with open corners on red")
            << QStringLiteral("pictures/child_puzzled.svg") << QSize(127, 144) << 1.0 << fromBgr(bgr::kRed);
    }
    void aPictureOverItsGroundLooksAsOneDrawnOverTheWidgetsColour() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(double, resolution);
        QFETCH(QRgb, ground);
        Canvas canvas(file, size, resolution, ground);
        const QImage shown = drawn(canvas);
        QVERIFY(!shown.isNull());

        const QSize pixels(int(std::ceil(size.width() * resolution)),
                           int(std::ceil(size.height() * resolution)));
        const QImage alone = renderSvg(assetPath(file), pixels);
        QVERIFY(alone.hasAlphaChannel());
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(QColor(ground));
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, resolution != 1.0);
            painter.drawPixmap(expected.rect(), QPixmap::fromImage(alone));
        }
        QCOMPARE(shown.size(), expected.size());
        // Blending over the colour at once or afterwards rounds alike but for the lowest bits at the edges.
        QCOMPARE_LE(largestDifference(shown, expected), 2);
        // And the picture is really there: it is not the plain colour.
        QImage plain(size, QImage::Format_RGB32);
        plain.fill(QColor(ground));
        QCOMPARE_GT(largestDifference(shown, plain), 16);
    }

    // The thread ends when it has been idle a while; a screen shown later still gets its pictures.
    void aPictureAppearsAfterThePictureThreadHasEnded() {
        Canvas first(QStringLiteral("pictures/background_results.svg"), QSize(200, 160));
        first.grab();
        QTRY_VERIFY(first.canvas.imageKey() != 0);
        QPointer<QThread> worker;
        QThreadPool& thread = pictureThread();
        thread.start([&worker] { worker = QThread::currentThread(); });
        // Waiting until it has nothing to do ends the thread, as its idle time does.
        QVERIFY(thread.waitForDone(5000));
        QVERIFY(worker.isNull());

        Canvas later(QStringLiteral("pictures/background_results.svg"), QSize(240, 160));
        later.grab();
        QTRY_VERIFY(later.canvas.imageKey() != 0);
        QVERIFY(later.canvas.imageKey() != first.canvas.imageKey());
    }

    // Let go, a picture is taken again at once from a canvas that still holds it, or else rendered again.
    void aReleasedPictureComesBackWhenPaintedAgain() {
        Canvas holder(QStringLiteral("pictures/background_exercise.svg"), QSize(300, 200));
        Canvas other(QStringLiteral("pictures/background_exercise.svg"), QSize(300, 200));
        Canvas alone(QStringLiteral("pictures/background_about.svg"), QSize(300, 200));
        for (Canvas* canvas : {&holder, &other, &alone}) {
            canvas->grab();
            QTRY_VERIFY(canvas->canvas.imageKey() != 0);
        }
        const qint64 shared = holder.canvas.imageKey();
        const qint64 own = alone.canvas.imageKey();
        other.canvas.release();
        alone.canvas.release();
        QCOMPARE(other.canvas.imageKey(), 0);
        QCOMPARE(alone.canvas.imageKey(), 0);
        other.grab();
        QCOMPARE(other.canvas.imageKey(), shared);
        alone.grab();
        QTRY_VERIFY(alone.canvas.imageKey() != 0);
        QVERIFY(alone.canvas.imageKey() != own);
    }

    // A screen another one has come over keeps no background picture; shown again, it draws it again. Its
    // small pictures stay.
    void aCoveredScreenLetsItsBackgroundGoUntilItIsShownAgain() {
        test::Trainer trainer;
        auto* title = trainer.screen<TitleScreen>(ScreenId::Title);
        const QRgb plain = fromBgr(bgr::kGreen);
        const QPoint corner(4, 4);
        const QPoint banner = title->banner->mapTo(title, title->banner->rect().center());
        QTRY_VERIFY(pixelOf(title, corner) != plain);
        const QRgb pictured = pixelOf(title, corner);
        const QRgb bannerShown = pixelOf(title, banner);

        trainer.screens.show(ScreenId::About);
        QCOMPARE(pixelOf(title, corner), plain);
        QCOMPARE(pixelOf(title, banner), bannerShown);

        trainer.screens.show(ScreenId::Title);
        QTRY_COMPARE(pixelOf(title, corner), pictured);
    }

    // Between screens the process keeps neither the pictures module nor the toolkit's SVG library; the
    // next picture brings them back and looks as the first one did.
    void theSvgLibraryLeavesWhileNoPictureIsDrawnAndComesBackForTheNext() {
        const QString svgLibrary = QStringLiteral("libQt6Svg");
        const QString file = QStringLiteral("pictures/child_laughing.svg");
        QImage first;
        {
            Canvas canvas(file, QSize(180, 150), 1.0);
            first = drawn(canvas);
        }
        QVERIFY(!first.isNull());
        QVERIFY(test::libraryMapped(svgLibrary));
        QTRY_VERIFY_WITH_TIMEOUT(!test::libraryMapped(svgLibrary), 15000);
        QVERIFY(!test::libraryMapped(QStringLiteral("libvexar_pictures")));

        Canvas again(file, QSize(180, 150), 1.0);
        const QImage second = drawn(again);
        QCOMPARE(second, first);
        // Drawn on the user-interface thread, as the keyboard's keys are, too.
        const QImage direct = renderSvg(assetPath(file), QSize(180, 150));
        int painted = 0;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x) {
                painted += qAlpha(direct.pixel(x, y)) != 0;
            }
        }
        QVERIFY(painted > direct.width() * direct.height() / 10);
        QVERIFY(test::libraryMapped(svgLibrary));
    }

  private:
    QTemporaryDir folder_;
};

QTEST_MAIN(SvgCanvasTest)
#include "test_svg_canvas.moc"
