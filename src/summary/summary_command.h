#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace vexar {

// What the teacher asked for: the logs to read, and where the summary goes (the terminal when neither
// file is named; "-" as the CSV file is the terminal too).
struct SummaryRequest {
    QStringList logs;
    QString csvPath;
    QString pdfPath;
};

// Reads every log, notes on `err` each line skipped and each record left out, and writes the summary
// of every record read. A log that cannot be read is an error naming it; the others are still
// summarised. Gives the exit code: 0, or 1 when a log could not be read or the summary not written.
int runSummary(const SummaryRequest& request, QIODevice& out, QIODevice& err);

}  // namespace vexar
