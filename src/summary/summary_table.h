#pragma once

#include <QIODevice>
#include <QStringList>

#include "modules/class_report/class_report.h"
#include "summary/class_summary.h"

namespace vexar {

// The summary's columns: surname, date and time, level, count, its unit, errors (empty on the levels
// that count none), seconds, speed per minute, and the pupil's best speed on that level.
QStringList summaryHeader();
enum class DateStyle { reading, spreadsheet };  // "20.12.2026 05:43:07", or "2026-12-20 05:43:07"
QStringList summaryCells(const ClassSummary& summary, const ClassSummary::Row& row, DateStyle style);

// An aligned table for a terminal (UTF-8), and a line on the class and its records under it.
void writeTerminalTable(const ClassSummary& summary, QIODevice& out);
// CSV for a spreadsheet: UTF-8 with a byte-order mark, ";" between fields, CR LF line ends, a heading row.
void writeCsv(const ClassSummary& summary, QIODevice& out);
// The table and a chart of the class's best speeds per level, for the report module.
ClassReport classReport(const ClassSummary& summary);

}  // namespace vexar
