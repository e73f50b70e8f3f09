#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/cp1251.h"
#include "results/record_format.h"
#include "summary/summary_command.h"

using namespace vexar;
using namespace Qt::StringLiterals;

namespace {

LevelStats stats(int count, int errors, int seconds, int speed) {
    return LevelStats{Int16(count), Int16(errors), Int16(seconds), Int16(speed), 5, 1};
}

QByteArray record(const QString& surname, const QDateTime& moment,
                  std::initializer_list<std::pair<Level, LevelStats>> worked) {
    TraineeRecord r;
    r.surname = surname;
    for (const auto& [level, s] : worked) {
        r[level] = s;
    }
    return logRecord(r, dateTimeItem(moment, QLocale(u"ru_RU"_s)));
}

QDateTime at(int day, int hour) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, 5, 9));
}

struct Outcome {
    int status;
    QString out;
    QString err;
};

class TestSummaryCommand : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;

    QString logFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the test log");
        }
        return path;
    }

    static Outcome run(const SummaryRequest& request) {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int status = runSummary(request, out, err);
        return {status, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
    }

    // Machine 1 and machine 2 of a class, each with its own log; Ёлкин's records are on both.
    QStringList twoMachines() {
        const QString first = logFile(
            u"machine1.txt"_s,
            record(u"Жуков"_s, at(3, 9), {{Level::Рус2, stats(100, 4, 120, 50)}}) +
                record(u"Ёлкин"_s, at(5, 9),
                       {{Level::Рус2, stats(160, 1, 120, 80)}, {Level::Рус4, stats(20, 0, 120, 10)}}) +
                record(u"ежов"_s, at(6, 9), {{Level::Анг3, stats(30, 9, 60, 30)}}));
        const QString second = logFile(
            u"machine2.txt"_s, record(u"Ёлкин"_s, at(1, 10), {{Level::Рус2, stats(120, 2, 120, 60)}}) +
                                   record(u"Ёлкин"_s, at(7, 8), {{Level::Рус2, stats(140, 0, 120, 70)}}) +
                                   record(u"Абрамова"_s, at(2, 11), {}) +
                                   record(u"Абрамова"_s, at(4, 11), {{Level::Рус5, stats(3, 0, 180, 1)}}));
        return {first, second};
    }

  private slots:
    // Two logs give one table: by surname in Russian alphabetical order whatever the capitals, then by
    // date; each row with the pupil's best speed on its level over both logs.
    void twoLogsMergeIntoOneCsvTable() {
        const QString csv = folder_.filePath(u"class.csv"_s);
        const Outcome outcome = run({twoMachines(), csv, {}});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, QString());
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
        QCOMPARE(lines, (QStringList{
                            u"Фамилия;Дата и время;Уровень;Набрано;Ед.;Ошибки;Секунды;Скорость;Лучшая"_s,
                            u"Абрамова;2026-12-04 11:05:09;Ру5;3;фр;;180;1;1"_s,
                            u"ежов;2026-12-06 09:05:09;Ан3;30;зн;9;60;30;30"_s,
                            u"Ёлкин;2026-12-01 10:05:09;Ру2;120;зн;2;120;60;80"_s,
                            u"Ёлкин;2026-12-05 09:05:09;Ру2;160;зн;1;120;80;80"_s,
                            u"Ёлкин;2026-12-05 09:05:09;Ру4;20;сл;;120;10;10"_s,
                            u"Ёлкин;2026-12-07 08:05:09;Ру2;140;зн;0;120;70;80"_s,
                            u"Жуков;2026-12-03 09:05:09;Ру2;100;зн;4;120;50;50"_s,
                            QString(),
                        }));
    }

    // The terminal table puts each column's cells under its heading: every row has its cells where the
    // heading row has them.
    void theTerminalTableIsAligned() {
        const Outcome outcome = run({twoMachines(), {}, {}});
        QCOMPARE(outcome.status, 0);
        const QStringList lines = outcome.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 1 + 7 + 1);
        QVERIFY(lines[0].startsWith(u"Фамилия"_s));
        QVERIFY(lines[2].startsWith(u"Абрамова  04.12.2026 11:05:09  Ру5"_s));
        QCOMPARE(lines.last(), u"Учеников: 4, записей: 7, строк: 7."_s);
        for (int i = 2; i < 9; ++i) {
            QCOMPARE(lines[i].size(), lines[0].size());
            QCOMPARE(lines[i].indexOf(u"2026"_s), lines[0].indexOf(u"Дата"_s) + 6);
        }
    }

    // The same log named twice, once through another path, is read once.
    void aLogNamedTwiceIsReadOnce() {
        const QStringList logs = twoMachines();
        const QString again = folder_.path() + u"/./"_s + QFileInfo(logs[0]).fileName();
        const Outcome outcome = run({{logs[0], logs[1], again}, u"-"_s, {}});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, u"vexar: %1: этот журнал уже прочитан, второй раз не считается\n"_s.arg(again));
        QCOMPARE(outcome.out.count(u"\r\n"_s), 8);
    }

    void anEmptyLogGivesAnEmptyTable() {
        const QString empty = logFile(u"empty.txt"_s, {});
        const Outcome table = run({{empty}, {}, {}});
        QCOMPARE(table.status, 0);
        QCOMPARE(table.err, QString());
        QVERIFY(table.out.startsWith(u"Фамилия"_s));
        QVERIFY(table.out.contains(u"Ни одного пройденного уровня в журналах нет."_s));
        const Outcome csv = run({{empty}, u"-"_s, {}});
        QCOMPARE(csv.out, u"Фамилия;Дата и время;Уровень;Набрано;Ед.;Ошибки;Секунды;Скорость;Лучшая\r\n"_s);
    }

    // A log that cannot be read is named, and the others are still summed up; the status says so.
    void aMissingLogIsNamedAndTheOthersAreSummarised() {
        QStringList logs = twoMachines();
        logs.insert(1, folder_.filePath(u"нет такого.txt"_s));
        const Outcome outcome = run({logs, u"-"_s, {}});
        QCOMPARE(outcome.status, 1);
        QCOMPARE(outcome.err, u"vexar: %1: файла нет\n"_s.arg(logs[1]));
        QCOMPARE(outcome.out.count(u"\r\n"_s), 8);
    }

    void skippedLinesAreNamedOnTheErrorStream() {
        const QString log =
            logFile(u"spoilt.txt"_s,
                    "noise\r\n" + record(u"Жуков"_s, at(3, 9), {{Level::Рус2, stats(100, 4, 120, 50)}}) +
                        "20.12.2026 05:4");
        const Outcome outcome = run({{log}, u"-"_s, {}});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err,
                 u"vexar: %1:1: строка не из записи результатов, пропущена: «noise»\n"
                 "vexar: %1:4: запись ещё не дописана до конца и в сводку не вошла\n"_s.arg(log));
        QCOMPARE(outcome.out.count(u"\r\n"_s), 2);
    }

    // The PDF is an A4 page with the table and the chart of the mean of the pupils' best speeds per
    // level (Ру2: Ёлкин's 80 and Жуков's 50), drawn by the report module.
    void thePdfHoldsTheTableOnA4() {
        const QString pdf = folder_.filePath(u"class.pdf"_s);
        const Outcome outcome = run({twoMachines(), {}, pdf});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, QString());
        QProcess info;
        info.start(u"pdfinfo"_s, {pdf});
        QVERIFY(info.waitForFinished());
        QVERIFY2(info.readAllStandardOutput().contains("(A4)"), "not an A4 page");
        QProcess text;
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished());
        const QString shown = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& expected : {u"Ёлкин"_s, u"07.12.2026 08:05:09"_s, u"Абрамова"_s, u"65 зн"_s,
                                        u"10 сл"_s, u"Ру5"_s, u"Учеников: 4, записей: 7, строк: 7."_s}) {
            QVERIFY2(shown.contains(expected), qPrintable(expected + u" missing from:\n"_s + shown));
        }
    }

    // A long table goes on over further A4 pages, each with the heading row and its number.
    void aLongPdfTableRunsOverPagesWithItsHeading() {
        QByteArray bytes;
        for (int i = 0; i < 150; ++i) {
            bytes += record(u"Пупкин%1"_s.arg(i, 3, 10, QChar(u'0')), at(1 + i % 28, 9),
                            {{Level::Рус2, stats(100, 4, 120, 50)}});
        }
        const QString pdf = folder_.filePath(u"long.pdf"_s);
        QCOMPARE(run({{logFile(u"long.txt"_s, bytes)}, {}, pdf}).status, 0);
        QProcess text;
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished());
        const QStringList pages =
            QString::fromUtf8(text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        qsizetype rows = 0;
        for (qsizetype page = 0; page < pages.size(); ++page) {
            QVERIFY2(pages[page].contains(u"Фамилия"_s),
                     qPrintable(u"page %1 has no heading row"_s.arg(page + 1)));
            QVERIFY2(pages[page].trimmed().endsWith(QString::number(page + 1)),
                     qPrintable(pages[page].right(40)));
            rows += pages[page].count(u"Пупкин"_s);
        }
        QCOMPARE(rows, 150);
    }

    // A summary that cannot be written is an error naming the file.
    void aSummaryThatCannotBeWrittenIsAnError() {
        const Outcome outcome = run({twoMachines(), u"/nonexistent/class.csv"_s, {}});
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains(u"/nonexistent/class.csv"_s), qPrintable(outcome.err));
    }

    // A summary aimed at one of the logs it reads is refused, and the log stays as it was.
    void aSummaryNeverOverwritesALog_data() {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("csv") << false;
        QTest::newRow("pdf") << true;
    }
    void aSummaryNeverOverwritesALog() {
        QFETCH(bool, pdf);
        const QStringList logs = twoMachines();
        QFile log(logs[1]);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray before = log.readAll();
        log.close();
        const Outcome outcome = run({logs, pdf ? QString() : logs[1], pdf ? logs[1] : QString()});
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains(logs[1]), qPrintable(outcome.err));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), before);
    }
};

}  // namespace

QTEST_MAIN(TestSummaryCommand)
#include "test_summary_command.moc"
