#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include "platform/text/cp1251.h"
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
    return logRecord(recordOf(u"Иванов"_s, {{Level::Russian2, stats(150, 3, 120, 75)}}),
                     dateTimeItem(kMoment, QLocale(u"ru_RU"_s))) +
           logRecord(recordOf(u"Петрова"_s, {{Level::Russian1, stats(40, 2, 60, 40)},
                                             {Level::Russian4, stats(12, 0, 300, 2)}}),
                     dateTimeItem(kMoment.addSecs(600), QLocale(u"ru_RU"_s)));
}

// The same log as an editor may have saved it again: in UTF-8, with or without its byte-order mark,
// and with its line ends changed.
enum class Saved { asWritten, utf8, utf8WithMark, lfOnly, crOnly, crCrLf };
QByteArray savedAs(const QByteArray& log, Saved saved) {
    QByteArray bytes = log;
    switch (saved) {
        case Saved::asWritten:
            break;
        case Saved::utf8:
            bytes = cp1251::decode(log).toUtf8();
            break;
        case Saved::utf8WithMark:
            bytes = "\xEF\xBB\xBF" + cp1251::decode(log).toUtf8();
            break;
        case Saved::lfOnly:
            bytes.replace("\r\n", "\n");
            break;
        case Saved::crOnly:
            bytes.replace("\r\n", "\r");
            break;
        case Saved::crCrLf:
            bytes.replace("\r\n", "\r\r\n");
            break;
    }
    return bytes;
}

}  // namespace

Q_DECLARE_METATYPE(Saved)

class TestLogReader : public QObject {
    Q_OBJECT

  private slots:
    // What the trainer appends to its log reads back exactly, whichever locale wrote the date.
    void recordsReadBackAsTheTrainerWroteThem_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<TraineeRecord>("record");
        QTest::addColumn<Saved>("saved");
        const TraineeRecord allNine = recordOf(u"Петрова-Водкина"_s, {{Level::Russian1, stats(11, 1, 61, 10)},
                                                                      {Level::Russian2, stats(22, 2, 62, 21)},
                                                                      {Level::Russian3, stats(33, 3, 63, 31)},
                                                                      {Level::Russian4, stats(4, 7, 64, 3)},
                                                                      {Level::Russian5, stats(5, 7, 65, 4)},
                                                                      {Level::English1, stats(66, 6, 66, 60)},
                                                                      {Level::English2, stats(77, 7, 67, 68)},
                                                                      {Level::English3, stats(88, 8, 68, 77)},
                                                                      {Level::English4, stats(9, 7, 69, 7)}});
        const TraineeRecord extremes = recordOf(
            u"Ёлкина Алёна"_s,
            {{Level::Russian2, stats(32767, -5, 32767, 0)}, {Level::English3, stats(1, 0, 0, -32768)}});
        for (const char* locale : {"ru_RU", "C", "en_US", "uk_UA", "de_DE"}) {
            QTest::addRow("all nine, %s", locale)
                << QString::fromLatin1(locale) << allNine << Saved::asWritten;
            QTest::addRow("extremes, %s", locale)
                << QString::fromLatin1(locale) << extremes << Saved::asWritten;
            QTest::addRow("none worked, %s", locale)
                << QString::fromLatin1(locale) << recordOf(u"Сидоров"_s, {}) << Saved::asWritten;
            QTest::addRow("a surname after a digit, %s", locale)
                << QString::fromLatin1(locale)
                << recordOf(u"7Б Орлов"_s, {{Level::Russian3, stats(9, 1, 30, 18)}}) << Saved::asWritten;
        }
        for (const char* locale : {"ru_RU", "en_US"}) {
            for (const auto& [saved, name] :
                 {std::pair{Saved::utf8, "UTF-8"}, std::pair{Saved::utf8WithMark, "UTF-8 marked"},
                  std::pair{Saved::crOnly, "CR alone"}}) {
                QTest::addRow("all nine, %s, saved in %s", locale, name)
                    << QString::fromLatin1(locale) << allNine << saved;
                QTest::addRow("extremes, %s, saved in %s", locale, name)
                    << QString::fromLatin1(locale) << extremes << saved;
            }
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
        QFETCH(Saved, saved);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray written = savedAs(file.readAll(), saved);
        QVERIFY(file.resize(0) && file.write(written) == written.size());
        file.close();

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

    // A log saved again in an editor reads as the trainer wrote it, whatever encoding and line ends the
    // editor chose; a log in UTF-8 is named on the way.
    void aLogSavedAgainReadsAsWritten_data() {
        QTest::addColumn<Saved>("saved");
        QTest::addColumn<QStringList>("utf8Note");
        const QStringList note{
            u"класс/vexa.txt: журнал записан не в Windows-1251, а в UTF-8 (видимо, его "
            u"сохранили в текстовом редакторе) и прочитан как UTF-8"_s};
        QTest::newRow("as the trainer wrote it") << Saved::asWritten << QStringList();
        QTest::newRow("UTF-8") << Saved::utf8 << note;
        QTest::newRow("UTF-8 with its byte-order mark") << Saved::utf8WithMark << note;
        QTest::newRow("LF alone") << Saved::lfOnly << QStringList();
        QTest::newRow("CR alone") << Saved::crOnly << QStringList();
        QTest::newRow("CR CR LF") << Saved::crCrLf << QStringList();
    }
    void aLogSavedAgainReadsAsWritten() {
        QFETCH(Saved, saved);
        QFETCH(QStringList, utf8Note);
        const ReadBack back = readBytes(savedAs(twoRecords(), saved), u"класс/vexa.txt"_s);
        QCOMPARE(back.notes.readAsUtf8, utf8Note);
        QCOMPARE(back.notes.skippedLines, QStringList());
        QCOMPARE(back.notes.unfinished, QStringList());
        QCOMPARE(back.records.size(), 2);
        QCOMPARE(back.records[0].heading.surname, u"Иванов"_s);
        QCOMPARE(back.records[1].heading.surname, u"Петрова"_s);
        QCOMPARE(back.records[1].line, 3);
        QCOMPARE(levelsOf(back.records[1]),
                 (QList<std::pair<Level, QList<int>>>{{Level::Russian1, {40, 2, 60, 40}},
                                                      {Level::Russian4, {12, 0, 300, 2}}}));
    }

    // Whatever its line ends, the last record of a log being appended to is left out until its last
    // line has its end; a CR at the very end ends a line only where the log's lines end in CR alone.
    void aRecordBeingWrittenIsLeftOutWhateverTheLineEnds_data() {
        QTest::addColumn<Saved>("saved");
        QTest::addColumn<QByteArray>("cut");
        QTest::addColumn<int>("records");
        QTest::newRow("CR LF, cut after the CR") << Saved::asWritten << QByteArray("\r") << 1;
        QTest::newRow("CR LF, a level line cut") << Saved::asWritten << QByteArray(" Ру4: сл 12") << 1;
        QTest::newRow("CR alone, cut after the CR") << Saved::crOnly << QByteArray("\r") << 2;
        QTest::newRow("CR alone, a level line cut") << Saved::crOnly << QByteArray(" Ру4: сл 12") << 1;
        QTest::newRow("UTF-8, a level line cut") << Saved::utf8 << QByteArray(" Ру4: сл 12") << 1;
    }
    void aRecordBeingWrittenIsLeftOutWhateverTheLineEnds() {
        QFETCH(Saved, saved);
        QFETCH(QByteArray, cut);
        QFETCH(int, records);
        // The second record without its last line end, then with only part of its last line.
        QByteArray log = savedAs(twoRecords(), saved);
        log.chop(saved == Saved::crOnly ? 1 : 2);
        if (cut != "\r") {
            log.truncate(log.lastIndexOf(saved == Saved::crOnly ? '\r' : '\n') + 1);
            log += saved == Saved::utf8 ? cut : cp1251::encode(QString::fromUtf8(cut));
        } else {
            log += cut;
        }
        const ReadBack back = readBytes(log);
        QCOMPARE(back.records.size(), records);
        QCOMPARE(back.notes.skippedLines, QStringList());
        QCOMPARE(back.notes.unfinished,
                 records == 2
                     ? QStringList()
                     : QStringList{u"vexa.txt:3: запись ещё не дописана до конца и в сводку не вошла"_s});
    }

    // A line longer than any record's (a file that is no log, without line ends) is noted as one
    // skipped line, cut for its note, and the records after it are read.
    void anOverlongLineIsNotedAndPassedOver() {
        const QByteArray log = QByteArray(3 << 20, 'x') + "\r\n" + twoRecords();
        const ReadBack back = readBytes(log);
        QCOMPARE(back.notes.skippedLines,
                 QStringList{u"vexa.txt:1: строка не из записи результатов, пропущена: «"_s +
                             QString(60, u'x') + u"…»"_s});
        QCOMPARE(back.records.size(), 2);
        QCOMPARE(back.records[1].line, 4);
    }

    // Bytes that cannot be UTF-8, or a file of ASCII alone, are read as Windows-1251, however much of
    // the file before them would be UTF-8.
    void aFileThatIsNotUtf8ThroughoutIsWindows1251_data() {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("surname");
        const QByteArray utf8 = savedAs(twoRecords(), Saved::utf8);
        QTest::newRow("UTF-8, then a record appended by the trainer")
            << utf8 + logRecord(recordOf(u"Ёлкин"_s, {}), dateTimeItem(kMoment, QLocale(u"ru_RU"_s)))
            << cp1251::decode(u"Иванов"_s.toUtf8());
        QTest::newRow("a record after a megabyte of ASCII")
            << QByteArray(3 << 19, '#') + "\r\n" + twoRecords() << u"Иванов"_s;
    }
    void aFileThatIsNotUtf8ThroughoutIsWindows1251() {
        QFETCH(QByteArray, log);
        QFETCH(QString, surname);
        const ReadBack back = readBytes(log);
        QCOMPARE(back.notes.readAsUtf8, QStringList());
        QVERIFY(!back.records.isEmpty());
        QCOMPARE(back.records.first().heading.surname, surname);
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
                 (QList<std::pair<Level, QList<int>>>{{Level::Russian1, {40, 2, 60, 40}},
                                                      {Level::Russian4, {12, 0, 300, 2}}}));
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
