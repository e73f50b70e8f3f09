/*
 * Two ways of filling a ClassSummary feed these tests: ten thousand generated records and small
 * sets whose figures can be worked out by hand. Records go in through add(), finish() closes the
 * summary, and classReportDocument() turns it, together with a ClassKeys, into a ReportDocument
 * whose sections, tables, charts and keyboards are then compared. Section 0 belongs to the class
 * and the pupils follow in alphabetical order, so a pupil's section is the pupil's place plus one.
 * The last test checks the wording of the filter, alone and inside the subtitle of an empty
 * report.
 */
#include <QTest>
#include <random>

#include "record_fixture.h"
#include "summary/report_contents.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

namespace {

// Builds the record in memory, with no log text to parse, so these tests depend on the summary and
// the report alone. Levels are appended as given: a level passed twice stands twice in the record.
LogRecord logRecordOf(const QString& surname, const QDateTime& moment,
                      std::initializer_list<std::pair<Level, LevelStats>> worked) {
    LogRecord record{{moment.date(), moment.time(), surname}, {}, 1};
    for (const auto& [level, figures] : worked) {
        record.levels.append({level, figures});
    }
    return record;
}

const QStringList kUnits{u"зн/мин"_s, u"сл/мин"_s, u"фр/мин"_s};

// The expected unit is worked out here from the label on the chart, apart from the report's own
// code, so a level drawn on the wrong chart is caught: "Ру4" must be on the words chart, "Ру2" on
// the signs chart.
QString unitOf(const QString& level) {
    return level == u"Ру4" || level == u"Ан4" ? u"сл/мин"_s : level == u"Ру5" ? u"фр/мин"_s : u"зн/мин"_s;
}

}  // namespace

// SummaryFilter travels as a test data column, through Qt's meta-type system. The macro
// specialises a Qt template, so it has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(vexar::SummaryFilter)

class TestReportContents : public QObject {
    Q_OBJECT

  private slots:
    // However many records there are, the report has the class's section and one per pupil, a row per
    // pupil in the class's table and one per level worked in each pupil's, and charts of one unit each
    // whose lines have no more points than a chart can show.
    void theReportFollowsThePupilsNotTheRecords() {
        // The seed is fixed and the standard defines the generator's sequence, so a failure comes
        // back the same on the next run.
        std::mt19937 random(7);
        ClassSummary summary;
        QDateTime moment(QDate(2025, 9, 1), QTime(8, 0));
        // A set per pupil, because the two levels drawn for a record may be the same one and
        // levels recur over the records; its size is the number of rows the pupil's table must
        // have.
        QList<QSet<int>> worked(30);
        for (int i = 0; i < 10000; ++i) {
            const int pupil = int(random() % 30);
            const Level level = kAllLevels[random() % kLevelCount];
            const Level other = kAllLevels[random() % kLevelCount];
            worked[pupil] << int(level) << int(other);
            // Steps of 3000 to 5999 seconds keep the moments rising and put several records on one
            // day. The first step from 08:00 stays within 1 September, the day the subtitle must
            // begin with.
            moment = moment.addSecs(3000 + random() % 3000);
            // Padding to two digits makes alphabetical order the same as numeric order ("Ученик
            // 02" before "Ученик 10"), which the section lookup by p + 1 below relies on.
            const QString name = u"Ученик %1"_s.arg(pupil, 2, 10, QChar(u'0'));
            // About one record in seven is in capitals, so the ordinary spelling stays the
            // commoner one for the pupil and is the heading expected below.
            summary.add(logRecordOf(
                i % 7 == 0 ? name.toUpper() : name, moment,
                {{level, stats(100, 3, 120, 50 + int(random() % 50))}, {other, stats(60, 1, 60, 60)}}));
        }
        summary.finish();
        const ReportDocument report = classReportDocument(summary, ClassKeys());
        QCOMPARE(report.sections.size(), 31);
        // The subtitle is checked up to the last date, which depends on the random steps.
        QVERIFY2(report.subtitle.startsWith(u"Учеников: 30, записей: 10000. С 01.09.2025 по "_s),
                 qPrintable(report.subtitle));
        const ReportSection& classSection = report.sections[0];
        QCOMPARE(classSection.tables.size(), 1);
        QCOMPARE(classSection.tables[0].rows.size(), 30);
        QCOMPARE(classSection.notes.size(), 30);  // each pupil was also written in capitals
        // A unit met twice means two charts for the same unit; comparing the whole set after the
        // loop also catches a unit with no chart.
        QSet<QString> barUnits;
        for (const ReportChart& chart : classSection.charts) {
            QVERIFY(chart.lines.isEmpty());
            QVERIFY(!barUnits.contains(chart.unit));
            barUnits.insert(chart.unit);
            for (const ReportChart::Bar& bar : chart.bars) {
                QCOMPARE(unitOf(bar.label), chart.unit);
            }
        }
        QCOMPARE(barUnits, QSet<QString>(kUnits.begin(), kUnits.end()));
        for (int p = 0; p < 30; ++p) {
            const ReportSection& section = report.sections[p + 1];
            QCOMPARE(section.heading, u"Ученик %1"_s.arg(p, 2, 10, QChar(u'0')));
            QCOMPARE(section.tables.size(), 1);
            // Equal sizes also make rows[0] on the next line valid, since a pupil drawn at least
            // once has a level in the set.
            QCOMPARE(section.tables[0].rows.size(), worked[p].size());
            QCOMPARE(section.tables[0].header.size(), section.tables[0].rows[0].size());
            QSet<QString> lineUnits;
            for (const ReportChart& chart : section.charts) {
                QVERIFY(chart.bars.isEmpty());
                QVERIFY(kUnits.contains(chart.unit));
                QVERIFY(!lineUnits.contains(chart.unit));
                lineUnits.insert(chart.unit);
                for (const ReportChart::Line& line : chart.lines) {
                    QCOMPARE(unitOf(line.label), chart.unit);
                    QVERIFY(!line.points.isEmpty());
                    QVERIFY(line.points.size() <= ClassSummary::kMostPoints);
                    // The comparison is strict, so two points of one line on the same date fail as
                    // well as points out of order.
                    for (qsizetype i = 1; i < line.points.size(); ++i) {
                        QVERIFY(line.points[i - 1].date < line.points[i].date);
                    }
                }
            }
            // The ClassKeys passed in was empty, and a pupil without tallies gets no keyboard.
            QVERIFY(section.keyboards.isEmpty());
        }
    }

    // The class's chart per unit gives each level the mean of the pupils' best speeds on it; a pupil's
    // table gives the first, latest and best speed of each level, whatever order the logs came in.
    void theFiguresAreThoseOfThePupilsRuns() {
        // Жуков's records go in as 5, 1 and 3 December, so first and latest come out right only if
        // they follow the dates and not the order of adding.
        ClassSummary summary;
        summary.add(logRecordOf(
            u"Жуков"_s, QDateTime(QDate(2026, 12, 5), QTime(9, 0)),
            {{Level::Russian2, stats(100, 5, 120, 50)}, {Level::Russian4, stats(20, 0, 120, 10)}}));
        summary.add(logRecordOf(u"Жуков"_s, QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
                                {{Level::Russian2, stats(200, 5, 240, 40)}}));
        summary.add(logRecordOf(u"Жуков"_s, QDateTime(QDate(2026, 12, 3), QTime(9, 0)),
                                {{Level::Russian2, stats(100, 0, 60, 45)}}));
        summary.add(logRecordOf(u"Орлова"_s, QDateTime(QDate(2026, 12, 2), QTime(9, 0)),
                                {{Level::Russian2, stats(100, 0, 60, 70)}}));
        summary.finish();
        const ReportDocument report = classReportDocument(summary, ClassKeys());
        const ReportChart& signs = report.sections[0].charts[0];
        QCOMPARE(signs.unit, u"зн/мин"_s);
        QCOMPARE(signs.bars.size(), 1);
        QCOMPARE(signs.bars[0].label, u"Ру2"_s);
        // Жуков's best on this level is 50 and Орлова's is 70, so the mean is (50 + 70) / 2 = 60.
        // Averaging all four runs would give 51.25.
        QCOMPARE(signs.bars[0].value, 60.0);
        QCOMPARE(report.sections[0].tables[0].rows[0],
                 (QStringList{u"Жуков"_s, u"2"_s, u"3"_s, u"9"_s, u"05.12.2026"_s, u"50"_s, u"10"_s}));
        // On Ру2 the runs last 120 + 240 + 60 = 420 seconds, 7 minutes, and have 10 errors in 400
        // signs, 2,5 per hundred. Ру4 is measured in words, and its errors cell stays empty.
        QCOMPARE(report.sections[1].tables[0].rows,
                 (QList<QStringList>{{u"Ру2"_s, u"3"_s, u"7"_s, u"40"_s, u"50"_s, u"50"_s, u"зн/мин"_s,
                                      u"2,5"_s, u"05.12.2026"_s},
                                     {u"Ру4"_s, u"1"_s, u"2"_s, u"10"_s, u"10"_s, u"10"_s, u"сл/мин"_s,
                                      QString(), u"05.12.2026"_s}}));
        const ReportChart& line = report.sections[1].charts[0];
        QCOMPARE(line.lines.size(), 1);
        QCOMPARE(line.lines[0].points.size(), 3);
        QCOMPARE(line.lines[0].points[0].date, QDate(2026, 12, 1));
        QCOMPARE(line.lines[0].points[0].value, 40.0);
    }

    // The key tallies are summed per pupil, in any of the pupil's spellings, and for the class; the
    // filter takes the tallies of the days and pupils it takes the records of.
    void keyTalliesAreSummedAsThePupilsAre() {
        // The filter starts on 1 December and has no end and no names, so the tally dated before
        // that day must drop out.
        ClassSummary summary(SummaryFilter{QDate(2026, 12, 1), {}, {}});
        ClassKeys keys;
        summary.add(logRecordOf(u"Жуков"_s, QDateTime(QDate(2026, 12, 5), QTime(9, 0)),
                                {{Level::Russian2, stats(100, 5, 120, 50)}}));
        summary.add(logRecordOf(u"Орлова"_s, QDateTime(QDate(2026, 12, 5), QTime(9, 0)),
                                {{Level::English2, stats(100, 5, 120, 50)}}));
        // Both arms of the conditional are lvalues of one type, so the assignment lands in the
        // chosen array of "made" and not in a copy.
        const auto tally = [](int key, int targets, int errors, bool english) {
            KeyTally made;
            (english ? made.english : made.russian)[std::size_t(key)] = {targets, errors};
            return made;
        };
        // The day is an offset from 1 December: 5 is the 5th, and -29 goes back 30 days to 1
        // November, outside the filter. pupilFor() then gives no pupil and the tally is not added.
        for (const auto& [surname, day, made] : {std::tuple{u"Жуков"_s, 5, tally(3, 10, 2, false)},
                                                 std::tuple{u"ЖУКОВ"_s, 6, tally(3, 5, 1, false)},
                                                 std::tuple{u"жуков"_s, 6, tally(4, 7, 0, false)},
                                                 std::tuple{u"Жуков"_s, 1, tally(3, 100, 0, false)},
                                                 std::tuple{u"Орлова"_s, 5, tally(3, 4, 4, true)},
                                                 std::tuple{u"Жуков"_s, -29, tally(3, 100, 0, false)}}) {
            if (const std::optional<int> pupil =
                    summary.pupilFor(surname, QDate(2026, 12, 1).addDays(day - 1))) {
                keys.add(*pupil, made);
            }
        }
        summary.finish();
        const ReportDocument report = classReportDocument(summary, keys);
        const auto keysOf = [](const ReportKeyboard& keyboard) {
            QList<std::tuple<int, int, int>> shown;
            for (const ReportKeyboard::Key& key : keyboard.keys) {
                shown.append({key.key, key.targets, key.errors});
            }
            return shown;
        };
        const QList<ReportKeyboard>& ofClass = report.sections[0].keyboards;
        QCOMPARE(ofClass.size(), 2);
        QVERIFY(!ofClass[0].english && ofClass[1].english);
        // Key 3 sums Жуков's three taken tallies over two spellings: 10 + 5 + 100 = 115 targets
        // and 2 + 1 + 0 = 3 errors. Had the November tally counted, the targets would be 215.
        QCOMPARE(keysOf(ofClass[0]), (QList<std::tuple<int, int, int>>{{3, 115, 3}, {4, 7, 0}}));
        QCOMPARE(keysOf(ofClass[1]), (QList<std::tuple<int, int, int>>{{3, 4, 4}}));
        const QList<ReportKeyboard>& ofZhukov = report.sections[1].keyboards;
        QCOMPARE(ofZhukov.size(), 1);
        QCOMPARE(keysOf(ofZhukov[0]), (QList<std::tuple<int, int, int>>{{3, 115, 3}, {4, 7, 0}}));
        QCOMPARE(report.sections[2].keyboards.size(), 1);
        QVERIFY(report.sections[2].keyboards[0].english);
    }

    void theFilterIsNamedInTheReport_data() {
        QTest::addColumn<SummaryFilter>("filter");
        QTest::addColumn<QString>("note");
        QTest::newRow("everything") << SummaryFilter{} << QString();
        QTest::newRow("days") << SummaryFilter{QDate(2026, 9, 1), QDate(2026, 12, 31), {}}
                              << u"Отбор: записи с 01.09.2026 по 31.12.2026."_s;
        // A name holding "%1" must come out as written, which fails if the note is filled in by a
        // further arg() after the name is in place.
        QTest::newRow("from a day and a pupil") << SummaryFilter{QDate(2026, 9, 1), {}, {u"%1"_s}}
                                                << u"Отбор: записи с 01.09.2026; ученик «%1»."_s;
        QTest::newRow("pupils") << SummaryFilter{{}, {}, {u"Жуков"_s, u"Орлова"_s, u"Ким"_s}}
                                << u"Отбор: ученики «Жуков», «Орлова» и «Ким»."_s;
    }
    void theFilterIsNamedInTheReport() {
        QFETCH(SummaryFilter, filter);
        QFETCH(QString, note);
        QCOMPARE(filterNote(filter), note);
        ClassSummary summary(filter);
        // With no records there is no span of dates to name, so the subtitle goes straight from
        // the counts to the filter's note.
        summary.finish();
        QCOMPARE(classReportDocument(summary, ClassKeys()).subtitle,
                 note.isEmpty() ? u"Учеников: 0, записей: 0."_s : u"Учеников: 0, записей: 0. "_s + note);
    }
};

// The report is checked as data and nothing is drawn, so an application object without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestReportContents)
#include "test_report_contents.moc"
