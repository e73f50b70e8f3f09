#pragma once

#include <QFont>
#include <QList>
#include <QPaintDevice>

#include "summary/report_document.h"

namespace vexar {

// Where a table's columns stand on the page, in the page's dots.
struct TableLayout {
    QList<int> widths;      // each column's, its padding on both sides included
    int headingHeight = 0;  // the heading row's, a line or the lines of its wrapped headings
};

// Each column as wide as its widest cell and its heading, `padding` on each side. Where the headings
// side by side would not fit the page's width, they wrap at their spaces (a column as wide as the
// longest word of its heading); where even then the columns would not fit, each gives up its share, and
// its texts that are then too long are cut short when drawn.
TableLayout layTable(const ReportTable& table, const QFont& body, const QFont& heading, QPaintDevice* device,
                     int pageWidth, int padding, int lineHeight);

}  // namespace vexar
