/*
 * Chooses a table's column widths and its heading row's height by trying ever tighter layouts.
 * Whole headings on one line come first, then headings wrapped at spaces with the spare room
 * handed back, then all columns shrunk in proportion. The heading height is measured last, since
 * the wrapping depends on the final widths.
 */
#include "modules/class_report/table_layout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// Rounded up, and a dot more: a text is cut short only where it is wider than its cell.
int widthOf(const QFontMetricsF& metrics, const QString& text) {
    return int(std::ceil(metrics.horizontalAdvance(text))) + 1;
}

int longestWord(const QFontMetricsF& metrics, const QString& text) {
    int longest = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        longest = std::max(longest, widthOf(metrics, word));
    }
    return longest;
}

int total(const QList<int>& widths) {
    return std::accumulate(widths.cbegin(), widths.cend(), 0);
}

}  // namespace

TableLayout layTable(const ReportTable& table, const QFont& body, const QFont& heading, QPaintDevice* device,
                     int pageWidth, int padding, int lineHeight) {
    const QFontMetricsF cellMetrics(body, device);
    const QFontMetricsF headingMetrics(heading, device);
    // Rows may differ in length; the longest row or the header sets the number of columns.
    qsizetype columns = table.header.size();
    for (const QStringList& row : table.rows) {
        columns = std::max(columns, row.size());
    }
    QList<int> cells(columns, 0);
    for (const QStringList& row : table.rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            cells[c] = std::max(cells[c], widthOf(cellMetrics, row[c]));
        }
    }
    const auto fitted = [&](bool wrapped) {
        QList<int> widths(columns, 0);
        for (qsizetype c = 0; c < columns; ++c) {
            const QString title = table.header.value(c);
            const int titleWidth =
                wrapped ? longestWord(headingMetrics, title) : widthOf(headingMetrics, title);
            widths[c] = std::max(cells[c], titleWidth) + 2 * padding;
        }
        return widths;
    };
    TableLayout layout{fitted(false), lineHeight};
    if (total(layout.widths) <= pageWidth) {
        return layout;
    }
    // The room the wrapped headings leave goes to them again, from the first, to be wrapped less.
    const QList<int> whole = layout.widths;
    layout.widths = fitted(true);
    // With a page of 1000, whole widths 400, 500, 300 and wrapped widths 300, 350, 250, 100 is
    // spare and the first column takes it all.
    int spare = pageWidth - total(layout.widths);
    for (qsizetype c = 0; c < columns && spare > 0; ++c) {
        const int more = std::min(spare, whole[c] - layout.widths[c]);
        layout.widths[c] += more;
        spare -= more;
    }
    if (spare < 0) {
        const int wide = total(layout.widths);
        for (int& width : layout.widths) {
            // Rounding down keeps the sum within the page: 600 and 600 on a page of 1000 become
            // 500 each. The product is taken in 64 bits so it cannot overflow.
            width = int(qint64(width) * pageWidth / wide);
        }
    }
    // What a line has beyond the font's height, added once: with a line of 40 and a font of 30,
    // two wrapped lines measuring 60 give 70.
    const int spacing = lineHeight - int(std::ceil(headingMetrics.height()));
    for (qsizetype c = 0; c < table.header.size(); ++c) {
        const QRectF box = headingMetrics.boundingRect(QRectF(0, 0, layout.widths[c] - 2 * padding, 1e6),
                                                       Qt::TextWordWrap, table.header[c]);
        layout.headingHeight = std::max(layout.headingHeight, int(std::ceil(box.height())) + spacing);
    }
    return layout;
}

}  // namespace vexar
