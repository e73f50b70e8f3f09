/*
 * Logs written as real files into a fresh folder are put through runSummary(), and its exit
 * status, its output and its messages are compared with what a teacher should see. Most tests
 * start from record() and logFile() or from the shared pair of logs in twoMachines(), fill in a
 * SummaryRequest and call run(), which captures both streams. csvCells() and terminalCells() turn
 * the output back into cells, so the tests check the format and the figures together. The
 * request's paths choose the result: none gives the terminal table, "-" gives CSV on the output
 * stream, and the others name a CSV, PDF or HTML file. The folder is renewed before each test, so
 * files of one test are never read by another.
 */
#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <unistd.h>

#include "exercises/target_keys.h"
#include "fresh_folders.h"
#include "platform/text/cp1251.h"
#include "record_fixture.h"
#include "results/key_tally_file.h"
#include "results/record_format.h"
#include "summary/summary_command.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

namespace {

// The bytes come from the program's own record writer, with the date in the Russian locale, so the
// logs have the layout the summary has to read. An empty list of levels gives a record with no
// level worked.
QByteArray record(const QString& surname, const QDateTime& moment,
                  std::initializer_list<std::pair<Level, LevelStats>> worked) {
    return logRecord(recordOf(surname, worked), dateTimeItem(moment, QLocale(u"ru_RU"_s)));
}

// Fixes the month, minutes and seconds, so at(4, 11) is 2026-12-04 11:05:09 in a CSV row and
// 04.12.2026 in the terminal table.
QDateTime at(int day, int hour) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, 5, 9));
}

struct Outcome {
    int status;
    QString out;
    QString err;
};

// Both streams are buffers in memory, opened for writing before the call. They are decoded as
// UTF-8 whatever the encoding of the logs.
Outcome run(const SummaryRequest& request) {
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = runSummary(request, out, err);
    return {status, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

// The path "-" sends the CSV to the output stream, where run() captures it. The two empty fields
// are the PDF and HTML paths, so the filter has to come fifth.
SummaryRequest csvOf(const QStringList& logs, const SummaryFilter& filter = {}) {
    return {logs, u"-"_s, {}, {}, filter};
}

// A CSV read back as a spreadsheet reads it: fields between ";", quoted ones with their quotes doubled.
QList<QStringList> csvCells(const QString& csv) {
    // A small state machine: "quoted" decides whether ";" and line ends are text or separators. A
    // row is stored when its "\r\n" is met, so text after the last line end gives no row, and a
    // file missing its final line end shows up as a row too few.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // A byte-order mark left in front would become part of the first cell and spoil its
    // comparison.
    const QString text = csv.startsWith(u'\uFEFF') ? csv.mid(1) : csv;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // The doubled quote is tested before the single one, or its first half would end the
            // field. For example "a;""b" in quotes is read as the one field a;"b. The extra step
            // of i passes over the second quote of the pair.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u';') {
            // std::exchange hands over the finished field and leaves an empty one for the next, so
            // two separators in a row give an empty cell.
            row.append(std::exchange(field, {}));
        } else if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row.append(std::exchange(field, {}));
            rows.append(std::exchange(row, {}));
            ++i;
        } else {
            field += ch;
        }
    }
    return rows;
}

// The cells of the terminal table's rows, cut where the heading row's titles begin; each cell is checked
// to stand against its column's left edge, or its right one for the numbers.
QList<QStringList> terminalCells(const QString& table) {
    // Empty lines are dropped first, so the indices below count lines with text: the headings at
    // 0, a line under them at 1, and the totals last.
    const QStringList lines = table.split(u'\n', Qt::SkipEmptyParts);
    const QStringList titles{u"Ученик"_s,
                             u"Уровень"_s,
                             u"Занятий"_s,
                             u"Минут"_s,
                             u"Первая"_s,
                             u"Последняя"_s,
                             u"Лучшая"_s,
                             u"Ед."_s,
                             u"Ошибок на 100 зн."_s,
                             u"Последнее занятие"_s};
    const QList<bool> right{false, false, true, true, true, true, true, false, true, false};
    // The columns are measured from the heading row and not from fixed widths, so a wider column
    // for a long surname needs no change here.
    QList<qsizetype> starts;
    for (const QString& title : titles) {
        starts.append(lines[0].indexOf(title));
    }
    QList<QStringList> rows;
    for (qsizetype l = 2; l + 1 < lines.size(); ++l) {
        QStringList cells;
        for (qsizetype c = 0; c < titles.size(); ++c) {
            // Two positions are taken off for the gap between columns: titles at 0 and 10 give a
            // cell of 8 characters. The last column has no neighbour and runs to the end of the
            // heading.
            const qsizetype width =
                c + 1 < titles.size() ? starts[c + 1] - 2 - starts[c] : lines[0].size() - starts[c];
            // A line may end before its last columns do. Padding brings the cell to full width, so
            // that the edge test looks at the column's last position and never at an empty string.
            const QString cell = lines[l].mid(starts[c], width).leftJustified(width);
            const bool flush =
                cell.trimmed().isEmpty() || (right[c] ? !cell.back().isSpace() : !cell[0].isSpace());
            if (!flush) {
                qWarning("cell %s of line %lld is not against its edge: %s", qPrintable(titles[c]), l,
                         qPrintable(lines[l]));
                // An empty result makes the caller's comparison fail, and the warning above tells
                // which cell was out of place.
                return {};
            }
            cells.append(cell.trimmed());
        }
        rows.append(cells);
    }
    return rows;
}

}  // namespace

// The macro must stand at global scope, so the unnamed namespace is closed before it and opened
// again for the test class.
Q_DECLARE_METATYPE(vexar::SummaryFilter)

namespace {

class TestSummaryCommand : public QObject {
    Q_OBJECT

  private:
    // Hands out a new folder at each next(); folder_ is the one the current test writes to.
    FreshFolders folders_;
    QString folder_;

    QString logFile(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(folder_).filePath(name);
        // Names such as "2026/ws02-petrova.TXT" need their subfolder made first, as opening a file
        // for writing does not create it.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // write() returns the number of bytes taken or -1, so a short write stops the whole run
        // here and does not turn up later as a puzzling difference in a table. The file is closed
        // on return, before the summary reads it.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the test log");
        }
        return path;
    }

    // Machine 1 and machine 2 of a class, each with its own log; Ёлкин's records are on both, once in
    // capitals.
    QStringList twoMachines() {
        // The numbers used by several tests come from here: seven records of four pupils, three on
        // the first machine and four on the second. They give seven CSV rows, since Ёлкин's record
        // of the 5th has two levels and Абрамова's of the 2nd has none.
        const QString first = logFile(
            u"machine1.txt"_s, record(u"Жуков"_s, at(3, 9), {{Level::Russian2, stats(100, 4, 120, 50)}}) +
                                   record(u"Ёлкин"_s, at(5, 9),
                                          {{Level::Russian2, stats(160, 1, 120, 80)},
                                           {Level::Russian4, stats(20, 0, 120, 10)}}) +
                                   record(u"ежов"_s, at(6, 9), {{Level::English3, stats(30, 9, 60, 30)}}));
        const QString second =
            logFile(u"machine2.txt"_s,
                    record(u"Ёлкин"_s, at(1, 10), {{Level::Russian2, stats(120, 2, 120, 60)}}) +
                        record(u"ЁЛКИН"_s, at(7, 8), {{Level::Russian2, stats(140, 0, 100, 70)}}) +
                        record(u"Абрамова"_s, at(2, 11), {}) +
                        record(u"Абрамова"_s, at(4, 11), {{Level::Russian5, stats(3, 0, 180, 1)}}));
        return {first, second};
    }

  private slots:
    // Qt Test calls this before every test function and every data row, so each row of a
    // data-driven test also gets its own folder.
    void init() { folder_ = folders_.next(); }

    // Two logs give one table: a row per level worked in a record, by pupil in Russian alphabetical
    // order whatever the capitals, then by date; the pupil as the summary merges their spellings beside
    // the surname as written, and the pupil's best speed on the level over both logs.
    void twoLogsMergeIntoOneCsvTable() {
        const QString csv = QDir(folder_).filePath(u"class.csv"_s);
        const Outcome outcome = run({twoMachines(), csv});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, u"vexar: Написания «Ёлкин» и «ЁЛКИН» — один ученик: «Ёлкин».\n"_s);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The mark is looked for in the raw bytes, because decoding UTF-8 may swallow it. The
        // three bytes are then cut off before the text is split.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
        // Ёлкин's best on Ру2 is 80, run on the first machine, and it stands in the rows from the
        // second machine too. Errors are empty for Ру4 and Ру5, yet 0 for the Ру2 run without
        // errors. The empty string at the end comes from the "\r\n" that closes the last row.
        QCOMPARE(lines,
                 (QStringList{
                     u"Ученик;Фамилия;Дата и время;Уровень;Набрано;Ед.;Ошибки;Секунды;Скорость;Лучшая"_s,
                     u"Абрамова;Абрамова;2026-12-04 11:05:09;Ру5;3;фр;;180;1;1"_s,
                     u"ежов;ежов;2026-12-06 09:05:09;Ан3;30;зн;9;60;30;30"_s,
                     u"Ёлкин;Ёлкин;2026-12-01 10:05:09;Ру2;120;зн;2;120;60;80"_s,
                     u"Ёлкин;Ёлкин;2026-12-05 09:05:09;Ру2;160;зн;1;120;80;80"_s,
                     u"Ёлкин;Ёлкин;2026-12-05 09:05:09;Ру4;20;сл;;120;10;10"_s,
                     u"Ёлкин;ЁЛКИН;2026-12-07 08:05:09;Ру2;140;зн;0;100;70;80"_s,
                     u"Жуков;Жуков;2026-12-03 09:05:09;Ру2;100;зн;4;120;50;50"_s,
                     QString(),
                 }));
    }

    // The terminal gives a row per pupil and level: runs, minutes, the first, latest and best speed
    // with their unit, errors per 100 signs where the level counts them, the day of the last run; each
    // cell in its column.
    void theTerminalTableSumsUpEachPupilsLevels() {
        const Outcome outcome = run({twoMachines()});
        QCOMPARE(outcome.status, 0);
        // Ёлкин's Ру2 row joins both logs: 120 + 120 + 100 = 340 seconds, rounded to 6 minutes,
        // and 2 + 1 + 0 = 3 errors in 420 signs, 0,7 per hundred. First and latest go by date: 60
        // on the 1st and 70 on the 7th, with the best, 80, between them.
        QCOMPARE(terminalCells(outcome.out), (QList<QStringList>{
                                                 {u"Абрамова"_s, u"Ру5"_s, u"1"_s, u"3"_s, u"1"_s, u"1"_s,
                                                  u"1"_s, u"фр/мин"_s, QString(), u"04.12.2026"_s},
                                                 {u"ежов"_s, u"Ан3"_s, u"1"_s, u"1"_s, u"30"_s, u"30"_s,
                                                  u"30"_s, u"зн/мин"_s, u"30,0"_s, u"06.12.2026"_s},
                                                 {u"Ёлкин"_s, u"Ру2"_s, u"3"_s, u"6"_s, u"60"_s, u"70"_s,
                                                  u"80"_s, u"зн/мин"_s, u"0,7"_s, u"07.12.2026"_s},
                                                 {u"Ёлкин"_s, u"Ру4"_s, u"1"_s, u"2"_s, u"10"_s, u"10"_s,
                                                  u"10"_s, u"сл/мин"_s, QString(), u"05.12.2026"_s},
                                                 {u"Жуков"_s, u"Ру2"_s, u"1"_s, u"2"_s, u"50"_s, u"50"_s,
                                                  u"50"_s, u"зн/мин"_s, u"4,0"_s, u"03.12.2026"_s},
                                             }));
        // All seven records count here, including the one with no level worked, which has no row
        // above.
        QVERIFY(outcome.out.endsWith(u"Учеников: 4, записей: 7. С 01.12.2026 по 07.12.2026.\n"_s));
    }

    // Spellings that differ only in capitals, "ё" for "е" or the spaces between words are one pupil,
    // shown as they are most often written, and the teacher is told which were taken together.
    void spellingsOfOnePupilAreMerged() {
        // "Ёлкина Алёна" is written twice and the other two spellings once, so it is the name
        // shown. "Ёлкин Алёша" is a different pupil and guards against merging too much.
        const QString log =
            logFile(u"vexa.txt"_s,
                    record(u"Ёлкина Алёна"_s, at(1, 9), {{Level::Russian1, stats(10, 1, 60, 10)}}) +
                        record(u"елкина алена"_s, at(2, 9), {{Level::Russian1, stats(20, 1, 60, 20)}}) +
                        record(u"ЁЛКИНА  АЛЁНА"_s, at(3, 9), {{Level::Russian1, stats(30, 1, 60, 30)}}) +
                        record(u"Ёлкина Алёна"_s, at(4, 9), {{Level::Russian1, stats(40, 1, 60, 40)}}) +
                        record(u"Ёлкин Алёша"_s, at(4, 9), {{Level::Russian1, stats(40, 1, 60, 40)}}));
        const Outcome outcome = run(csvOf({log}));
        QCOMPARE(outcome.status, 0);
        // The message quotes the spellings as they stand in the log, down to the double space, so
        // the teacher can find them there.
        QCOMPARE(outcome.err,
                 u"vexar: Написания «Ёлкина Алёна», «елкина алена» и «ЁЛКИНА  АЛЁНА» — один "
                 u"ученик: «Ёлкина Алёна».\n"_s);
        QStringList pupils;
        for (const QStringList& row : csvCells(outcome.out).mid(1)) {
            // The merged name and the surname as written go side by side: the first must be the
            // same for all four records of one pupil, the second must keep each record's own
            // spelling.
            pupils.append(row[0] + u'/' + row[1]);
        }
        QCOMPARE(pupils, (QStringList{u"Ёлкин Алёша/Ёлкин Алёша"_s, u"Ёлкина Алёна/Ёлкина Алёна"_s,
                                      u"Ёлкина Алёна/елкина алена"_s, u"Ёлкина Алёна/ЁЛКИНА  АЛЁНА"_s,
                                      u"Ёлкина Алёна/Ёлкина Алёна"_s}));
    }

    // The summary takes only the days asked for, both included, and the pupils named, in any of their
    // spellings.
    void filtersTakeTheirRecords_data() {
        // An expected row is the pupil and the day of the month. "Ёлкин 05" stands twice because
        // that one record has two levels.
        QTest::addColumn<SummaryFilter>("filter");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("notes");
        QTest::newRow("from a day") << SummaryFilter{QDate(2026, 12, 5), {}, {}}
                                    << QStringList{u"ежов 06"_s, u"Ёлкин 05"_s, u"Ёлкин 05"_s, u"Ёлкин 07"_s}
                                    << u"vexar: Написания «Ёлкин» и «ЁЛКИН» — один ученик: «Ёлкин».\n"_s;
        // The capitals occur only in the record of the 7th, which this filter leaves out, so no
        // merging is reported. Абрамова's record of the 2nd is taken, but it has no level and
        // gives no row.
        QTest::newRow("to a day") << SummaryFilter{{}, QDate(2026, 12, 3), {}}
                                  << QStringList{u"Ёлкин 01"_s, u"Жуков 03"_s} << QString();
        QTest::newRow("one day") << SummaryFilter{QDate(2026, 12, 4), QDate(2026, 12, 4), {}}
                                 << QStringList{u"Абрамова 04"_s} << QString();
        QTest::newRow("a pupil in another spelling")
            << SummaryFilter{{}, {}, {u" ёлкин "_s}}
            << QStringList{u"Ёлкин 01"_s, u"Ёлкин 05"_s, u"Ёлкин 05"_s, u"Ёлкин 07"_s}
            << u"vexar: Написания «Ёлкин» и «ЁЛКИН» — один ученик: «Ёлкин».\n"_s;
        // Жуков is in the logs, but on the 3rd, before the first day asked for. He is therefore
        // reported as absent from the records read, and that message comes before the one about
        // spellings.
        QTest::newRow("two pupils and a day")
            << SummaryFilter{QDate(2026, 12, 5), {}, {u"ЕЛКИН"_s, u"Жуков"_s}}
            << QStringList{u"Ёлкин 05"_s, u"Ёлкин 05"_s, u"Ёлкин 07"_s}
            << u"vexar: ученика «Жуков» среди прочитанных записей нет\n"_s +
                   u"vexar: Написания «Ёлкин» и «ЁЛКИН» — один ученик: «Ёлкин».\n"_s;
        // The "%1" in the name must reach the message untouched, and a name that matches nobody
        // still ends with status 0.
        QTest::newRow("a pupil not in the logs")
            << SummaryFilter{{}, {}, {u"%1 Петров"_s}} << QStringList()
            << u"vexar: ученика «%1 Петров» среди прочитанных записей нет\n"_s;
    }
    void filtersTakeTheirRecords() {
        QFETCH(SummaryFilter, filter);
        QFETCH(QStringList, rows);
        QFETCH(QString, notes);
        const Outcome outcome = run(csvOf(twoMachines(), filter));
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, notes);
        QStringList taken;
        for (const QStringList& row : csvCells(outcome.out).mid(1)) {
            // The third cell begins like 2026-12-05, so two characters from position 8 are the
            // day.
            taken.append(row[0] + u' ' + row[2].mid(8, 2));
        }
        QCOMPARE(taken, rows);
    }

    // The same log reached twice is read once: named twice, by another path, through a hard or a
    // symbolic link, or in a folder named beside it.
    void aLogReachedTwiceIsReadOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("by another path") << u"path"_s;
        QTest::newRow("through a hard link") << u"hard"_s;
        QTest::newRow("through a symbolic link") << u"symbolic"_s;
        QTest::newRow("in its folder") << u"folder"_s;
    }
    void aLogReachedTwiceIsReadOnce() {
        QFETCH(QString, how);
        const QStringList logs = twoMachines();
        const QString again = QDir(folder_).filePath(u"again.txt"_s);
        if (how == u"hard") {
            // A hard link has a path of its own and nothing in it points to the first name, so
            // comparing cleaned or resolved paths would not reveal the same file. The system call
            // is used because QFile::link makes a symbolic link on Unix.
            QCOMPARE(::link(QFile::encodeName(logs[0]).constData(), QFile::encodeName(again).constData()), 0);
        } else if (how == u"symbolic") {
            QVERIFY(QFile::link(logs[0], again));
        }
        // The "folder" case names the first log and then the folder holding both, so the walk
        // finds the first log again and the second for the first time.
        const QStringList named = how == u"path"
                                      ? QStringList{logs[0], logs[1], folder_ + u"/./machine1.txt"_s}
                                  : how == u"folder" ? QStringList{logs[0], folder_}
                                                     : QStringList{logs[0], logs[1], again};
        const Outcome outcome = run(csvOf(named));
        QCOMPARE(outcome.status, 0);
        // The message has to name the log by the path of the second meeting, which for the folder
        // is the path built during the walk.
        const QString twice = how == u"path" ? named[2] : how == u"folder" ? logs[0] : again;
        QVERIFY2(outcome.err.startsWith(
                     u"vexar: %1: этот журнал уже прочитан, второй раз не считается\n"_s.arg(twice)),
                 qPrintable(outcome.err));
        // The heading and seven rows. Counting the first log twice would add its four rows again.
        QCOMPARE(csvCells(outcome.out).size(), 1 + 7);
    }

    // A folder is read with its subfolders: its "*.txt" files, not the key tallies, the summaries or
    // anything hidden, and a link back up the tree does not make the walk endless.
    void aFolderIsReadWithItsSubfolders() {
        // The files that must be passed over hold valid records of Сидоров, so reading any of them
        // would add a pupil to the list. The ".TXT" file shows that the case of the extension does
        // not matter.
        logFile(u"ws01-ivanov.txt"_s,
                record(u"Иванов"_s, at(1, 9), {{Level::Russian1, stats(10, 1, 60, 10)}}));
        logFile(u"2026/ws02-petrova.TXT"_s,
                record(u"Петрова"_s, at(2, 9), {{Level::Russian1, stats(20, 1, 60, 20)}}));
        logFile(u"2026/ws02-petrova.keys"_s,
                record(u"Сидоров"_s, at(3, 9), {{Level::Russian1, stats(9, 1, 60, 9)}}));
        logFile(u"class.csv"_s, record(u"Сидоров"_s, at(3, 9), {{Level::Russian1, stats(9, 1, 60, 9)}}));
        logFile(u".Trash-1000/old.txt"_s,
                record(u"Сидоров"_s, at(3, 9), {{Level::Russian1, stats(9, 1, 60, 9)}}));
        // The link leads from the subfolder to the folder being walked. Following it without
        // remembering the folders visited would never end.
        QVERIFY(QFile::link(folder_, QDir(folder_).filePath(u"2026/up"_s)));
        const Outcome outcome = run(csvOf({folder_}));
        QCOMPARE(outcome.status, 0);
        // Files passed over and the link back are no cause for a message.
        QCOMPARE(outcome.err, QString());
        QStringList pupils;
        for (const QStringList& row : csvCells(outcome.out).mid(1)) {
            pupils.append(row[0]);
        }
        QCOMPARE(pupils, (QStringList{u"Иванов"_s, u"Петрова"_s}));
    }

    void anEmptyFolderIsNamed() {
        // With no output path the terminal table is printed. A folder without logs is told on the
        // error stream but is not a failure, so the status stays 0.
        const Outcome outcome = run({{folder_}});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, u"vexar: %1: в папке нет журналов (файлов *.txt)\n"_s.arg(folder_));
        QVERIFY(outcome.out.contains(u"Ни одного пройденного уровня в журналах нет."_s));
    }

    void anEmptyLogGivesAnEmptyTable() {
        const QString empty = logFile(u"empty.txt"_s, {});
        const Outcome table = run({{empty}});
        QCOMPARE(table.status, 0);
        QCOMPARE(table.err, QString());
        // The headings are printed even when there is nothing under them.
        QVERIFY(table.out.startsWith(u"Ученик"_s));
        QVERIFY(table.out.contains(u"Ни одного пройденного уровня в журналах нет."_s));
        const Outcome csv = run(csvOf({empty}));  // its byte-order mark read as such
        QCOMPARE(csv.out,
                 u"Ученик;Фамилия;Дата и время;Уровень;Набрано;Ед.;Ошибки;Секунды;Скорость;Лучшая\r\n"_s);
    }

    // A record without a level worked counts as the pupil's run, and gives no row.
    void aRunWithoutALevelGivesNoRow() {
        // Сидоров's only record has no level, so he is missing from both tables but counted in the
        // totals, and his day, the 1st, begins the span of dates.
        const QString log = logFile(
            u"vexa.txt"_s, record(u"Сидоров"_s, at(1, 9), {}) +
                               record(u"Жуков"_s, at(2, 9), {{Level::Russian2, stats(100, 4, 120, 50)}}));
        const Outcome csv = run(csvOf({log}));
        QCOMPARE(csv.status, 0);
        QCOMPARE(csvCells(csv.out).size(), 2);
        QCOMPARE(csvCells(csv.out)[1][0], u"Жуков"_s);
        const Outcome terminal = run({{log}});
        QCOMPARE(terminalCells(terminal.out).size(), 1);
        QVERIFY(terminal.out.endsWith(u"Учеников: 2, записей: 2. С 01.12.2026 по 02.12.2026.\n"_s));
    }

    // A log that cannot be read is named, and the others are still summed up; the status says so.
    void aMissingLogIsNamedAndTheOthersAreSummarised() {
        QStringList logs = twoMachines();
        // The missing file is put between the two good ones, so the test also shows that reading
        // goes on after a failure. From here on logs[1] is the missing path.
        logs.insert(1, QDir(folder_).filePath(u"нет такого.txt"_s));
        const Outcome outcome = run(csvOf(logs));
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.startsWith(u"vexar: %1: файла нет\n"_s.arg(logs[1])), qPrintable(outcome.err));
        QCOMPARE(csvCells(outcome.out).size(), 1 + 7);
    }

    void skippedLinesAreNamedOnTheErrorStream() {
        const QString log =
            logFile(u"spoilt.txt"_s,
                    "noise\r\n" + record(u"Жуков"_s, at(3, 9), {{Level::Russian2, stats(100, 4, 120, 50)}}) +
                        "20.12.2026 05:4");
        const Outcome outcome = run(csvOf({log}));
        // Skipped lines do not change the status, unlike a log that cannot be read at all.
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err,
                 u"vexar: %1:1: строка не из записи результатов, пропущена: «noise»\n"
                 "vexar: %1:4: запись ещё не дописана до конца и в сводку не вошла\n"_s.arg(log));
        QCOMPARE(csvCells(outcome.out).size(), 2);
    }

    // A log saved in UTF-8 by an editor is summed up as the trainer wrote it, and named.
    void aLogSavedInUtf8IsSummedUpAsWritten() {
        const QByteArray written = record(u"Ёлкин"_s, at(5, 9), {{Level::Russian2, stats(160, 1, 120, 80)}});
        // Decoding the record and encoding it again changes nothing but the encoding, as saving in
        // an editor would.
        const QString log = logFile(u"edited.txt"_s, cp1251::decode(written).toUtf8());
        const Outcome outcome = run(csvOf({log}));
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err,
                 u"vexar: %1: журнал записан не в Windows-1251, а в UTF-8 (видимо, его сохранили в "
                 u"текстовом редакторе) и прочитан как UTF-8\n"_s.arg(log));
        // value(1) gives an empty row when there is none, so a failure shows as a difference and
        // not as an index out of range.
        QCOMPARE(csvCells(outcome.out).value(1),
                 (QStringList{u"Ёлкин"_s, u"Ёлкин"_s, u"2026-12-05 09:05:09"_s, u"Ру2"_s, u"160"_s, u"зн"_s,
                              u"1"_s, u"120"_s, u"80"_s, u"80"_s}));
    }

    // A record dated where no trainer's clock can be is named and left out.
    void aRecordOfAnImpossibleDateIsLeftOut() {
        // The moment is one second before 1970. The record after it has to survive, which shows
        // that one record is dropped and not the rest of the log.
        const QString log = logFile(
            u"clock.txt"_s, cp1251::encode(u"31.12.1969 23:59:59Сидоров\r\n"_s) +
                                record(u"Жуков"_s, at(3, 9), {{Level::Russian2, stats(100, 4, 120, 50)}}));
        const Outcome outcome = run(csvOf({log}));
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err,
                 u"vexar: %1:1: запись от 31.12.1969 — такой даты на часах тренажёра не бывает, в "
                 u"сводку она не вошла\n"_s.arg(log));
        QCOMPARE(csvCells(outcome.out).size(), 2);
    }

    // Whatever a surname holds, a spreadsheet shows it as the text it is, never as a formula it works
    // out, and the terminal shows it as written; no surname is taken for a format.
    void surnamesStayText_data() {
        // A cell beginning with "=", "-", "+" or "@" gets an apostrophe in front in the CSV. The
        // last three surnames begin otherwise and must come back unchanged.
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("cell");
        QTest::newRow("a formula") << u"=1+1"_s << u"'=1+1"_s;
        QTest::newRow("a minus") << u"-2"_s << u"'-2"_s;
        QTest::newRow("a plus") << u"+7 Орлов"_s << u"'+7 Орлов"_s;
        QTest::newRow("an at") << u"@A1"_s << u"'@A1"_s;
        QTest::newRow("a formula in quotes") << u"=HYPERLINK(\"x\";\"y\")"_s << u"'=HYPERLINK(\"x\";\"y\")"_s;
        QTest::newRow("markup") << u"<script>alert(1)</script>"_s << u"<script>alert(1)</script>"_s;
        QTest::newRow("a quote and a separator") << u"\"; DROP"_s << u"\"; DROP"_s;
        QTest::newRow("format places") << u"%1 %2 %L1"_s << u"%1 %2 %L1"_s;
    }
    void surnamesStayText() {
        QFETCH(QString, surname);
        QFETCH(QString, cell);
        // The second record has the surname in capitals, so it also passes through the merging and
        // its message where the capitals make a difference.
        const QString log =
            logFile(u"vexa.txt"_s,
                    record(surname, at(1, 9), {{Level::Russian2, stats(100, 4, 120, 50)}}) +
                        record(surname.toUpper(), at(2, 9), {{Level::Russian2, stats(100, 4, 120, 50)}}));
        const Outcome csv = run(csvOf({log}));
        QCOMPARE(csv.status, 0);
        const QList<QStringList> rows = csvCells(csv.out);
        QCOMPARE(rows.size(), 3);
        // Ten cells, as in the heading: a ";" or a quote inside the surname has not split the row.
        QCOMPARE(rows[1].size(), 10);
        QCOMPARE(rows[1][0], cell);
        QCOMPARE(rows[1][1], cell);
        // "=1+1" has no letters to raise, so both records carry one spelling and no message is
        // due. Where the spellings differ, each occurs once, and the one in the first record is
        // expected as the pupil's name.
        if (surname != surname.toUpper()) {
            QCOMPARE(csv.err, u"vexar: Написания «%1» и «%2» — один ученик: «%1».\n"_s.arg(
                                  surname, surname.toUpper()));
        }
        const Outcome terminal = run({{log}});
        QCOMPARE(terminal.status, 0);
        const QList<QStringList> cells = terminalCells(terminal.out);
        QCOMPARE(cells.size(), 1);
        // The terminal works out no formulas, so the surname stands there without the apostrophe.
        QCOMPARE(cells[0][0], surname);
        QCOMPARE(cells[0][2], u"2"_s);
    }

    // A spreadsheet shows no more than 1 048 576 rows of a sheet: a longer CSV is still written whole,
    // and the teacher is told.
    void aCsvLongerThanASheetIsWarnedOf() {
        // A record with all nine levels gives nine rows, so the long CSV needs a log of fewer
        // records.
        TraineeRecord allNine = recordOf(u"Иванов"_s, {});
        for (Level level : kAllLevels) {
            allNine[level] = stats(1, 0, 60, 1);
        }
        const QByteArray nine = logRecord(allNine, dateTimeItem(at(1, 9), QLocale(u"ru_RU"_s)));
        // 1048576 / 9 is 116508 in whole numbers, and one more makes 116509 copies, which is
        // 1048581 rows, or 1048582 with the heading. The copies are alike in pupil and moment, and
        // still each is counted.
        const QString log = logFile(u"year.txt"_s, nine.repeated(1048576 / 9 + 1));
        const QString csv = QDir(folder_).filePath(u"year.csv"_s);
        const Outcome outcome = run({{log}, csv});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err,
                 u"vexar: в CSV будет 1048582 строк, а лист электронной таблицы вмещает 1048576: "
                 u"строки после них она не покажет; сузьте сводку (--from, --to, --pupil)\n"_s);
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Counting line ends in the file shows that it was written to the end and not cut at the
        // sheet's limit.
        QCOMPARE(written.readAll().count("\r\n"), 1048582);
    }

    // The PDF and the page for a browser hold the class report, the keyboards of the key tallies beside
    // the logs with it; a surname is shown as text on the page.
    void thePdfAndThePageHoldTheReport() {
        // A third log adds a fifth pupil whose surname is markup, which has to be escaped in HTML
        // and printed as it is in the PDF.
        QStringList logs = twoMachines();
        logs.append(logFile(u"machine3.txt"_s, record(u"<script>alert(1)</script>"_s, at(2, 9),
                                                      {{Level::Russian1, stats(9, 1, 60, 9)}})));
        KeyTally tally;
        int key = 0;
        // Looks for the first key that has a target, so the tally is put on a key that can be
        // shown, with no key number fixed in the test.
        while (keyboard::targetOfKey(true, key) == 0) {
            ++key;
        }
        tally.russian[std::size_t(key)] = {12, 3};
        // The tally file goes where the program expects it for the second log. The request names
        // only logs, so the keyboards can appear only if this file is found beside its log.
        QFile keys(keyTallyPathFor(logs[1]));
        QVERIFY(keys.open(QIODevice::WriteOnly));
        keys.write(keyTallyRecord(tally, dateTimeItem(at(1, 10), QLocale(u"ru_RU"_s)), u"Ёлкин"_s));
        // Closing writes out what is still buffered; otherwise the summary could read an empty or
        // partial file.
        keys.close();
        const QString html = QDir(folder_).filePath(u"class.html"_s);
        const QString pdf = QDir(folder_).filePath(u"class.pdf"_s);
        // One request asks for the page alone and the other for the PDF alone, so each has to be
        // complete without the other.
        for (const SummaryRequest& request :
             {SummaryRequest{logs, {}, {}, html}, SummaryRequest{logs, {}, pdf}}) {
            const Outcome outcome = run(request);
            QCOMPARE(outcome.status, 0);
            QCOMPARE(outcome.err, u"vexar: Написания «Ёлкин» и «ЁЛКИН» — один ученик: «Ёлкин».\n"_s);
        }
        QFile page(html);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString shown = QString::fromUtf8(page.readAll());
        for (const QString& expected :
             {u"Ёлкин"_s, u"Абрамова"_s, u"&lt;script&gt;alert(1)&lt;/script&gt;"_s, u"зн/мин"_s, u"сл/мин"_s,
              u"фр/мин"_s, u"Ошибки класса по клавишам"_s}) {
            QVERIFY2(shown.contains(expected), qPrintable(expected));
        }
        // The escaped form is required above, and this rules out that the raw tag stands somewhere
        // else on the page as well.
        QVERIFY(!shown.contains(u"<script>"_s));
        QProcess text;
        // The PDF is read back by the external program pdftotext, which must be installed: if it
        // cannot start, waitForFinished() returns false and the test fails. The final "-" sends
        // the text to standard output.
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& expected :
             {u"Ёлкин"_s, u"Абрамова"_s, u"<script>alert(1)</script>"_s, u"Учеников: 5"_s}) {
            // The failure message quotes the first 2000 characters of the text, to keep the test
            // log readable.
            QVERIFY2(printed.contains(expected),
                     qPrintable(expected + u" missing from:\n"_s + printed.left(2000)));
        }
    }

    // A summary that cannot be written is an error naming the file, in the teacher's language.
    void aSummaryThatCannotBeWrittenIsAnError_data() {
        // The target is relative to the test's folder: "." is the folder itself, and "нет/class"
        // lies in a folder that does not exist. The "%1" in the second reason is filled in later,
        // as the folder is not yet known to the data table.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        for (const char* format : {"csv", "pdf", "html"}) {
            QTest::addRow("%s to a folder", format)
                << QString::fromLatin1(format) << u"."_s << u"это папка, а не файл"_s;
            QTest::addRow("%s in no folder", format)
                << QString::fromLatin1(format) << u"нет/class"_s << u"папки %1/нет нет"_s;
        }
    }
    void aSummaryThatCannotBeWrittenIsAnError() {
        QFETCH(QString, format);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const QString path = QDir(folder_).filePath(target);
        const QStringList logs = twoMachines();
        // The conditional below chooses one of three path fields of the same type as an lvalue, so
        // the assignment sets that field of the request and leaves the other two empty.
        SummaryRequest request{logs};
        (format == u"csv" ? request.csvPath : format == u"pdf" ? request.pdfPath : request.htmlPath) = path;
        const Outcome outcome = run(request);
        QCOMPARE(outcome.status, 1);
        // arg() on a text with no place for it would print a warning, so it is called only for the
        // reason that has one.
        const QString why = reason.contains(u"%1"_s) ? reason.arg(folder_) : reason;
        // The end of the stream is checked, since the message about Ёлкин's spellings may come
        // before the failure.
        QVERIFY2(outcome.err.endsWith(u"vexar: сводку не удалось записать в %1: %2\n"_s.arg(path, why)),
                 qPrintable(outcome.err));
    }

    // A summary aimed at one of the logs it reads, by any name, is refused, and the log stays as it was.
    void aSummaryNeverOverwritesALog_data() {
        // Each format is tried twice: aimed at the log's own path and at a hard link to it.
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("throughALink");
        for (const char* format : {"csv", "pdf", "html"}) {
            QTest::addRow("%s", format) << QString::fromLatin1(format) << false;
            QTest::addRow("%s through a hard link", format) << QString::fromLatin1(format) << true;
        }
    }
    void aSummaryNeverOverwritesALog() {
        QFETCH(QString, format);
        QFETCH(bool, throughALink);
        const QStringList logs = twoMachines();
        // The second log is the target, so a check that looks at the first log alone would not
        // pass.
        QString target = logs[1];
        if (throughALink) {
            target = QDir(folder_).filePath(u"link.csv"_s);
            // A hard link shares the file's contents, so writing through this other name would
            // change the log itself.
            QCOMPARE(::link(QFile::encodeName(logs[1]).constData(), QFile::encodeName(target).constData()),
                     0);
        }
        QFile log(logs[1]);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray before = log.readAll();
        log.close();
        SummaryRequest request{logs};
        (format == u"csv" ? request.csvPath : format == u"pdf" ? request.pdfPath : request.htmlPath) = target;
        const Outcome outcome = run(request);
        QCOMPARE(outcome.status, 1);
        // The message names the log as it was given in the request, even when the target was the
        // link. The comparison is of the whole stream, so nothing else may be reported along with
        // the refusal.
        QCOMPARE(outcome.err,
                 u"vexar: сводка не записана: %1 — это журнал, который она читает\n"_s.arg(logs[1]));
        // Opening again starts from the beginning of the file. Reading it by the log's own name
        // also shows a write made through the link.
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), before);
    }
};

}  // namespace

// Unlike the guiless macro, this one makes a GUI application object when the test is built with Qt
// Gui, and Qt's fonts and text painting need one.
QTEST_MAIN(TestSummaryCommand)
#include "test_summary_command.moc"
