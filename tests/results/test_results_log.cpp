#include <sys/resource.h>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "results/results_log.h"

using namespace vexar;
using namespace Qt::StringLiterals;

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray recordNumbered(int number) {
    return "20.12.2026 05:43:0" + QByteArray::number(number) +
           "\xC8\xE2\xE0\xED\xEE\xE2\r\n"
           " \xD0\xF3\x32: \xE7\xED 150 \xEE\xF8 3 \xE2\xF0 120 \xF1\xE5\xEA, \xF1\xEA\xEE\xF0 75 \xE7\xED / "
           "\xEC\xE8\xED;\r\n";
}

// Lets the process grow files only up to `bytes`, as a full disk would, for as long as it lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  private:
    rlimit saved_{};
};

}  // namespace

class TestResultsLog : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QString inFolder(const QString& name) const { return folder_.filePath(name); }

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QFile plain(inFolder(u"plain"_s));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QVERIFY(QDir(folder_.path()).mkdir(u"taken"_s));
    }

    void recordsOfTwoRunsFollowOneAnotherOlderFirst() {
        const QString path = inFolder(u"two-runs.txt"_s);
        {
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
        QVERIFY(log.append(recordNumbered(2)));

        QCOMPARE(contentsOf(path), before + between + recordNumbered(1) + recordNumbered(2));
    }

    void aRecordThatDoesNotFitIsTakenBackWhole() {
        const QString path = inFolder(u"cut-short.txt"_s);
        ResultsLog log(path);
        QVERIFY(log.append(recordNumbered(1)));
        {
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
        QTest::newRow("disk full") << u"/dev/full"_s << u"на диске нет места"_s;
    }
    void failureIsToldInRussian() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        if (!path.startsWith(folder_.path()) && !QFileInfo::exists(path)) {
            QSKIP("this machine has no such place");
        }
        ResultsLog log(path);
        QVERIFY(!log.append(recordNumbered(1)));
        QCOMPARE(log.failure(), u"Не удалось записать результаты в файл %1: %2."_s.arg(path, reason));
    }

    void logPathComesFromTheArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("path");
        const QString fallback = defaultLogPath();
        QTest::newRow("none") << QStringList{u"vexar"_s} << fallback;
        QTest::newRow("--log FILE") << QStringList{u"vexar"_s, u"--log"_s, u"/srv/class/vexa.txt"_s}
                                    << u"/srv/class/vexa.txt"_s;
        QTest::newRow("--log=FILE") << QStringList{u"vexar"_s, u"--log=/srv/class/7b.txt"_s}
                                    << u"/srv/class/7b.txt"_s;
        QTest::newRow("relative FILE") << QStringList{u"vexar"_s, u"--log"_s, u"class.txt"_s}
                                       << QDir::current().filePath(u"class.txt"_s);
        QTest::newRow("--log without FILE") << QStringList{u"vexar"_s, u"--log"_s} << fallback;
        QTest::newRow("the program's own name is no option") << QStringList{u"--log=x"_s} << fallback;
    }
    void logPathComesFromTheArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, path);
        QCOMPARE(logPathFromArguments(arguments), path);
    }

    void defaultLogLivesInTheUsersDataFolder() {
        const QFileInfo log(defaultLogPath());
        QCOMPARE(log.fileName(), u"vexa.txt"_s);
        QCOMPARE(log.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(log.absoluteDir().exists());
    }

    void pdfGoesBesideTheLog() {
        QCOMPARE(pdfPathBeside(inFolder(u"vexa.txt"_s), QDateTime(QDate(2026, 12, 20), QTime(5, 43, 7))),
                 inFolder(u"vexa-2026-12-20-054307.pdf"_s));
    }

    void pdfGoesToTheUsersFoldersWhenTheLogsFolderCannotTakeIt() {
        const QFileInfo pdf(
            pdfPathBeside(inFolder(u"absent/vexa.txt"_s), QDateTime(QDate(2026, 1, 2), QTime(17, 0, 9))));
        QCOMPARE(pdf.fileName(), u"vexa-2026-01-02-170009.pdf"_s);
        const QStringList userFolders{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                      QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
        QVERIFY2(userFolders.contains(pdf.absolutePath()), qPrintable(pdf.absolutePath()));
        QVERIFY(QFileInfo(pdf.absolutePath()).isWritable());
    }
};

QTEST_GUILESS_MAIN(TestResultsLog)
#include "test_results_log.moc"
