#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include "engine/colors.h"
#include "engine/picture_cache.h"
#include "engine/svg_canvas.h"
#include "fresh_folders.h"
#include "picture_canvas.h"
#include "platform/files/assets.h"

using namespace vexar;

namespace {

using Canvas = test::PictureCanvas;

QImage pixelsOf(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Lets a picture just shown be written to the cache folder, as it is while the screen stays up.
void letPicturesBeKept() {
    QCoreApplication::processEvents();
    pictureKeepingThread().waitForDone();
}

// Shows the canvas with its picture, the way a screen's first showing does, and gives what it shows
// then, once the picture is kept. No canvas holds the picture once this one is gone.
QImage shownOnceRendered(const QString& path, QSize size, QRgb ground = 0) {
    Canvas canvas(path, size, ground);
    canvas.grab();
    if (!QTest::qWaitFor([&] { return canvas.canvas.imageKey() != 0; })) {
        return {};
    }
    letPicturesBeKept();
    return pixelsOf(canvas);
}

QStringList keptFiles(const QString& cacheHome) {
    return QDir(cacheHome + QStringLiteral("/vexar/pictures")).entryList(QDir::Files);
}

bool copy(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

}  // namespace

// A picture rendered once is kept in the user's cache folder, and drawn from there in the very first
// frame of a canvas that shows it later, while no canvas holds it in memory, as on the next start.
class PictureCacheTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        QVERIFY(folders_.isValid());
        cacheHome_ = folders_.next();
        qputenv("XDG_CACHE_HOME", cacheHome_.toLocal8Bit());
    }

    void aKeptPictureIsDrawnInTheFirstFrame_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("ground");
        QTest::newRow("transparent banner")
            << QStringLiteral("pictures/banner.svg") << QSize(300, 120) << QRgb(0);
        QTest::newRow("letter blocks on green")
            << QStringLiteral("pictures/title_left.svg") << QSize(177, 161) << fromBgr(bgr::kGreen);
    }
    void aKeptPictureIsDrawnInTheFirstFrame() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QRgb, ground);
        const QImage rendered = shownOnceRendered(assetPath(file), size, ground);
        QVERIFY(!rendered.isNull());
        QCOMPARE(keptFiles(cacheHome_).size(), 1);

        Canvas later(assetPath(file), size, ground);
        const QImage firstFrame = pixelsOf(later);
        QVERIFY(later.canvas.imageKey() != 0);
        QCOMPARE(firstFrame, rendered);
    }

    // A kept picture stands only for the same content drawn at the same size over the same ground: a
    // picture file replaced under its old name (an update of the program) is rendered afresh.
    void aPictureIsNotTakenForAnotherSizeGroundOrContent_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("ground");
        QTest::addColumn<QString>("contentAfter");
        const QString same = QStringLiteral("pictures/title_right.svg");
        QTest::newRow("larger") << QSize(201, 160) << fromBgr(bgr::kGreen) << same;
        QTest::newRow("another ground") << QSize(200, 160) << fromBgr(bgr::kRed) << same;
        QTest::newRow("no ground") << QSize(200, 160) << QRgb(0) << same;
        QTest::newRow("file replaced")
            << QSize(200, 160) << fromBgr(bgr::kGreen) << QStringLiteral("pictures/title_left.svg");
    }
    void aPictureIsNotTakenForAnotherSizeGroundOrContent() {
        QFETCH(QSize, size);
        QFETCH(QRgb, ground);
        QFETCH(QString, contentAfter);
        const QString picture = folders_.next() + QStringLiteral("/picture.svg");
        QVERIFY(copy(assetPath(QStringLiteral("pictures/title_right.svg")), picture));
        QVERIFY(!shownOnceRendered(picture, QSize(200, 160), fromBgr(bgr::kGreen)).isNull());
        QVERIFY(copy(assetPath(contentAfter), picture));

        QImage shown;
        {
            Canvas other(picture, size, ground);
            shown = pixelsOf(other);
            QVERIFY(other.canvas.imageKey() != 0);
        }
        letPicturesBeKept();
        QCOMPARE(keptFiles(cacheHome_).size(), 2);  // rendered: the old one did not stand for it
        // What it showed is the picture as it is now, as a canvas shows it where nothing was kept.
        QVERIFY(QDir(cacheHome_).removeRecursively());
        QCOMPARE(shown, shownOnceRendered(picture, size, ground));
    }

    // A kept file cut short (a full disk, a crash in an older version) is passed over: the picture is
    // rendered again, and kept again whole.
    void aDamagedKeptPictureIsRenderedAgainAndKeptWhole() {
        const QString file = assetPath(QStringLiteral("pictures/banner.svg"));
        const QImage rendered = shownOnceRendered(file, QSize(240, 96));
        QCOMPARE(keptFiles(cacheHome_).size(), 1);
        QFile kept(cacheHome_ + QStringLiteral("/vexar/pictures/") + keptFiles(cacheHome_).first());
        const qint64 whole = kept.size();
        QVERIFY(kept.resize(whole / 2));

        Canvas later(file, QSize(240, 96));
        QCOMPARE(pixelsOf(later), rendered);
        letPicturesBeKept();
        QCOMPARE(QFileInfo(kept).size(), whole);
    }

    // The thread that keeps pictures ends when it has been idle a while; a picture rendered later is
    // still kept.
    void aPictureIsKeptAfterTheKeepingThreadHasEnded() {
        QVERIFY(!shownOnceRendered(assetPath(QStringLiteral("pictures/exit.svg")), QSize(64, 64)).isNull());
        QPointer<QThread> worker;
        QThreadPool& thread = pictureKeepingThread();
        thread.start([&worker] { worker = QThread::currentThread(); });
        // Waiting until it has nothing to do ends the thread, as its idle time does.
        QVERIFY(thread.waitForDone(5000));
        QVERIFY(worker.isNull());

        QVERIFY(!shownOnceRendered(assetPath(QStringLiteral("pictures/exit.svg")), QSize(80, 80)).isNull());
        QCOMPARE(keptFiles(cacheHome_).size(), 2);
    }

    // A picture the program was shipped with, rendered ahead into the folder "rendered" beside its SVG,
    // is drawn in the first frame of a first start: nothing is rendered, nothing kept. It stands only
    // for the content it was rendered from. (The shipped image here is plain red, which no rendering of
    // the SVG gives.)
    void aShippedPictureIsDrawnInTheFirstFrameOfAFirstStart() {
        const QString folder = folders_.next();
        const QString picture = folder + QStringLiteral("/picture.svg");
        QVERIFY(copy(assetPath(QStringLiteral("pictures/title_right.svg")), picture));
        const QSize size(120, 90);
        const QRgb green = fromBgr(bgr::kGreen);
        QImage red(size, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString shipping = folders_.next();
        qputenv("XDG_CACHE_HOME", shipping.toLocal8Bit());
        keepPicture(picture, green, red);
        QCOMPARE(keptFiles(shipping).size(), 1);
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/rendered")));
        QVERIFY(QFile::rename(shipping + QStringLiteral("/vexar/pictures/") + keptFiles(shipping).first(),
                              folder + QStringLiteral("/rendered/") + keptFiles(shipping).first()));
        qputenv("XDG_CACHE_HOME", cacheHome_.toLocal8Bit());

        {
            Canvas first(picture, size, green);
            QCOMPARE(pixelsOf(first), red);
        }
        letPicturesBeKept();
        QCOMPARE(keptFiles(cacheHome_), QStringList());

        QVERIFY(copy(assetPath(QStringLiteral("pictures/title_left.svg")), picture));
        const QImage shown = shownOnceRendered(picture, size, green);
        QVERIFY(!shown.isNull());
        QVERIFY(shown.pixel(60, 45) != red.pixel(60, 45));
        QCOMPARE(keptFiles(cacheHome_).size(), 1);
    }

    // A picture file that is missing or no SVG leaves the canvas plain, and nothing of it is kept: a
    // later start tries it again rather than showing a plain image for good.
    void aFileThatDrawsNothingIsNotKept() {
        const QString broken = folders_.next() + QStringLiteral("/broken.svg");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<svg this is not");
        file.close();
        for (const QString& path : {broken, broken + QStringLiteral(".missing")}) {
            Canvas canvas(path, QSize(100, 80), fromBgr(bgr::kGreen));
            canvas.grab();
            QTRY_VERIFY(canvas.canvas.imageKey() != 0);
            QCOMPARE(pixelsOf(canvas).pixel(50, 40), fromBgr(bgr::kGreen));
        }
        letPicturesBeKept();
        QCOMPARE(keptFiles(cacheHome_), QStringList());
    }

  private:
    test::FreshFolders folders_;
    QString cacheHome_;
};

QTEST_MAIN(PictureCacheTest)
#include "test_picture_cache.moc"
