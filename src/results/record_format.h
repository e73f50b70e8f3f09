#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

#include "platform/print/printer.h"
#include "trainee/trainee_record.h"

namespace vexar {

// The results of a run as the log file and the A5 printout show them. Both are sequences of items
// written one right after the other; only the numbers bring spaces of their own.

// A number with one space on each side, or "-" in place of the leading space when it is negative.
QString numberItem(int value);

// The locale's general date: its short date, a space and its long time. The long time is taken without
// its time-zone part, as a desktop clock shows it, e.g. "20.12.2026 05:43:07" in ru_RU.
QString dateTimeItem(const QDateTime& moment, const QLocale& locale = QLocale::system());

// One log record in Windows-1251 with CR LF line ends: the date-time and the surname, then a line for
// every level worked, in the order of kAllLevels.
QByteArray logRecord(const TraineeRecord& record, const QString& dateTime);

// A level line of the log read back: the level and its figures (errors 0 where the level counts none).
// The spaces at the end of a line may be missing, as an editor may have dropped them; nothing else may
// differ from what logRecord writes. Null for any other line.
struct LogLevelLine {
    Level level;
    LevelStats stats;
};
std::optional<LogLevelLine> readLogLevelLine(QStringView line);

// How the log names a level and its unit: "Ру2" and "зн"; "Ру4" and "сл"; "Ру5" and "фр".
QString levelLabel(Level level);
QString countUnit(Level level);
bool countsErrors(Level level);  // the symbol levels count errors, the word and phrase levels do not

// The same record on an A5 sheet under a heading. The surname's line stays open, so the first level line
// continues it; finishing the document is left to the caller, who ends the program with it.
void printRecord(const TraineeRecord& record, const QString& dateTime, Printer& printer);

}  // namespace vexar
