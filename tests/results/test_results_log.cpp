/*
 * Tests a results log by driving it against real files in one temporary folder and comparing the
 * bytes left on disk. Each case builds a log on its own path, appends fixed records that differ in
 * one digit, and reads the file back raw. Some cases first prepare the ground: a half-written
 * line, a missing folder, a file size limit, a umask or the remains of an interrupted append. The
 * last cases check where the default log lives and where a PDF goes. The folder, the two obstacles
 * in it and the test mode are set up once, before any case runs.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "results/results_log.h"

using namespace vexar;
using namespace Qt::StringLiterals;

namespace {

// The file is opened without text translation, so CR LF comes back as the two bytes that were
// written. A file that cannot be opened gives the same empty bytes as an empty one, so a
// comparison with QByteArray() does not prove that the file exists.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number becomes the last digit of the seconds, so 2 gives 05:43:02. With a single digit every
// record is 76 bytes long and shares its first 18 bytes with the others; the tests of cut-off
// appends lean on both facts. Numbers from 10 up would lengthen the record.
QByteArray recordNumbered(int number) {
    // The digit after \xF3 is spelled \x32 because a hex escape swallows every hex digit that
    // follows it: a plain 2 there would be read as part of the escape.
    return "20.12.2026 05:43:0" + QByteArray::number(number) +
           "\xC8\xE2\xE0\xED\xEE\xE2\r\n"
           " \xD0\xF3\x32: \xE7\xED 150 \xEE\xF8 3 \xE2\xF0 120 \xF1\xE5\xEA, \xF1\xEA\xEE\xF0 75 \xE7\xED / "
           "\xEC\xE8\xED;\r\n";
}

// Lets the process grow files only up to `bytes`, as a full disk would, for as long as it lives.
class FileSizeLimit {
  public:
    // The limit holds for the whole process and for every regular file it writes, so an instance
    // should live no longer than the one write it is meant to break.
    explicit FileSizeLimit(rlim_t bytes) {
        // By default a write past the limit raises SIGXFSZ, which kills the process. With the
        // signal ignored the write fails with EFBIG instead, and the log gets an error to handle.
        // The signal stays ignored after the object is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        // Only the soft limit is lowered. The hard one keeps its value, which lets an unprivileged
        // process raise the soft limit again in the destructor.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

}  // namespace

// The temporary folder is shared by all cases, so each case takes a file name of its own, and the
// data-driven ones put the row's tag or value into it.
class TestResultsLog : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QString inFolder(const QString& name) const { return folder_.filePath(name); }

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Test mode moves the standard locations away from the user's real ones, so asking for the
        // default log path does not touch the log of whoever runs the tests.
        QStandardPaths::setTestModeEnabled(true);
        // The plain file and the folder named taken are the obstacles that the failure rows later
        // run into: a file where a folder is expected, and a folder where the log should be.
        QFile plain(inFolder(u"plain"_s));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QVERIFY(QDir(folder_.path()).mkdir(u"taken"_s));
    }

    void recordsOfTwoRunsFollowOneAnotherOlderFirst() {
        const QString path = inFolder(u"two-runs.txt"_s);
        {
            // The block ends the first run's log before the second is built on the same path, as
            // two starts of the program would.
            ResultsLog firstRun(path);
            QVERIFY(firstRun.append(recordNumbered(1)));
            // On disk at once, while the results screen still holds the file open.
            QCOMPARE(contentsOf(path), recordNumbered(1));
        }
        ResultsLog secondRun(path);
        QVERIFY(secondRun.append(recordNumbered(2)));
        QVERIFY(secondRun.failure().isEmpty());
        secondRun.close();
        QCOMPARE(contentsOf(path), recordNumbered(1) + recordNumbered(2));
    }

    // The column "between" holds the bytes the log itself must add before the record. After
    // "old\r" that is just "\n", which completes the pair to "old\r\n"; after "old\n" it is
    // nothing, since a bare LF already ends the line.
    void aLogEndingWithoutALineBreakGetsTheRecordOnANewLine_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("between");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("a whole line") << QByteArray("old\r\n") << QByteArray();
        QTest::newRow("a bare LF") << QByteArray("old\n") << QByteArray();
        QTest::newRow("no line break") << QByteArray("old \xD0\xF3\x32: \xE7\xED 15") << QByteArray("\r\n");
        QTest::newRow("cut inside CR LF") << QByteArray("old\r") << QByteArray("\n");
    }

    // A log edited by hand, or cut short by a full disk elsewhere, may end in the middle of a line: the
    // record starts on a line of its own and every old byte stays.
    void aLogEndingWithoutALineBreakGetsTheRecordOnANewLine() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, between);
        const QString path = inFolder(u"unfinished-%1.txt"_s.arg(QTest::currentDataTag()));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();

        ResultsLog log(path);
        QVERIFY(log.append(recordNumbered(1)));
        // The second append shows that the line break is added once at most: the first record ends
        // in CR LF, so nothing may come between the two.
        QVERIFY(log.append(recordNumbered(2)));

        QCOMPARE(contentsOf(path), before + between + recordNumbered(1) + recordNumbered(2));
    }

    void aRecordThatDoesNotFitIsTakenBackWhole() {
        const QString path = inFolder(u"cut-short.txt"_s);
        ResultsLog log(path);
        QVERIFY(log.append(recordNumbered(1)));
        {
            // The file already holds 76 bytes, so the limit of 96 lets 20 bytes of the second
            // record through before writing fails. The append therefore has a partial record to
            // take back, not just a refused write. The scope ends before the third record, which
            // needs the old limit.
            const FileSizeLimit limit(rlim_t(recordNumbered(1).size() + 20));
            QVERIFY(!log.append(recordNumbered(2)));
        }
        QCOMPARE(log.failure(), u"Не удалось записать результаты в файл %1: ошибка записи."_s.arg(path));
        QCOMPARE(contentsOf(path), recordNumbered(1));
        // The file is still usable: the next record lands right after the first.
        QVERIFY(log.append(recordNumbered(3)));
        QCOMPARE(contentsOf(path), recordNumbered(1) + recordNumbered(3));
    }

    void failureIsToldInRussian_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing")
            << inFolder(u"absent/vexa.txt"_s) << u"папки %1 нет"_s.arg(inFolder(u"absent"_s));
        QTest::newRow("a file where the folder should be")
            << inFolder(u"plain/vexa.txt"_s) << u"%1 — это файл, а не папка"_s.arg(inFolder(u"plain"_s));
        QTest::newRow("a folder where the file should be")
            << inFolder(u"taken"_s) << u"на месте файла стоит папка с тем же именем"_s;
        // sysfs refuses writes to its read-only files even to root.
        QTest::newRow("read-only file") << u"/sys/kernel/notes"_s << u"нет доступа"_s;
        // Writes to /dev/full fail with ENOSPC, so this row gets the reason about space, whereas
        // the size limit above ends in the general write error.
        QTest::newRow("disk full") << u"/dev/full"_s << u"на диске нет места"_s;
    }
    void failureIsToldInRussian() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // Only places outside the temporary folder may be skipped when they do not exist. Inside
        // it a missing path is the point of the row, as with absent/vexa.txt, and has to be tried.
        if (!path.startsWith(folder_.path()) && !QFileInfo::exists(path)) {
            QSKIP("this machine has no such place");
        }
        ResultsLog log(path);
        QVERIFY(!log.append(recordNumbered(1)));
        // Both values go into one arg call, so a %2 inside the path would not be taken for the
        // place of the reason.
        QCOMPARE(log.failure(), u"Не удалось записать результаты в файл %1: %2."_s.arg(path, reason));
    }

    void aLogOfAResultsFolderIsReadableByItsGroupAlone_data() {
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 022") << 0022;
        QTest::newRow("umask 077, as a careful desktop sets it") << 0077;
        QTest::newRow("umask 000") << 0000;
    }
    // The teachers read a results folder through its group; the other pupils may not read at all.
    void aLogOfAResultsFolderIsReadableByItsGroupAlone() {
        QFETCH(int, umask);
        // The number is put into the name in decimal: umask 022 gives group-18.txt and 077 gives
        // group-63.txt.
        const QString path = inFolder(u"group-%1.txt"_s.arg(umask));
        // A file created with mode 0666 would come out as 0644, 0600 and 0666 under the three
        // umasks. None of these is the expected 0640, so the log has to set the mode itself. The
        // local variable hides the system call, hence the leading colons.
        const mode_t saved = ::umask(mode_t(umask));
        ResultsLog log(path, true);
        const bool appended = log.append(recordNumbered(1));
        ::umask(saved);
        // The result is checked only after the umask is restored: a failed QVERIFY returns at once
        // and would leave the changed umask to the later cases.
        QVERIFY(appended);
        struct stat made {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &made), 0);
        // The mask drops the file type bits and keeps the permissions together with the set-id and
        // sticky bits, so one of those set by mistake would fail the comparison too.
        QCOMPARE(made.st_mode & 07777, mode_t(0640));
        QCOMPARE(contentsOf(path), recordNumbered(1));
    }

    void aLogThatIsThereKeepsTheModesItHas() {
        const QString path = inFolder(u"kept-modes.txt"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        ResultsLog log(path, true);
        QVERIFY(log.append(recordNumbered(1)));
        // Qt reports the owner's rights and the current user's rights in separate bits. The mask
        // cuts off the owner's, leaving user, group and others, so any right given to the group
        // would show up here.
        QCOMPARE(QFile::permissions(path) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    }

    void anAppendCutOffEarlierIsMadeWholeOnce_data() {
        QTest::addColumn<QByteArray>("earlierLeft");  // what the earlier attempt left after the offset
        QTest::addColumn<QByteArray>("after");        // what the log holds after the offset in the end
        const QByteArray record = recordNumbered(2);
        QTest::newRow("nothing") << QByteArray() << record;
        QTest::newRow("the whole record") << record << record;
        // Half a record is 38 bytes. What is left must be completed or replaced so that the end
        // result holds one whole record and no fragment.
        QTest::newRow("half the record") << record.first(record.size() / 2) << record;
        QTest::newRow("one byte of it") << record.first(1) << record;
        QTest::newRow("the whole record, another after it")
            << record + recordNumbered(3) << record + recordNumbered(3);
        // The foreign record has the same length and the same first 18 bytes as this one, so
        // neither the size of the log nor the beginning of the text can settle whether the record
        // is already there.
        QTest::newRow("another trainer's record, not this one")
            << recordNumbered(3) << recordNumbered(3) + record;
    }
    // An attempt that was cut off (the program killed, the share gone in the middle) is taken up again
    // from the offset it noted: the record lands in the log exactly once, whole.
    void anAppendCutOffEarlierIsMadeWholeOnce() {
        QFETCH(QByteArray, earlierLeft);
        QFETCH(QByteArray, after);
        const QString path = inFolder(u"once-%1.txt"_s.arg(QTest::currentDataTag()));
        const QByteArray before = recordNumbered(1);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before + earlierLeft);
        old.close();

        ResultsLog log(path);
        QList<qint64> marked;
        // The offset is the length of the log before the interrupted attempt, 76 bytes here. The
        // callback is told where writing is about to start and allows it by returning true.
        QVERIFY(log.appendOnce(recordNumbered(2), before.size(), [&](qint64 offset) {
            marked << offset;
            return true;
        }));

        QCOMPARE(contentsOf(path), before + after);
        // Each attempt that writes says first where it writes.
        const bool wrote =
            !earlierLeft.startsWith(recordNumbered(2)) && !earlierLeft.contains(recordNumbered(2));
        // A record already found whole after the offset needs no write and so no call of the
        // callback. The other rows, from an empty rest to a foreign record, need exactly one.
        QCOMPARE(marked.size(), wrote ? 1 : 0);
    }

    void anAppendWhoseOffsetCannotBeNotedWritesNothing() {
        const QString path = inFolder(u"unmarked.txt"_s);
        ResultsLog log(path);
        // A callback that returns false must stop the append before the first byte, since a write
        // at an unrecorded place could not be recognised later and might be repeated.
        QVERIFY(!log.appendOnce(recordNumbered(1), -1, [](qint64) { return false; }));
        QVERIFY(!log.reason().isEmpty());
        QCOMPARE(contentsOf(path), QByteArray());
    }

    void defaultLogLivesInTheUsersDataFolder() {
        const QFileInfo log(defaultLogPath());
        QCOMPARE(log.fileName(), u"vexa.txt"_s);
        QCOMPARE(log.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        // The folder has to exist by the time the path is handed out, because a log does not
        // create a missing folder: the failure rows expect an error there.
        QVERIFY(log.absoluteDir().exists());
    }

    void pdfGoesBesideTheLog() {
        // Hours, minutes and seconds are padded to two digits and joined, so 5:43:07 becomes
        // 054307.
        QCOMPARE(pdfPathBeside(inFolder(u"vexa.txt"_s), QDateTime(QDate(2026, 12, 20), QTime(5, 43, 7))),
                 inFolder(u"vexa-2026-12-20-054307.pdf"_s));
    }

    void pdfGoesToTheUsersFoldersWhenTheLogsFolderCannotTakeIt() {
        const QFileInfo pdf(
            pdfPathBeside(inFolder(u"absent/vexa.txt"_s), QDateTime(QDate(2026, 1, 2), QTime(17, 0, 9))));
        QCOMPARE(pdf.fileName(), u"vexa-2026-01-02-170009.pdf"_s);
        // Either folder is accepted, since the documents folder may be missing or read-only on the
        // machine that runs the test.
        const QStringList userFolders{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                      QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
        QVERIFY2(userFolders.contains(pdf.absolutePath()), qPrintable(pdf.absolutePath()));
        QVERIFY(QFileInfo(pdf.absolutePath()).isWritable());
    }
};

// No widget is used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestResultsLog)
#include "test_results_log.moc"
