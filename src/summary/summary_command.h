#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include "summary/class_summary.h"

namespace vexar {

// What the teacher asked for: the logs to read (files, and folders of them), which of their records,
// and where the summary goes: the terminal when no file is named, else one of a CSV, a PDF or a page
// for a browser ("-" as the file is the terminal too).
struct SummaryRequest {
    QStringList logs;
    QString csvPath;
    QString pdfPath;
    QString htmlPath;
    SummaryFilter filter;
};

// Reads every log, notes on `err` each line skipped, each record left out and each pupil whose
// spellings were merged, and writes the summary of the records the filter takes: on the terminal a row
// per pupil and level; in the CSV a row per level worked in a record; in the PDF and the page the class
// report (report_contents.h), with the key tallies beside the logs. A log that cannot be read is an
// error naming it; the others are still summarised. Gives the exit code: 0, or 1 when a log could not
// be read or the summary not written.
int runSummary(const SummaryRequest& request, QIODevice& out, QIODevice& err);

}  // namespace vexar
