/*
 * Checks how the place and the name of a run's log are chosen from the command line, the user's
 * settings and two levels of system settings. Environment variables point all the settings and
 * data folders into one temporary folder; each row then writes its settings files anew, asks for
 * the place and compares the path. A second table checks how machine and user names are turned
 * into a file name, which the first table relies on for its expected paths.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "results/results_log.h"
#include "results/results_place.h"

using namespace vexar;
using namespace Qt::StringLiterals;

// Where a run's record goes: the command line, then the school's settings, then the user's own log.
class TestResultsPlace : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QString userConfig() const { return folder_.filePath(u"home-config"_s); }
    // The folders are numbered in order of precedence: 1 comes before 2 in XDG_CONFIG_DIRS, where
    // the earlier entry wins.
    QString systemConfig(int n) const { return folder_.filePath(u"xdg-%1"_s.arg(n)); }

    // A null text means no settings file at all, while any other text, even an empty one, creates
    // the file. A failed QVERIFY in here leaves only this helper; the calling test goes on, though
    // marked as failed.
    static void writeSettings(const QString& configFolder, const QString& text) {
        QDir().mkpath(configFolder + u"/vexar"_s);
        QFile file(configFolder + u"/vexar/vexar.conf"_s);
        // The previous row's file is removed first, otherwise a row without settings at this level
        // would still see the old ones.
        QFile::remove(file.fileName());
        if (!text.isNull()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
    }

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // The variables are set before any place is asked for, so the real settings of the person
        // running the tests play no part.
        qputenv("XDG_CONFIG_HOME", userConfig().toUtf8());
        qputenv("XDG_CONFIG_DIRS", (systemConfig(1) + u':' + systemConfig(2)).toUtf8());
        qputenv("XDG_DATA_HOME", folder_.filePath(u"data"_s).toUtf8());
        // The application name is part of the data folder, which is why the fallback path below
        // runs through data/vexar.
        QCoreApplication::setApplicationName(u"vexar"_s);
    }

    void logPlaceFollowsTheCommandLineThenTheSettings_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("system1");
        QTest::addColumn<QString>("system2");
        QTest::addColumn<QString>("folder");   // empty: not a results folder
        QTest::addColumn<QString>("machine");  // empty: the computer's own name
        QTest::addColumn<QString>("path");     // for a log outside a results folder

        const QStringList plain{u"vexar"_s};
        // A null string, which writeSettings takes as "no file" and the expected columns take as
        // "not set".
        const QString none;
        const QString fallback = folder_.filePath(u"data/vexar/vexa.txt"_s);
        // The extra text lands in the same [results] group and has to bring its own line end. For
        // /srv/results and "fixed=true\n" the file reads [results], folder=/srv/results,
        // fixed=true, each on its own line.
        const auto folder = [](const QString& path, const QString& more = {}) {
            return u"[results]\nfolder=%1\n%2"_s.arg(path, more);
        };
        const QString machinePc7 = u"[results]\nmachine=pc7\n"_s;

        QTest::newRow("nothing set") << plain << none << none << none << none << none << fallback;
        QTest::newRow("--log FILE") << QStringList{u"vexar"_s, u"--log"_s, u"/srv/class/vexa.txt"_s} << none
                                    << none << none << none << none << u"/srv/class/vexa.txt"_s;
        QTest::newRow("--log=FILE") << QStringList{u"vexar"_s, u"--log=/srv/class/7b.txt"_s} << none << none
                                    << none << none << none << u"/srv/class/7b.txt"_s;
        // A relative name is resolved against the current folder, so the expected path is
        // absolute.
        QTest::newRow("relative FILE") << QStringList{u"vexar"_s, u"--log"_s, u"class.txt"_s} << none << none
                                       << none << none << none << QDir::current().filePath(u"class.txt"_s);
        // An option with nothing after it is treated as if it were absent, and the default log is
        // used.
        QTest::newRow("--log without FILE")
            << QStringList{u"vexar"_s, u"--log"_s} << none << none << none << none << none << fallback;
        // The first argument is the program's name and is skipped, even when it looks like the
        // option.
        QTest::newRow("the program's own name is no option")
            << QStringList{u"--log=x"_s} << none << none << none << none << none << fallback;
        QTest::newRow("--log wins over a fixed folder")
            << QStringList{u"vexar"_s, u"--log"_s, u"/tmp/own.txt"_s} << none
            << folder(u"/srv/results"_s, u"fixed=true\n"_s) << none << none << none << u"/tmp/own.txt"_s;

        QTest::newRow("the system's folder")
            << plain << none << folder(u"/srv/results"_s) << none << u"/srv/results"_s << none << none;
        QTest::newRow("the user's folder")
            << plain << folder(u"/home/t/results"_s) << none << none << u"/home/t/results"_s << none << none;
        QTest::newRow("the user's over the system's")
            << plain << folder(u"/home/t/results"_s) << folder(u"/srv/results"_s) << none
            << u"/home/t/results"_s << none << none;
        // Fixed settings shut out the user's file as a whole: the user's machine name "mine" is
        // dropped along with the folder, and the computer's own name is expected.
        QTest::newRow("a fixed system folder over the user's")
            << plain << folder(u"/home/t/results"_s, u"machine=mine\n"_s)
            << folder(u"/srv/results"_s, u"fixed=true\n"_s) << none << u"/srv/results"_s << none << none;
        // The fixed mark in the second folder does not lift it over the first, which already names
        // a results folder.
        QTest::newRow("the first system folder over the next")
            << plain << none << folder(u"/srv/first"_s) << folder(u"/srv/second"_s, u"fixed=true\n"_s)
            << u"/srv/first"_s << none << none;
        // The first system file names a machine but no folder, so it is passed over entirely: pc7
        // is not carried over to the folder found in the second.
        QTest::newRow("the next system folder where the first names none")
            << plain << none << machinePc7 << folder(u"/srv/second"_s) << u"/srv/second"_s << none << none;
        // The user's file differs in this from a system one: even without a folder its machine
        // name counts, and pc7 wins over the system's lab.
        QTest::newRow("the user names the machine, the system the folder")
            << plain << machinePc7 << folder(u"/srv/results"_s, u"machine=lab\n"_s) << none
            << u"/srv/results"_s << u"pc7"_s << none;
        QTest::newRow("the system names the machine")
            << plain << none << folder(u"/srv/results"_s, u"machine=ws12\n"_s) << none << u"/srv/results"_s
            << u"ws12"_s << none;
        QTest::newRow("a fixed system keeps its machine name")
            << plain << machinePc7 << folder(u"/srv/results"_s, u"fixed=true\nmachine=ws12\n"_s) << none
            << u"/srv/results"_s << u"ws12"_s << none;
        // The quotes belong to the settings syntax and are not part of the value. The trailing
        // slash has to go, or the joined path would hold two slashes in a row.
        QTest::newRow("a folder with spaces and a trailing slash")
            << plain << folder(u"\"/srv/класс 5Б/\""_s) << none << none << u"/srv/класс 5Б"_s << none << none;
        // Here the file exists and holds an empty folder value, unlike the rows where the file is
        // missing; both lead to the default log.
        QTest::newRow("an empty folder is no folder")
            << plain << folder(QString()) << none << none << none << none << fallback;
    }
    void logPlaceFollowsTheCommandLineThenTheSettings() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(QString, system1);
        QFETCH(QString, system2);
        QFETCH(QString, folder);
        QFETCH(QString, machine);
        QFETCH(QString, path);
        // All three levels are written for every row, including the null ones, because that is
        // what clears the files of the row before.
        writeSettings(userConfig(), user);
        writeSettings(systemConfig(1), system1);
        writeSettings(systemConfig(2), system2);

        const LogPlace place = logPlace(arguments);

        if (folder.isEmpty()) {
            QCOMPARE(place.path, path);
            QVERIFY(!place.inResultsFolder);
        } else {
            // Where no machine name is expected from the settings, the expected file name is built
            // from this computer's own, so the table holds on any machine and for any user.
            const QString name = resultsFileName(machine.isEmpty() ? machineName() : machine, userName());
            QCOMPARE(place.path, folder + u'/' + name);
            QVERIFY(place.inResultsFolder);
        }
    }

    void resultsFileNameIsOneAFileServerTakes_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"ws12"_s << u"ivanov"_s << u"ws12-ivanov.txt"_s;
        QTest::newRow("Cyrillic stays") << u"кабинет5"_s << u"иванов"_s << u"кабинет5-иванов.txt"_s;
        // Each refused character is replaced by one underscore, not dropped: the user name of six
        // such characters becomes six underscores.
        QTest::newRow("refused characters") << u"a\\b/c:d"_s << u"*?\"<>|"_s << u"a_b_c_d-______.txt"_s;
        QTest::newRow("controls") << u"pc\t1"_s << u"u\x01s"_s << u"pc_1-u_s.txt"_s;
        // Outer spaces disappear, while a dot at either end of a part becomes an underscore. The
        // machine part's last dot is replaced too, although a hyphen follows it.
        QTest::newRow("no hidden name, no trailing dot")
            << u".pc."_s << u" .ivanov "_s << u"_pc_-_ivanov.txt"_s;
        // Both a null name and one made of spaces count as unknown and get a fixed word, so the
        // file name has no empty part.
        QTest::newRow("nothing known") << QString() << u"  "_s << u"computer-user.txt"_s;
    }
    void resultsFileNameIsOneAFileServerTakes() {
        QFETCH(QString, machine);
        QFETCH(QString, user);
        QFETCH(QString, name);
        QCOMPARE(resultsFileName(machine, user), name);
    }
};

QTEST_GUILESS_MAIN(TestResultsPlace)
#include "test_results_place.moc"
