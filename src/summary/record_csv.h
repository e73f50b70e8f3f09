#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QStringList>
#include <QStringView>

#include "summary/class_summary.h"

namespace vexar {

// The most rows a sheet of a spreadsheet holds; a longer CSV is cut where a spreadsheet opens it.
inline constexpr qsizetype kSpreadsheetRows = 1048576;

// The CSV's columns: the pupil (as the summary shows them, their spellings merged), the surname as the
// record writes it, date and time, level, count and its unit, errors (empty on the levels that count
// none), seconds, speed per minute, and the pupil's best speed on that level.
QStringList csvHeader();

// A text cell as a spreadsheet reads it back: in quotes, its quotes doubled, where it holds a separator,
// a quote or a line end; and with an apostrophe before it where it begins as a formula would (=, +, -,
// @, a tab or a CR), so that it is shown as the text it is and never worked out.
void appendCsvText(QByteArray& line, QStringView text);

// The CSV for a spreadsheet of the summary's kept rows (SummaryKeeping): UTF-8 with a
// byte-order mark, ";" between fields, CR LF line ends, a heading row, then a row per level worked in a
// record, by pupil, then by date and time. False, with a sentence in `error`, when the rows cannot be
// read back (RecordRows).
bool writeCsv(ClassSummary& summary, QIODevice& out, QString& error);

}  // namespace vexar
