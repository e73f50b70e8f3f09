#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>

namespace vexar::figure {

// A report's picture (a chart, a keyboard) as plain shapes on a surface of its own units, laid out once
// and drawn alike by every writer: the page's SVG and the PDF's painter.
struct Box {
    QRectF rect;
    QColor fill;
    QColor edge;  // none when invalid
};

// A line through the points, in order.
struct Path {
    QList<QPointF> points;
    QColor colour;
    double width = 1;
};

enum class MarkShape { circle, square, diamond, triangle };

// A data point: the mark's shape tells the lines apart on a page printed without colour too.
struct Mark {
    QPointF centre;
    MarkShape shape = MarkShape::circle;
    double size = 6;  // across
    QColor colour;
};

enum class Anchor { start, middle, end };

// A line of text standing on its baseline at `at`; a turned one reads upwards, from `at`.
struct Label {
    QPointF at;
    QString text;
    double size = 12;  // the font's height in the figure's units
    Anchor anchor = Anchor::start;
    bool bold = false;
    QColor colour;
    bool turned = false;
};

using Shape = std::variant<Box, Path, Mark, Label>;

struct Figure {
    QSizeF size;
    QList<Shape> shapes;  // drawn in order, later over earlier
};

// The one family every text of a report is written in, and the colour of its texts and lines.
inline constexpr char kFontFamily[] = "Liberation Sans";
inline const QColor kInk(0x22, 0x22, 0x22);

// About how wide a line of Liberation Sans is, for laying out labels where no font is at hand (the page's
// SVG is measured by the browser only when it draws it).
double textWidth(const QString& text, double size, bool bold = false);

// The corners of a square, diamond or triangle mark, in order; a circle has none.
QList<QPointF> markCorners(const Mark& mark);

}  // namespace vexar::figure
