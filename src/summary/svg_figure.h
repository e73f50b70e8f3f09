#pragma once

#include <QString>

#include "summary/report_figure.h"

namespace vexar {

// A figure as an SVG element to stand inside an HTML page: a unit of the figure is a pixel of the
// picture, which shrinks with a narrower page. `title` names it for a screen reader. Every text is
// escaped; the markup holds nothing else from the report.
QString svgFigure(const figure::Figure& figure, const QString& title);

}  // namespace vexar
