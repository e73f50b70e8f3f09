/*
 * Writes the kept rows of a summary as CSV bytes. writeCsv() puts the heading, prepares the text
 * cells that recur, and has visitInOrder() call back for each row, which joins those cells with
 * numbers and moments formatted straight into the buffer of CsvOut. That buffer goes to the
 * BackgroundWriter when the next piece does not fit, and the destructor of CsvOut hands over what
 * is left.
 */
#include "summary/record_csv.h"

#include <array>
#include <cstring>

#include "results/record_format.h"
#include "summary/background_writer.h"

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// The CSV on its way out: bytes gathered into pieces of a megabyte, each written (on the writer's
// thread) as the next fills, so that a long CSV is never held whole. A CSV has millions of numbers and
// dates: they are put digit by digit.
class CsvOut {
  public:
    explicit CsvOut(QIODevice& out) : writer_(out), buffer_(kChunk, Qt::Uninitialized) {}
    ~CsvOut() { flush(); }
    CsvOut(const CsvOut&) = delete;
    CsvOut& operator=(const CsvOut&) = delete;

    void put(const char* bytes, qsizetype size) {
        // What was gathered goes out first, so the bytes keep their order. A piece larger than the
        // whole buffer is then written by itself, past the buffer.
        if (used_ + size > buffer_.size()) {
            flush();
            if (size > buffer_.size()) {
                writer_.write(QByteArray(bytes, size));
                return;
            }
        }
        std::memcpy(buffer_.data() + used_, bytes, std::size_t(size));
        used_ += size;
    }
    void put(const QByteArray& bytes) { put(bytes.constData(), bytes.size()); }
    void put(char ch) { put(&ch, 1); }
    void number(int value) {
        // The longest int, "-2147483648", takes 11 characters. The digits come out last first, so
        // the array is filled from its end.
        std::array<char, 12> digits{};
        char* const end = digits.data() + digits.size();
        char* at = end;
        // Negated as unsigned, because the lowest int has no positive counterpart: -2147483648
        // becomes 2147483648 without overflow.
        unsigned magnitude = value < 0 ? 0U - unsigned(value) : unsigned(value);
        do {
            *--at = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        if (value < 0) {
            *--at = '-';
        }
        put(at, end - at);
    }
    // "2026-12-20 05:43:07", which a spreadsheet reads as a date and time whatever its language.
    void moment(qint64 moment) {
        const qint64 day = moment / kSecondsPerDay;
        // Rows of one day in succession reuse the date text, and the calendar is worked out only
        // when the day changes. The initial -1 matches no moment from 0 on, so the first such call
        // fills the text.
        if (day != day_) {
            day_ = day;
            int year = 0;
            int month = 0;
            int dayOfMonth = 0;
            ClassSummary::date(moment).getDate(&year, &month, &dayOfMonth);
            digits(dayText_.data(), year, 4);
            digits(dayText_.data() + 5, month, 2);
            digits(dayText_.data() + 8, dayOfMonth, 2);
        }
        // The second of the day, split by division: 20587 gives 20587 / 3600 = 5, 343 % 60 = 43
        // and 20587 % 60 = 7, so "05:43:07".
        const int second = int(moment % kSecondsPerDay);
        std::array<char, 8> time{'0', '0', ':', '0', '0', ':', '0', '0'};
        digits(time.data(), second / 3600, 2);
        digits(time.data() + 3, second / 60 % 60, 2);
        digits(time.data() + 6, second % 60, 2);
        put(dayText_.data(), qsizetype(dayText_.size()));
        put(time.data(), qsizetype(time.size()));
    }
    void flush() {
        // Only the first used_ bytes are meant for the device. The buffer that write() returns is
        // brought back to full size, since put() takes its size as the room there is; its old
        // content does not matter once used_ is 0.
        buffer_.truncate(used_);
        buffer_ = writer_.write(std::move(buffer_));
        buffer_.resize(kChunk);
        used_ = 0;
    }

  private:
    static constexpr qsizetype kChunk = 1024 * 1024;

    static void digits(char* at, int value, int count) {
        // Fills exactly `count` places from the right, with leading zeros: 7 in two places is
        // "07".
        for (int i = count - 1; i >= 0; --i, value /= 10) {
            at[i] = char('0' + value % 10);
        }
    }

    BackgroundWriter writer_;
    QByteArray buffer_;
    qsizetype used_ = 0;
    qint64 day_ = -1;
    // The dashes and the closing space stay put; moment() overwrites just the digits at 0, 5 and
    // 8.
    std::array<char, 11> dayText_{'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', ' '};
};

// A text cell and the ";" after it.
QByteArray cellOf(QStringView text) {
    QByteArray cell;
    appendCsvText(cell, text);
    return cell + ';';
}

}  // namespace

QStringList csvHeader() {
    return {u"Ученик"_s, u"Фамилия"_s, u"Дата и время"_s, u"Уровень"_s,  u"Набрано"_s,
            u"Ед."_s,    u"Ошибки"_s,  u"Секунды"_s,      u"Скорость"_s, u"Лучшая"_s};
}

void appendCsvText(QByteArray& line, QStringView text) {
    // Judged by the first character of the text itself, while the apostrophe goes inside the
    // quotes: =1;2 becomes "'=1;2".
    const bool formula = !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
    const bool quoted =
        text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (quoted) {
        line += '"';
    }
    if (formula) {
        line += '\'';
    }
    line += quoted ? text.toString().replace(u"\""_s, u"\"\""_s).toUtf8() : text.toUtf8();
    if (quoted) {
        line += '"';
    }
}

bool writeCsv(ClassSummary& summary, QIODevice& out, QString& error) {
    QByteArray header = "\xEF\xBB\xBF";
    for (const QString& title : csvHeader()) {
        appendCsvText(header, title);
        header += ';';
    }
    // The ";" after the last title becomes the CR, so the heading ends without an empty extra
    // column.
    header.back() = '\r';
    header += '\n';
    CsvOut csv(out);
    csv.put(header);
    RecordRows* rows = summary.rows();
    // With no rows kept, the heading alone is a complete result.
    if (rows == nullptr) {
        return true;
    }
    // The pupils and surnames come back row after row: their cells are made once.
    const PupilNames& names = summary.names();
    // Indexed by pupil number; the pupils given to visitInOrder() below are the ones whose cells
    // are filled.
    QList<QByteArray> pupilCells(names.pupilCount());
    for (const int pupil : summary.pupils()) {
        pupilCells[pupil] = cellOf(summary.name(pupil));
    }
    QList<QByteArray> spellingCells;
    for (int spelling = 0; spelling < names.spellingCount(); ++spelling) {
        spellingCells.append(cellOf(names.text(spelling)));
    }
    std::array<QByteArray, kLevelCount> labels;
    std::array<QByteArray, kLevelCount> units;
    for (Level level : kAllLevels) {
        // These bring the ";" on both sides, as moment() and number() put none; the pupil and
        // surname cells already end in one.
        labels[std::size_t(level)] = (u';' + levelLabel(level) + u';').toUtf8();
        units[std::size_t(level)] = (u';' + countUnit(level) + u';').toUtf8();
    }
    return rows->visitInOrder(
        summary.pupils(),
        [&](const RecordRows::Row& row) {
            const int pupil = names.pupilOf(row.spelling);
            const auto level = std::size_t(row.level);
            csv.put(pupilCells[pupil]);
            csv.put(spellingCells[row.spelling]);
            csv.moment(row.moment);
            csv.put(labels[level]);
            csv.number(row.stats.count);
            csv.put(units[level]);
            if (countsErrors(row.level)) {
                csv.number(row.stats.errors);
            }
            // Put even when the errors are left empty, or the later fields would move one column
            // to the left.
            csv.put(';');
            csv.number(row.stats.seconds);
            csv.put(';');
            csv.number(row.stats.speed);
            csv.put(';');
            // Taken from the pupil's totals, not from the row, so it repeats on each of their rows
            // of that level.
            csv.number(summary.pupil(pupil).levels[level].bestSpeed);
            csv.put("\r\n", 2);
        },
        error);
}

}  // namespace vexar
