#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include "platform/cp1251.h"
#include "record_fixture.h"
#include "results/record_format.h"
#include "results/results_log.h"
#include "summary/log_reader.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(vexar::TraineeRecord)

namespace {

struct ReadBack {
    QList<LogRecord> records;
    LogNotes notes;
};

ReadBack readBytes(const QByteArray& bytes, const QString& name = u"vexa.txt"_s) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    HeadingReader headings;
    ReadBack back;
    readLog(
        buffer, name, headings, [&back](LogRecord&& record) { back.records.append(std::move(record)); },
        back.notes);
    return back;
}

// The levels a record has worked, as the log lists them: every level with a count, errors 0 where the
// level counts none.
QList<std::pair<Level, QList<int>>> workedLevels(const TraineeRecord& record) {
    QList<std::pair<Level, QList<int>>> levels;
    for (Level level : kAllLevels) {
        const LevelStats& s = record[level];
        if (s.count > 0) {
            levels.append({level, {s.count, countsErrors(level) ? s.errors : 0, s.seconds, s.speed}});
        }
    }
    return levels;
}

QList<std::pair<Level, QList<int>>> levelsOf(const LogRecord& record) {
    QList<std::pair<Level, QList<int>>> levels;
    for (const LogLevelLine& line : record.levels) {
        levels.append(
            {line.level, {line.stats.count, line.stats.errors, line.stats.seconds, line.stats.speed}});
    }
    return levels;
}

const QDateTime kMoment(QDate(2026, 12, 20), QTime(17, 43, 7));

QByteArray twoRecords() {
    return logRecord(recordOf(u"Иванов"_s, {{Level::Рус2, stats(150, 3, 120, 75)}}),
                     dateTimeItem(kMoment, QLocale(u"ru_RU"_s))) +
           logRecord(recordOf(u"Петрова"_s,
                              {{Level::Рус1, stats(40, 2, 60, 40)}, {Level::Рус4, stats(12, 0, 300, 2)}}),
                     dateTimeItem(kMoment.addSecs(600), QLocale(u"ru_RU"_s)));
}

}  // namespace

class TestLogReader : public QObject {
    Q_OBJECT

  private slots:
    // What the trainer appends to its log reads back exactly, whichever locale wrote the date.
    void recordsReadBackAsTheTrainerWroteThem_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<TraineeRecord>("record");
        const TraineeRecord allNine = recordOf(u"Петрова-Водкина"_s, {{Level::Рус1, stats(11, 1, 61, 10)},
                                                                      {Level::Рус2, stats(22, 2, 62, 21)},
                                                                      {Level::Рус3, stats(33, 3, 63, 31)},
                                                                      {Level::Рус4, stats(4, 7, 64, 3)},
                                                                      {Level::Рус5, stats(5, 7, 65, 4)},
                                                                      {Level::Анг1, stats(66, 6, 66, 60)},
                                                                      {Level::Анг2, stats(77, 7, 67, 68)},
                                                                      {Level::Анг3, stats(88, 8, 68, 77)},
                                                                      {Level::Анг4, stats(9, 7, 69, 7)}});
        const TraineeRecord extremes = recordOf(u"Ёлкина Алёна"_s, {{Level::Рус2, stats(32767, -5, 32767, 0)},
                                                                    {Level::Анг3, stats(1, 0, 0, -32768)}});
        for (const char* locale : {"ru_RU", "C", "en_US", "uk_UA", "de_DE"}) {
            QTest::addRow("all nine, %s", locale) << QString::fromLatin1(locale) << allNine;
            QTest::addRow("extremes, %s", locale) << QString::fromLatin1(locale) << extremes;
            QTest::addRow("none worked, %s", locale)
                << QString::fromLatin1(locale) << recordOf(u"Сидоров"_s, {});
            QTest::addRow("a surname after a digit, %s", locale)
                << QString::fromLatin1(locale)
                << recordOf(u"7Б Орлов"_s, {{Level::Рус3, stats(9, 1, 30, 18)}});
        }
    }
    void recordsReadBackAsTheTrainerWroteThem() {
        QFETCH(QString, locale);
        QFETCH(TraineeRecord, record);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"vexa.txt"_s);
        ResultsLog log(path);
        QVERIFY(log.append(logRecord(record, dateTimeItem(kMoment, QLocale(locale)))));
        QVERIFY(log.append(logRecord(record, dateTimeItem(kMoment.addDays(40), QLocale(locale)))));
        log.close();

        HeadingReader headings;
        QList<LogRecord> records;
        LogNotes notes;
        QString error;
        QVERIFY(readLogFile(
            path, headings, [&records](LogRecord&& r) { records.append(std::move(r)); }, notes, error));
        QCOMPARE(notes.skippedLines, QStringList());
        QCOMPARE(notes.unfinished, QStringList());
        QCOMPARE(records.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(records[i].heading.surname, record.surname);
            QCOMPARE(QDateTime(records[i].heading.date, records[i].heading.time), kMoment.addDays(40 * i));
            QCOMPARE(levelsOf(records[i]), workedLevels(record));
        }
    }

    // A line that belongs to no record is named by file and line and skipped; the records around it,
    // and the lines of the record it sits in, are kept.
    void linesOfNoRecordAreNamedAndSkipped_data() {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("note");
        const QByteArray good = twoRecords();
        const qsizetype second = good.indexOf("\r\n") + 2;  // after the first record's first line
        const QByteArray ivanovLevel = good.mid(second, good.indexOf("\r\n", second) + 2 - second);
        const QString skipped = u"класс/vexa.txt:%1: строка не из записи результатов, пропущена: «%2»"_s;
        QTest::newRow("text before everything") << "hello\r\n" + good << skipped.arg(1).arg(u"hello"_s);
        QTest::newRow("a level line before any record")
            << ivanovLevel + good << skipped.arg(1).arg(u" Ру2: зн 150 ош 3 вр 120 сек, скор 75 зн / мин;"_s);
        QTest::newRow("inside a record")
            << good.left(second) + cp1251::encode(u"Обед\r\n"_s) + good.mid(second)
            << skipped.arg(2).arg(u"Обед"_s);
        QTest::newRow("an empty line between records")
            << good.left(second + ivanovLevel.size()) + "\r\n" + good.mid(second + ivanovLevel.size())
            << skipped.arg(3).arg(QString());
        const QString spoilt = u" Ру2: зн 15x ош 3 вр 120 сек, скор 75 зн / мин;"_s;
        QTest::newRow("a level line with a number spoilt")
            << good + cp1251::encode(spoilt + u"\r\n"_s) << skipped.arg(6).arg(spoilt);
        QTest::newRow("a time without a date")
            << good + cp1251::encode(u"12:00:00 обед\r\n"_s) << skipped.arg(6).arg(u"12:00:00 обед"_s);
        QTest::newRow("percent signs") << good + "%1 %2 %3\r\n" << skipped.arg(6).arg(u"%1 %2 %3"_s);
        const QString tooLong = QString(70, u'ж');
        QTest::newRow("a long line, cut")
            << good + cp1251::encode(tooLong + u"\r\n"_s) << skipped.arg(6).arg(tooLong.first(60) + u'…');
    }
    void linesOfNoRecordAreNamedAndSkipped() {
        QFETCH(QByteArray, log);
        QFETCH(QString, note);
        const ReadBack back = readBytes(log, u"класс/vexa.txt"_s);
        QCOMPARE(back.notes.skippedLines, QStringList{note});
        QCOMPARE(back.records.size(), 2);
        QCOMPARE(back.records[0].heading.surname, u"Иванов"_s);
        QCOMPARE(back.records[0].levels.size(), 1);
        QCOMPARE(back.records[1].heading.surname, u"Петрова"_s);
        QCOMPARE(back.records[1].levels.size(), 2);
    }

    // A trainer appends a record in one write; read at any moment before it ends, the log gives the
    // records before it and a note on the one being written.
    void aRecordBeingWrittenIsLeftOut() {
        const QByteArray log = twoRecords();
        const qsizetype secondStart = log.indexOf("\r\n", log.indexOf("\r\n") + 2) + 2;
        for (qsizetype cut = secondStart + 1; cut < log.size(); ++cut) {
            if (log[cut - 1] == '\n') {
                continue;  // a cut at a line end cannot be told from a shorter whole record
            }
            const ReadBack back = readBytes(log.left(cut));
            QCOMPARE(back.records.size(), 1);
            QCOMPARE(back.records[0].heading.surname, u"Иванов"_s);
            QCOMPARE(back.records[0].levels.size(), 1);
            QCOMPARE(back.notes.skippedLines, QStringList());
            QCOMPARE(back.notes.unfinished,
                     QStringList{u"vexa.txt:3: запись ещё не дописана до конца и в сводку не вошла"_s});
        }
        QCOMPARE(readBytes(log).records.size(), 2);
    }

    // A copy whose line ends were changed to LF alone, or whose trailing spaces an editor dropped,
    // still reads whole.
    void aCopyWithChangedLineEndsAndSpacesReads() {
        QByteArray log = twoRecords();
        log.replace("\r\n", "\n");
        log.replace("   \n", "\n");
        const ReadBack back = readBytes(log);
        QCOMPARE(back.notes.skippedLines, QStringList());
        QCOMPARE(back.records.size(), 2);
        QCOMPARE(levelsOf(back.records[1]),
                 (QList<std::pair<Level, QList<int>>>{{Level::Рус1, {40, 2, 60, 40}},
                                                      {Level::Рус4, {12, 0, 300, 2}}}));
    }

    // Nothing read from a log reaches a terminal as a control character: not in a surname, not in a
    // line quoted as skipped.
    void controlCharactersAreNotPassedOn() {
        const ReadBack back = readBytes("\x1b]0;x\x07\r\n20.12.2026 05:43:07\x1b[2J\xc8\x08\r\n");
        QCOMPARE(
            back.notes.skippedLines,
            QStringList{u"vexa.txt:1: строка не из записи результатов, пропущена: «\uFFFD]0;x\uFFFD»"_s});
        QCOMPARE(back.records.size(), 1);
        QCOMPARE(back.records[0].heading.surname, u"\uFFFD[2JИ\uFFFD"_s);
    }

    void aMissingFileIsAnErrorNamingIt() {
        HeadingReader headings;
        LogNotes notes;
        QString error;
        QVERIFY(!readLogFile(
            u"/nonexistent/класс.txt"_s, headings, [](LogRecord&&) {}, notes, error));
        QVERIFY2(error.contains(u"/nonexistent/класс.txt"_s), qPrintable(error));
        QTemporaryDir folder;
        QVERIFY(!readLogFile(
            folder.path(), headings, [](LogRecord&&) {}, notes, error));
        QVERIFY2(error.contains(folder.path()), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestLogReader)
#include "test_log_reader.moc"
