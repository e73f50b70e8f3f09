#include <sys/stat.h>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>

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

// Pictures are rendered off the user-interface thread, once per file, size and ground, in time for the
// first frame that shows them. Here no picture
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
        QVERIFY(again.canvas.imageKey() != 0);
        QVERIFY(again.canvas.imageKey() != before);  // nothing kept it: it was rendered again
    }

    // The first frame of a widget holds its picture: it waits for the rendering rather than show the
    // widget's plain colour first.
    void aPictureIsInItsWidgetsFirstFrame_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<QRgb>("ground");
        QTest::newRow("a background over its ground")
            << QStringLiteral("pictures/background_exercise.svg") << 1.0 / 3.0 << fromBgr(bgr::kPaleBlue);
        QTest::newRow("a picture with open corners")
            << QStringLiteral("pictures/child_laughing.svg") << 1.0 << QRgb(0);
    }
    void aPictureIsInItsWidgetsFirstFrame() {
        QFETCH(QString, file);
        QFETCH(double, resolution);
        QFETCH(QRgb, ground);
        const QSize size(360, 300);
        QImage expected;
        {
            Canvas settled(file, size, resolution, ground);
            expected = drawn(settled);
        }
        QVERIFY(!expected.isNull());
        Canvas canvas(file, size, resolution, ground);
        const QImage first = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(first, expected);
    }

    // A picture that is not ready within a frame's wait (here: its file is read from a pipe that has
    // nothing to give yet, as a hung file server would) lets the frame go out in the widget's colour,
    // and shows up on the screen once it is ready.
    void aPictureThatTakesTooLongShowsUpOnceReady() {
        const QString path = folder_.filePath(QStringLiteral("slow.svg"));
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        const QRgb paleBlue = fromBgr(bgr::kPaleBlue);
        test::PictureCanvas canvas(path, QSize(240, 200), paleBlue);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        const auto shown = [&canvas] {
            return canvas.screen()->grabWindow(canvas.winId()).toImage().pixel(120, 100);
        };
        QCOMPARE(shown(), paleBlue);
        QCOMPARE(canvas.canvas.imageKey(), 0);

        const QString picture = assetPath(QStringLiteral("pictures/background_exercise.svg"));
        const QString ready = folder_.filePath(QStringLiteral("ready.svg"));
        QVERIFY(QFile::copy(picture, ready));
        QFile svg(picture);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray content = svg.readAll();
        QFile pipe(path);
        QVERIFY(pipe.open(QIODevice::WriteOnly));
        QCOMPARE(pipe.write(content), content.size());
        QVERIFY(pipe.flush());
        // Once this reading is over, the file there is a plain one, as on a file server woken up.
        QCOMPARE(std::rename(QFile::encodeName(ready).constData(), QFile::encodeName(path).constData()), 0);
        pipe.close();
        QTRY_VERIFY(canvas.canvas.imageKey() != 0);
        QTRY_VERIFY(shown() != paleBlue);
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
        const auto* background = title->findChild<SvgCanvas*>(QString(), Qt::FindDirectChildrenOnly);
        const auto* banner = title->banner->findChild<SvgCanvas*>();
        QVERIFY(background && banner);
        const QPoint corner(4, 4);
        QVERIFY(pixelOf(title, corner) != fromBgr(bgr::kGreen));
        const QRgb pictured = pixelOf(title, corner);
        const qint64 bannerShown = banner->imageKey();
        QVERIFY(background->imageKey() != 0 && bannerShown != 0);

        trainer.screens.show(ScreenId::About);
        QCOMPARE(background->imageKey(), 0);
        QCOMPARE(banner->imageKey(), bannerShown);

        trainer.screens.show(ScreenId::Title);
        QCOMPARE(pixelOf(title, corner), pictured);
        QVERIFY(background->imageKey() != 0);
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
