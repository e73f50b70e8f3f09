/*
 * Lays out a report's chart as a list of shapes at worked-out places: bars where there are any,
 * otherwise lines over dates. Both kinds go the same way: the highest value sets the value axis,
 * the axis sets the plot, since its labels take room on the left, and the plot turns values into
 * heights. The figure's height has to be known before any shape is added, so turned labels and
 * legend rows are measured first. The width is the same for every chart that has something to
 * show. With no bars and no dated points the figure comes back empty.
 */
#include "summary/report_charts.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace vexar {
namespace {

using namespace figure;
using namespace Qt::StringLiterals;

constexpr double kChartWidth = 680;
constexpr double kPlotHeight = 200;
constexpr double kTextSize = 12;
constexpr double kSmallTextSize = 11;
constexpr double kGap = 6;
constexpr double kBarWidth = 48;  // at the most; narrower bars keep a gap between them
// Keeps the marks of the first and last dates clear of the value axis and of the plot's right end.
constexpr double kPointInset = 12;
constexpr double kLegendSwatch = 24;
constexpr int kLongestBarLabel = 32;  // characters; a longer label is cut short

const QColor kGrid(0xDD, 0xDD, 0xDD);
const QColor kBarFill(0x3A, 0x6E, 0xA5);
// Far apart from each other and from the keyboard's heat colours, and dark enough on white paper.
const QColor kSeriesColours[] = {
    QColor(0x1F, 0x5F, 0xB4), QColor(0xE0, 0x6C, 0x00), QColor(0x2E, 0x8B, 0x3A),
    QColor(0xB0, 0x1E, 0x3C), QColor(0x6A, 0x3D, 0x9A), QColor(0x8C, 0x56, 0x2B),
    QColor(0x00, 0x8B, 0x8B), QColor(0x55, 0x55, 0x55), QColor(0xC2, 0x3B, 0xB0),
};
// Four marks against nine colours: the tenth line has the first colour again but a square instead
// of a circle, and a pair repeats only after 36 lines.
constexpr MarkShape kSeriesMarks[] = {MarkShape::circle, MarkShape::square, MarkShape::diamond,
                                      MarkShape::triangle};

// Shown as zero: a value that is not a number, or below zero, has no bar.
double shown(double value) {
    // Infinity counts as zero too: as the highest value it would leave the axis without a finite
    // top.
    return std::isfinite(value) ? std::max(value, 0.0) : 0.0;
}

// The value axis runs from zero to the first round step (1, 2 or 5 times a power of ten) at or above the
// highest value, in about five steps.
struct ValueAxis {
    double top = 1;
    double step = 0.5;
};

// For a highest value of 37 a fifth is 7.4, the power 1 and the share 7.4, so the step is 10 and
// the top 40. For 23 the share is 4.6, the step 5 and the top 25.
ValueAxis valueAxis(double highest) {
    // With nothing above zero the axis keeps its defaults, 0 to 1 by halves: the logarithm of zero
    // is no use for a step, and the plot divides by the top, which must not be zero.
    if (highest <= 0) {
        return {};
    }
    const double rough = highest / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double share = rough / power;
    double step = (share <= 1 ? 1 : share <= 2 ? 2 : share <= 5 ? 5 : 10) * power;
    // The axis writes one digit after the comma: a finer step would repeat its labels.
    step = std::max(step, 0.1);
    // The small subtraction keeps a highest value that is a whole number of steps from gaining an
    // empty step when the division comes out a hair above that number.
    return {std::ceil(highest / step - 1e-9) * step, step};
}

// Rounded, not cut off: a quotient such as 2.9999999 must still count as three, or the top step
// would lose its line and label.
int stepCount(const ValueAxis& axis) {
    return int(std::lround(axis.top / axis.step));
}

// Where the plot stands in its figure; values rise from its bottom edge, the axis.
struct Plot {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = kPlotHeight;
    double topValue = 1;

    double base() const { return top + height; }
    // With a top of 40, a value of 30 stands 150 above the base of a plot 200 high. Values that
    // are shown as zero lie on the base itself.
    double y(double value) const { return base() - height * shown(value) / topValue; }
};

// Room on the left for the widest step label.
double axisLabelRoom(const ValueAxis& axis) {
    double widest = 0;
    // Every label is measured, as the top one need not be the widest: on the default axis "0,5" is
    // longer than "1".
    for (int i = 0; i <= stepCount(axis); ++i) {
        widest = std::max(widest, textWidth(chartNumber(i * axis.step), kSmallTextSize));
    }
    return widest + 2 * kGap;
}

// The unit above the axis, a light line at each step with its value beside it, and the axis itself.
void addValueAxis(Figure& chart, const Plot& plot, const ValueAxis& axis, const QString& unit) {
    chart.shapes.append(Label{{0, kTextSize}, unit, kTextSize, Anchor::start, true, kInk});
    for (int i = 0; i <= stepCount(axis); ++i) {
        const double value = i * axis.step;
        const double y = plot.y(value);
        // No light line at zero: each chart adds the dark axis line there itself.
        if (i > 0) {
            chart.shapes.append(Path{{{plot.left, y}, {plot.left + plot.width, y}}, kGrid, 1});
        }
        chart.shapes.append(Label{{plot.left - kGap, y + kSmallTextSize * 0.35},
                                  chartNumber(value),
                                  kSmallTextSize,
                                  Anchor::end,
                                  false,
                                  kInk});
    }
    chart.shapes.append(Path{{{plot.left, plot.top}, {plot.left, plot.base()}}, kInk, 1});
}

QString cutShort(const QString& label) {
    // A label of 33 characters becomes its first 31 and the ellipsis, 32 in all.
    return label.size() <= kLongestBarLabel ? label : label.left(kLongestBarLabel - 1) + u'…';
}

Plot plotFor(const ValueAxis& axis) {
    Plot plot;
    plot.left = axisLabelRoom(axis);
    // Room above the plot for the unit, and below it for the value written over a bar that reaches
    // the top.
    plot.top = kTextSize + 2 * kGap + kSmallTextSize;
    plot.width = kChartWidth - plot.left - kGap;
    plot.topValue = axis.top;
    return plot;
}

Figure barChart(const ReportChart& chart) {
    double highest = 0;
    QStringList labels;
    for (const ReportChart::Bar& bar : chart.bars) {
        highest = std::max(highest, shown(bar.value));
        labels.append(cutShort(bar.label));
    }
    const ValueAxis axis = valueAxis(highest);
    const Plot plot = plotFor(axis);
    // Needs at least one bar, which chartFigure makes sure of.
    const double slot = plot.width / double(chart.bars.size());
    double widestLabel = 0;
    for (const QString& label : labels) {
        widestLabel = std::max(widestLabel, textWidth(label, kTextSize));
    }
    // Labels wider than their bar's share of the width read upwards under it instead.
    const bool turned = widestLabel > slot - kGap;
    const double labelRoom = (turned ? widestLabel : kTextSize) + 2 * kGap;
    Figure figure{{kChartWidth, plot.base() + labelRoom}, {}};
    addValueAxis(figure, plot, axis, chart.unit);
    // A slot of 60 gives a bar of 42; from about 69 on the bar stays at 48.
    const double barWidth = std::min(kBarWidth, slot * 0.7);
    for (qsizetype i = 0; i < chart.bars.size(); ++i) {
        const ReportChart::Bar& bar = chart.bars[i];
        const double centre = plot.left + slot * (double(i) + 0.5);
        const double top = plot.y(bar.value);
        figure.shapes.append(Box{{centre - barWidth / 2, top, barWidth, plot.base() - top}, kBarFill, {}});
        // The bar's own text is preferred; where it is wider than the slot the plain number takes
        // its place, and where even that is too wide the number is turned upwards. The number is
        // the value as given, so a value below zero has no bar but keeps its minus sign.
        QString value = bar.valueText.isEmpty() ? chartNumber(bar.value) : bar.valueText;
        if (textWidth(value, kSmallTextSize) > slot) {
            value = chartNumber(bar.value);
        }
        if (textWidth(value, kSmallTextSize) > slot) {
            figure.shapes.append(Label{{centre + kSmallTextSize * 0.35, top - kGap / 2},
                                       value,
                                       kSmallTextSize,
                                       Anchor::start,
                                       false,
                                       kInk,
                                       true});
        } else {
            figure.shapes.append(
                Label{{centre, top - kGap / 2}, value, kSmallTextSize, Anchor::middle, false, kInk});
        }
        if (turned) {
            // Anchored at its end, so turned labels of different lengths all finish just under the
            // axis.
            figure.shapes.append(Label{{centre + kTextSize * 0.35, plot.base() + kGap},
                                       labels[i],
                                       kTextSize,
                                       Anchor::end,
                                       false,
                                       kInk,
                                       true});
        } else {
            figure.shapes.append(Label{
                {centre, plot.base() + kGap + kTextSize}, labels[i], kTextSize, Anchor::middle, false, kInk});
        }
    }
    figure.shapes.append(Path{{{plot.left, plot.base()}, {plot.left + plot.width, plot.base()}}, kInk, 1});
    return figure;
}

// One entry of the legend: a piece of the series' line with its mark, and its label.
struct LegendEntry {
    QString label;
    QColor colour;
    MarkShape mark;
};

double legendEntryWidth(const LegendEntry& entry) {
    // The three gaps at the end part an entry from the next one, and they count when a row is
    // filled.
    return kLegendSwatch + kGap + textWidth(entry.label, kTextSize) + 3 * kGap;
}

// The entries flow from left to right, onto a new row where the width runs out; gives the rows' count.
int legendRows(const QList<LegendEntry>& entries) {
    int rows = entries.isEmpty() ? 0 : 1;
    double x = 0;
    for (const LegendEntry& entry : entries) {
        const double width = legendEntryWidth(entry);
        // An entry wider than the whole chart stays on the row it starts, instead of leaving an
        // empty row above it.
        if (x > 0 && x + width > kChartWidth) {
            ++rows;
            x = 0;
        }
        x += width;
    }
    return rows;
}

void addLegend(Figure& chart, const QList<LegendEntry>& entries, double top) {
    const double rowHeight = kTextSize + 2 * kGap;
    double x = 0;
    double y = top + rowHeight / 2;
    for (const LegendEntry& entry : entries) {
        const double width = legendEntryWidth(entry);
        if (x > 0 && x + width > kChartWidth) {
            x = 0;
            y += rowHeight;
        }
        chart.shapes.append(Path{{{x, y}, {x + kLegendSwatch, y}}, entry.colour, 2});
        chart.shapes.append(Mark{{x + kLegendSwatch / 2, y}, entry.mark, 7, entry.colour});
        chart.shapes.append(Label{{x + kLegendSwatch + kGap, y + kTextSize * 0.35},
                                  entry.label,
                                  kTextSize,
                                  Anchor::start,
                                  false,
                                  kInk});
        x += width;
    }
}

// A series' points with a date, in date order.
QList<ReportChart::Point> datedPoints(const ReportChart::Line& line) {
    QList<ReportChart::Point> points;
    std::copy_if(line.points.cbegin(), line.points.cend(), std::back_inserter(points),
                 [](const ReportChart::Point& point) { return point.date.isValid(); });
    // Stable, so points of the same date keep the order they were given in.
    std::stable_sort(
        points.begin(), points.end(),
        [](const ReportChart::Point& a, const ReportChart::Point& b) { return a.date < b.date; });
    return points;
}

Figure lineChart(const ReportChart& chart) {
    QList<QList<ReportChart::Point>> series;
    QList<LegendEntry> legend;
    QList<QDate> dates;
    double highest = 0;
    for (qsizetype i = 0; i < chart.lines.size(); ++i) {
        // A line without dated points still takes its place here, so that an index means the same
        // line in both lists and its colour and mark agree with the legend, which leaves such
        // lines out.
        series.append(datedPoints(chart.lines[i]));
        for (const ReportChart::Point& point : series.last()) {
            dates.append(point.date);
            highest = std::max(highest, shown(point.value));
        }
        if (!series.last().isEmpty()) {
            legend.append({chart.lines[i].label, kSeriesColours[i % std::size(kSeriesColours)],
                           kSeriesMarks[i % std::size(kSeriesMarks)]});
        }
    }
    if (dates.isEmpty()) {
        return {};
    }
    std::sort(dates.begin(), dates.end());
    // Only neighbours are compared, so the dates have to be sorted first.
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    const ValueAxis axis = valueAxis(highest);
    const Plot plot = plotFor(axis);
    const double span = double(dates.front().daysTo(dates.back()));
    const double run = plot.width - 2 * kPointInset;
    const auto x = [&](const QDate& date) {
        // Points stand by days, not by their number: of the 1st, 4th and 11th of a month the
        // middle one is at 0.3 of the run. A single date has no span to divide by and goes to the
        // middle.
        const double share = span > 0 ? double(dates.front().daysTo(date)) / span : 0.5;
        return plot.left + kPointInset + run * share;
    };
    const double dateRoom = kTextSize + 2 * kGap;
    // The base is at 235 and the dates take 24, so one legend row makes a figure 283 high. The row
    // height here has to match the one in addLegend.
    Figure figure{{kChartWidth, plot.base() + dateRoom + legendRows(legend) * (kTextSize + 2 * kGap)}, {}};
    addValueAxis(figure, plot, axis, chart.unit);
    figure.shapes.append(Path{{{plot.left, plot.base()}, {plot.left + plot.width, plot.base()}}, kInk, 1});
    // A tick on the axis at every date worked, and the date under as many as there is room for.
    const QString format = dates.front().year() == dates.back().year() ? u"dd.MM"_s : u"dd.MM.yy"_s;
    // Where the next date may begin. Dates are taken from left to right: one 30 wide centred at 50
    // ends at 65, so a date that would begin before 71 gets its tick only. The last date can be
    // left without its text in this way.
    double freeFrom = -1;
    for (const QDate& date : dates) {
        const double at = x(date);
        figure.shapes.append(Path{{{at, plot.base()}, {at, plot.base() + kGap / 2}}, kInk, 1});
        const QString text = date.toString(format);
        const double half = textWidth(text, kSmallTextSize) / 2;
        if (at - half >= freeFrom) {
            figure.shapes.append(Label{{at, plot.base() + kGap + kSmallTextSize},
                                       text,
                                       kSmallTextSize,
                                       Anchor::middle,
                                       false,
                                       kInk});
            freeFrom = at + half + kGap;
        }
    }
    for (qsizetype i = 0; i < series.size(); ++i) {
        const QColor colour = kSeriesColours[i % std::size(kSeriesColours)];
        Path path{{}, colour, 2};
        for (const ReportChart::Point& point : series[i]) {
            path.points.append({x(point.date), plot.y(point.value)});
        }
        figure.shapes.append(path);
        for (const QPointF& centre : path.points) {
            figure.shapes.append(Mark{centre, kSeriesMarks[i % std::size(kSeriesMarks)], 7, colour});
        }
    }
    addLegend(figure, legend, plot.base() + dateRoom);
    return figure;
}

}  // namespace

QString chartNumber(double value) {
    const double whole = std::round(value);
    // Without this a near-whole value would be written with a needless zero: 2.96 gives "3", while
    // 2.94 gives "2,9". Going through an integer also turns -0.04 into "0", with no minus sign.
    if (std::abs(value - whole) < 0.05) {
        return QString::number(qint64(whole));
    }
    return QString::number(value, 'f', 1).replace(u'.', u',');
}

figure::Figure chartFigure(const ReportChart& chart) {
    // Bars come first: when a chart has both, its lines are not drawn.
    if (!chart.bars.isEmpty()) {
        return barChart(chart);
    }
    return lineChart(chart);
}

}  // namespace vexar
