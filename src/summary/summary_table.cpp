#include "summary/summary_table.h"

#include <algorithm>

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// Which columns hold numbers, and are aligned to the right.
constexpr std::array kRightAligned = {false, false, false, true, false, true, true, true, true};

// Output goes out in pieces of about this size, so a long summary is never held whole.
constexpr qsizetype kChunk = 64 * 1024;

void flushIfFull(QByteArray& pending, QIODevice& out, bool always = false) {
    if (always || pending.size() >= kChunk) {
        out.write(pending);
        pending.clear();
    }
}

QString csvField(const QString& text) {
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        return text;
    }
    return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
}

// Written digit by digit: the toolkit's date formatting looks up the time zone on every call, which a
// long log would wait for.
QString momentText(QDate date, QTime time, DateStyle style) {
    QString text(19, u' ');
    QChar* at = text.data();
    const auto put = [&at](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) {
            at[i] = QChar(u'0' + value % 10);
        }
        at += digits;
    };
    const auto mark = [&at](char16_t ch) { *at++ = ch; };
    if (style == DateStyle::reading) {
        put(date.day(), 2), mark(u'.'), put(date.month(), 2), mark(u'.'), put(date.year(), 4);
    } else {
        put(date.year(), 4), mark(u'-'), put(date.month(), 2), mark(u'-'), put(date.day(), 2);
    }
    mark(u' '), put(time.hour(), 2), mark(u':'), put(time.minute(), 2), mark(u':'), put(time.second(), 2);
    return text;
}

int digitsOf(int value) {
    int digits = value < 0 ? 2 : 1;
    for (value = value < 0 ? -value : value; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

// The widths of the terminal table's columns, from the values rather than from their texts.
QList<qsizetype> terminalWidths(const ClassSummary& summary, const QStringList& header) {
    QList<qsizetype> widths;
    for (const QString& title : header) {
        widths.append(title.size());
    }
    const auto widen = [&widths](int column, qsizetype width) {
        widths[column] = std::max(widths[column], width);
    };
    for (const ClassSummary::Row& row : summary.rows()) {
        widen(0, summary.surname(row).size());
        widen(3, digitsOf(row.stats.count));
        widen(5, digitsOf(row.stats.errors));
        widen(6, digitsOf(row.stats.seconds));
        widen(7, digitsOf(row.stats.speed));
        widen(8, digitsOf(summary.bestSpeed(row)));
    }
    if (!summary.rows().isEmpty()) {
        widen(1, 19);
        widen(2, 3);
        widen(4, 2);
    }
    return widths;
}

QString classLine(const ClassSummary& summary) {
    return u"Учеников: %1, записей: %2, строк: %3."_s.arg(summary.pupilCount())
        .arg(summary.recordCount())
        .arg(summary.rows().size());
}

}  // namespace

QStringList summaryHeader() {
    return {u"Фамилия"_s, u"Дата и время"_s, u"Уровень"_s,  u"Набрано"_s, u"Ед."_s,
            u"Ошибки"_s,  u"Секунды"_s,      u"Скорость"_s, u"Лучшая"_s};
}

QStringList summaryCells(const ClassSummary& summary, const ClassSummary::Row& row, DateStyle style) {
    return {summary.surname(row),
            momentText(ClassSummary::date(row), ClassSummary::time(row), style),
            levelLabel(row.level),
            QString::number(row.stats.count),
            countUnit(row.level),
            countsErrors(row.level) ? QString::number(row.stats.errors) : QString(),
            QString::number(row.stats.seconds),
            QString::number(row.stats.speed),
            QString::number(summary.bestSpeed(row))};
}

void writeTerminalTable(const ClassSummary& summary, QIODevice& out) {
    const QStringList header = summaryHeader();
    const QList<qsizetype> widths = terminalWidths(summary, header);
    QByteArray pending;
    const auto writeRow = [&](const QStringList& cells) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                line += u"  "_s;
            }
            line += kRightAligned[std::size_t(c)] ? cells[c].rightJustified(widths[c])
                                                  : cells[c].leftJustified(widths[c]);
        }
        pending += line.toUtf8() + '\n';
        flushIfFull(pending, out);
    };
    writeRow(header);
    qsizetype total = 0;
    for (const qsizetype width : widths) {
        total += width;
    }
    pending += QString(total + 2 * (widths.size() - 1), u'─').toUtf8() + '\n';
    for (const ClassSummary::Row& row : summary.rows()) {
        writeRow(summaryCells(summary, row, DateStyle::reading));
    }
    if (summary.rows().isEmpty()) {
        pending += u"Ни одного пройденного уровня в журналах нет.\n"_s.toUtf8();
    }
    pending += classLine(summary).toUtf8() + '\n';
    flushIfFull(pending, out, true);
}

void writeCsv(const ClassSummary& summary, QIODevice& out) {
    QByteArray pending = "\xEF\xBB\xBF";
    const auto writeRow = [&](const QStringList& cells) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            line += (c > 0 ? u";"_s : QString()) + csvField(cells[c]);
        }
        pending += line.toUtf8() + "\r\n";
        flushIfFull(pending, out);
    };
    writeRow(summaryHeader());
    for (const ClassSummary::Row& row : summary.rows()) {
        writeRow(summaryCells(summary, row, DateStyle::spreadsheet));
    }
    flushIfFull(pending, out, true);
}

ClassReport classReport(const ClassSummary& summary) {
    ClassReport report;
    report.title = u"Результаты класса на клавиатурном тренажёре"_s;
    report.subtitle = classLine(summary);
    if (!summary.rows().isEmpty()) {
        const auto [first, last] = std::minmax_element(
            summary.rows().cbegin(), summary.rows().cend(),
            [](const ClassSummary::Row& a, const ClassSummary::Row& b) { return a.moment < b.moment; });
        report.subtitle += u" С %1 по %2."_s.arg(ClassSummary::date(*first).toString(u"dd.MM.yyyy"),
                                                 ClassSummary::date(*last).toString(u"dd.MM.yyyy"));
    }
    report.header = summaryHeader();
    report.rightAligned = QList<bool>(kRightAligned.begin(), kRightAligned.end());
    report.rowCount = summary.rows().size();
    report.row = [&summary](qsizetype row) {
        return summaryCells(summary, summary.rows()[row], DateStyle::reading);
    };
    report.chartTitle = u"Средняя лучшая скорость учеников по уровням (в минуту)"_s;
    for (const ClassSummary::LevelSpeeds& level : summary.levelSpeeds()) {
        report.bars.append({levelLabel(level.level), level.meanBest,
                            u"%1 %2"_s.arg(qRound(level.meanBest)).arg(countUnit(level.level))});
    }
    return report;
}

}  // namespace vexar
