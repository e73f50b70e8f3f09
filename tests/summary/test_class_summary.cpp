#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <random>

#include "record_fixture.h"
#include "summary/class_summary.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(vexar::ClassSummary::Period)

namespace {

using Visited = std::tuple<int, qint64, int, int, int, int, int>;

Visited visited(const RecordRows::Row& row) {
    return {row.spelling,     row.moment,        int(row.level), row.stats.count,
            row.stats.errors, row.stats.seconds, row.stats.speed};
}

}  // namespace

class TestClassSummary : public QObject {
    Q_OBJECT

  private slots:
    // The CSV's rows come back by the pupils' order, then by moment, then as added, across the pieces
    // they were put away in, and with every figure as it was; in the temporary folder or, where that
    // cannot hold them, in memory.
    void rowsComeBackInOrder_data() {
        QTest::addColumn<bool>("temporaryFolder");
        QTest::addColumn<int>("pupils");
        QTest::newRow("a class, put away in the temporary folder") << true << 50;
        QTest::newRow("a class, kept in memory") << false << 50;
        QTest::newRow("more pupils than a piece has rows") << true << 100000;
    }
    void rowsComeBackInOrder() {
        QFETCH(bool, temporaryFolder);
        QFETCH(int, pupils);
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporaryFolder ? QByteArray() : QByteArray("/nonexistent/folder"));
        std::mt19937 random(11);
        const int kPupils = pupils;
        QList<int> order(kPupils);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        QList<int> place(kPupils);
        for (int i = 0; i < kPupils; ++i) {
            place[order[i]] = i;
        }
        RecordRows rows;
        std::vector<std::pair<Visited, int>> added;  // with the pupil
        // Three logs, each in its own order of time, one after another; many rows share a second.
        for (int log = 0; log < 3; ++log) {
            qint64 moment = log == 0 ? 0 : 1700000000;
            for (int i = 0; i < 40000; ++i) {
                moment += random() % 3;
                const int pupil = int(random() % kPupils);
                const int spelling = pupil * 3 + int(random() % 3);
                const Level level = kAllLevels[random() % kLevelCount];
                const LevelStats figures{
                    Int16(random()), Int16(random()), Int16(random()), Int16(random()), 0, 0};
                rows.add(pupil, spelling, log == 2 ? 4294967295 - moment % 1000 : moment, level, figures);
                added.push_back(
                    {visited({spelling, log == 2 ? 4294967295 - moment % 1000 : moment, level, figures}),
                     pupil});
            }
        }
        QCOMPARE(rows.size(), qsizetype(added.size()));
        std::stable_sort(added.begin(), added.end(), [&place](const auto& a, const auto& b) {
            return std::tuple(place[a.second], std::get<1>(a.first)) <
                   std::tuple(place[b.second], std::get<1>(b.first));
        });
        std::vector<Visited> expected;
        for (const auto& [row, pupil] : added) {
            expected.push_back(row);
        }
        std::vector<Visited> given;
        QString error;
        QVERIFY(rows.visitInOrder(
            order, [&given](const RecordRows::Row& row) { given.push_back(visited(row)); }, error));
        qputenv("TMPDIR", tmpdir);
        QCOMPARE(error, QString());
        QCOMPARE(given.size(), expected.size());
        QVERIFY(given == expected);
    }

    // A pupil's chart has a point per day worked while the days fit on it, else one per week, month or
    // year: the best speed of the period, at the day it begins.
    void aPupilsSpeedsAreTakenTogetherOverLongerPeriods_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("apart");
        QTest::addColumn<ClassSummary::Period>("period");
        QTest::addColumn<int>("points");
        QTest::addColumn<QDate>("firstPoint");
        const QDate monday(2026, 1, 5);
        QTest::newRow("60 days") << 60 << 1 << ClassSummary::Period::day << 60 << monday;
        QTest::newRow("61 days") << 61 << 1 << ClassSummary::Period::week << 9 << monday;
        QTest::newRow("a school year") << 200 << 1 << ClassSummary::Period::week << 29 << monday;
        QTest::newRow("two years") << 730 << 1 << ClassSummary::Period::month << 25 << QDate(2026, 1, 1);
        QTest::newRow("seventy years") << 71 << 366 << ClassSummary::Period::year << 71 << QDate(2026, 1, 1);
    }
    void aPupilsSpeedsAreTakenTogetherOverLongerPeriods() {
        QFETCH(int, days);
        QFETCH(int, apart);
        QFETCH(ClassSummary::Period, period);
        QFETCH(int, points);
        QFETCH(QDate, firstPoint);
        ClassSummary summary;
        const QDate first(2026, 1, 5);  // a Monday
        // The days come in two logs, each in its own order of time, and the speed grows day by day.
        for (int half = 0; half < 2; ++half) {
            for (int day = half; day < days; day += 2) {
                const QDateTime moment(first.addDays(qint64(day) * apart), QTime(9, 0));
                summary.add({{moment.date(), moment.time(), u"Жуков"_s},
                             {{Level::Russian2, stats(100, 0, 60, day)},
                              {Level::Russian4, stats(10, 0, 60, 2 * day)}},
                             1});
            }
        }
        summary.finish();
        const ClassSummary::Pupil& pupil = summary.pupil(summary.pupils().first());
        QCOMPARE(pupil.period, period);
        const std::vector<ClassSummary::SpeedPoint>& signs = pupil.speeds[std::size_t(Level::Russian2)];
        QCOMPARE(qsizetype(signs.size()), points);
        QCOMPARE(pupil.speeds[std::size_t(Level::Russian4)].size(), signs.size());
        QCOMPARE(QDate::fromJulianDay(signs.front().day), firstPoint);
        QCOMPARE(signs.back().best, days - 1);
        QCOMPARE(pupil.speeds[std::size_t(Level::Russian4)].back().best, 2 * (days - 1));
        for (std::size_t i = 1; i < signs.size(); ++i) {
            QVERIFY(signs[i - 1].day < signs[i].day);
            QVERIFY(signs[i - 1].best < signs[i].best);
        }
    }
};

QTEST_GUILESS_MAIN(TestClassSummary)
#include "test_class_summary.moc"
