/*
 * Turns key tallies into record text and reads them back, checking the exact text as well as how
 * the reader copes with loose, damaged or cut files. Text reaches a temporary folder through
 * ResultsLog or written(), and readFile() gathers all that readKeyTallyFile() reports. A skipped
 * line or record gives a note while the reading still succeeds; an error means the file as a whole
 * could not be read. The tests of damaged and cut files share threeRecords() and rely on its line
 * numbers and counts, so a change there changes what they must expect.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "exercises/target_keys.h"
#include "platform/text/cp1251.h"
#include "results/key_tally_file.h"
#include "results/record_format.h"
#include "results/results_log.h"

using namespace vexar;
using namespace Qt::StringLiterals;

// Makes the type known to Qt's meta-type system, so that a tally can be a column of a test's data
// table and be fetched from it.
Q_DECLARE_METATYPE(vexar::KeyTally)

namespace {

// The other times are counted from this one: threeRecords() adds 10 and 20 minutes, the read-back
// test 40 days.
const QDateTime kMoment(QDate(2026, 12, 20), QTime(17, 43, 7));

// The outcome of one reading, with the defaults of a reading that failed and said nothing.
struct ReadBack {
    bool read = false;
    QList<KeyTallyRecord> records;
    // One text for each line or record left out, in the form "file:line: reason".
    QStringList notes;
    // Set when the file cannot be read at all; it begins with the path and names no line.
    QString error;
};

ReadBack readFile(const QString& path) {
    ReadBack back;
    // A new HeadingReader for each reading, so nothing it may have learnt from one file affects
    // the next.
    HeadingReader headings;
    back.read = readKeyTallyFile(
        path, headings, [&back](KeyTallyRecord&& record) { back.records.append(std::move(record)); },
        back.notes, back.error);
    return back;
}

// Puts the bytes in vexa.keys and returns its path, or an empty string if opening or writing
// failed. The file is closed when the function returns, so the caller reads it complete. The
// folder must outlive the path, since QTemporaryDir deletes its contents when destroyed.
QString written(QTemporaryDir& folder, const QByteArray& bytes) {
    const QString path = folder.filePath(u"vexa.keys"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

// Keys by their place in the keyboard picture's table: 29 is ф, 2 the double quote, 51 the comma of the
// Russian picture; 15 is q, 16 w, 38 the colon, 39 the semicolon of the English one.
KeyTally tallyOf(std::initializer_list<std::tuple<bool, int, int, int>> keys) {
    KeyTally tally;
    // {true, 29, 12, 3} sets Russian key 29 to 12 targets and 3 errors. Keys not named keep their
    // defaults, and a key named twice keeps its last counts.
    for (const auto& [russian, key, targets, errors] : keys) {
        (russian ? tally.russian : tally.english)[std::size_t(key)] = {targets, errors};
    }
    return tally;
}

// Compares both counts of each key in both layouts. This form of std::equal takes the second range
// to be at least as long as the first, which is why only the same layout of two tallies is
// compared.
bool sameTally(const KeyTally& a, const KeyTally& b) {
    const auto same = [](const auto& x, const auto& y) {
        return std::equal(x.begin(), x.end(), y.begin(), [](const KeyCounts& p, const KeyCounts& q) {
            return p.targets == q.targets && p.errors == q.errors;
        });
    };
    return same(a.russian, b.russian) && same(a.english, b.english);
}

// Two runs of Иванов and one of Петрова, ten minutes apart, as the trainer writes them.
QByteArray threeRecords() {
    // Gives seven lines: two for each run of Иванов and three for Петрова, who has keys in both
    // layouts. Her Russian line comes before the English one, whatever the order in the list here.
    const QString dateTime = dateTimeItem(kMoment, QLocale(u"ru_RU"_s));
    return keyTallyRecord(tallyOf({{true, 29, 12, 3}}), dateTime, u"Иванов"_s) +
           keyTallyRecord(tallyOf({{false, 15, 4, 0}, {true, 2, 1, 1}}),
                          dateTimeItem(kMoment.addSecs(600), QLocale(u"ru_RU"_s)), u"Петрова"_s) +
           keyTallyRecord(tallyOf({{true, 29, 7, 2}, {true, 51, 1, 0}}),
                          dateTimeItem(kMoment.addSecs(1200), QLocale(u"ru_RU"_s)), u"Иванов"_s);
}

}  // namespace

// The key tallies' file beside the results log: what the trainer appends, and how the report reads it.
class TestKeyTallyFile : public QObject {
    Q_OBJECT

  private slots:
    // The last suffix of the file name gives way to ".keys". A dot in a folder's name does not
    // count, and a name without a suffix just gets ".keys" added.
    void theFileLiesBesideTheLog_data() {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("keys");
        QTest::newRow("the user's log")
            << u"/home/pupil/.local/share/vexar/vexa.txt"_s << u"/home/pupil/.local/share/vexar/vexa.keys"_s;
        QTest::newRow("a results folder's file")
            << u"/mnt/school/vexar/ws12-ivanov.txt"_s << u"/mnt/school/vexar/ws12-ivanov.keys"_s;
        QTest::newRow("only the last suffix") << u"/srv/lab/class.7b.txt"_s << u"/srv/lab/class.7b.keys"_s;
        QTest::newRow("no suffix") << u"/srv/lab/results"_s << u"/srv/lab/results.keys"_s;
        QTest::newRow("a dot in the folder only") << u"/srv/lab.d/results"_s << u"/srv/lab.d/results.keys"_s;
        // The leading dot marks a hidden file and starts no suffix, so the name is kept whole.
        QTest::newRow("a hidden file") << u"/srv/lab/.vexa"_s << u"/srv/lab/.vexa.keys"_s;
        QTest::newRow("Windows") << u"C:\\Program Files\\vexa.txt"_s << u"C:\\Program Files\\vexa.keys"_s;
        // The suffix is added here instead of replaced, as otherwise the tallies would go into the
        // log itself.
        QTest::newRow("a log named .keys itself") << u"/srv/lab/vexa.keys"_s << u"/srv/lab/vexa.keys.keys"_s;
    }
    void theFileLiesBesideTheLog() {
        QFETCH(QString, log);
        QFETCH(QString, keys);
        QCOMPARE(keyTallyPathFor(log), keys);
    }

    // What the trainer appends reads back exactly, whichever locale wrote the date.
    void recordsReadBackAsTheTrainerWroteThem_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<KeyTally>("tally");
        // Counted only on the keys that type a target, as the trainer counts.
        KeyTally everyTarget;
        for (int key = 0; key < keyboard::kKeyCount; ++key) {
            if (keyboard::targetOfKey(true, key) != 0) {
                // The counts follow from the key's place, so counts stored under a wrong key would
                // show: Russian key 29 gets 30 targets and 1 error.
                everyTarget.russian[std::size_t(key)] = {key + 1, key % 4};
            }
            if (keyboard::targetOfKey(false, key) != 0) {
                everyTarget.english[std::size_t(key)] = {2 * key + 1, key % 3};
            }
        }
        for (const char* locale : {"ru_RU", "C", "en_US", "de_DE"}) {
            QTest::addRow("every target, %s", locale)
                << QString::fromLatin1(locale) << u"Петрова-Водкина"_s << everyTarget;
            // The marks are the double quote and the comma, which must be read as keys and not as
            // punctuation. Errors may exceed targets, as in 5/9, and 2147483647 is the largest
            // count that fits a 32-bit int.
            QTest::addRow("Russian only, the marks, %s", locale)
                << QString::fromLatin1(locale) << u"7Б Орлов"_s
                << tallyOf({{true, 2, 5, 9}, {true, 51, 1, 0}, {true, 29, 2147483647, 2147483647}});
            // The colon is a key here, though it also ends the group's name "Ан:".
            QTest::addRow("English only, %s", locale) << QString::fromLatin1(locale) << u"Ёлкина Алёна"_s
                                                      << tallyOf({{false, 38, 3, 1}, {false, 39, 4, 0}});
        }
    }
    void recordsReadBackAsTheTrainerWroteThem() {
        QFETCH(QString, locale);
        QFETCH(QString, surname);
        QFETCH(KeyTally, tally);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"vexa.keys"_s);
        ResultsLog file(path);
        QVERIFY(file.append(keyTallyRecord(tally, dateTimeItem(kMoment, QLocale(locale)), surname)));
        // Forty days on is 29 January 2027, so the second date differs in day, month and year.
        QVERIFY(
            file.append(keyTallyRecord(tally, dateTimeItem(kMoment.addDays(40), QLocale(locale)), surname)));
        // Closed before reading, so that the test reads what has reached the file.
        file.close();

        const ReadBack back = readFile(path);

        QVERIFY2(back.read, qPrintable(back.error));
        QCOMPARE(back.notes, QStringList());
        QCOMPARE(back.records.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(back.records[i].surname, surname);
            QCOMPARE(QDateTime(back.records[i].date, back.records[i].time), kMoment.addDays(40 * i));
            QVERIFY(sameTally(back.records[i].tally, tally));
        }
    }

    // The first line is the log record's first line behind the marker, as the log holds it: a character
    // Windows-1251 lacks is a "?" in both.
    void theFirstLineIsTheLogRecordsFirstLine_data() {
        QTest::addColumn<QString>("surname");
        QTest::newRow("Russian") << u"Иванов"_s;
        // Ś and ą are not in Windows-1251, so the surname is expected as "?l?zak" in both files.
        QTest::newRow("outside the code page") << u"Ślązak"_s;
    }
    void theFirstLineIsTheLogRecordsFirstLine() {
        QFETCH(QString, surname);
        const QString dateTime = dateTimeItem(kMoment, QLocale(u"ru_RU"_s));
        TraineeRecord run;
        run.surname = surname;
        const QByteArray log = logRecord(run, dateTime);

        const QByteArray keys = keyTallyRecord(tallyOf({{true, 29, 1, 0}}), dateTime, surname);

        // The log is in Windows-1251 and the key tallies are in UTF-8, so each is decoded its own
        // way before the two lines are compared as text.
        const QString logFirstLine = cp1251::decode(log.first(log.indexOf("\r\n")));
        QCOMPARE(QString::fromUtf8(keys.first(keys.indexOf("\r\n"))), u"vexar-keys 1 "_s + logFirstLine);
        // Only the group with counts gets a line: there is no "Ан:" line when no English key was
        // counted.
        QCOMPARE(keys.sliced(keys.indexOf("\r\n")), QByteArray("\r\nРу: ф 1/0\r\n"));
    }

    void aRunWithoutTargetsLeavesNoRecord() {
        // Not even a first line is made, so appending the result would add nothing to a file.
        QCOMPARE(keyTallyRecord(KeyTally{}, dateTimeItem(kMoment), u"Иванов"_s), QByteArray());
    }

    // Written by hand or by another program: LF alone, an editor's byte-order mark, spaces doubled, tabs
    // and a no-break space between the words, noughts before a count.
    void looserTextReadsTheSame() {
        QTemporaryDir folder;
        // The literal is broken after \xA0 because a hex escape takes in all hex digits that
        // follow, and the 7 of "7/0" would become part of it.
        const QByteArray text =
            "\xEF\xBB\xBFvexar-keys 1 20.12.2026 17:43:07Иванов\n"
            "Ру:  ф 12/3   \" 1/1\n"
            "Ан:\tq\xC2\xA0"
            "7/0 w 0003/01\t\n";
        const ReadBack back = readFile(written(folder, text));
        QCOMPARE(back.notes, QStringList());
        QCOMPARE(back.records.size(), 1);
        QCOMPARE(back.records[0].surname, u"Иванов"_s);
        const int q = keyboard::targetKey(false, 'q');
        const int w = keyboard::targetKey(false, 'w');
        QVERIFY(sameTally(back.records[0].tally,
                          tallyOf({{true, 29, 12, 3}, {true, 2, 1, 1}, {false, q, 7, 0}, {false, w, 3, 1}})));
    }

    // A line that cannot be read is named by file and line and skipped; the records around it, and the
    // other lines of its own record, are kept.
    void damagedLinesAreNamedAndSkipped_data() {
        QTest::addColumn<int>("at");  // the line, 1 to 7, the damage goes before
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<QString>("note");  // after "file:line: "
        const auto row = [](const char* name, int at, const QByteArray& damage, const QString& note) {
            QTest::newRow(name) << at << damage << note;
        };
        const auto damaged = [&row](const char* name, int at, const QByteArray& damage, const QString& why) {
            row(name, at, damage, u"строка счёта клавиш пропущена: "_s + why);
        };
        const QString stray = u"строка не из записи счёта клавиш, пропущена"_s;
        const QString notCounts = u"у клавиши «%1» не счёт «показы/ошибки»: «%2»"_s;
        row("text before everything", 1, "hello", stray);
        row("a group line before any record", 1, "Ру: ф 1/0", stray);
        // The empty line must not end the record: the "Ру:" line after it still has to count for
        // Иванов.
        row("an empty line inside a record", 2, "", stray);
        damaged("a key of the other layout", 2, "Ру: q 1/0", u"«q» — не клавиша русских уровней 1–3"_s);
        damaged("a capital", 4, "Ру: Ф 1/0", u"«Ф» — не клавиша русских уровней 1–3"_s);
        // The words after the group's name are taken in pairs, and here "w" is left without a
        // partner.
        damaged("a key without its count", 2, "Ан: q 5/0 w",
                u"после «Ан:» должны идти пары «клавиша показы/ошибки»"_s);
        damaged("a count without its errors", 2, "Ан: q 5", notCounts.arg(u"q"_s, u"5"_s));
        damaged("not a number", 4, "Ан: q 5/x", notCounts.arg(u"q"_s, u"5/x"_s));
        damaged("a negative count", 4, "Ан: q -5/0", notCounts.arg(u"q"_s, u"-5/0"_s));
        // One more than the largest count accepted in the read-back test.
        damaged("too large a count", 4, "Ан: q 2147483648/0", notCounts.arg(u"q"_s, u"2147483648/0"_s));
        // The whole line is dropped, not only the repeated key. Петрова's good "Ан:" line further
        // down is still taken, so a dropped line does not count as the group's first.
        damaged("a key twice", 4, "Ан: q 1/0 w 2/0 q 3/0", u"клавиша «q» названа дважды"_s);
        // Placed after the good line of Иванов's first record, so the first line stands and his
        // count stays 12, not 99.
        damaged("a second line of a group", 3, "Ру: ф 99/0", u"вторая строка «Ру:» в одной записи"_s);
        damaged("before its own record's good line", 7, "Ру: ф 7/", notCounts.arg(u"ф"_s, u"7/"_s));
        // All three lines go with a single note, which names the record's first line. Reading
        // resumes at the next first line, so Петрова's record is kept.
        row("a record of an unknown version, with its lines", 3,
            "vexar-keys 2 20.12.2026 17:50:00Сидоров\r\nкакая-то: строка\r\nРу: ф 5/5",
            u"запись в формате версии «2», которого эта программа не знает, пропущена"_s);
        row("a first line without its date", 3, "vexar-keys 1 Сидоров\r\nРу: ф 5/5",
            u"в первой строке записи не прочитаны дата и время, запись пропущена"_s);
    }
    void damagedLinesAreNamedAndSkipped() {
        QFETCH(int, at);
        QFETCH(QByteArray, damage);
        QFETCH(QString, note);
        // Lines: 1 Иванов, 2 its Ру, 3 Петрова, 4 her Ру, 5 her Ан, 6 Иванов again, 7 his Ру.
        QList<QByteArray> lines = threeRecords().split('\n');
        // The text ends in LF, so split() gives an empty eighth piece, which would otherwise
        // become a line of its own.
        lines.removeLast();
        QCOMPARE(lines.size(), 7);
        lines.insert(at - 1, damage + '\r');
        QTemporaryDir folder;
        // The closing LF is put back, as without it the last record would be taken for one still
        // being written.
        const QString path = written(folder, lines.join('\n') + '\n');

        const ReadBack back = readFile(path);

        QVERIFY(back.read);
        // Exactly one note is allowed, so damage must not make the good lines around it look
        // wrong.
        QCOMPARE(back.notes, QStringList{u"%1:%2: %3"_s.arg(path).arg(at).arg(note)});
        QCOMPARE(back.records.size(), 3);
        // The targets of key 29, ф, in file order; Петрова has none on it, hence the 0 in the
        // middle.
        QList<int> efTargets;
        for (const KeyTallyRecord& record : back.records) {
            efTargets << record.tally.russian[29].targets;
        }
        QCOMPARE(efTargets, QList<int>({12, 0, 7}));
        QCOMPARE(back.records[1].surname, u"Петрова"_s);
        QCOMPARE(back.records[1].tally.english[15].targets, 4);
        QCOMPARE(back.records[1].tally.russian[2].targets, 1);
    }

    // A file can be read while a trainer appends to it: a last line without its line end belongs to a
    // record being written, which is noted and left out.
    void anUnfinishedLastRecordIsLeftOut_data() {
        QTest::addColumn<int>("cutAfter");  // bytes of the third record that are there
        QTest::addColumn<int>("noted");     // the line the note names
        const QByteArray third = threeRecords().sliced(threeRecords().lastIndexOf("vexar-keys"));
        QTest::newRow("inside its marker") << 5 << 6;
        // The marker "vexar-keys 1 " takes 13 bytes, so the cut comes seven bytes into the date.
        QTest::newRow("inside its first line") << 20 << 6;
        // Past the CRLF, six bytes remain: "Ру: " with two bytes for each Cyrillic letter. The cut
        // thus falls just before the first key.
        QTest::newRow("inside its group line") << int(third.indexOf("\r\n") + 8) << 6;
        QTest::newRow("before its last LF") << int(third.size() - 1) << 6;
    }
    void anUnfinishedLastRecordIsLeftOut() {
        QFETCH(int, cutAfter);
        QFETCH(int, noted);
        const QByteArray all = threeRecords();
        QTemporaryDir folder;
        const QString path = written(folder, all.first(all.lastIndexOf("vexar-keys") + cutAfter));

        const ReadBack back = readFile(path);

        QVERIFY(back.read);
        QCOMPARE(
            back.notes,
            QStringList{u"%1:%2: запись ещё не дописана до конца и в отчёт не вошла"_s.arg(path).arg(noted)});
        QCOMPARE(back.records.size(), 2);
        QCOMPARE(back.records[1].surname, u"Петрова"_s);
    }

    void aFileThatCannotBeReadIsAnError_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << u"none.keys"_s << u"%1: файла нет"_s;
        QTest::newRow("a folder") << u"folder.keys"_s << u"%1: это папка, а не файл счёта клавиш"_s;
    }
    void aFileThatCannotBeReadIsAnError() {
        QFETCH(QString, name);
        QFETCH(QString, error);
        QTemporaryDir folder;
        // Made for both rows, but only the second one asks for it; the first names a file that is
        // not there.
        QVERIFY(QDir(folder.path()).mkdir(u"folder.keys"_s));
        const QString path = folder.filePath(name);

        const ReadBack back = readFile(path);

        QVERIFY(!back.read);
        QCOMPARE(back.error, error.arg(path));
        QVERIFY(back.records.isEmpty());
    }
};

// Nothing here needs a window, so the tests run on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestKeyTallyFile)
#include "test_key_tally_file.moc"
