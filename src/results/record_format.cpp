/*
 * Turns a run's record into the text of the log and of the printout, and reads a level line of the
 * log back into figures. Both outputs go through forEachWorkedLevel and levelLine and differ in
 * the prefix and suffix they take from the level table. readLogLevelLine undoes levelLine item by
 * item, passing one position along, so the wording in the two must change together. Labels and
 * units are cut out of the same log prefixes.
 */
#include "results/record_format.h"

#include <QStringView>
#include <array>

#include "engine/level_table.h"
#include "platform/text/cp1251.h"

namespace vexar {

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kHeading = u"Результаты работы на клавиатурном тренажёре";

// For a symbol level with count 12, 3 errors, 40 seconds and speed 18 the part between prefix and
// suffix is " 12 ош 3 вр 40 сек, скор 18 ".
QString levelLine(const LevelStats& stats, const LevelRow& row, QStringView prefix, QStringView suffix) {
    QString line = prefix.toString() + numberItem(stats.count);
    if (row.symbolLevel) {
        line += u"ош"_s + numberItem(stats.errors);
    }
    return line + u"вр"_s + numberItem(stats.seconds) + u"сек, скор"_s + numberItem(stats.speed) +
           suffix.toString();
}

// Calls `write` with each worked level's stats and row, in log order; unworked levels are left out.
template <typename Write>
void forEachWorkedLevel(const TraineeRecord& record, Write write) {
    for (Level level : kAllLevels) {
        const LevelStats& stats = record[level];
        if (stats.count > 0) {
            write(stats, levelRow(level));
        }
    }
}

// A long time format without its time-zone field ("t" and the longer zone forms), and without what set
// the zone apart: the blank or comma before it, the brackets around it. Quoted literal text is kept.
QString withoutTimeZone(const QString& format) {
    const auto separatesZone = [](QChar ch) {
        return ch.isSpace() || ch == u',' || ch == u'(' || ch == u'[';
    };
    // For "HH:mm:ss (tttt)" the loop copies up to the bracket, swallows the run of t and the ")",
    // then takes "(" and the blank back off, leaving "HH:mm:ss".
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        // A doubled quote flips the flag twice, so it leaves the state as it was.
        if (ch == u'\'') {
            quoted = !quoted;
        } else if (!quoted && ch == u't') {
            while (i + 1 < format.size() && format[i + 1] == u't') {
                ++i;
            }
            if (i + 1 < format.size() && (format[i + 1] == u')' || format[i + 1] == u']')) {
                ++i;
            }
            // A closing quote stops this, so literal text before the zone keeps its own blanks.
            while (!kept.isEmpty() && separatesZone(kept.back())) {
                kept.chop(1);
            }
            continue;
        }
        kept += ch;
    }
    return kept.trimmed();
}

// Reading moves `at` past what it read, and fails without moving it otherwise.
bool readText(QStringView line, qsizetype& at, QStringView text) {
    if (!line.sliced(at).startsWith(text)) {
        return false;
    }
    at += text.size();
    return true;
}

// Takes what numberItem writes: from " 12 " with `at` 0 it stores 12 and moves `at` to 4.
bool readNumber(QStringView line, qsizetype& at, Int16& value) {
    if (at >= line.size() || (line[at] != u' ' && line[at] != u'-')) {
        return false;
    }
    const bool negative = line[at] == u'-';
    qsizetype end = at + 1;
    long long magnitude = 0;
    // At most five digits are taken; a sixth is then found where the closing space must be, and
    // the number is refused.
    while (end < line.size() && line[end] >= u'0' && line[end] <= u'9' && end - at <= 5) {
        magnitude = magnitude * 10 + (line[end].unicode() - u'0');
        ++end;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (end == at + 1 || end >= line.size() || line[end] != u' ' || signedValue != saturated(signedValue)) {
        return false;
    }
    value = Int16(signedValue);
    at = end + 1;
    return true;
}

QStringView withoutTrailingSpaces(QStringView text) {
    while (!text.isEmpty() && text.back() == u' ') {
        text.chop(1);
    }
    return text;
}

const RecordFrame& frameOf(Level level) {
    return levelRow(level).record;
}

}  // namespace

std::optional<LogLevelLine> readLogLevelLine(QStringView line) {
    for (Level level : kAllLevels) {
        const RecordFrame& frame = frameOf(level);
        qsizetype at = 0;
        // The first prefix that fits settles the level: a mismatch later in the line gives null
        // without trying the other levels.
        if (!readText(line, at, frame.logPrefix)) {
            continue;
        }
        LevelStats stats;
        const bool read = readNumber(line, at, stats.count) &&
                          (!levelRow(level).symbolLevel ||
                           (readText(line, at, u"ош") && readNumber(line, at, stats.errors))) &&
                          readText(line, at, u"вр") && readNumber(line, at, stats.seconds) &&
                          readText(line, at, u"сек, скор") && readNumber(line, at, stats.speed) &&
                          withoutTrailingSpaces(line.sliced(at)) == withoutTrailingSpaces(frame.logSuffix);
        if (!read) {
            return std::nullopt;
        }
        return LogLevelLine{level, stats};
    }
    return std::nullopt;
}

QString levelLabel(Level level) {
    // Skips the prefix's first character and takes the next three, so a logPrefix needs at least
    // four.
    return frameOf(level).logPrefix.sliced(1, 3).toString();
}

QString countUnit(Level level) {
    return frameOf(level).logPrefix.last(2).toString();
}

bool countsErrors(Level level) {
    return levelRow(level).symbolLevel;
}

QString numberItem(int value) {
    // Widened before the sign is changed, as the lowest int has no positive counterpart in int.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    return QChar(value < 0 ? u'-' : u' ') + QString::number(magnitude) + u' ';
}

QString dateTimeItem(const QDateTime& moment, const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat) + u' ' +
                           withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    return locale.toString(moment, format);
}

QByteArray logRecord(const TraineeRecord& record, const QString& dateTime) {
    // Nothing is put between date-time and surname; with no level worked, this line is the whole
    // record.
    QString text = dateTime + record.surname + u"\r\n"_s;
    forEachWorkedLevel(record, [&](const LevelStats& stats, const LevelRow& row) {
        text += levelLine(stats, row, row.record.logPrefix, row.record.logSuffix) + u"\r\n"_s;
    });
    return cp1251::encode(text);
}

void printRecord(const TraineeRecord& record, const QString& dateTime, Printer& printer) {
    constexpr int kA5 = 11;
    printer.setPaperSize(kA5);
    printer.print(kHeading.toString(), true);
    printer.print(dateTime, false);
    printer.print(record.surname, false);
    // With no level worked, nothing here ends the surname's line.
    forEachWorkedLevel(record, [&](const LevelStats& stats, const LevelRow& row) {
        printer.print(levelLine(stats, row, row.record.paperPrefix, row.record.paperSuffix), true);
    });
}

}  // namespace vexar
