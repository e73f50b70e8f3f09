#include "modules/class_report/class_report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace vexar {
namespace {

constexpr int kResolution = 300;  // dots per inch on the page
constexpr double kMarginMm = 15;
constexpr int kCellPadding = 24;  // dots on each side of a cell's text, about 2 mm

int dots(double millimetres) {
    return int(millimetres * kResolution / 25.4 + 0.5);
}

class ReportPainter {
  public:
    ReportPainter(const vexar::ClassReport& report, QPdfWriter& writer, QPainter& painter)
        : report_(report), writer_(writer), painter_(painter), area_(painter.viewport()) {
        painter_.setFont(bodyFont());
        lineHeight_ = painter_.fontMetrics().height() + kCellPadding / 2;
    }

    void draw() {
        drawTitle();
        if (!report_.bars.isEmpty()) {
            drawChart();
        }
        drawTable();
        drawPageNumber();
    }

  private:
    static QFont bodyFont() {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(9);
        return font;
    }

    void drawTitle() {
        QFont font = bodyFont();
        font.setPointSizeF(15);
        font.setBold(true);
        painter_.setFont(font);
        const int height = painter_.fontMetrics().height();
        painter_.drawText(QRect(0, top_, area_.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                          report_.title);
        top_ += height;
        painter_.setFont(bodyFont());
        painter_.drawText(QRect(0, top_, area_.width(), lineHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                          report_.subtitle);
        top_ += lineHeight_ * 2;
    }

    // Bars side by side, each with its value above it and its label below; the tallest fills the
    // chart's height.
    void drawChart() {
        const int chartHeight = dots(45);
        painter_.setFont(bodyFont());
        painter_.drawText(QRect(0, top_, area_.width(), lineHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                          report_.chartTitle);
        top_ += lineHeight_;
        double highest = 0;
        for (const auto& bar : report_.bars) {
            highest = std::max(highest, bar.value);
        }
        const int barsTop = top_ + lineHeight_;
        const int baseline = barsTop + chartHeight;
        const int slot = std::min(area_.width() / int(report_.bars.size()), dots(20));
        for (int i = 0; i < report_.bars.size(); ++i) {
            const auto& bar = report_.bars[i];
            const int height = highest > 0 ? int(chartHeight * bar.value / highest) : 0;
            const QRect column(i * slot + slot / 6, baseline - height, slot * 2 / 3, height);
            painter_.fillRect(column, QColor(0x3A, 0x6E, 0xA5));
            painter_.drawText(QRect(i * slot, column.top() - lineHeight_, slot, lineHeight_), Qt::AlignCenter,
                              bar.valueText);
            painter_.drawText(QRect(i * slot, baseline, slot, lineHeight_), Qt::AlignCenter, bar.label);
        }
        painter_.drawLine(0, baseline, int(report_.bars.size()) * slot, baseline);
        top_ = baseline + lineHeight_ * 2;
    }

    // Column widths fit the widest cell of each column, and are spread over the page's width when they
    // leave room.
    QList<int> columnWidths() const {
        const QFontMetrics metrics = painter_.fontMetrics();
        QList<int> widths;
        for (const QString& title : report_.header) {
            widths.append(metrics.horizontalAdvance(title));
        }
        for (qsizetype r = 0; r < report_.rowCount; ++r) {
            const QStringList cells = report_.row(r);
            for (int c = 0; c < std::min(cells.size(), widths.size()); ++c) {
                widths[c] = std::max(widths[c], metrics.horizontalAdvance(cells[c]));
            }
        }
        int total = 0;
        for (int& width : widths) {
            width += 2 * kCellPadding;
            total += width;
        }
        if (total < area_.width() && !widths.isEmpty()) {
            const int spare = (area_.width() - total) / int(widths.size());
            for (int& width : widths) {
                width += spare;
            }
        }
        return widths;
    }

    void drawRow(const QStringList& cells, const QList<int>& widths, bool heading) {
        int left = 0;
        QFont font = bodyFont();
        font.setBold(heading);
        painter_.setFont(font);
        for (int c = 0; c < widths.size(); ++c) {
            const QRect cell(left + kCellPadding, top_, widths[c] - 2 * kCellPadding, lineHeight_);
            const Qt::Alignment alignment = report_.rightAligned.value(c) ? Qt::AlignRight : Qt::AlignLeft;
            painter_.drawText(cell, alignment | Qt::AlignVCenter, cells.value(c));
            left += widths[c];
        }
        top_ += lineHeight_;
        if (heading) {
            painter_.drawLine(0, top_, left, top_);
        }
    }

    void drawTable() {
        const QList<int> widths = columnWidths();
        // The page number sits below the last line of every page.
        const int bottom = area_.height() - lineHeight_;
        drawRow(report_.header, widths, true);
        for (qsizetype r = 0; r < report_.rowCount; ++r) {
            if (top_ + lineHeight_ > bottom) {
                drawPageNumber();
                writer_.newPage();
                top_ = 0;
                drawRow(report_.header, widths, true);
            }
            drawRow(report_.row(r), widths, false);
        }
    }

    void drawPageNumber() {
        painter_.setFont(bodyFont());
        painter_.drawText(QRect(0, area_.height() - lineHeight_, area_.width(), lineHeight_),
                          Qt::AlignRight | Qt::AlignVCenter, QString::number(++page_));
    }

    const vexar::ClassReport& report_;
    QPdfWriter& writer_;
    QPainter& painter_;
    QRect area_;
    int lineHeight_ = 0;
    int top_ = 0;
    int page_ = 0;
};

}  // namespace
}  // namespace vexar

Q_DECL_EXPORT void vexarWriteClassReport(const vexar::ClassReport& report, QIODevice& out, QString& error) {
    QPdfWriter writer(&out);
    writer.setResolution(vexar::kResolution);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("vexar"));
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(vexar::kMarginMm, vexar::kMarginMm, vexar::kMarginMm, vexar::kMarginMm),
                    QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("PDF не удалось начать");
        return;
    }
    vexar::ReportPainter(report, writer, painter).draw();
    if (!painter.end()) {
        error = QStringLiteral("PDF не удалось дописать");
    }
}
