/*
 * Checks the folder of records waiting for their log: what is kept comes back in order and
 * unchanged, is closed to other users, and can have an offset noted or be removed. Files that are
 * not whole entries are put in by hand to see that a listing passes over them. The last test forks
 * children that keep records without end, kills them at random moments, and then reads what all of
 * them left. To tell whether an entry is intact, it uses the offset noted in it as the number of
 * the record it should hold.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "fresh_folders.h"
#include "results/log_spool.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

namespace {

// Seconds run from 10 to 59, so they keep two digits: record 7 has 05:43:17 and record 50 is back
// at 05:43:10. The number itself follows the surname, so records with equal seconds still differ.
// The digit 2 is written \x32 because a hex escape takes in every hex digit after it, and \xF32
// would be read as one escape.
QByteArray recordNumbered(int number) {
    return "20.12.2026 05:43:" + QByteArray::number(10 + number % 50) + "\xC8\xE2\xE0\xED\xEE\xE2 " +
           QByteArray::number(number) + "\r\n \xD0\xF3\x32: \xE7\xED 150 \xEE\xF8 3 \xE2\xF0 120\r\n";
}

}  // namespace

// The spool on this computer: records kept whole until their log has them.
class TestLogSpool : public QObject {
    Q_OBJECT

    FreshFolders folders_;

    // Only a path is returned, and most tests do not create it, so keep() has to make the missing
    // folders itself.
    QString newSpoolFolder() { return folders_.next() + u"/vexar/spool"_s; }

  private slots:
    void initTestCase() { QVERIFY(folders_.isValid()); }

    void entriesComeBackOldestFirstWithWhatTheyHold() {
        const LogSpool spool(newSpoolFolder());
        const QString log = u"/srv/класс 5Б/ws12-ivanov.txt"_s;
        for (int i = 1; i <= 3; ++i) {
            // The middle record goes to another log with the other access flag, so a path or flag
            // taken from a neighbouring entry shows. The blanks and Cyrillic letters test how a
            // path survives in the heading.
            QVERIFY(spool.keep(i == 2 ? u"/tmp/other log.txt"_s : log, i != 2, recordNumbered(i)));
        }

        // Read through a second object on the same folder, so the answer comes from the files and
        // not from anything the first object remembers.
        const std::vector<LogSpool::Entry> entries = LogSpool(spool.folder()).entries();

        QCOMPARE(entries.size(), std::size_t(3));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(entries[i].record, recordNumbered(i + 1));
            QCOMPARE(entries[i].logPath, i == 1 ? u"/tmp/other log.txt"_s : log);
            QCOMPARE(entries[i].groupOnly, i != 1);
            QCOMPARE(entries[i].offset, qint64(-1));
        }
        QVERIFY(entries[0].file < entries[1].file && entries[1].file < entries[2].file);
    }

    void theSpoolIsTheUsersAlone() {
        const LogSpool spool(newSpoolFolder());
        QVERIFY(spool.keep(u"/tmp/vexa.txt"_s, false, recordNumbered(1)));
        // Qt reports the owner's rights and the current user's rights separately. The mask drops
        // the owner's bits and keeps those of user, group and others, so equality also proves that
        // group and others have none.
        QCOMPARE(QFile::permissions(spool.folder()) & 0x0FFF,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        const std::vector<LogSpool::Entry> entries = spool.entries();
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(QFile::permissions(entries[0].file) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    }

    void anOffsetNotedIsReadBackAndRemovalIsFinal() {
        const LogSpool spool(newSpoolFolder());
        std::optional<LogSpool::Entry> entry = spool.keep(u"/tmp/vexa.txt"_s, false, recordNumbered(1));
        QVERIFY(entry);
        // markOffset() changes both the caller's entry and the file. The record is compared again
        // after it, since noting an offset must not damage what is kept.
        QVERIFY(spool.markOffset(*entry, 4096));
        QCOMPARE(entry->offset, qint64(4096));
        QCOMPARE(spool.entries().at(0).offset, qint64(4096));
        QCOMPARE(spool.entries().at(0).record, recordNumbered(1));

        QVERIFY(spool.remove(*entry));
        QVERIFY(spool.entries().empty());
        QVERIFY(!spool.remove(*entry));
    }

    void filesThatAreNoWholeEntryAreLeftOut_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The size line promises 5 bytes and the record is abcde. Each row below spoils one thing:
        // one byte less leaves 4, an added f makes 6, and the first 20 bytes end inside the log
        // line. The first line is 14 bytes long, which is why mid(14) swaps it for another
        // version. The last two rows keep the content whole, so only the name can rule them out.
        const QByteArray whole = "vexar-spool 1\nlog /tmp/vexa.txt\naccess user\noffset -1\nsize 5\n\nabcde";
        QTest::newRow("cut inside the record") << u"1.rec"_s << whole.chopped(1);
        QTest::newRow("cut inside the heading") << u"1.rec"_s << whole.first(20);
        QTest::newRow("empty") << u"1.rec"_s << QByteArray();
        QTest::newRow("longer than it says") << u"1.rec"_s << whole + "f";
        QTest::newRow("another file's heading")
            << u"1.rec"_s << QByteArray("vexar-spool 2\n") + whole.mid(14);
        QTest::newRow("no log") << u"1.rec"_s << QByteArray(whole).replace("log /tmp/vexa.txt", "log ");
        QTest::newRow("not an entry's name") << u"notes.txt"_s << whole;
        QTest::newRow("a write cut short") << u".tmp-1.rec"_s << whole;
    }
    // What a program killed in the middle of a write, or a hand, may leave in the folder.
    void filesThatAreNoWholeEntryAreLeftOut() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const LogSpool spool(newSpoolFolder());
        QVERIFY(QDir().mkpath(spool.folder()));
        QFile odd(QDir(spool.folder()).filePath(name));
        QVERIFY(odd.open(QIODevice::WriteOnly));
        odd.write(bytes);
        odd.close();
        // A good entry beside the odd file shows that the listing skips the one and still returns
        // the other.
        QVERIFY(spool.keep(u"/tmp/vexa.txt"_s, false, recordNumbered(7)));

        const std::vector<LogSpool::Entry> entries = spool.entries();

        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0].record, recordNumbered(7));
        QVERIFY(QFile::exists(odd.fileName()));  // recent: a trainer may be writing it now
    }

    // Killed with SIGKILL at any moment of keeping records or noting offsets, a trainer leaves whole
    // entries and nothing that reads as one.
    void killedAtAnyMomentTheSpoolHoldsOnlyWholeEntries() {
        const LogSpool spool(newSpoolFolder());
        QVERIFY(QDir().mkpath(spool.folder()));
        constexpr int kRounds = 30;
        for (int round = 0; round < kRounds; ++round) {
            // The child says when its first entry is whole, so that every round is killed while at
            // work however busy the machine is.
            int begun[2];
            QCOMPARE(::pipe(begun), 0);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The child never returns into the test: it loops until it is killed, or leaves by
                // _exit, which skips the cleanup belonging to the parent.
                for (int i = 0;; ++i) {
                    std::optional<LogSpool::Entry> entry =
                        spool.keep(u"/tmp/vexa.txt"_s, false, recordNumbered(i).repeated(1 + i % 40));
                    if (entry) {
                        spool.markOffset(*entry, i);
                    }
                    if (i == 0 && ::write(begun[1], "!", 1) != 1) {
                        ::_exit(1);
                    }
                }
            }
            ::close(begun[1]);
            char signal = 0;
            // Blocks until the child reports. The parent has closed its own writing end, so if the
            // child dies first the read returns 0 and the test fails instead of hanging.
            QCOMPARE(::read(begun[0], &signal, 1), ssize_t(1));
            ::close(begun[0]);
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(0, 15000)));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
        }

        // Hidden files are not listed without QDir::Hidden, so a .tmp- file left by a kill is not
        // counted although its name ends in .rec.
        const QStringList named = QDir(spool.folder()).entryList({u"*.rec"_s}, QDir::Files);
        const std::vector<LogSpool::Entry> entries = spool.entries();
        QVERIFY(named.size() >= kRounds);
        // Equal counts mean that every file with an entry's name was read as a whole entry. Each
        // round reported its first one before the kill, hence at least 30.
        QCOMPARE(qsizetype(entries.size()), named.size());
        for (const LogSpool::Entry& entry : entries) {
            // Entry i holds record i repeated, and its offset, if noted, is i.
            const qint64 i = entry.offset;
            // Offset 41, for example, calls for record 41 repeated twice. A kill between keeping
            // and noting leaves -1, and then the number is unknown and only the two ends can be
            // checked.
            if (i >= 0) {
                QCOMPARE(entry.record, recordNumbered(int(i)).repeated(1 + i % 40));
            } else {
                QVERIFY(entry.record.startsWith("20.12.2026"));
                QVERIFY(entry.record.endsWith("\r\n"));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLogSpool)
#include "test_log_spool.moc"
