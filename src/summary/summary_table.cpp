/*
 * Turns the rows of a summary into text: padded columns for the terminal, separated fields for a
 * CSV, or cells handed out on demand to a report. All three draw on putCells, which fixes the
 * order of the columns; the header titles and the alignment flags have to follow the same order.
 * The two writers build one line at a time, gather its bytes in `pending` and send them on in
 * pieces, with a last forced flush. The terminal table goes over the rows twice, as its column
 * widths must be known before the first line.
 */
#include "summary/summary_table.h"

#include <algorithm>

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// Which columns hold numbers, and are aligned to the right.
constexpr std::array kRightAligned = {false, false, false, true, false, true, true, true, true};

// Output goes out in pieces of about this size, so a long summary is never held whole.
constexpr qsizetype kChunk = 64 * 1024;

// Does nothing until the pending bytes reach the chunk size, so it can be called after each line;
// `always` sends the remainder at the end, which would otherwise be lost.
void flushIfFull(QByteArray& pending, QIODevice& out, bool always = false) {
    if (always || pending.size() >= kChunk) {
        out.write(pending);
        pending.clear();
    }
}

// A field as a spreadsheet reads it back: in quotes, with its quotes doubled, where it holds a
// separator, a quote or a line end.
void appendCsvField(QString& line, QStringView text) {
    // Most fields need no quotes and are appended without a copy. A field such as Ли;"А" becomes
    // "Ли;""А""".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        line += text;
        return;
    }
    line += u'"' + text.toString().replace(u"\""_s, u"\"\""_s) + u'"';
}

// Numbers and dates are written digit by digit into the row's own buffers, as a long log has many
// rows; the toolkit's date formatting would also look up the time zone on every call.
struct CellBuffers {
    // Exactly the length of a moment: ten characters of date, a space and eight of time.
    std::array<char16_t, 19> moment;
    // One buffer for each number in a row, so that no cell overwrites another's text. Eight
    // characters hold values from -9999999 to 99999999.
    std::array<std::array<char16_t, 8>, 5> numbers;
};

QStringView momentText(std::array<char16_t, 19>& text, QDate date, QTime time, DateStyle style) {
    char16_t* at = text.data();
    // Writes the digits from the last to the first and then steps past them, which pads with
    // zeros: 7 in two digits puts the 7, then a 0 before it, giving 07.
    const auto put = [&at](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) {
            at[i] = char16_t(u'0' + value % 10);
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
    // Both styles fill the whole buffer, so the view needs no length of its own.
    return QStringView(text.data(), text.size());
}

QStringView numberText(std::array<char16_t, 8>& text, int value) {
    char16_t* end = text.data() + text.size();
    char16_t* at = end;
    // Digits are laid down from the right end. The `at == end` test lets the loop run once for
    // zero, which gives "0" rather than an empty text. For -42 it writes 2, then 4, then the sign,
    // and the view covers those three characters.
    for (int magnitude = value < 0 ? -value : value; at == end || magnitude > 0; magnitude /= 10) {
        *--at = char16_t(u'0' + magnitude % 10);
    }
    if (value < 0) {
        *--at = u'-';
    }
    return QStringView(at, end);
}

// How the log names each level and its unit, made once.
struct LevelNames {
    std::array<QString, kLevelCount> labels;
    std::array<QString, kLevelCount> units;
};

// Made on the first call and kept until the program ends, so the views that putCells takes of
// these texts stay valid and no row has to build them again.
const LevelNames& levelNames() {
    static const LevelNames names = [] {
        LevelNames made;
        for (Level level : kAllLevels) {
            made.labels[std::size_t(level)] = levelLabel(level);
            made.units[std::size_t(level)] = countUnit(level);
        }
        return made;
    }();
    return names;
}

// Hands the cells of a row to `put(column, text)` one after another; the texts live until the next row.
template <typename Put>
void putCells(const ClassSummary& summary, const ClassSummary::Row& row, DateStyle style,
              CellBuffers& buffers, Put put) {
    auto& numbers = buffers.numbers;
    put(0, QStringView(summary.surname(row)));
    put(1, momentText(buffers.moment, ClassSummary::date(row), ClassSummary::time(row), style));
    put(2, QStringView(levelNames().labels[std::size_t(row.level)]));
    put(3, numberText(numbers[0], row.stats.count));
    put(4, QStringView(levelNames().units[std::size_t(row.level)]));
    // Where a level does not count errors the cell is empty, so that it is not read as a faultless
    // run.
    put(5, countsErrors(row.level) ? numberText(numbers[1], row.stats.errors) : QStringView());
    put(6, numberText(numbers[2], row.stats.seconds));
    put(7, numberText(numbers[3], row.stats.speed));
    put(8, numberText(numbers[4], summary.bestSpeed(row)));
}

// Has to agree with the length of what numberText writes, the sign included: 7 gives 1, 120 gives
// 3, and -42 starts at 2 and gives 3.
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
        // Measured for levels that leave the cell empty too; that can only make the column wider,
        // never too narrow.
        widen(5, digitsOf(row.stats.errors));
        widen(6, digitsOf(row.stats.seconds));
        widen(7, digitsOf(row.stats.speed));
        widen(8, digitsOf(summary.bestSpeed(row)));
    }
    if (!summary.rows().isEmpty()) {
        // These cells have known lengths, so they are not measured row by row. Only the moment
        // changes anything: its title is 12 characters and grows to 19, while the level and unit
        // titles, 7 and 3 characters, are wider than the values given here.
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
    QStringList cells;
    CellBuffers buffers;
    // The texts are views into local buffers, so each is copied into a string before the function
    // returns.
    putCells(summary, row, style, buffers,
             [&cells](int, QStringView text) { cells.append(text.toString()); });
    return cells;
}

void writeTerminalTable(const ClassSummary& summary, QIODevice& out) {
    const QStringList header = summaryHeader();
    const QList<qsizetype> widths = terminalWidths(summary, header);
    QByteArray pending;
    QString line;
    const auto putCell = [&](int column, QStringView text) {
        // Not negative, as the widths were taken from the titles and from these same rows; a new
        // column needs its width in terminalWidths too.
        const qsizetype padding = widths[column] - text.size();
        if (column > 0) {
            line += u"  ";
        }
        if (kRightAligned[std::size_t(column)]) {
            line.resize(line.size() + padding, u' ');
            line.append(text);
        } else {
            line.append(text);
            line.resize(line.size() + padding, u' ');
        }
    };
    const auto endLine = [&] {
        pending += line.toUtf8() + '\n';
        // Empties the line but keeps its memory for the next row.
        line.truncate(0);
        flushIfFull(pending, out);
    };
    for (int c = 0; c < header.size(); ++c) {
        putCell(c, header[c]);
    }
    endLine();
    qsizetype total = 0;
    for (const qsizetype width : widths) {
        total += width;
    }
    // The rule spans all the columns and the two spaces between neighbours: nine columns have
    // eight gaps, which adds 16 to the sum of the widths.
    pending += QString(total + 2 * (widths.size() - 1), u'─').toUtf8() + '\n';
    CellBuffers buffers;
    for (const ClassSummary::Row& row : summary.rows()) {
        // The buffers are reused for each row; putCell copies every text into the line before the
        // next row overwrites them.
        putCells(summary, row, DateStyle::reading, buffers, putCell);
        endLine();
    }
    if (summary.rows().isEmpty()) {
        pending += u"Ни одного пройденного уровня в журналах нет.\n"_s.toUtf8();
    }
    pending += classLine(summary).toUtf8() + '\n';
    flushIfFull(pending, out, true);
}

void writeCsv(const ClassSummary& summary, QIODevice& out) {
    // The UTF-8 byte order mark, by which a spreadsheet recognises the encoding; without it
    // Cyrillic names may be read in a local code page.
    QByteArray pending = "\xEF\xBB\xBF";
    QString line;
    const auto putField = [&line](int column, QStringView text) {
        if (column > 0) {
            line += u';';
        }
        appendCsvField(line, text);
    };
    const auto endLine = [&] {
        pending += line.toUtf8() + "\r\n";
        line.truncate(0);
        flushIfFull(pending, out);
    };
    const QStringList header = summaryHeader();
    for (int c = 0; c < header.size(); ++c) {
        putField(c, header[c]);
    }
    endLine();
    CellBuffers buffers;
    for (const ClassSummary::Row& row : summary.rows()) {
        putCells(summary, row, DateStyle::spreadsheet, buffers, putField);
        endLine();
    }
    flushIfFull(pending, out, true);
}

// Rows are not copied into the report but made when asked for.
ClassReport classReport(const ClassSummary& summary) {
    ClassReport report;
    report.title = u"Результаты класса на клавиатурном тренажёре"_s;
    report.subtitle = classLine(summary);
    if (!summary.rows().isEmpty()) {
        // The earliest and latest moments are searched for, not taken from the ends of the list,
        // so the rows may be in any order. The test for emptiness comes first because both
        // iterators are dereferenced below.
        const auto [first, last] = std::minmax_element(
            summary.rows().cbegin(), summary.rows().cend(),
            [](const ClassSummary::Row& a, const ClassSummary::Row& b) { return a.moment < b.moment; });
        report.subtitle += u" С %1 по %2."_s.arg(ClassSummary::date(*first).toString(u"dd.MM.yyyy"),
                                                 ClassSummary::date(*last).toString(u"dd.MM.yyyy"));
    }
    report.header = summaryHeader();
    report.rightAligned = QList<bool>(kRightAligned.begin(), kRightAligned.end());
    report.rowCount = summary.rows().size();
    // Holds the summary by reference, so the summary must outlive the report, and `row` must be
    // from 0 to rowCount - 1.
    report.row = [&summary](qsizetype row) {
        return summaryCells(summary, summary.rows()[row], DateStyle::reading);
    };
    report.chartTitle = u"Средняя лучшая скорость учеников по уровням (в минуту)"_s;
    for (const ClassSummary::LevelSpeeds& level : summary.levelSpeeds()) {
        // The bar's height keeps the exact mean and only its text is rounded: 117.6 is drawn as
        // such and labelled 118 with its unit.
        report.bars.append({levelLabel(level.level), level.meanBest,
                            u"%1 %2"_s.arg(qRound(level.meanBest)).arg(countUnit(level.level))});
    }
    return report;
}

}  // namespace vexar
