/*
 * Turns a figure's list of shapes into painter calls. paintFigure() scales the painter so that the
 * figure's units fill the target's width, then visits the shapes in list order, so later ones lie
 * over earlier ones. FigurePainter's overloads each set the pen, brush or font they need, and the
 * caller's painter state is restored at the end.
 */
#include "modules/class_report/painted_figure.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPolygonF>

namespace vexar {
namespace {

using namespace figure;

class FigurePainter {
  public:
    explicit FigurePainter(QPainter& painter) : painter_(painter), dpi_(painter.device()->logicalDpiY()) {}

    void operator()(const Box& box) const {
        painter_.setPen(box.edge.isValid() ? QPen(box.edge, 1) : QPen(Qt::NoPen));
        painter_.setBrush(box.fill);
        painter_.drawRect(box.rect);
    }

    void operator()(const Path& path) const {
        painter_.setPen(QPen(path.colour, path.width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolyline(QPolygonF(path.points));
    }

    void operator()(const Mark& mark) const {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(mark.colour);
        if (mark.shape == MarkShape::circle) {
            painter_.drawEllipse(mark.centre, mark.size / 2, mark.size / 2);
        } else {
            painter_.drawPolygon(QPolygonF(markCorners(mark)));
        }
    }

    // The font's size is in the figure's units, which the painter's scale turns into the page's.
    void operator()(const Label& label) const {
        QFont font(QString::fromLatin1(kFontFamily));
        // Makes one figure unit one dot before scaling: size 12 at 1200 dpi is 0.72 points, which
        // is 12 dots.
        font.setPointSizeF(label.size * 72 / dpi_);
        font.setBold(label.bold);
        painter_.setFont(font);
        painter_.setPen(label.colour);
        const double width = QFontMetricsF(font, painter_.device()).horizontalAdvance(label.text);
        const double shift = label.anchor == Anchor::start    ? 0
                             : label.anchor == Anchor::middle ? width / 2
                                                              : width;
        painter_.save();
        painter_.translate(label.at);
        if (label.turned) {
            painter_.rotate(-90);
        }
        // The shift is applied after the turn, so it runs along the text's own baseline and the
        // anchor holds for turned labels too.
        painter_.drawText(QPointF(-shift, 0), label.text);
        painter_.restore();
    }

  private:
    QPainter& painter_;
    int dpi_;
};

}  // namespace

void paintFigure(QPainter& painter, const Figure& figure, const QRectF& target) {
    // A figure without width would make the scale below divide by zero.
    if (figure.size.width() <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    // One factor serves both axes: a figure 300 wide in a target 600 wide is doubled in height
    // too.
    const double scale = target.width() / figure.size.width();
    painter.scale(scale, scale);
    const FigurePainter paint(painter);
    for (const Shape& shape : figure.shapes) {
        std::visit(paint, shape);
    }
    painter.restore();
}

}  // namespace vexar
