#pragma once

#include <QPainter>
#include <QRectF>

#include "summary/report_figure.h"

namespace vexar {

// Paints a figure into `target` (its width; the height follows the figure's shape), as the page's SVG
// draws it: the same shapes, colours and texts, in Liberation Sans.
void paintFigure(QPainter& painter, const figure::Figure& figure, const QRectF& target);

}  // namespace vexar
