#pragma once

#include <QPainter>
#include <QPdfWriter>

#include "summary/report_document.h"

namespace vexar {

// Draws the report on the writer's pages, with the painter open on the writer: the title, then each
// section, the class's first and every later one from the top of a new page: its heading, notes,
// tables (a table runs over as many pages as it needs, its heading row at the top of each), charts and
// keyboards. Under every page, the report's title and the page's number.
void drawReportPages(const ReportDocument& report, QPdfWriter& writer, QPainter& painter);

}  // namespace vexar
