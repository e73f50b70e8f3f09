/*
 * Checks that leaving the trainer puts the key tallies beside the log. One test drives the whole
 * program with a fake clock and fixed draws, clicks from the exercises through to the exit button,
 * and compares the key file with the tallies still in memory. The other two hand BackgroundLog a
 * pair of ready-made records and follow them, either into the spool and on to a share that comes
 * back, or straight to their files where no spool can be made. The writing goes on in the
 * background, so each test waits for it before reading a file.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "exercise_driver.h"
#include "fresh_folders.h"
#include "platform/text/cp1251.h"
#include "results/background_log.h"
#include "results/key_tally_file.h"
#include "results/log_spool.h"
#include "symbol_draws.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

const QStringList kDeliverer{QStringLiteral(VEXAR_BINARY), QStringLiteral("--deliver")};
// The log's record is in Windows-1251 bytes and the key record below is UTF-8 text, so comparing
// raw bytes shows a wrong encoding as well as a wrong file.
const QByteArray kLogRecord = "20.12.2026 09:05:07\xC8\xE2\xE0\xED\xEE\xE2\r\n";
const QByteArray kKeyRecord = "vexar-keys 1 20.12.2026 09:05:07Иванов\r\nРу: ф 3/1\r\n";

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<KeyTallyRecord> keyRecordsIn(const QString& path) {
    QList<KeyTallyRecord> records;
    QStringList notes;
    QString error;
    HeadingReader headings;
    // Notes and errors are dropped here: a file that yields no record gives an empty list, and the
    // caller's check of the size fails.
    readKeyTallyFile(
        path, headings, [&records](KeyTallyRecord&& record) { records.append(std::move(record)); }, notes,
        error);
    return records;
}

bool sameCounts(const std::array<KeyCounts, keyboard::kKeyCount>& a,
                const std::array<KeyCounts, keyboard::kKeyCount>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), [](const KeyCounts& x, const KeyCounts& y) {
        return x.targets == y.targets && x.errors == y.errors;
    });
}

// A target drawn that a pupil types after one wrong key, on a level whose set it belongs to.
struct Worked {
    Level level;
    int target;
};

// A character that is no target of the level's set.
QString wrongFor(Level level) {
    return level == Level::Russian1 || level == Level::Russian2 || level == Level::Russian3 ? u"ё"_s : u"["_s;
}

// The permission bits alone, without the file type. A file that cannot be examined gives -1, which
// equals no mode, so a missing file fails the comparison.
int modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

}  // namespace

// Rows carry QList<Worked> through Qt's meta-type system. The macro must stand at global scope,
// hence after the anonymous namespace has closed.
Q_DECLARE_METATYPE(Worked)

// The key tallies go out through "Выход" with the log's record, beside the log, the same way.
class TestKeyTallyLog : public QObject {
    Q_OBJECT

    FreshFolders folders_;

  private slots:
    void initTestCase() { QVERIFY(folders_.isValid()); }

    void exitWritesTheRunsKeyTallyBesideTheLog_data() {
        QTest::addColumn<QList<Worked>>("worked");
        QTest::newRow("no symbol level") << QList<Worked>{};
        QTest::newRow("a Russian level") << QList<Worked>{{Level::Russian2, 0xF4}};
        // Three runs in one session must end in one record. The targets are Windows-1251 codes:
        // 0xE0 is а and 34 is the double quote, a sign typed here on a Russian level.
        QTest::newRow("levels of both groups")
            << QList<Worked>{{Level::Russian1, 0xE0}, {Level::English3, int('k')}, {Level::Russian2, 34}};
    }
    void exitWritesTheRunsKeyTallyBesideTheLog() {
        QFETCH(QList<Worked>, worked);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        for (const Worked& run : worked) {
            // Set before the exercise opens, so that the character it asks for is known when the
            // keys are typed.
            trainer.fake.random.values = {drawing(run.level, run.target)};
            ExerciseForm* form = driver.open(run.level, u"5"_s);
            form->startButton->click();
            trainer.keys.type(wrongFor(run.level));
            trainer.keys.type(QString(cp1251::toUnicode(run.target)));
            QTest::mouseClick(form->resultButton, Qt::LeftButton);
            driver.backToTitle();
        }
        QTest::mouseClick(driver.title()->resultsButton, Qt::LeftButton);

        QTest::mouseClick(driver.results()->exitButton, Qt::LeftButton);
        QVERIFY(trainer.waitForLog());

        const QString keyPath = keyTallyPathFor(trainer.logPath);
        QCOMPARE(QFileInfo(keyPath).absolutePath(), QFileInfo(trainer.logPath).absolutePath());
        // With no symbol level worked there is nothing to tally, and the exit must not leave even
        // an empty key file.
        if (worked.isEmpty()) {
            QVERIFY(!QFileInfo::exists(keyPath));
            return;
        }
        const QByteArray log = contentsOf(trainer.logPath);
        const QByteArray keys = contentsOf(keyPath);
        // Both files open with the same date and surname. The log's line is decoded from
        // Windows-1251 and the key file's from UTF-8 before they are compared.
        QCOMPARE(QString::fromUtf8(keys.first(keys.indexOf("\r\n"))),
                 u"vexar-keys 1 "_s + cp1251::decode(log.first(log.indexOf("\r\n"))));
        const QList<KeyTallyRecord> records = keyRecordsIn(keyPath);
        QCOMPARE(records.size(), 1);
        QCOMPARE(QDateTime(records[0].date, records[0].time), trainer.fake.clock.moment);
        QCOMPARE(records[0].surname, u"Иванов"_s);
        QVERIFY(sameCounts(records[0].tally.russian, trainer.record.keys.russian));
        QVERIFY(sameCounts(records[0].tally.english, trainer.record.keys.english));
        int targets = 0;
        for (const KeyCounts& counts : trainer.record.keys.russian) {
            targets += counts.targets;
        }
        for (const KeyCounts& counts : trainer.record.keys.english) {
            targets += counts.targets;
        }
        // Each run adds two to the targets, so one run gives 2 and three give 6. This also keeps
        // the comparisons above from passing on tallies that are all zero.
        QCOMPARE(targets, 2 * int(worked.size()));
    }

    // A share that is gone when the pupil leaves keeps both records on this computer; back, it gets each
    // of them once, however often the spool is delivered.
    void aShareThatIsGoneKeepsBothRecordsAndGetsEachOnce() {
        const QString place = folders_.next();
        const QString logPath = place + u"/share/ws12-ivanov.txt"_s;
        // The share folder is not created yet, so neither file can be opened and both records have
        // to stay in the spool.
        BackgroundLog log({logPath, true}, place + u"/spool"_s, kDeliverer);

        log.append(kLogRecord, kKeyRecord);

        QTRY_COMPARE(log.progress(), BackgroundLog::Progress::spooled);
        const std::vector<LogSpool::Entry> kept = LogSpool(place + u"/spool"_s).entries();
        QCOMPARE(kept.size(), std::size_t(2));
        QCOMPARE(kept[0].logPath, logPath);
        QCOMPARE(kept[0].record, kLogRecord);
        // The key file takes the log's name with .txt replaced by .keys, and its record is kept
        // after the log's.
        QCOMPARE(kept[1].logPath, place + u"/share/ws12-ivanov.keys"_s);
        QCOMPARE(kept[1].record, kKeyRecord);
        QVERIFY(kept[1].groupOnly);

        QVERIFY(QDir().mkpath(place + u"/share"_s));
        // A second object on the same spool folder plays the next start of the program: it was
        // never given the records, so it must find them on disk.
        BackgroundLog nextStart({logPath, true}, place + u"/spool"_s, kDeliverer);
        nextStart.deliverSpooled();
        QTRY_VERIFY(LogSpool(place + u"/spool"_s).entries().empty());
        // Delivering from a spool already emptied must add nothing; a record written twice would
        // show in the comparisons of whole contents below.
        nextStart.deliverSpooled();
        QTRY_COMPARE(nextStart.threadsAtWork(), false);

        QCOMPARE(contentsOf(logPath), kLogRecord);
        QCOMPARE(contentsOf(place + u"/share/ws12-ivanov.keys"_s), kKeyRecord);
        // A results folder's file is the pupil's to write and the teachers' to read.
        QCOMPARE(modeOf(place + u"/share/ws12-ivanov.keys"_s), 0640);
    }

    // Where this computer has no room for a spool, both records go straight to their files.
    void withoutASpoolBothGoStraightToTheirFiles() {
        const QString place = folders_.next();
        // A plain file stands where the spool's parent folder would be, so no folder can be made
        // under it, whatever rights the user has.
        QFile plain(place + u"/plain"_s);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        BackgroundLog log({place + u"/vexa.txt"_s, false}, place + u"/plain/spool"_s, kDeliverer);

        log.append(kLogRecord, kKeyRecord);

        QTRY_COMPARE(log.progress(), BackgroundLog::Progress::written);
        QCOMPARE(contentsOf(place + u"/vexa.txt"_s), kLogRecord);
        QCOMPARE(contentsOf(place + u"/vexa.keys"_s), kKeyRecord);
    }
};

QTEST_MAIN(TestKeyTallyLog)
#include "test_key_tally_log.moc"
