/*
 * Checks how readCommandLine turns an argument list into a CommandLine: the action, the text of a
 * mistake, and the logs, output file, filter or spool folder that go with it. Most cases are table
 * rows, filled in by a slot ending in _data and run one at a time by the slot of the same name,
 * which puts the program name in front of the row's arguments. The slots without a table cover
 * what depends on the machine: the state folder, the settings folders and the short date format of
 * the locale.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "app/command_line.h"
#include "results/results_log.h"

using namespace vexar;
using namespace Qt::StringLiterals;

using Action = CommandLine::Action;
// Test columns hold their values by metatype, so Action is declared as one. The macro specialises
// a Qt template and therefore stands at global scope, outside the class.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    // With no name set, Qt falls back on the name of the test's own executable, while the spool
    // and settings paths expected below have a folder called vexar.
    void initTestCase() { QCoreApplication::setApplicationName(u"vexar"_s); }

    // What each command line asks for; a mistake is never the trainer.
    void argumentsChooseTheAction_data() {
        // A row that is not a mistake gives a null string here. QString compares null and empty as
        // equal, so either one passes.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("mistake");
        QTest::newRow("nothing") << QStringList{} << Action::train << QString();
        QTest::newRow("a log") << QStringList{u"--log"_s, u"/srv/класс.txt"_s} << Action::train << QString();
        QTest::newRow("a log with =") << QStringList{u"--log=/srv/класс.txt"_s} << Action::train << QString();
        QTest::newRow("help") << QStringList{u"--help"_s} << Action::help << QString();
        QTest::newRow("-h") << QStringList{u"-h"_s} << Action::help << QString();
        QTest::newRow("version") << QStringList{u"--version"_s} << Action::version << QString();
        // The order on the line does not decide: --version comes first and help is still chosen.
        QTest::newRow("help wins over version")
            << QStringList{u"--version"_s, u"-h"_s} << Action::help << QString();
        QTest::newRow("summary") << QStringList{u"--summary"_s, u"a.txt"_s} << Action::summary << QString();
        QTest::newRow("an unknown option")
            << QStringList{u"--fullscreen"_s} << Action::mistake << u"неизвестный параметр «--fullscreen»"_s;
        // One dash is enough to make an option. The message names -platform, the first word that
        // is wrong, and not its value xcb.
        QTest::newRow("a toolkit option") << QStringList{u"-platform"_s, u"xcb"_s} << Action::mistake
                                          << u"неизвестный параметр «-platform»"_s;
        // Help does not end the reading early: the rest of the line is still checked, and an
        // unknown option there outweighs the help asked for before it.
        QTest::newRow("an unknown option after help")
            << QStringList{u"--help"_s, u"--bogus"_s} << Action::mistake
            << u"неизвестный параметр «--bogus»"_s;
        QTest::newRow("--log last") << QStringList{u"--log"_s} << Action::mistake
                                    << u"после --log нужно имя файла"_s;
        QTest::newRow("--log=") << QStringList{u"--log="_s} << Action::mistake
                                << u"после --log нужно имя файла"_s;
        // After a space, a word that looks like an option is not taken as the value, so --help
        // does not become the name of a log.
        QTest::newRow("--log before an option")
            << QStringList{u"--log"_s, u"--help"_s} << Action::mistake << u"после --log нужно имя файла"_s;
        QTest::newRow("--log empty") << QStringList{u"--log"_s, QString()} << Action::mistake
                                     << u"после --log нужно имя файла"_s;
        // The two spellings count as one option: "--log a" followed by "--log=b" is a repeat, and
        // neither value quietly wins.
        QTest::newRow("--log twice") << QStringList{u"--log"_s, u"a"_s, u"--log=b"_s} << Action::mistake
                                     << u"--log указан дважды"_s;
        // A bare word has a meaning only beside --summary or --deliver. Alone it is refused, so a
        // mistyped command does not start the trainer.
        QTest::newRow("a word for the trainer")
            << QStringList{u"vexa.txt"_s} << Action::mistake << u"лишний аргумент «vexa.txt»"_s;
        QTest::newRow("--csv without --summary")
            << QStringList{u"--csv"_s, u"a.csv"_s} << Action::mistake
            << u"--csv, --pdf и --html указываются только вместе с --summary"_s;
        QTest::newRow("--html without --summary")
            << QStringList{u"--html=a.html"_s} << Action::mistake
            << u"--csv, --pdf и --html указываются только вместе с --summary"_s;
        QTest::newRow("--csv and --pdf")
            << QStringList{u"--summary"_s, u"a.txt"_s, u"--csv"_s, u"a.csv"_s, u"--pdf"_s, u"a.pdf"_s}
            << Action::mistake << u"--csv, --pdf и --html вместе не указываются: сводка идёт в один файл"_s;
        // The same conflict with the options in another order and no log named: the message lists
        // all three options whichever two were given.
        QTest::newRow("--pdf and --html")
            << QStringList{u"--summary"_s, u"--html"_s, u"a.html"_s, u"--pdf"_s, u"a.pdf"_s}
            << Action::mistake << u"--csv, --pdf и --html вместе не указываются: сводка идёт в один файл"_s;
        QTest::newRow("--pdf without its file") << QStringList{u"--summary"_s, u"a.txt"_s, u"--pdf"_s}
                                                << Action::mistake << u"после --pdf нужно имя файла"_s;
        QTest::newRow("--html twice") << QStringList{u"--summary"_s, u"--html=a"_s, u"--html=b"_s}
                                      << Action::mistake << u"--html указан дважды"_s;
        // The message shows a sample day in the short format of the system's locale, so the
        // expected text is built at run time and the rows hold in any locale. Where that format is
        // day.month.year, %1 becomes 20.12.2026.
        const QString writeDates = u"пишите её, как в журнале (%1), или как 2026-12-20"_s.arg(
            QLocale::system().toString(QDate(2026, 12, 20), QLocale::ShortFormat));
        // Neither 32 nor 13 can be a month, so this is no date whether the locale puts the day or
        // the month first.
        QTest::newRow("--from not a date")
            << QStringList{u"--summary"_s, u"--from"_s, u"32.13.2026"_s} << Action::mistake
            << u"«32.13.2026» после --from — не дата; "_s + writeDates;
        QTest::newRow("--to not a date") << QStringList{u"--summary"_s, u"--to=вчера"_s} << Action::mistake
                                         << u"«вчера» после --to — не дата; "_s + writeDates;
        // A month without a day is refused; it is not stretched to its first or last day.
        QTest::newRow("--to a month") << QStringList{u"--summary"_s, u"--to=2026-12"_s} << Action::mistake
                                      << u"«2026-12» после --to — не дата; "_s + writeDates;
        QTest::newRow("--from without its date")
            << QStringList{u"--summary"_s, u"--from"_s} << Action::mistake << u"после --from нужна дата"_s;
        QTest::newRow("--from twice")
            << QStringList{u"--summary"_s, u"--from=2026-12-01"_s, u"--from=2026-12-02"_s} << Action::mistake
            << u"--from указан дважды"_s;
        // The range from 2 December to 1 December is empty, which is reported as a mistake and not
        // summed up as nothing. Equal dates pass, as the row for a filter of one day shows.
        QTest::newRow("--from after --to")
            << QStringList{u"--summary"_s, u"--from=2026-12-02"_s, u"--to=2026-12-01"_s} << Action::mistake
            << u"--from позже, чем --to: в сводку не попало бы ни одной записи"_s;
        // The name is a single space: an argument is there, but blank text counts as no name.
        QTest::newRow("--pupil without a name")
            << QStringList{u"--summary"_s, u"--pupil"_s, u" "_s} << Action::mistake
            << u"после --pupil нужна фамилия ученика"_s;
        QTest::newRow("--pupil without --summary")
            << QStringList{u"--pupil=Иванов"_s} << Action::mistake
            << u"--from, --to и --pupil указываются только вместе с --summary"_s;
        QTest::newRow("a filter of one day")
            << QStringList{u"--summary"_s, u"--from=2026-12-01"_s, u"--to=2026-12-01"_s} << Action::summary
            << QString();
        QTest::newRow("deliver") << QStringList{u"--deliver"_s} << Action::deliver << QString();
        QTest::newRow("deliver a spool")
            << QStringList{u"--deliver"_s, u"/tmp/spool"_s} << Action::deliver << QString();
        // Delivery takes one folder at most, and the message names the second word, the first one
        // too many.
        QTest::newRow("deliver two spools")
            << QStringList{u"--deliver"_s, u"a"_s, u"b"_s} << Action::mistake << u"лишний аргумент «b»"_s;
        // Two actions on one line are not ranked as help and version are; --deliver refuses the
        // company of another option.
        QTest::newRow("deliver and summary")
            << QStringList{u"--deliver"_s, u"--summary"_s} << Action::mistake
            << u"--deliver указывается без других параметров, кроме папки очереди"_s;
        QTest::newRow("deliver to a log")
            << QStringList{u"--deliver"_s, u"--log"_s, u"a"_s} << Action::mistake
            << u"--deliver указывается без других параметров, кроме папки очереди"_s;
    }

    void deliverTakesTheUsersSpoolUnlessOneIsNamed() {
        // The expected default is this folder, then the application name, then spool. The second
        // call shows that a folder named on the line replaces that whole path and is not joined to
        // it.
        qputenv("XDG_STATE_HOME", "/var/tmp/state");
        QCOMPARE(readCommandLine({u"vexar"_s, u"--deliver"_s}).spoolFolder, u"/var/tmp/state/vexar/spool"_s);
        QCOMPARE(readCommandLine({u"vexar"_s, u"--deliver"_s, u"/srv/q"_s}).spoolFolder, u"/srv/q"_s);
    }
    void argumentsChooseTheAction() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, mistake);
        const CommandLine command = readCommandLine(QStringList{u"vexar"_s} + arguments);
        // The action is compared first. A failed comparison leaves the slot, so the text is looked
        // at only once the action is right.
        QCOMPARE(command.action, action);
        QCOMPARE(command.mistake, mistake);
    }

    // The logs to sum up: those named, in order, wherever they stand; the --log file with them; the
    // user's own log when none is named.
    void theSummaryTakesItsLogsAndItsFile_data() {
        // Each row sets one output path at most, and the columns left null check that the file did
        // not land under another option.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QString>("html");
        QTest::newRow("logs and a csv")
            << QStringList{u"--summary"_s, u"a.txt"_s, u"b.txt"_s, u"--csv"_s, u"c.csv"_s}
            << QStringList{u"a.txt"_s, u"b.txt"_s} << u"c.csv"_s << QString() << QString();
        QTest::newRow("a folder to a page for a browser")
            << QStringList{u"--summary"_s, u"/srv/класс"_s, u"--html"_s, u"c.html"_s}
            << QStringList{u"/srv/класс"_s} << QString() << QString() << u"c.html"_s;
        // The word a.txt stands before --summary and is still a log. A bare word can thus be
        // judged only when the whole line has been read, since without --summary it would be a
        // mistake.
        QTest::newRow("the file first")
            << QStringList{u"--pdf=c.pdf"_s, u"a.txt"_s, u"--summary"_s, u"b.txt"_s}
            << QStringList{u"a.txt"_s, u"b.txt"_s} << QString() << u"c.pdf"_s << QString();
        // A lone -- ends the options, so the next word is a log even though it starts with dashes.
        // The -- itself is not listed.
        QTest::newRow("a log named like an option")
            << QStringList{u"--summary"_s, u"--"_s, u"--odd.txt"_s} << QStringList{u"--odd.txt"_s}
            << QString() << QString() << QString();
        QTest::newRow("the --log file with the logs named")
            << QStringList{u"--summary"_s, u"a.txt"_s, u"--log"_s, u"/srv/класс.txt"_s}
            << QStringList{u"a.txt"_s, u"/srv/класс.txt"_s} << QString() << QString() << QString();
        // A single dash is accepted as a value, unlike a word such as --help, and reaches csvPath
        // unchanged.
        QTest::newRow("the csv to the terminal")
            << QStringList{u"--summary"_s, u"a.txt"_s, u"--csv"_s, u"-"_s} << QStringList{u"a.txt"_s}
            << u"-"_s << QString() << QString();
    }
    // A day on the command line is written as the log writes it here, or as 2026-12-20; the pupils are
    // those named, however many.
    void theSummaryTakesItsFilter() {
        const QDate day(2026, 12, 20);
        // In a locale that writes the year with two digits, such as 12/20/26, the reader must
        // still arrive at 2026 for the comparison with day to hold.
        const QString written = QLocale::system().toString(day, QLocale::ShortFormat);
        // Unlike --from, --pupil may be repeated, and the names add up in the order given. The
        // second starts with a dash and is therefore joined with =, which makes it plainly a
        // value.
        const CommandLine command =
            readCommandLine({u"vexar"_s, u"--summary"_s, u"--from"_s, written, u"--to=2026-12-31"_s,
                             u"--pupil"_s, u"Ёлкин"_s, u"--pupil=-2"_s, u"a.txt"_s});
        QCOMPARE(command.action, Action::summary);
        QCOMPARE(command.summary.filter.from, day);
        QCOMPARE(command.summary.filter.to, QDate(2026, 12, 31));
        // The inner parentheses keep the comma between the names from splitting the macro's
        // arguments.
        QCOMPARE(command.summary.filter.pupils, (QStringList{u"Ёлкин"_s, u"-2"_s}));
        QCOMPARE(command.summary.logs, QStringList{u"a.txt"_s});
    }

    // Without a log named, the summary reads the --log file, else the class's results folder of the
    // settings, else the user's own log.
    void theSummaryReadsTheResultsFolderWhenNoLogIsNamed() {
        QTemporaryDir settings;
        const QByteArray home = qgetenv("XDG_CONFIG_HOME");
        const QByteArray dirs = qgetenv("XDG_CONFIG_DIRS");
        // Both variables point into the temporary folder, so the settings of whoever runs the test
        // play no part. The user folder is never created; the settings file goes into the school
        // one, which stands for the system-wide settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.filePath(u"user"_s)));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(settings.filePath(u"school"_s)));
        // Each call reads a command line anew, so a settings file written between two calls shows
        // in the second.
        const auto logsOf = [](const QStringList& arguments) {
            return readCommandLine(QStringList{u"vexar"_s, u"--summary"_s} + arguments).summary.logs;
        };
        // Taken before the settings file exists, so this is the answer of a machine without
        // settings.
        const QStringList withoutSettings = logsOf({});
        QVERIFY(QDir().mkpath(settings.filePath(u"school/vexar"_s)));
        QFile file(settings.filePath(u"school/vexar/vexar.conf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[results]\nfolder=/srv/школа/результаты\n");
        // Closing writes out what is still buffered, so the next call finds the complete file.
        file.close();
        const QStringList withSettings = logsOf({});
        // The settings file is still in place for this call and the next, so they show that --log
        // and a named log each outrank the results folder.
        const QStringList withLog = logsOf({u"--log"_s, u"/srv/класс.txt"_s});
        const QStringList named = logsOf({u"/srv/7б"_s});
        // The environment is put back before the results are compared, because a failed QCOMPARE
        // returns at once and would leave later slots with the temporary folders.
        qputenv("XDG_CONFIG_HOME", home);
        qputenv("XDG_CONFIG_DIRS", dirs);
        QCOMPARE(withoutSettings, QStringList{defaultLogPath()});
        QCOMPARE(withSettings, QStringList{u"/srv/школа/результаты"_s});
        QCOMPARE(withLog, QStringList{u"/srv/класс.txt"_s});
        QCOMPARE(named, QStringList{u"/srv/7б"_s});
    }

    void theSummaryTakesItsLogsAndItsFile() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, logs);
        QFETCH(QString, csv);
        QFETCH(QString, pdf);
        QFETCH(QString, html);
        const CommandLine command = readCommandLine(QStringList{u"vexar"_s} + arguments);
        QCOMPARE(command.action, Action::summary);
        QCOMPARE(command.summary.logs, logs);
        QCOMPARE(command.summary.csvPath, csv);
        QCOMPARE(command.summary.pdfPath, pdf);
        QCOMPARE(command.summary.htmlPath, html);
    }
};

// Reading arguments needs no window, so the test runs on a core application and without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
