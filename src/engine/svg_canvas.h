#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

namespace vexar {

// An SVG picture drawn stretched over a widget. It is rendered once per size on a worker thread, so
// showing a screen never waits for its pictures: until the picture is ready the widget shows its own
// background colour, and the picture appears a moment later. A picture may be rendered at a fraction
// of the widget's resolution and drawn enlarged, which keeps full-screen backgrounds small in memory.
class SvgCanvas : public QObject {
    Q_OBJECT
  public:
    SvgCanvas(QWidget* owner, const QString& svgFile, double resolution = 1.0);
    void paint(QPainter& painter);

  private:
    void render(QSize wanted);
    void deliver(QSize size, const QImage& image);

    QWidget* owner_;
    QString file_;
    double resolution_;
    QPixmap ready_;
    QSize requested_;
};

// Renders an SVG file to an image of the given size; a missing or broken file gives a transparent one.
QImage renderSvg(const QString& svgFile, QSize size);

}  // namespace vexar
