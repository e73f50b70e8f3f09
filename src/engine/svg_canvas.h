#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>

class QPainter;
class QWidget;

namespace vexar {

// An SVG picture drawn stretched over a widget. It is rendered once per size on a worker thread, so
// showing a screen never waits for its pictures: until the picture is ready the widget shows its own
// background colour, and the picture appears a moment later. A picture may be rendered at a fraction
// of the widget's resolution and drawn enlarged, which keeps full-screen backgrounds small in memory.
// Canvases of the same file at the same size share one rendered image, which lives as long as one of
// them holds it: the exercise screens all show the same background.
class SvgCanvas : public QObject {
    Q_OBJECT
  public:
    SvgCanvas(QWidget* owner, const QString& svgFile, double resolution = 1.0);
    void paint(QPainter& painter);
    // The identity of the image drawn: the same for canvases that share one; 0 until it is ready.
    qint64 imageKey() const { return ready_ ? ready_->cacheKey() : 0; }

  private:
    void render(QSize wanted);
    void deliver(QSize size, std::shared_ptr<const QPixmap> image);

    QWidget* owner_;
    QString file_;
    double resolution_;
    std::shared_ptr<const QPixmap> ready_;
    QSize requested_;
};

// Renders an SVG file to an image of the given size; a missing or broken file gives a transparent one.
QImage renderSvg(const QString& svgFile, QSize size);

}  // namespace vexar
