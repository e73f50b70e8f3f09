/*
 * Turns a class summary into text for display. Small formatters for units, dates, minutes and
 * error rates feed levelCells(), whose cells match levelHeader() and levelRightAligned() position
 * by position. writeTerminalTable() puts the pupil's name before them and gathers all rows first,
 * since a column's width is known only after the last row; the finished text is then written in
 * one piece.
 */
#include "summary/pupil_table.h"

#include <algorithm>

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// Errors per 100 signs, to a tenth, with a decimal comma.
QString errorsPer100(const ClassSummary::LevelResults& results) {
    // Without signs there is no rate: the cell stays empty and the division by zero is avoided.
    if (results.count <= 0) {
        return {};
    }
    // 7 errors in 300 signs are 2.333, written "2,3". QString::number() writes a point whatever
    // the locale, hence the replacement.
    return QString::number(double(results.errors) * 100 / double(results.count), 'f', 1).replace(u'.', u',');
}

}  // namespace

QString speedUnit(Level level) {
    return countUnit(level) + u"/мин"_s;
}

QList<Level> levelsWorked(const ClassSummary::Pupil& pupil) {
    QList<Level> levels;
    for (Level level : kAllLevels) {
        // A level without runs is left out, so a pupil who finished none adds no row to the table.
        if (pupil.levels[std::size_t(level)].runs > 0) {
            levels.append(level);
        }
    }
    return levels;
}

qint64 secondsWorked(const ClassSummary::Pupil& pupil) {
    qint64 seconds = 0;
    for (const ClassSummary::LevelResults& results : pupil.levels) {
        seconds += results.seconds;
    }
    return seconds;
}

QString dayText(QDate date) {
    return date.toString(u"dd.MM.yyyy"_s);
}

QString minutesText(qint64 seconds) {
    // Adding half a minute before the whole division rounds to the nearest: 89 seconds give 119 /
    // 60 = 1, and 90 give 120 / 60 = 2.
    return QString::number((seconds + 30) / 60);
}

QStringList levelHeader() {
    return {u"Уровень"_s, u"Занятий"_s,           u"Минут"_s,
            u"Первая"_s,  u"Последняя"_s,         u"Лучшая"_s,
            u"Ед."_s,     u"Ошибок на 100 зн."_s, u"Последнее занятие"_s};
}

QList<bool> levelRightAligned() {
    // One flag per title of levelHeader(), in its order: the level, the unit and the date stand
    // left, the numbers right. A column added to one list has to be added to the other and to
    // levelCells().
    return {false, true, true, true, true, true, false, true, false};
}

QStringList levelCells(const ClassSummary::Pupil& pupil, Level level) {
    const ClassSummary::LevelResults& results = pupil.levels[std::size_t(level)];
    // A level that counts no errors still gets an empty cell, so that the date after it stays
    // under its own title.
    return {levelLabel(level),
            QString::number(results.runs),
            minutesText(results.seconds),
            QString::number(results.firstSpeed),
            QString::number(results.latestSpeed),
            QString::number(results.bestSpeed),
            speedUnit(level),
            countsErrors(level) ? errorsPer100(results) : QString(),
            dayText(ClassSummary::date(results.latestMoment))};
}

QString classLine(const ClassSummary& summary) {
    QString line = u"Учеников: %1, записей: %2."_s.arg(QString::number(summary.pupils().size()),
                                                       QString::number(summary.recordCount()));
    if (summary.recordCount() > 0) {
        line += u" С %1 по %2."_s.arg(dayText(summary.firstDate()), dayText(summary.lastDate()));
    }
    return line;
}

void writeTerminalTable(const ClassSummary& summary, QIODevice& out) {
    const QStringList header = QStringList{u"Ученик"_s} + levelHeader();
    const QList<bool> right = QList<bool>{false} + levelRightAligned();
    QList<QStringList> rows;
    for (const int pupil : summary.pupils()) {
        const QString& name = summary.name(pupil);
        for (const Level level : levelsWorked(summary.pupil(pupil))) {
            rows.append(QStringList{name} + levelCells(summary.pupil(pupil), level));
        }
    }
    QList<qsizetype> widths;
    for (const QString& title : header) {
        widths.append(title.size());
    }
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            // The widths begin as those of the titles, so a row may not have more cells than the
            // header.
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    QString text;
    const auto putRow = [&](const QStringList& cells) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QString padding(widths[c] - cells[c].size(), u' ');
            line += (c > 0 ? u"  "_s : QString()) + (right[c] ? padding + cells[c] : cells[c] + padding);
        }
        // The last column is a date or empty: the spaces after it would only wrap a narrow terminal.
        while (line.endsWith(u' ')) {
            line.chop(1);
        }
        text += line + u'\n';
    };
    putRow(header);
    // The rule under the header spans the columns and the two spaces between neighbours: widths 6,
    // 7 and 5 give 2 * 2 + 18 = 22.
    qsizetype total = 2 * (widths.size() - 1);
    for (const qsizetype width : widths) {
        total += width;
    }
    text += QString(total, u'─') + u'\n';
    for (const QStringList& row : rows) {
        putRow(row);
    }
    if (rows.isEmpty()) {
        text += u"Ни одного пройденного уровня в журналах нет.\n"_s;
    }
    text += classLine(summary) + u'\n';
    out.write(text.toUtf8());
}

}  // namespace vexar
