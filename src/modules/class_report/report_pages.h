#pragma once

#include <QPainter>
#include <QPdfWriter>

#include "summary/report_document.h"

namespace vexar {

// A run of the report's sections, [first, end), and the number its first page bears (counted from 1).
// Every section begins at the top of a page, so that a run is laid out the same whatever comes before.
struct SectionRun {
    qsizetype first = 0;
    qsizetype end = 0;
    int firstPage = 1;
};

// Draws a run of the report on the writer's pages, with the painter open on the writer: the title when
// the run begins with the class's section, then each section from the top of a new page: its heading,
// notes, tables (a table runs over as many pages as it needs, its heading row at the top of each),
// charts and keyboards. Under every page, the report's title and the page's number.
void drawReportPages(const ReportDocument& report, const SectionRun& run, QPdfWriter& writer,
                     QPainter& painter);

// How many pages drawReportPages() takes for the run on such a writer: laid out, not drawn.
int countReportPages(const ReportDocument& report, const SectionRun& run, QPdfWriter& writer,
                     QPainter& painter);

}  // namespace vexar
