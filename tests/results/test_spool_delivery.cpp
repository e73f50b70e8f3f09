/*
 * Runs the spool end to end against real files: each case keeps records in a LogSpool under a
 * folder of its own, calls deliverSpool or runDelivery, then compares the logs byte for byte and
 * looks at what the spool still holds. The cases cover ordinary delivery, a missing folder, an
 * attempt cut short, the text report and two deliveries at once. State passes from one delivery to
 * the next only through those files.
 */
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <thread>

#include "fresh_folders.h"
#include "results/spool_delivery.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

namespace {

// The number must be 0 to 9: it becomes the last digit of the seconds, so 3 gives "05:43:03". The
// high bytes are not valid UTF-8, so a record decoded and encoded again as UTF-8 on its way would
// no longer compare equal.
QByteArray recordNumbered(int number) {
    return "20.12.2026 05:43:0" + QByteArray::number(number) +
           "\xC8\xE2\xE0\xED\xEE\xE2\r\n \xD0\xF3\x32: \xE7\xED 150 \xEE\xF8 3 \xE2\xF0 120 \xF1\xE5\xEA\r\n";
}

// A file that cannot be opened reads as empty, so only a comparison with non-empty bytes also
// shows that the log exists.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed check here marks the test failed but returns from this
// helper only, and the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

// Spooled records reach their logs exactly once, in their order, whatever became of earlier attempts.
class TestSpoolDelivery : public QObject {
    Q_OBJECT

    FreshFolders folders_;

    // A fresh spool and a fresh folder for its logs.
    QString newCase() {
        const QString place = folders_.next();
        // Only "logs" is made, so a log under "share" has no folder until its test creates one.
        QDir().mkpath(place + u"/logs"_s);
        return place;
    }

  private slots:
    // When this check fails, Qt Test runs none of the cases.
    void initTestCase() { QVERIFY(folders_.isValid()); }

    void recordsReachTheirLogsInOrderAndLeaveTheSpool() {
        const QString place = newCase();
        const LogSpool spool(place + u"/spool"_s);
        const QString first = place + u"/logs/pc1-ivanov.txt"_s;
        const QString second = place + u"/logs/vexa.txt"_s;
        // This log already has a record, so delivery has to append to it; the first log does not
        // exist yet and has to be created.
        writeFile(second, recordNumbered(9));
        QVERIFY(spool.keep(first, true, recordNumbered(1)));
        QVERIFY(spool.keep(second, false, recordNumbered(2)));
        QVERIFY(spool.keep(first, true, recordNumbered(3)));

        const SpoolDelivery delivery = deliverSpool(spool);

        QCOMPARE(delivery.delivered.size(), 3);
        QVERIFY(delivery.failures.isEmpty());
        QCOMPARE(contentsOf(first), recordNumbered(1) + recordNumbered(3));
        QCOMPARE(contentsOf(second), recordNumbered(9) + recordNumbered(2));
        QVERIFY(spool.entries().empty());
        struct stat made {};
        QCOMPARE(::stat(QFile::encodeName(first).constData(), &made), 0);
        // The mask drops the file type bits, leaving the exact permissions: owner reads and
        // writes, group reads, others get nothing.
        QCOMPARE(made.st_mode & 0777, mode_t(0640));
        // Nothing is left to deliver a second time.
        QVERIFY(deliverSpool(spool).delivered.isEmpty());
        QCOMPARE(contentsOf(first), recordNumbered(1) + recordNumbered(3));
    }

    // A share that is gone keeps its records, all of them, so that they arrive in order once it is
    // back; the other logs get theirs meanwhile.
    void aLogThatCannotBeWrittenKeepsItsRecordsInOrder() {
        const QString place = newCase();
        const LogSpool spool(place + u"/spool"_s);
        const QString gone = place + u"/share/pc1-ivanov.txt"_s;
        const QString local = place + u"/logs/vexa.txt"_s;
        QVERIFY(spool.keep(gone, true, recordNumbered(1)));
        QVERIFY(spool.keep(local, false, recordNumbered(2)));
        QVERIFY(spool.keep(gone, true, recordNumbered(3)));

        const SpoolDelivery first = deliverSpool(spool);

        QCOMPARE(first.delivered.size(), 1);
        // Failures are keyed by log, so the two records waiting here share one reason.
        QCOMPARE(first.failures.value(gone), u"папки %1 нет"_s.arg(place + u"/share"_s));
        QCOMPARE(contentsOf(local), recordNumbered(2));
        QCOMPARE(spool.entries().size(), std::size_t(2));

        QVERIFY(QDir().mkpath(place + u"/share"_s));
        const SpoolDelivery second = deliverSpool(spool);

        QCOMPARE(second.delivered.size(), 2);
        QCOMPARE(contentsOf(gone), recordNumbered(1) + recordNumbered(3));
        QVERIFY(spool.entries().empty());
    }

    void anAttemptCutOffIsCompletedExactlyOnce_data() {
        QTest::addColumn<QByteArray>("logHeld");  // what the log held after the offset the attempt noted
        QTest::addColumn<QByteArray>("logGets");  // what it holds after the offset once delivered
        const QByteArray record = recordNumbered(2);
        QTest::newRow("killed after the write, before the spool let go") << record << record;
        // 17 bytes end inside the record's time. The fragment must not survive in front of a whole
        // record.
        QTest::newRow("killed in the middle of the write") << record.first(17) << record;
        QTest::newRow("killed before the write") << QByteArray() << record;
        // The log now runs past the end of the record, and what follows it must be neither cut off
        // nor written twice.
        QTest::newRow("another run appended after the record")
            << record + recordNumbered(5) << record + recordNumbered(5);
    }
    void anAttemptCutOffIsCompletedExactlyOnce() {
        QFETCH(QByteArray, logHeld);
        QFETCH(QByteArray, logGets);
        const QString place = newCase();
        const LogSpool spool(place + u"/spool"_s);
        const QString log = place + u"/logs/pc1-ivanov.txt"_s;
        writeFile(log, recordNumbered(1) + logHeld);
        std::optional<LogSpool::Entry> entry = spool.keep(log, true, recordNumbered(2));
        QVERIFY(entry);
        // The offset is the log's length before the attempt, so it points to where logHeld begins.
        QVERIFY(spool.markOffset(*entry, recordNumbered(1).size()));

        // The record counts as delivered even in the rows where the log already held all of it.
        QCOMPARE(deliverSpool(spool).delivered.size(), 1);

        QCOMPARE(contentsOf(log), recordNumbered(1) + logGets);
        QVERIFY(spool.entries().empty());
    }

    // "vexar --deliver" tells which logs still wait, in lines the trainer reads back.
    void theDeliveryCommandReportsWhatIsLeft() {
        const QString place = newCase();
        const LogSpool spool(place + u"/spool"_s);
        // The tab in the path is also the report's separator, so the report has to escape it.
        const QString gone = place + u"/share\tA/pc1-ivanov.txt"_s;
        QVERIFY(spool.keep(gone, true, recordNumbered(1)));
        QVERIFY(spool.keep(place + u"/logs/vexa.txt"_s, false, recordNumbered(2)));
        QBuffer report;
        QVERIFY(report.open(QIODevice::WriteOnly));

        QCOMPARE(runDelivery(spool.folder(), report), 1);

        const QString reason = u"папки %1 нет"_s.arg(place + u"/share\tA"_s);
        // Tabs within the path and the reason become %09, leaving one bare tab to part the two
        // fields.
        QCOMPARE(report.data(), (QString(gone).replace(u'\t', u"%09"_s) + u'\t' +
                                 QString(reason).replace(u'\t', u"%09"_s) + u'\n')
                                    .toUtf8());
        QCOMPARE(readDeliveryReport(report.data()), (QHash<QString, QString>{{gone, reason}}));
        QCOMPARE(contentsOf(place + u"/logs/vexa.txt"_s), recordNumbered(2));

        QVERIFY(QDir().mkpath(place + u"/share\tA"_s));
        QBuffer none;
        QVERIFY(none.open(QIODevice::WriteOnly));
        // With nothing left waiting the result is 0 and the report stays empty.
        QCOMPARE(runDelivery(spool.folder(), none), 0);
        QCOMPARE(none.data(), QByteArray());
        QCOMPARE(contentsOf(gone), recordNumbered(1));
    }

    // Two trainers of one pupil on one computer start together: each record reaches the log once.
    void deliveriesOfTwoTrainersAtOnceWriteEachRecordOnce() {
        const QString place = newCase();
        const QString log = place + u"/logs/vexa.txt"_s;
        const LogSpool spool(place + u"/spool"_s);
        QByteArray expected;
        for (int i = 0; i < 40; ++i) {
            // Each digit comes round four times, so identical bytes are still separate records and
            // none may be dropped as a duplicate.
            QVERIFY(spool.keep(log, false, recordNumbered(i % 10)));
            expected += recordNumbered(i % 10);
        }
        SpoolDelivery other;
        // The second delivery opens its own LogSpool, so the two share the folder but not the
        // object. Its result may be read only after the join.
        std::thread otherTrainer([&] { other = deliverSpool(LogSpool(spool.folder())); });
        const SpoolDelivery mine = deliverSpool(spool);
        otherTrainer.join();

        // How the 40 records are split between the two is left open; only the sum is fixed.
        QCOMPARE(mine.delivered.size() + other.delivered.size(), 40);
        QCOMPARE(contentsOf(log), expected);
    }
};

QTEST_GUILESS_MAIN(TestSpoolDelivery)
#include "test_spool_delivery.moc"
