#pragma once

#include <QIODevice>

#include "summary/report_document.h"

namespace vexar {

// The report as one self-contained HTML page in UTF-8, for any browser and its printing: the style
// inline, the charts and keyboards as inline SVG, no script, and nothing to fetch (no font, picture or
// link). The class's section comes first; printed, each pupil's section begins a page and a long
// table repeats its heading row. Every text of the report is escaped.
void writeHtmlReport(const ReportDocument& report, QIODevice& out);

}  // namespace vexar
