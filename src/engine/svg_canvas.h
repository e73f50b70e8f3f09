#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;
class QThreadPool;
class QWidget;

namespace vexar {

struct PictureJob;

// An SVG picture drawn stretched over a widget. A picture rendered on an earlier start is read back
// from the cache folder (engine/picture_cache.h); else it is rendered, once per size, and kept for the
// next start. Either is done on one of the toolkit's threads, started as soon as the screen is shown
// (preparePictures) and before its first frame, which waits for it: a screen appears with its
// pictures. Only a picture that takes longer than a frame may wait for lets its frame go without it;
// until it is ready the widget shows its own background colour. A picture may be rendered at a
// fraction of the widget's resolution and drawn enlarged, which keeps full-screen backgrounds small in
// memory. Canvases of the same file at the same size over the same ground share one rendered image,
// which lives as long as one of them holds it: the exercise screens all show the same background.
class SvgCanvas : public QObject {
    Q_OBJECT
  public:
    SvgCanvas(QWidget* owner, const QString& svgFile, double resolution = 1.0);
    // The colour the picture lies on, where the widget fills its background with one. The picture is
    // then rendered over it into an opaque image, which the display takes as it is and draws by copying:
    // no pixel has alpha to look for or to blend. Without a ground the picture keeps its transparency.
    void setGround(QRgb colour);
    // Sets the picture for the widget's present size on its way, unless the widget is hidden or has
    // it; the first paint takes it.
    void prepare();
    void paint(QPainter& painter);
    // Lets the image go while the widget is out of sight; the next paint asks for it again, and gets it
    // at once where another canvas still holds it.
    void release();
    // The identity of the image drawn: the same for canvases that share one; 0 until it is ready.
    qint64 imageKey() const { return ready_ ? ready_->cacheKey() : 0; }
    // The picture a paint went without, once it is ready.
    void deliver(QSize size, QRgb ground, std::shared_ptr<const QPixmap> image);

  private:
    QSize wantedSize() const;

    QWidget* owner_;
    QString file_;
    double resolution_;
    QRgb ground_ = 0;  // transparent: none
    std::shared_ptr<const QPixmap> ready_;
    std::shared_ptr<PictureJob> preparing_;  // the picture set on its way for the next paint
    QSize requested_;
};

// Sets the pictures of the screen's widgets on their way, for the sizes they have now.
void preparePictures(QWidget* screen);

// The thread pictures are written to the cache folder on, one of their own: it ends once it has been
// idle a few seconds and starts again for the next picture, so a trainer left on a screen keeps no
// thread for them.
QThreadPool& pictureKeepingThread();

// Renders an SVG file to an image of the given size; a missing or broken file gives a transparent one,
// or one of the ground colour. Over an opaque ground the image is opaque (no alpha channel).
QImage renderSvg(const QString& svgFile, QSize size, QRgb ground = 0);

}  // namespace vexar
