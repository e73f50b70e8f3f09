#pragma once

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "engine/svg_canvas.h"

namespace vexar::test {

// A widget that draws a picture over itself, as the screens' backgrounds and pictures do, at the
// resolution given, over a colour of its own where it is given one.
class PictureCanvas : public QWidget {
  public:
    PictureCanvas(const QString& path, QSize size, QRgb ground = 0, double resolution = 1.0)
        : canvas(this, path, resolution) {
        resize(size);
        if (qAlpha(ground) == 255) {
            QPalette palette = this->palette();
            palette.setColor(QPalette::Window, QColor(ground));
            setPalette(palette);
            setAutoFillBackground(true);
            canvas.setGround(ground);
        }
    }
    SvgCanvas canvas;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        canvas.paint(painter);
    }
};

}  // namespace vexar::test
