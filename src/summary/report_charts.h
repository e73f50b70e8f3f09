#pragma once

#include <QString>

#include "summary/report_document.h"
#include "summary/report_figure.h"

namespace vexar {

// A chart laid out as shapes, as wide as a keyboard picture: the value axis from zero, labelled with
// the chart's one unit above it and with round steps beside it; each bar with its value above it and
// its label under it (turned when the labels do not fit side by side); or a line per series over the
// dates worked, in time's proportion, its points marked, a date under each point where there is room,
// and a legend of the series under the dates. An empty chart is an empty figure.
figure::Figure chartFigure(const ReportChart& chart);

// A number as the axis and the bars write it: whole numbers without a fraction, others with one digit
// after a decimal comma.
QString chartNumber(double value);

}  // namespace vexar
