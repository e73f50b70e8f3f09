#include <QTest>

#include "app/command_line.h"
#include "results/results_log.h"

using namespace vexar;
using namespace Qt::StringLiterals;

using Action = CommandLine::Action;
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QCoreApplication::setApplicationName(u"vexar"_s); }

    // What each command line asks for; a mistake is never the trainer.
    void argumentsChooseTheAction_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("mistake");
        QTest::newRow("nothing") << QStringList{} << Action::train << QString();
        QTest::newRow("a log") << QStringList{u"--log"_s, u"/srv/класс.txt"_s} << Action::train << QString();
        QTest::newRow("a log with =") << QStringList{u"--log=/srv/класс.txt"_s} << Action::train << QString();
        QTest::newRow("help") << QStringList{u"--help"_s} << Action::help << QString();
        QTest::newRow("-h") << QStringList{u"-h"_s} << Action::help << QString();
        QTest::newRow("version") << QStringList{u"--version"_s} << Action::version << QString();
        QTest::newRow("help wins over version")
            << QStringList{u"--version"_s, u"-h"_s} << Action::help << QString();
        QTest::newRow("summary") << QStringList{u"--summary"_s, u"a.txt"_s} << Action::summary << QString();
        QTest::newRow("an unknown option")
            << QStringList{u"--fullscreen"_s} << Action::mistake << u"неизвестный параметр «--fullscreen»"_s;
        QTest::newRow("a toolkit option") << QStringList{u"-platform"_s, u"xcb"_s} << Action::mistake
                                          << u"неизвестный параметр «-platform»"_s;
        QTest::newRow("an unknown option after help")
            << QStringList{u"--help"_s, u"--bogus"_s} << Action::mistake
            << u"неизвестный параметр «--bogus»"_s;
        QTest::newRow("--log last") << QStringList{u"--log"_s} << Action::mistake
                                    << u"после --log нужно имя файла"_s;
        QTest::newRow("--log=") << QStringList{u"--log="_s} << Action::mistake
                                << u"после --log нужно имя файла"_s;
        QTest::newRow("--log before an option")
            << QStringList{u"--log"_s, u"--help"_s} << Action::mistake << u"после --log нужно имя файла"_s;
        QTest::newRow("--log empty") << QStringList{u"--log"_s, QString()} << Action::mistake
                                     << u"после --log нужно имя файла"_s;
        QTest::newRow("--log twice") << QStringList{u"--log"_s, u"a"_s, u"--log=b"_s} << Action::mistake
                                     << u"--log указан дважды"_s;
        QTest::newRow("a word for the trainer")
            << QStringList{u"vexa.txt"_s} << Action::mistake << u"лишний аргумент «vexa.txt»"_s;
        QTest::newRow("--csv without --summary") << QStringList{u"--csv"_s, u"a.csv"_s} << Action::mistake
                                                 << u"--csv и --pdf указываются только вместе с --summary"_s;
        QTest::newRow("--csv and --pdf")
            << QStringList{u"--summary"_s, u"a.txt"_s, u"--csv"_s, u"a.csv"_s, u"--pdf"_s, u"a.pdf"_s}
            << Action::mistake << u"--csv и --pdf вместе не указываются: сводка идёт в один файл"_s;
        QTest::newRow("--pdf without its file") << QStringList{u"--summary"_s, u"a.txt"_s, u"--pdf"_s}
                                                << Action::mistake << u"после --pdf нужно имя файла"_s;
        QTest::newRow("deliver") << QStringList{u"--deliver"_s} << Action::deliver << QString();
        QTest::newRow("deliver a spool")
            << QStringList{u"--deliver"_s, u"/tmp/spool"_s} << Action::deliver << QString();
        QTest::newRow("deliver two spools")
            << QStringList{u"--deliver"_s, u"a"_s, u"b"_s} << Action::mistake << u"лишний аргумент «b»"_s;
        QTest::newRow("deliver and summary")
            << QStringList{u"--deliver"_s, u"--summary"_s} << Action::mistake
            << u"--deliver указывается без других параметров, кроме папки очереди"_s;
        QTest::newRow("deliver to a log")
            << QStringList{u"--deliver"_s, u"--log"_s, u"a"_s} << Action::mistake
            << u"--deliver указывается без других параметров, кроме папки очереди"_s;
    }

    void deliverTakesTheUsersSpoolUnlessOneIsNamed() {
        qputenv("XDG_STATE_HOME", "/var/tmp/state");
        QCOMPARE(readCommandLine({u"vexar"_s, u"--deliver"_s}).spoolFolder, u"/var/tmp/state/vexar/spool"_s);
        QCOMPARE(readCommandLine({u"vexar"_s, u"--deliver"_s, u"/srv/q"_s}).spoolFolder, u"/srv/q"_s);
    }
    void argumentsChooseTheAction() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, mistake);
        const CommandLine command = readCommandLine(QStringList{u"vexar"_s} + arguments);
        QCOMPARE(command.action, action);
        QCOMPARE(command.mistake, mistake);
    }

    // The logs to sum up: those named, in order, wherever they stand; the --log file with them; the
    // user's own log when none is named.
    void theSummaryTakesItsLogsAndItsFile_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("logs and a csv")
            << QStringList{u"--summary"_s, u"a.txt"_s, u"b.txt"_s, u"--csv"_s, u"c.csv"_s}
            << QStringList{u"a.txt"_s, u"b.txt"_s} << u"c.csv"_s << QString();
        QTest::newRow("the file first")
            << QStringList{u"--pdf=c.pdf"_s, u"a.txt"_s, u"--summary"_s, u"b.txt"_s}
            << QStringList{u"a.txt"_s, u"b.txt"_s} << QString() << u"c.pdf"_s;
        QTest::newRow("a log named like an option") << QStringList{u"--summary"_s, u"--"_s, u"--odd.txt"_s}
                                                    << QStringList{u"--odd.txt"_s} << QString() << QString();
        QTest::newRow("the --log file") << QStringList{u"--summary"_s, u"--log"_s, u"/srv/класс.txt"_s}
                                        << QStringList{u"/srv/класс.txt"_s} << QString() << QString();
        QTest::newRow("the csv to the terminal")
            << QStringList{u"--summary"_s, u"a.txt"_s, u"--csv"_s, u"-"_s} << QStringList{u"a.txt"_s}
            << u"-"_s << QString();
        QTest::newRow("the user's own log")
            << QStringList{u"--summary"_s} << QStringList{defaultLogPath()} << QString() << QString();
    }
    void theSummaryTakesItsLogsAndItsFile() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, logs);
        QFETCH(QString, csv);
        QFETCH(QString, pdf);
        const CommandLine command = readCommandLine(QStringList{u"vexar"_s} + arguments);
        QCOMPARE(command.action, Action::summary);
        QCOMPARE(command.summary.logs, logs);
        QCOMPARE(command.summary.csvPath, csv);
        QCOMPARE(command.summary.pdfPath, pdf);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
