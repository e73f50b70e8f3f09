/*
 * Pins down, character by character, how a trainee's results are written to the log and printed on
 * paper. The same records go through logRecord(), which gives Windows-1251 bytes, and
 * printRecord(), which sends lines to a fake printer, because the two layouts differ in blanks,
 * semicolons and line breaks. The small pieces they are built from, the number item and the date
 * and time item, have tables of their own. Most tests are pairs of a _data function that fills the
 * rows and a function of the same name that Qt Test runs once for each row.
 */
#include <iconv.h>
#include <QTest>

#include "fake_platform.h"
#include "record_fixture.h"
#include "results/record_format.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(vexar::TraineeRecord)

namespace {

// A fixed text handed to both formats, so their expected output depends neither on the clock nor
// on the locale of the machine.
const QString kDateTime = QStringLiteral("20.12.2026 05:43:07");

// Windows-1251 bytes of a UTF-8 text, by glibc's converter, so that the expected bytes do not depend on
// the program's own code page table.
QByteArray windows1251(const QByteArray& utf8) {
    // iconv_open takes the target encoding first and the source second.
    iconv_t converter = iconv_open("CP1251", "UTF-8");
    // Windows-1251 uses one byte for a character and UTF-8 at least one, so a buffer of the
    // input's size is always enough.
    QByteArray out(utf8.size(), '\0');
    // iconv asks for a non-const pointer although it only reads the input, hence the cast.
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = size_t(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t converted = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    // A failure here means the expected text itself is wrong, so the run is aborted instead of
    // comparing against half a text.
    if (converted == size_t(-1)) {
        qFatal("test text is not representable in CP1251");
    }
    // iconv counts outLeft down as it writes, so what remains is the unused tail: Ру2 takes 5
    // bytes in UTF-8 and 3 here, leaving 2 to cut off.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// Every level worked, each with numbers of its own so that a level printing another's stats shows.
TraineeRecord allNineWorked() {
    // The speeds are the counts per minute rounded down: 11 signs in 61 seconds are 10.8, given as
    // 10. They are set by hand, so a level's line shows the number stored with it.
    return recordOf(u"Петрова"_s, {{Level::Russian1, stats(11, 1, 61, 10)},
                                   {Level::Russian2, stats(22, 2, 62, 21)},
                                   {Level::Russian3, stats(33, 3, 63, 31)},
                                   {Level::Russian4, stats(4, 0, 64, 3)},
                                   {Level::Russian5, stats(5, 0, 65, 4)},
                                   {Level::English1, stats(66, 6, 66, 60)},
                                   {Level::English2, stats(77, 7, 67, 68)},
                                   {Level::English3, stats(88, 8, 68, 77)},
                                   {Level::English4, stats(9, 0, 69, 7)}});
}

}  // namespace

class TestRecordFormat : public QObject {
    Q_OBJECT

  private slots:
    void numberItemHasOneSpaceOrMinusBeforeAndASpaceAfter_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("item");
        QTest::newRow("three digits") << 150 << " 150 ";
        QTest::newRow("zero") << 0 << " 0 ";
        // The minus takes the place of the leading space, which is why a count of -5 errors reads
        // ош-5 in a log line, with nothing between.
        QTest::newRow("negative") << -5 << "-5 ";
        // The two limits of a signed 16-bit number; the smallest must keep all its digits behind
        // the minus.
        QTest::newRow("largest") << 32767 << " 32767 ";
        QTest::newRow("smallest") << -32768 << "-32768 ";
    }
    void numberItemHasOneSpaceOrMinusBeforeAndASpaceAfter() {
        QFETCH(int, value);
        QFETCH(QString, item);
        QCOMPARE(numberItem(value), item);
    }

    void logRecordBytes_data() {
        QTest::addColumn<TraineeRecord>("record");
        QTest::addColumn<QByteArray>("bytes");

        // The first case is spelled out byte by byte: ASCII digits, cp1251 "Иванов", CR LF.
        QTest::newRow("no level worked")
            << recordOf(u"Иванов"_s, {}) << QByteArray("20.12.2026 05:43:07\xC8\xE2\xE0\xED\xEE\xE2\r\n");
        QTest::newRow("only Russian2") << recordOf(u"Иванов"_s, {{Level::Russian2, stats(150, 3, 120, 75)}})
                                       << windows1251(
                                              "20.12.2026 05:43:07Иванов\r\n"
                                              " Ру2: зн 150 ош 3 вр 120 сек, скор 75 зн / мин;\r\n");
        // Each level has an ending of its own: the lines counting words or phrases carry three
        // blanks after the semicolon and leave out the errors, and Ан3 has no semicolon even
        // though Ан4 follows. Anything that reads or rewrites these lines must not treat the
        // endings as uniform.
        QTest::newRow("all nine") << allNineWorked()
                                  << windows1251(
                                         "20.12.2026 05:43:07Петрова\r\n"
                                         " Ру1: зн 11 ош 1 вр 61 сек, скор 10 зн / мин;\r\n"
                                         " Ру2: зн 22 ош 2 вр 62 сек, скор 21 зн / мин;\r\n"
                                         " Ру3: зн 33 ош 3 вр 63 сек, скор 31 зн / мин;\r\n"
                                         " Ру4: сл 4 вр 64 сек, скор 3 сл / мин;   \r\n"
                                         " Ру5: фр 5 вр 65 сек, скор 4 фр / мин;   \r\n"
                                         " Ан1: зн 66 ош 6 вр 66 сек, скор 60 зн / мин;\r\n"
                                         " Ан2: зн 77 ош 7 вр 67 сек, скор 68 зн / мин;\r\n"
                                         " Ан3: зн 88 ош 8 вр 68 сек, скор 77 зн / мин\r\n"
                                         " Ан4: сл 9 вр 69 сек, скор 7 сл / мин;   \r\n");
        // A count of 0 or less leaves the level out; zeros and negatives elsewhere are still written.
        QTest::newRow("zero and negative numbers")
            << recordOf(u"Ёлкина"_s, {{Level::Russian1, stats(0, 4, 30, 0)},
                                      {Level::Russian3, stats(-2, 1, 10, 0)},
                                      {Level::English1, stats(1, -5, 0, 0)},
                                      {Level::English4, stats(3, 0, 90, 0)}})
            << windows1251(
                   "20.12.2026 05:43:07Ёлкина\r\n"
                   " Ан1: зн 1 ош-5 вр 0 сек, скор 0 зн / мин;\r\n"
                   " Ан4: сл 3 вр 90 сек, скор 0 сл / мин;   \r\n");
        // Without a surname the first line is just the date and time; it is not dropped and gets
        // no filler.
        QTest::newRow("empty surname") << recordOf(QString(), {{Level::Russian5, stats(2, 0, 60, 2)}})
                                       << windows1251(
                                              "20.12.2026 05:43:07\r\n"
                                              " Ру5: фр 2 вр 60 сек, скор 2 фр / мин;   \r\n");
    }
    void logRecordBytes() {
        QFETCH(TraineeRecord, record);
        QFETCH(QByteArray, bytes);
        // Bytes are compared, not decoded text, so a change of encoding or of line ends fails as
        // well.
        QCOMPARE(logRecord(record, kDateTime), bytes);
    }

    void paperLines_data() {
        QTest::addColumn<TraineeRecord>("record");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("lastLineOpen");
        const QString heading = u"Результаты работы на клавиатурном тренажёре"_s;

        // With no level to follow, nothing ends the line of the surname, so the printer is left in
        // the middle of a line.
        QTest::newRow("no level worked: the surname's line stays open")
            << recordOf(u"Иванов"_s, {}) << QStringList{heading, u"20.12.2026 05:43:07Иванов"_s} << true;
        QTest::newRow("Russian1 brings its own leading space")
            << recordOf(u"Иванов"_s, {{Level::Russian1, stats(10, 1, 60, 10)}})
            << QStringList{heading,
                           u"20.12.2026 05:43:07Иванов Ру1: зн 10 ош 1 вр 60 сек, скор 10 зн / мин;   "_s}
            << false;
        // The space that separates Ру1 from the surname belongs to Ру1's own text, so here there
        // is none. The blanks at the end differ too: five after Ру2, three after Ру1.
        QTest::newRow("Russian2 follows the surname directly")
            << recordOf(u"Иванов"_s, {{Level::Russian2, stats(150, 3, 120, 75)}})
            << QStringList{heading,
                           u"20.12.2026 05:43:07ИвановРу2: зн 150 ош 3 вр 120 сек, скор 75 зн / мин;     "_s}
            << false;
        // Only the first level shares the surname's line. The endings are not those of the log:
        // Ан2 has one blank after its semicolon, and Ан4 has neither semicolon nor blanks, though
        // in the log it has both.
        QTest::newRow("all nine")
            << allNineWorked()
            << QStringList{heading,
                           u"20.12.2026 05:43:07Петрова Ру1: зн 11 ош 1 вр 61 сек, скор 10 зн / мин;   "_s,
                           u"Ру2: зн 22 ош 2 вр 62 сек, скор 21 зн / мин;     "_s,
                           u"Ру3: зн 33 ош 3 вр 63 сек, скор 31 зн / мин;   "_s,
                           u"Ру4: сл 4 вр 64 сек, скор 3 сл / мин;   "_s,
                           u"Ру5: фр 5 вр 65 сек, скор 4 фр / мин;   "_s,
                           u"Ан1: зн 66 ош 6 вр 66 сек, скор 60 зн / мин;   "_s,
                           u"Ан2: зн 77 ош 7 вр 67 сек, скор 68 зн / мин; "_s,
                           u"Ан3: зн 88 ош 8 вр 68 сек, скор 77 зн / мин"_s,
                           u"Ан4: сл 9 вр 69 сек, скор 7 сл / мин"_s}
            << false;
    }
    void paperLines() {
        QFETCH(TraineeRecord, record);
        QFETCH(QStringList, lines);
        QFETCH(bool, lastLineOpen);
        test::FakePrinter sheet;
        printRecord(record, kDateTime, sheet);
        QCOMPARE(sheet.paperSize, 11);
        QCOMPARE(sheet.lines, lines);
        QCOMPARE(sheet.lineOpen, lastLineOpen);
        // printRecord() only fills the sheet. Finishing it, which is what sends or saves the page,
        // is left to the caller.
        QVERIFY(!sheet.finished);
    }

    void dateTimeFollowsTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("item");
        QTest::newRow("ru_RU") << "ru_RU" << QTime(5, 43, 7) << "20.12.2026 05:43:07";
        QTest::newRow("en_US morning") << "en_US" << QTime(5, 43, 7) << "12/20/26 5:43:07 AM";
        // The hour turns to the twelve-hour clock and loses its leading zero, while minutes and
        // seconds keep theirs: 17:05:09 becomes 5:05:09 PM.
        QTest::newRow("en_US afternoon") << "en_US" << QTime(17, 5, 9) << "12/20/26 5:05:09 PM";
        // Zones that sit in brackets, after a comma or before the time all go with their separators.
        QTest::newRow("ca_ES bracketed zone") << "ca_ES" << QTime(5, 43, 7) << "20/12/26 5:43:07";
        QTest::newRow("be_BY zone after a comma") << "be_BY" << QTime(5, 43, 7) << "20.12.26 05:43:07";
        // Here the mark for afternoon stands before the time, so cutting off the zone in front
        // must leave that mark in place.
        QTest::newRow("zh_HK zone first") << "zh_HK" << QTime(17, 5, 9) << "20/12/2026 下午5:05:09";
    }
    void dateTimeFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        QFETCH(QString, item);
        // The 20th cannot be taken for a month, so day and month in the wrong order would show in
        // every row.
        QCOMPARE(dateTimeItem(QDateTime(QDate(2026, 12, 20), time), QLocale(locale)), item);
    }
};

// No window or real printer is involved, so a core application is enough and the tests run without
// a display.
QTEST_GUILESS_MAIN(TestRecordFormat)
#include "test_record_format.moc"
