#pragma once

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>

#include "results/record_format.h"
#include "summary/record_heading.h"

namespace vexar {

// One whole record of a results log: its first line and a line per level worked.
struct LogRecord {
    RecordHeading heading;
    QVarLengthArray<LogLevelLine, kLevelCount> levels;
    qsizetype line = 0;  // the number of its first line in the log
};

// What reading a log met that the teacher should know of: each note names the file (and the line).
struct LogNotes {
    QStringList readAsUtf8;    // the log was not in Windows-1251 but in UTF-8, and was read so
    QStringList skippedLines;  // lines that belong to no record, skipped
    QStringList unfinished;    // a last record still being written, left out
};

// Reads a results log as the trainer writes it (Windows-1251, CR LF), or as an editor saved it again
// (UTF-8, LF or CR alone; see LogText), and hands each whole record to `take`, in the order written. A
// line that is neither a record's first line nor a level line after one is noted and skipped; the
// records around it are kept. A log can be read while a trainer appends to it: a last line without its
// line end is a record being written, and that record is noted and left out. `name` is how the notes
// call the file.
void readLog(QIODevice& log, const QString& name, HeadingReader& headings,
             const std::function<void(LogRecord&&)>& take, LogNotes& notes);

// Control characters (a terminal would act on them) made into U+FFFD: every text read from a log is
// shown so, the surnames included.
QString withoutControls(QString text);

// The same from a file; false, with a sentence naming the file in `error`, when it cannot be read.
bool readLogFile(const QString& path, HeadingReader& headings, const std::function<void(LogRecord&&)>& take,
                 LogNotes& notes, QString& error);

}  // namespace vexar
