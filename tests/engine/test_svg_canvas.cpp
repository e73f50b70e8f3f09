#include <QPainter>
#include <QTest>
#include <QWidget>

#include "engine/svg_canvas.h"
#include "platform/assets.h"

using namespace vexar;

namespace {

// A widget that draws a picture over itself, as the screens' backgrounds do.
class Canvas : public QWidget {
  public:
    Canvas(const QString& file, QSize size) : canvas(this, assetPath(file), 0.5) { resize(size); }
    SvgCanvas canvas;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        canvas.paint(painter);
    }
};

}  // namespace

// Pictures are rendered off the user-interface thread, once per file and size.
class SvgCanvasTest : public QObject {
    Q_OBJECT

  private slots:
    void samePictureAtTheSameSizeIsRenderedOnce();
    void anotherSizeOrFileHasItsOwnImage();
    void aPictureNoCanvasHoldsIsRenderedAfresh();
};

void SvgCanvasTest::samePictureAtTheSameSizeIsRenderedOnce() {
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

void SvgCanvasTest::anotherSizeOrFileHasItsOwnImage() {
    Canvas small(QStringLiteral("pictures/background_exercise.svg"), QSize(320, 200));
    Canvas large(QStringLiteral("pictures/background_exercise.svg"), QSize(640, 400));
    Canvas other(QStringLiteral("pictures/background_title.svg"), QSize(320, 200));
    for (Canvas* canvas : {&small, &large, &other}) {
        canvas->grab();
    }
    QTRY_VERIFY(small.canvas.imageKey() != 0 && large.canvas.imageKey() != 0 && other.canvas.imageKey() != 0);
    QVERIFY(small.canvas.imageKey() != large.canvas.imageKey());
    QVERIFY(small.canvas.imageKey() != other.canvas.imageKey());
}

void SvgCanvasTest::aPictureNoCanvasHoldsIsRenderedAfresh() {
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

QTEST_MAIN(SvgCanvasTest)
#include "test_svg_canvas.moc"
