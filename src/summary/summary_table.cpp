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
    const QString moment = summary.moment(row).toString(style == DateStyle::reading ? u"dd.MM.yyyy HH:mm:ss"
                                                                                    : u"yyyy-MM-dd HH:mm:ss");
    return {summary.surname(row),
            moment,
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
    QList<qsizetype> widths;
    for (const QString& title : header) {
        widths.append(title.size());
    }
    for (const ClassSummary::Row& row : summary.rows()) {
        const QStringList cells = summaryCells(summary, row, DateStyle::reading);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            widths[c] = std::max(widths[c], cells[c].size());
        }
    }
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
        report.subtitle += u" С %1 по %2."_s.arg(summary.moment(*first).toString(u"dd.MM.yyyy"),
                                                 summary.moment(*last).toString(u"dd.MM.yyyy"));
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
