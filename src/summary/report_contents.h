#pragma once

#include <QString>

#include "summary/class_keys.h"
#include "summary/class_summary.h"
#include "summary/report_document.h"

namespace vexar {

// The class report, the same whether it becomes a PDF or a page for a browser. First the class: a table
// of the pupils and the levels (each pupil's best speed on each), a bar chart per unit of the class's
// mean best speed per level, and the keyboards coloured by the class's errors on each key, Russian and
// English. Then a section per pupil: their table of levels, a line chart per unit with a line per level
// over the days worked, their keyboards. Its size follows the pupils and the days, never the records:
// a year of records gives no more rows than a week of them.
ReportDocument classReportDocument(const ClassSummary& summary, const ClassKeys& keys);

// "Ёлкин", "ёлкин" and "ЕЛКИН" counted as one pupil, in a sentence; empty for a pupil of one spelling.
QString mergedSpellingsNote(const ClassSummary& summary, int pupil);

// What the filter kept, in a sentence; empty when it takes everything.
QString filterNote(const SummaryFilter& filter);

}  // namespace vexar
