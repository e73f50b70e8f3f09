#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "fresh_folders.h"
#include "results/background_log.h"
#include "results/log_spool.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

namespace {

// The program's own delivery, as the trainer runs it.
const QStringList kDeliverer{QStringLiteral(VEXAR_BINARY), QStringLiteral("--deliver")};

QByteArray recordNumbered(int number) {
    return "20.12.2026 05:43:0" + QByteArray::number(number) + "\xC8\xE2\xE0\xED\xEE\xE2\r\n";
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The log as the screens use it: written on a thread of its own, through the spool, within a time limit.
class TestBackgroundLog : public QObject {
    Q_OBJECT

    FreshFolders folders_;

    QString newFolder() { return folders_.next(); }

  private slots:
    void initTestCase() { QVERIFY(folders_.isValid()); }

    void aRecordIsWrittenAndLeavesTheSpool() {
        const QString place = newFolder();
        BackgroundLog log({place + u"/vexa.txt"_s, false}, place + u"/spool"_s, kDeliverer);
        QSignalSpy progressed(&log, &BackgroundLog::progressed);
        QCOMPARE(log.progress(), BackgroundLog::Progress::none);

        log.append(recordNumbered(1));

        QTRY_COMPARE(progressed.size(), 1);
        QCOMPARE(log.progress(), BackgroundLog::Progress::written);
        QVERIFY(log.message().isEmpty());
        QCOMPARE(contentsOf(place + u"/vexa.txt"_s), recordNumbered(1));
        QVERIFY(LogSpool(place + u"/spool"_s).entries().empty());
    }

    // What an earlier run left in the spool reaches its log once the program is up.
    void recordsOfEarlierRunsAreDeliveredInTheBackground() {
        const QString place = newFolder();
        const LogSpool spool(place + u"/spool"_s);
        QVERIFY(spool.keep(place + u"/share/pc1-ivanov.txt"_s, true, recordNumbered(1)));
        QVERIFY(spool.keep(place + u"/share/pc1-ivanov.txt"_s, true, recordNumbered(2)));
        QVERIFY(QDir().mkpath(place + u"/share"_s));
        BackgroundLog log({place + u"/vexa.txt"_s, false}, spool.folder(), kDeliverer);

        log.deliverSpooled();

        QTRY_VERIFY(spool.entries().empty());
        QCOMPARE(contentsOf(place + u"/share/pc1-ivanov.txt"_s), recordNumbered(1) + recordNumbered(2));
        QCOMPARE(log.progress(), BackgroundLog::Progress::none);
    }

    // The delivery process is started only for records that wait: a start with nothing in the spool
    // (every start of a school that has its share) costs no second program.
    void theDeliveryRunsOnlyForRecordsThatWait_data() {
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<bool>("started");
        QTest::newRow("empty spool") << false << false;
        QTest::newRow("a record waiting") << true << true;
    }
    void theDeliveryRunsOnlyForRecordsThatWait() {
        QFETCH(bool, waiting);
        QFETCH(bool, started);
        const QString place = newFolder();
        const LogSpool spool(place + u"/spool"_s);
        QVERIFY(QDir().mkpath(spool.folder()));
        if (waiting) {
            QVERIFY(spool.keep(place + u"/share/pc1-ivanov.txt"_s, true, recordNumbered(1)));
        }
        // A stand-in for the delivery that only tells it was started; it is given the spool last.
        const QString marker = place + u"/started"_s;
        const QStringList deliverer{u"/bin/sh"_s, u"-c"_s, u"echo > \"$1\""_s, u"sh"_s, marker};
        BackgroundLog log({place + u"/vexa.txt"_s, false}, spool.folder(), deliverer);

        log.deliverSpooled();

        QTRY_VERIFY(!log.threadsAtWork());
        QCOMPARE(QFile::exists(marker), started);
    }

    void aRecordNeitherTheLogNorTheSpoolTakesIsToldLost() {
        const QString place = newFolder();
        QFile plain(place + u"/plain"_s);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        BackgroundLog log({place + u"/plain/vexa.txt"_s, false}, place + u"/plain/spool"_s, kDeliverer);

        log.append(recordNumbered(1));

        QTRY_COMPARE(log.progress(), BackgroundLog::Progress::lost);
        QCOMPARE(log.message(), u"Не удалось записать результаты в файл %1: %2 — это файл, а не папка."_s.arg(
                                    place + u"/plain/vexa.txt"_s, place + u"/plain"_s));
    }

    void aHungLogIsKeptForLaterAtItsTimeLimit_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("1 s") << 1000 << u"он не ответил за 1 секунду"_s;
        QTest::newRow("2 s") << 2000 << u"он не ответил за 2 секунды"_s;
    }
    // A pipe nobody reads blocks its opening as a hung share does. Should it answer after all, the
    // record is written and the spool lets it go.
    void aHungLogIsKeptForLaterAtItsTimeLimit() {
        QFETCH(int, limit);
        QFETCH(QString, reason);
        const QString place = newFolder();
        const QString pipe = place + u"/vexa.txt"_s;
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        BackgroundLog log({pipe, false}, place + u"/spool"_s, kDeliverer, limit);
        QSignalSpy progressed(&log, &BackgroundLog::progressed);

        log.append(recordNumbered(1));

        QTRY_COMPARE_WITH_TIMEOUT(progressed.size(), 1, limit + 1000);
        QCOMPARE(log.progress(), BackgroundLog::Progress::spooled);
        QCOMPARE(
            log.message(),
            u"Файл %1 сейчас недоступен (%2): результаты сохранены на этом компьютере и будут дописаны в "
            u"него при следующем запуске программы."_s.arg(pipe, reason));
        QCOMPARE(LogSpool(place + u"/spool"_s).entries().size(), std::size_t(1));

        const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QTRY_COMPARE(progressed.size(), 2);
        QCOMPARE(log.progress(), BackgroundLog::Progress::written);
        QVERIFY(log.message().isEmpty());
        QByteArray read(256, '\0');
        QCOMPARE(::read(reader, read.data(), std::size_t(read.size())), recordNumbered(1).size());
        ::close(reader);
        QVERIFY(LogSpool(place + u"/spool"_s).entries().empty());
    }
};

QTEST_GUILESS_MAIN(TestBackgroundLog)
#include "test_background_log.moc"
