#pragma once

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include "summary/class_summary.h"

namespace vexar {

// A speed's unit as the summary writes it: "зн/мин", "сл/мин" or "фр/мин".
QString speedUnit(Level level);

// The levels a pupil worked, in the log's order.
QList<Level> levelsWorked(const ClassSummary::Pupil& pupil);

// The seconds a pupil worked, on every level together.
qint64 secondsWorked(const ClassSummary::Pupil& pupil);
// Whole minutes of a number of seconds, rounded.
QString minutesText(qint64 seconds);
// "20.12.2026"
QString dayText(QDate date);

// A pupil's results on one level: the level, runs, minutes, the first, latest and best speed and
// their unit, the errors per 100 signs (on the levels that count errors), the date of the last run.
QStringList levelHeader();
QList<bool> levelRightAligned();
QStringList levelCells(const ClassSummary::Pupil& pupil, Level level);

// The terminal's table (UTF-8): a row per pupil and level, its columns aligned, and a line on the class
// under it.
void writeTerminalTable(const ClassSummary& summary, QIODevice& out);

// "Учеников: 4, записей: 7.", and the days they span.
QString classLine(const ClassSummary& summary);

}  // namespace vexar
