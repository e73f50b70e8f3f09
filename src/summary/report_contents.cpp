/*
 * Builds the class report as plain data (texts, table cells, chart series, key counts) from a
 * finished summary and the key tallies; nothing is drawn or escaped here. The class section comes
 * first and fixes its own set of levels, those that at least one pupil has worked, then a section
 * per pupil follows in the summary's order. Both kinds of section split their levels by unit
 * before making charts, so one value axis never mixes units, and both end with the keyboards. The
 * summary and the tallies are only read, and the document keeps its own copies of the results.
 */
#include "summary/report_contents.h"

#include <algorithm>

#include "summary/pupil_table.h"

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// «а», «б» и «в»
QString quotedList(const QStringList& texts) {
    QString list;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The first text is tested before the last, so a single text gets no separator: one gives
        // «а», two give «а» и «б». An empty list gives an empty string.
        list += (i == 0 ? QString() : i + 1 == texts.size() ? u" и "_s : u", "_s) + u'«' + texts[i] + u'»';
    }
    return list;
}

// The levels in groups of one unit each, in the log's order: the symbol levels, then the word levels,
// then the phrase level.
QList<QList<Level>> byUnit(const QList<Level>& levels) {
    QList<QList<Level>> groups;
    for (const Level level : levels) {
        // Comparing with the first level of a group is enough, since a group takes in only levels
        // of that level's unit. A group is created with a level in it, so front() has something to
        // give. Groups stand in the order in which their units first appear.
        const auto group = std::find_if(groups.begin(), groups.end(), [level](const QList<Level>& group) {
            return countUnit(group.front()) == countUnit(level);
        });
        if (group == groups.end()) {
            groups.append({level});
        } else {
            group->append(level);
        }
    }
    return groups;
}

// Adds up to two pictures, Russian before English, and nothing at all without a tally. `whose`
// brings its own leading space: " класса" gives "Ошибки класса по клавишам", an empty one "Ошибки
// по клавишам".
void addKeyboards(ReportSection& section, const std::optional<KeyTally>& tally, const QString& whose) {
    if (!tally) {
        return;
    }
    for (const bool english : {false, true}) {
        ReportKeyboard keyboard;
        keyboard.english = english;
        keyboard.title =
            u"Ошибки%1 по клавишам: %2 уровни 1–3"_s.arg(whose, english ? u"английские"_s : u"русские"_s);
        const auto& counts = english ? tally->english : tally->russian;
        for (int key = 0; key < int(counts.size()); ++key) {
            const KeyCounts& of = counts[std::size_t(key)];
            if (of.targets > 0 || of.errors > 0) {
                // The key is known later only by its index in the counts, so the index is stored
                // with it; keys with neither targets nor errors are left out, and a picture left
                // without keys is not added.
                keyboard.keys.append({key, of.targets, of.errors});
            }
        }
        if (!keyboard.keys.isEmpty()) {
            section.keyboards.append(keyboard);
        }
    }
}

// The levels found first decide the table's columns and the charts' bars alike, so every later
// loop must go over the same list.
ReportSection classSection(const ClassSummary& summary, const ClassKeys& keys) {
    ReportSection section;
    section.heading = u"Класс"_s;
    if (summary.pupils().isEmpty()) {
        section.notes.append(u"Ни одного пройденного уровня в журналах нет."_s);
    }
    QList<Level> levels;
    for (const Level level : kAllLevels) {
        for (const int pupil : summary.pupils()) {
            if (summary.pupil(pupil).levels[std::size_t(level)].runs > 0) {
                levels.append(level);
                // One pupil with a run is enough; going on would append the same level again for
                // the next pupil.
                break;
            }
        }
    }
    ReportTable table;
    table.caption = u"Ученики и их лучшая скорость на каждом уровне"_s;
    table.header = {u"Ученик"_s, u"Уровней"_s, u"Занятий"_s, u"Минут"_s, u"Последнее занятие"_s};
    table.rightAligned = {false, true, true, true, false};
    for (const Level level : levels) {
        table.header.append(levelLabel(level) + u", "_s + speedUnit(level));
        // Header and alignment grow together, five fixed columns and then one per level. The rows
        // below append their cells in the same order and must stay as long.
        table.rightAligned.append(true);
    }
    for (const int number : summary.pupils()) {
        const ClassSummary::Pupil& pupil = summary.pupil(number);
        QStringList row{summary.name(number), QString::number(levelsWorked(pupil).size()),
                        QString::number(pupil.records), minutesText(secondsWorked(pupil)),
                        dayText(ClassSummary::date(pupil.lastMoment))};
        for (const Level level : levels) {
            const ClassSummary::LevelResults& results = pupil.levels[std::size_t(level)];
            // A level this pupil never worked gives an empty cell, not a zero, and still holds its
            // column so that later speeds do not shift left.
            row.append(results.runs > 0 ? QString::number(results.bestSpeed) : QString());
        }
        table.rows.append(row);
        if (const QString note = mergedSpellingsNote(summary, number); !note.isEmpty()) {
            section.notes.append(note);
        }
    }
    section.tables.append(table);
    for (const QList<Level>& unit : byUnit(levels)) {
        ReportChart chart;
        chart.title = u"Средняя лучшая скорость учеников по уровням"_s;
        chart.unit = speedUnit(unit.front());
        for (const Level level : unit) {
            qint64 sum = 0;
            int pupils = 0;
            for (const int pupil : summary.pupils()) {
                const ClassSummary::LevelResults& results = summary.pupil(pupil).levels[std::size_t(level)];
                if (results.runs > 0) {
                    sum += results.bestSpeed;
                    ++pupils;
                }
            }
            // `pupils` is at least 1 here, because a level is in the list only when some pupil has
            // runs on it. Pupils without runs do not pull the mean down: best speeds of 100 and
            // 121 beside a third pupil who never worked the level give 221 / 2 = 110.5. The bar
            // keeps 110.5 as its height and shows 111 as its text.
            const double mean = double(sum) / pupils;
            chart.bars.append({levelLabel(level), mean, QString::number(qRound(mean))});
        }
        section.charts.append(chart);
    }
    addKeyboards(section, keys.ofClass(), u" класса"_s);
    return section;
}

QString speedChartTitle(ClassSummary::Period period) {
    switch (period) {
        case ClassSummary::Period::day:
            return u"Лучшая скорость за день"_s;
        case ClassSummary::Period::week:
            return u"Лучшая скорость за неделю (с понедельника)"_s;
        case ClassSummary::Period::month:
            return u"Лучшая скорость за месяц"_s;
        case ClassSummary::Period::year:
            // The year leaves the switch for the return after it, which gives the function a
            // result on every path.
            break;
    }
    return u"Лучшая скорость за год"_s;
}

ReportSection pupilSection(const ClassSummary& summary, const ClassKeys& keys, int number) {
    const ClassSummary::Pupil& pupil = summary.pupil(number);
    const QList<Level> levels = levelsWorked(pupil);
    ReportSection section;
    section.heading = summary.name(number);
    // All four values go into one arg call, which fills the places in a single pass, so a percent
    // sign inside a value is not taken for another place.
    section.notes.append(u"Уровней: %1, занятий: %2, минут: %3, последнее занятие %4."_s.arg(
        QString::number(levels.size()), QString::number(pupil.records), minutesText(secondsWorked(pupil)),
        dayText(ClassSummary::date(pupil.lastMoment))));
    if (const QString note = mergedSpellingsNote(summary, number); !note.isEmpty()) {
        section.notes.append(note);
    }
    // With no levels worked there is no table, and the loop over units below makes no charts
    // either; the notes and the keyboards do not depend on it.
    if (!levels.isEmpty()) {
        ReportTable table;
        table.header = levelHeader();
        table.rightAligned = levelRightAligned();
        for (const Level level : levels) {
            table.rows.append(levelCells(pupil, level));
        }
        section.tables.append(table);
    }
    for (const QList<Level>& unit : byUnit(levels)) {
        ReportChart chart;
        chart.title = speedChartTitle(pupil.period);
        chart.unit = speedUnit(unit.front());
        for (const Level level : unit) {
            ReportChart::Line line{levelLabel(level), {}};
            for (const ClassSummary::SpeedPoint& point : pupil.speeds[std::size_t(level)]) {
                // The summary keeps days as Julian day numbers; the chart needs real dates, to
                // space its points in time's proportion.
                line.points.append({QDate::fromJulianDay(point.day), double(point.best)});
            }
            chart.lines.append(line);
        }
        section.charts.append(chart);
    }
    addKeyboards(section, keys.ofPupil(number), QString());
    return section;
}

}  // namespace

// Callers test the result for emptiness before adding it, so a pupil with a single spelling leaves
// no blank note.
QString mergedSpellingsNote(const ClassSummary& summary, int pupil) {
    const QStringList spellings = summary.names().mergedSpellings(pupil);
    if (spellings.isEmpty()) {
        return {};
    }
    return u"Написания %1 — один ученик: «%2»."_s.arg(quotedList(spellings), summary.name(pupil));
}

QString filterNote(const SummaryFilter& filter) {
    QStringList parts;
    // Either end of the dates may be open: with only `from` set the text is "записи с …", with
    // only `to` it is "записи по …".
    if (filter.from.isValid() || filter.to.isValid()) {
        QString dates = u"записи"_s;
        if (filter.from.isValid()) {
            dates += u" с "_s + dayText(filter.from);
        }
        if (filter.to.isValid()) {
            dates += u" по "_s + dayText(filter.to);
        }
        parts.append(dates);
    }
    if (!filter.pupils.isEmpty()) {
        parts.append((filter.pupils.size() == 1 ? u"ученик "_s : u"ученики "_s) + quotedList(filter.pupils));
    }
    // Dates and pupils are separate parts, so either can stand alone; with both the note reads
    // "Отбор: записи с …; ученик «Ёлкин»."
    return parts.isEmpty() ? QString() : u"Отбор: "_s + parts.join(u"; "_s) + u'.';
}

ReportDocument classReportDocument(const ClassSummary& summary, const ClassKeys& keys) {
    ReportDocument document;
    document.title = u"Результаты класса на клавиатурном тренажёре"_s;
    document.subtitle = classLine(summary);
    if (const QString filtered = filterNote(summary.filter()); !filtered.isEmpty()) {
        document.subtitle += u' ' + filtered;
    }
    document.sections.append(classSection(summary, keys));
    for (const int pupil : summary.pupils()) {
        document.sections.append(pupilSection(summary, keys, pupil));
    }
    return document;
}

}  // namespace vexar
