/*
 * Checks the levels English4, Russian4 and Russian5, where a drawn word or phrase appears on a
 * button and has to be copied into a typing box. The first tests look at the word lists alone; the
 * later ones build a Trainer of their own, open a form through ExerciseDriver, fill the fake
 * random generator, click Start and send keys. What comes out is read from the widgets, the played
 * sounds and the statistics. Draws have to be queued before the click that uses them, and an
 * accepted word runs Start again, which takes a further draw from the same queue.
 */
#include <QSet>
#include <QTest>
#include <QThreadPool>
#include <map>
#include <random>

#include "engine/colors.h"
#include "exercise_driver.h"
#include "exercises/word_lists.h"

using namespace vexar;
using namespace vexar::test;

// QFETCH and addColumn carry a Level through Qt's meta-type system, which has to know the type.
// The macro specialises a Qt template, so it has to stand outside every namespace and spell the
// type with its full name.
Q_DECLARE_METATYPE(vexar::Level)

namespace {

// The default branch serves Russian4 and would also hand the Russian words to any other level, so
// a level with a list of its own needs a case here. Returning a reference spares a copy of the
// list for each entry looked up.
const words::List& listOf(Level level) {
    switch (level) {
        case Level::English4:
            return words::kEnglishWords;
        case Level::Russian5:
            return words::kRussianPhrases;
        default:
            return words::kRussianWords;
    }
}

// Entries count from 1 to 100, and index 0 reads the empty slot that listsAsPublished checks.
// Decoding from UTF-8 makes size() count a Cyrillic letter as one, not as its two bytes. A
// negative index would turn into a huge std::size_t, so it must not be passed.
QString entry(Level level, int index) {
    return QString::fromUtf8(listOf(level)[std::size_t(index)]);
}

// The r that makes the draw formula floor(r × 100) + 1 give `index`.
double drawing(int index) {
    // The half puts the product in the middle of its step, so rounding cannot push it to a
    // neighbour. For index 5 this is 4.5 / 100 = 0.045; the formula then takes floor(4.5) = 4 and
    // adds 1, which gives 5 again.
    return (index - 1 + 0.5) / 100.0;
}

// Opens the form, queues the draws for the given indexes and clicks Start, so the returned form
// already shows its first word. Indexes after the first are left for the Starts that follow, such
// as the one an accepted word runs.
ExerciseForm* started(Trainer& trainer, Level level, std::initializer_list<int> indexes) {
    ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
    for (int index : indexes) {
        trainer.fake.random.values.push_back(drawing(index));
    }
    // The queue has to be filled by now, because this click takes the first draw. An empty list is
    // allowed too: the generator then falls back to its constant 0.5.
    form->startButton->click();
    return form;
}

// The generator hands out `count` uniform draws of a fixed sequence, the same at every run.
void scriptUniformDraws(Trainer& trainer, unsigned seed, int count) {
    // The standard fixes the numbers of mt19937 for a seed but not the way the distribution turns
    // them into doubles, so another standard library may give other draws. The tests using this
    // helper therefore check counts and bounds, or read the shown text, and do not expect a
    // certain word.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        trainer.fake.random.values.push_back(uniform(generator));
    }
}

// Steps a pupil takes in the typing box: text typed key by key, or one of the named keys.
void perform(Trainer& trainer, const QStringList& steps) {
    // Built at the first call and kept for the later ones. A new named key needs an entry here
    // before a test row can use it; without one its name would be typed as plain text.
    static const std::map<QString, std::uint32_t> named = {
        {QStringLiteral("<Backspace>"), xkey::Backspace},
        {QStringLiteral("<Left>"), xkey::Left},
        {QStringLiteral("<Delete>"), xkey::Delete},
    };
    for (const QString& step : steps) {
        // A step names a key only if the whole string matches, so "<Left>" has to be a step of its
        // own. Within a longer text its characters would be typed one by one.
        if (const auto key = named.find(step); key != named.end()) {
            trainer.keys.tap(key->second);
        } else {
            trainer.keys.type(step);
        }
    }
}

// Unicode keeps а to я together at 0x430 to 0x44F but puts ё apart at 0x451, so a plain range test
// would refuse "тренажёр" and "отчёт".
bool isRussianLower(QChar c) {
    return (c >= QChar(0x430) && c <= QChar(0x44F)) || c == QChar(0x451);
}
// Covers the 26 unaccented letters in both cases. Digits, spaces and Cyrillic letters that look
// Latin fail, so a Cyrillic "а" slipped into an English word is noticed.
bool isLatin(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

// Levels 4 and 5: words and phrases from fixed lists, typed into the typing box.
class WordDrillTest : public QObject {
    Q_OBJECT

  private slots:
    // The lengths are counted in characters of the decoded text. Russian4 has 99 different
    // entries, not 100, because "список" stands at both 9 and 16; the spot checks pin both places,
    // since the draw test for doubled words depends on them.
    void listsAsPublished_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("longest");
        QTest::addColumn<int>("different");
        QTest::addColumn<QStringList>("spotChecks");  // "index=entry"
        QTest::newRow("Russian4") << Level::Russian4 << 3 << 13 << 99
                                  << QStringList{"1=компьютер", "9=список", "16=список",
                                                 "21=тренажёр", "35=отчёт", "81=прямоугольник",
                                                 "100=мажор"};
        QTest::newRow("English4") << Level::English4 << 2 << 10 << 100
                                  << QStringList{"1=name", "19=Microsoft", "21=Paint",  "40=lundi",
                                                 "44=or",  "68=Basic",     "69=Pascal", "100=integer"};
        QTest::newRow("Russian5") << Level::Russian5 << 3 << 34 << 100
                                  << QStringList{"1=компьютерные технологии",
                                                 "7=растровый способ создания рисунков",
                                                 "26=правка",
                                                 "27=вид",
                                                 "37=в году 12 месяцев",
                                                 "82=чёрный квадрат",
                                                 "100=мажорный аккорд"};
    }
    // Passes over the list once to collect lengths and distinct texts, then compares these with
    // the row. A changed, added or moved entry can therefore need new numbers in
    // listsAsPublished_data as well.
    void listsAsPublished() {
        QFETCH(Level, level);
        QFETCH(int, shortest);
        QFETCH(int, longest);
        QFETCH(int, different);
        QFETCH(QStringList, spotChecks);
        const words::List& list = listOf(level);
        // 100 entries plus the empty slot at 0, which lets the drawn number, 1 to 100, serve as
        // the index without subtracting one.
        QCOMPARE(int(list.size()), 101);
        QCOMPARE(entry(level, 0), QString());
        QSet<QString> seen;
        // Starts above any length the rows expect, 34 at most, so the first entry replaces it.
        int shortestSeen = 1000;
        int longestSeen = 0;
        for (int i = 1; i <= 100; ++i) {
            const QString text = entry(level, i);
            QVERIFY2(!text.isEmpty(), qPrintable(QString::number(i)));
            seen.insert(text);
            shortestSeen = std::min(shortestSeen, int(text.size()));
            longestSeen = std::max(longestSeen, int(text.size()));
        }
        QCOMPARE(shortestSeen, shortest);
        QCOMPARE(longestSeen, longest);
        QCOMPARE(int(seen.size()), different);
        for (const QString& check : spotChecks) {
            // Only the first "=" separates: section 0 to 0 is the index, and section 1 onwards is
            // the rest of the string. "9=список" gives 9 and "список".
            const int index = check.section(u'=', 0, 0).toInt();
            QCOMPARE(entry(level, index), check.section(u'=', 1));
        }
        // Letter case matters on this level because the typed text is compared exactly, so the
        // capitals are pinned here. The loop above has already returned on an empty entry, which
        // means front() has a character to read.
        if (level == Level::English4) {
            QStringList capitals;
            for (int i = 1; i <= 100; ++i) {
                const QString text = entry(level, i);
                QVERIFY2(std::all_of(text.begin(), text.end(), isLatin), qPrintable(text));
                QVERIFY2(text.mid(1) == text.mid(1).toLower(), qPrintable(text));
                if (text.front().isUpper()) {
                    capitals << text;
                }
            }
            // The list is gathered in index order and compared in that order, so the names have to
            // stand as they do at 19, 21, 68 and 69.
            QCOMPARE(capitals, (QStringList{"Microsoft", "Paint", "Basic", "Pascal"}));
        }
    }

    // Goes through both Russian lists with one index and gathers the entries holding ё or digits.
    // These are the entries where a wrong letter is easily overlooked, because ё may be written as
    // е, so they are listed or counted outright.
    void russianListsHoldTheirOwnLetters() {
        QStringList wordsWithYo;
        QStringList phrasesWithYo;
        QStringList phrasesWithDigits;
        for (int i = 1; i <= 100; ++i) {
            const QString word = entry(Level::Russian4, i);
            QVERIFY2(std::all_of(word.begin(), word.end(), isRussianLower), qPrintable(word));
            if (word.contains(u'ё')) {
                wordsWithYo << word;
            }
            const QString phrase = entry(Level::Russian5, i);
            // split keeps empty parts by default, and the check on blanks relies on it: "чёрный
            // квадрат" with two spaces would give three parts, the middle one empty.
            const QStringList parts = phrase.split(u' ');
            QVERIFY2(parts.size() >= 1 && parts.size() <= 4, qPrintable(phrase));
            for (const QString& part : parts) {
                // Single spaces only: no empty part between two spaces, at the start or at the end.
                QVERIFY2(!part.isEmpty(), qPrintable(phrase));
                QVERIFY2(std::all_of(part.begin(), part.end(),
                                     [](QChar c) { return isRussianLower(c) || c.isDigit(); }),
                         qPrintable(phrase));
            }
            // Comparing two truth values checks both directions: 26 and 27 have to be single
            // words, and no other index may be one.
            QCOMPARE(parts.size() == 1, i == 26 || i == 27);
            if (phrase.contains(u'ё')) {
                phrasesWithYo << phrase;
            }
            if (std::any_of(phrase.begin(), phrase.end(), [](QChar c) { return c.isDigit(); })) {
                phrasesWithDigits << phrase;
            }
        }
        QCOMPARE(wordsWithYo, (QStringList{"тренажёр", "отчёт"}));
        QCOMPARE(phrasesWithYo.size(), 5);
        QCOMPARE(phrasesWithDigits,
                 (QStringList{"в году 12 месяцев", "в минуте 60 секунд", "в часе 60 минут"}));
        // The two one-word phrases are also the words at the same indexes of the other list, so a
        // change to either has to be made in both.
        QCOMPARE(entry(Level::Russian5, 26), entry(Level::Russian4, 26));
        QCOMPARE(entry(Level::Russian5, 27), entry(Level::Russian4, 27));
    }

    void everyEntryFitsItsButtonAndTheTypingBox_data() {
        QTest::addColumn<Level>("level");
        QTest::newRow("Russian4") << Level::Russian4;
        QTest::newRow("English4") << Level::English4;
        QTest::newRow("Russian5") << Level::Russian5;
    }
    // Measures the entries with the widgets' own fonts at their real sizes, so a longer entry, a
    // bigger font or a narrower widget makes this fail. The form is opened but not started, since
    // the texts come straight from the list.
    void everyEntryFitsItsButtonAndTheTypingBox() {
        QFETCH(Level, level);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        // Inside the button's border and focus frame; in the box, with the space a pupil may type first.
        const QFontMetrics button = form->targetButton->fontMetrics();
        const QFontMetrics box = form->typingBox->fontMetrics();
        // Takes 5 pixels off at either side of the button, and the next line takes 4 off at either
        // side of the box, whose contentsRect already leaves out its frame.
        const int buttonRoom = form->targetButton->width() - 2 * 5;
        const int boxRoom = form->typingBox->contentsRect().width() - 2 * 4;
        for (int i = 1; i <= 100; ++i) {
            const QString text = entry(level, i);
            QVERIFY2(button.horizontalAdvance(text) <= buttonRoom,
                     qPrintable(QStringLiteral("%1: %2 px on a %3 px button")
                                    .arg(text)
                                    .arg(button.horizontalAdvance(text))
                                    .arg(buttonRoom)));
            QVERIFY2(box.horizontalAdvance(u' ' + text) <= boxRoom, qPrintable(text));
        }
    }

    // A draw equal to the last shown index is thrown away and another is taken, so the draws
    // outnumber the entries shown. In the Russian4 row the first Start takes 5, the second drops 5
    // and 5 and takes 9, and the third takes 5, as 9 was the last.
    void drawSeedsEachTimeAndNeverRepeatsTheLastIndex_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QList<double>>("draws");  // what the generator gives
        QTest::addColumn<QList<int>>("shown");     // the entries three Starts then show
        QTest::newRow("Russian4") << Level::Russian4
                                  << QList<double>{drawing(5), drawing(5), drawing(5), drawing(9), drawing(5)}
                                  << QList<int>{5, 9, 5};
        // 0.0 gives index 1 and 0.999999 gives floor(99.9999) + 1 = 100, so neither end leaves the
        // list. The second Start drops the repeated 0.0, the third drops the repeated 0.999999,
        // and 0.5 then gives 51.
        QTest::newRow("English4 the ends of [0, 1)")
            << Level::English4 << QList<double>{0.0, 0.0, 0.999999, 0.999999, 0.5} << QList<int>{1, 100, 51};
        // Here the rejections fall to the last Start: 37 and 38 are taken at once, then 38 is
        // refused twice before 37 comes. An index may return as soon as another has been shown in
        // between.
        QTest::newRow("Russian5") << Level::Russian5
                                  << QList<double>{drawing(37), drawing(38), drawing(38), drawing(38),
                                                   drawing(37)}
                                  << QList<int>{37, 38, 37};
    }
    // Clicks Start once for each expected entry and checks text, focus and seeding after every
    // click, so a failure points to the Start that went wrong.
    void drawSeedsEachTimeAndNeverRepeatsTheLastIndex() {
        QFETCH(Level, level);
        QFETCH(QList<double>, draws);
        QFETCH(QList<int>, shown);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        QCOMPARE(form->targetButton->text(), QString());
        // Replaces the queue as a whole, so the test starts from the row's draws alone.
        trainer.fake.random.values.assign(draws.begin(), draws.end());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            form->startButton->click();
            QCOMPARE(form->targetButton->text(), entry(level, shown[i]));
            QCOMPARE(QApplication::focusWidget(), form->typingBox);
            // One seed for a Start, however many draws it takes: the second Start of the Russian4
            // row draws three times and still adds a single seed, equal to the clock's seconds
            // since midnight.
            QCOMPARE(trainer.fake.random.seeds.size(), std::size_t(i + 1));
            QCOMPARE(trainer.fake.random.seeds.back(), trainer.fake.clock.secondsSinceMidnight());
        }
        // An emptied queue proves that the refused draws were really taken and not skipped by some
        // other rule. The five draws of each row are exactly what its three Starts need.
        QVERIFY(trainer.fake.random.values.empty());
    }

    // Uses English4 because its 100 entries are all different, so two equal texts in a row would
    // mean two equal indexes. Russian4 could not show this, with one word standing at two places.
    void everyIndexComesAndNoneTwiceInARow() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::English4, QStringLiteral("5"));
        // About one draw in 100 is a repeat and is taken again, so 3000 Starts need some 3030
        // draws. The queue is far longer, which keeps the constant 0.5 from taking over before the
        // loop ends.
        scriptUniformDraws(trainer, 20261220, 20000);
        QSet<QString> seen;
        QString previous;
        for (int i = 0; i < 3000; ++i) {
            form->startButton->click();
            const QString shown = form->targetButton->text();
            // previous starts empty, so the first pass also checks that Start put some text on the
            // button.
            QVERIFY(shown != previous);
            seen.insert(shown);
            previous = shown;
        }
        QCOMPARE(seen.size(), 100);
    }

    // The rule against repeats compares indexes, not texts. After "список" from index 9 the draw
    // may give 16, and the same word stands there again; the test counts how often this happens
    // and how often the word comes in all.
    void doubledWordComesTwiceAsOftenAndMayFollowItself() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian4, QStringLiteral("5"));
        // 20000 Starts use about 20200 draws, as roughly one in 100 is refused, so half of the
        // queue would nearly do.
        scriptUniformDraws(trainer, 1, 40000);
        constexpr int kDraws = 20000;
        std::map<QString, int> times;
        int listFollowsList = 0;
        QString previous;
        for (int i = 0; i < kDraws; ++i) {
            form->startButton->click();
            const QString shown = form->targetButton->text();
            ++times[shown];
            // Two equal texts in a row are allowed for this one word; for another word they would
            // mean that an index was repeated.
            if (shown == previous) {
                QCOMPARE(shown, QStringLiteral("список"));
                ++listFollowsList;
            }
            previous = shown;
        }
        // The size is read before the lookups below, because operator[] on a map adds a missing
        // key and would change the count.
        QCOMPARE(int(times.size()), 99);
        // Once in every 100 draws for one index; "список" has two.
        const int doubled = times[QStringLiteral("список")];
        // With 20000 Starts one index is expected 200 times and the doubled word 400 times. The
        // margin of 15 percent allows 340 to 460, which a word with a single index would miss by
        // far.
        QVERIFY2(doubled > 2 * kDraws / 100 * 0.85 && doubled < 2 * kDraws / 100 * 1.15,
                 qPrintable(QString::number(doubled)));
        QVERIFY2(times[QStringLiteral("компьютер")] < kDraws / 100 * 1.2,
                 qPrintable(QString::number(times[QStringLiteral("компьютер")])));
        // Expected about four times: 20000 × 2/100 for the word being shown, × 1/99 for the other
        // index coming next. Fewer Starts could easily leave this at zero, so kDraws should not be
        // cut much.
        QVERIFY(listFollowsList > 0);
    }

    // Guards against an endless loop: a draw that simply tries again until the index differs would
    // hang here, since the same value keeps coming.
    void drawEndsEvenWithAGeneratorStuckOnTheLastIndex() {
        Trainer trainer;
        // With nothing scripted the generator gives 0.5 for ever: index 51 every time.
        ExerciseForm* form = started(trainer, Level::English4, {});
        QCOMPARE(form->targetButton->text(), entry(Level::English4, 51));
        // The second Start gets nothing but 51, the index just shown, and has to settle on the
        // following one, 52.
        form->startButton->click();
        QCOMPARE(form->targetButton->text(), entry(Level::English4, 52));
    }

    // The last index outlives Результат, the title screen and reopening the form, although the
    // button's text is emptied on the way. Remembering the shown text in place of the index would
    // lose it.
    void lastIndexIsNotRepeatedInTheNextRun() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = started(trainer, Level::Russian4, {7});
        QCOMPARE(form->targetButton->text(), entry(Level::Russian4, 7));
        form->resultButton->click();
        QCOMPARE(form->targetButton->text(), QString());
        driver.backToTitle();
        driver.open(Level::Russian4, QStringLiteral("5"));
        // Set after reopening, so that the next Start finds these two first: 7 is refused as the
        // last index of the earlier run, and 8 is shown.
        trainer.fake.random.values = {drawing(7), drawing(8)};
        form->startButton->click();
        QCOMPARE(form->targetButton->text(), entry(Level::Russian4, 8));
    }

    // Each row gives the entry shown, the steps typed and whether the box counts as right.
    // Together the rows set the rule: an exact match, letter case and ё included, with a single
    // leading space forgiven and no other extra space.
    void acceptance_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<bool>("accepted");
        const QString word = QStringLiteral("компьютер");
        QTest::newRow("the word") << Level::Russian4 << 1 << QStringList{word} << false << true;
        QTest::newRow("one leading space")
            << Level::Russian4 << 1 << QStringList{u' ' + word} << false << true;
        QTest::newRow("two leading spaces")
            << Level::Russian4 << 1 << QStringList{QStringLiteral("  ") + word} << false << false;
        // The word is taken at its last letter, so a trailing space gets there only from the side.
        QTest::newRow("a trailing space")
            << Level::Russian4 << 1 << QStringList{" ", "<Left>", word} << false << false;
        QTest::newRow("a capital first letter")
            << Level::Russian4 << 1 << QStringList{QStringLiteral("Компьютер")} << false << false;
        QTest::newRow("е for ё") << Level::Russian4 << 21 << QStringList{QStringLiteral("тренажер")} << false
                                 << false;
        QTest::newRow("ё as listed") << Level::Russian4 << 21 << QStringList{QStringLiteral("тренажёр")}
                                     << false << true;
        // The slip leaves "компб"; Backspace takes off "б" and "ьютер" completes the word.
        // Acceptance looks at what the box holds in the end, not at the keys pressed on the way.
        QTest::newRow("corrected after a slip")
            << Level::Russian4 << 1 << QStringList{"компб", "<Backspace>", "ьютер"} << false << true;
        // With Caps Lock on, the keys typed without Shift give capitals.
        QTest::newRow("Caps Lock on") << Level::Russian4 << 1 << QStringList{word.toUpper()} << true << false;
        QTest::newRow("Microsoft in lower case")
            << Level::English4 << 19 << QStringList{QStringLiteral("microsoft")} << false << false;
        QTest::newRow("Microsoft") << Level::English4 << 19 << QStringList{QStringLiteral("Microsoft")}
                                   << false << true;
        QTest::newRow("English with one leading space")
            << Level::English4 << 1 << QStringList{QStringLiteral(" name")} << false << true;
        QTest::newRow("English with Caps Lock on")
            << Level::English4 << 1 << QStringList{QStringLiteral("NAME")} << true << false;
        QTest::newRow("phrase with digits")
            << Level::Russian5 << 37 << QStringList{QStringLiteral("в году 12 месяцев")} << false << true;
        QTest::newRow("phrase with two spaces between words")
            << Level::Russian5 << 82 << QStringList{QStringLiteral("чёрный  квадрат")} << false << false;
        QTest::newRow("phrase with е for ё")
            << Level::Russian5 << 82 << QStringList{QStringLiteral("черный квадрат")} << false << false;
        QTest::newRow("phrase with one leading space")
            << Level::Russian5 << 82 << QStringList{QStringLiteral(" чёрный квадрат")} << false << true;
        QTest::newRow("one-word phrase")
            << Level::Russian5 << 27 << QStringList{QStringLiteral("вид")} << false << true;
    }
    // Checks an accepted and a refused attempt with the same lines. Acceptance shows in four
    // places at once: the count, the click, the next word on the button and the emptied box; a
    // refusal has to leave the first three as they were.
    void acceptance() {
        QFETCH(Level, level);
        QFETCH(int, index);
        QFETCH(QStringList, steps);
        QFETCH(bool, capsLock);
        QFETCH(bool, accepted);
        Trainer trainer;
        // The first draw puts up the entry to be typed. The second waits for the Start that an
        // accepted word runs, and stays unused when the row is refused.
        ExerciseForm* form = started(trainer, level, {index, index == 50 ? 51 : 50});
        QCOMPARE(form->targetButton->text(), entry(level, index));
        // Drops what was played up to here, so the list compared below holds only sounds caused by
        // the steps.
        trainer.fake.sounds.played.clear();
        trainer.keys.setCapsLock(capsLock);
        perform(trainer, steps);
        QCOMPARE(trainer.record[level].count, Int16(accepted ? 1 : 0));
        QCOMPARE(trainer.fake.sounds.played, accepted ? QStringList{"click2"} : QStringList());
        QCOMPARE(form->targetButton->text(), entry(level, accepted ? 50 : index));
        if (accepted) {
            QCOMPARE(form->typingBox->text(), QString());
            // The emptied box keeps no undo history: a session's keys would pile up in it.
            QVERIFY(!form->typingBox->isUndoAvailable());
        } else {
            QVERIFY(!form->typingBox->text().isEmpty());
        }
        QCOMPARE(QApplication::focusWidget(), form->typingBox);
        // The cursor stands at the end of the text except after "<Left>": there the word was typed
        // in front of the space, which leaves one character behind the cursor. An emptied box
        // gives 0 on both sides.
        QCOMPARE(qsizetype(form->typingBox->cursorPosition()),
                 form->typingBox->text().size() - (steps.contains("<Left>") ? 1 : 0));
    }

    // Fixes the order of an accepted word: the click sounds, the box is emptied, Start runs and
    // then the count goes up. The test watches from within Start, as afterwards the order could no
    // longer be told.
    void acceptedWordRunsTheWholeStartBeforeTheCountRises() {
        Trainer trainer;
        ExerciseForm* form = started(trainer, Level::Russian4, {24, 25});
        QCOMPARE(form->targetButton->text(), QStringLiteral("текст"));
        struct AtStart {
            QStringList sounds;
            QString box;
            Int16 count;
        };
        QList<AtStart> starts;
        // Takes a snapshot at the moment Start is clicked. Qt calls slots in the order they were
        // connected, so this one runs after those connected to the signal earlier.
        QObject::connect(form->startButton, &QPushButton::clicked, form, [&] {
            starts << AtStart{trainer.fake.sounds.played, form->typingBox->text(), form->stats().count};
        });
        trainer.fake.sounds.played.clear();
        // Four of the five letters, so nothing may happen yet; the missing "т" is typed after the
        // traps below are set.
        trainer.keys.type(QStringLiteral("текс"));
        QVERIFY(trainer.fake.sounds.played.isEmpty());
        // What Start sets anew shows that it ran in full: the progress maximum from a changed budget.
        form->stats().budget = 3;
        // A deliberately wrong interval: finding 1000 again further down shows that Start set the
        // timer anew.
        form->tickTimer->setInterval(0);
        trainer.keys.type(QStringLiteral("т"));
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts[0].sounds, QStringList{"click2"});
        QCOMPARE(starts[0].box, QString());
        // Still 0 while Start runs and 1 after the key has been dealt with, so code run by Start
        // sees the count without the word just typed.
        QCOMPARE(starts[0].count, Int16(0));
        QCOMPARE(form->stats().count, Int16(1));
        QCOMPARE(form->targetButton->text(), QStringLiteral("файл"));
        // 3 minutes of budget × 60 seconds. The form was opened with 5, which would make 300, so
        // 180 can only come from the value changed in between.
        QCOMPARE(form->progressBar->maximum(), 180);
        QCOMPARE(form->tickTimer->interval(), 1000);
        QVERIFY(!form->startButton->isVisibleTo(form));
        QCOMPARE(trainer.fake.sounds.played, QStringList{"click2"});
    }

    // Without a drawn word the target is empty, and comparing alone would accept an empty box and
    // run Start by itself. The steps pass through such states and must leave sound, count and
    // Start button untouched.
    void nothingIsAcceptedBeforeTheFirstWord() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian4, QStringLiteral("5"));
        // Start would give the box the focus, but it has not been clicked, so the keys need the
        // focus set by hand.
        form->typingBox->setFocus();
        trainer.fake.sounds.played.clear();
        // An empty box and a box holding one space both equal the empty target before the first draw.
        perform(trainer, {" ", "<Backspace>", " ", "ф"});
        QCOMPARE(form->typingBox->text(), QStringLiteral(" ф"));
        QVERIFY(trainer.fake.sounds.played.isEmpty());
        QCOMPARE(form->stats().count, Int16(0));
        QVERIFY(form->startButton->isVisibleTo(form));
        // Start seeds the generator, so an empty seed list shows that it did not run unnoticed.
        QVERIFY(trainer.fake.random.seeds.empty());
        // Start does not empty the box: what was typed before stays.
        trainer.fake.random.values = {drawing(1)};
        form->startButton->click();
        QCOMPARE(form->typingBox->text(), QStringLiteral(" ф"));
    }

    // Plays three runs of four phrases and 30 seconds and checks that the statistics add up over
    // them instead of starting afresh when the form is opened again.
    void countsGrowOverRuns() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = started(trainer, Level::Russian5, {1});
        // Goes behind the draw queued by started(). A run takes five draws, one at Start and one
        // after each of its four phrases, plus a few for refused repeats, so 100 are plenty for
        // three runs.
        scriptUniformDraws(trainer, 7, 100);
        for (int run = 0; run < 3; ++run) {
            for (int phrase = 0; phrase < 4; ++phrase) {
                // The text is read anew each time, because typing the last letter has already put
                // the next phrase on the button.
                trainer.keys.type(form->targetButton->text());
            }
            ExerciseDriver::tick(form, 30);
            form->resultButton->click();
            QCOMPARE(form->stats().count, Int16(4 * (run + 1)));
            QCOMPARE(form->stats().seconds, Int16(30 * (run + 1)));
            driver.backToTitle();
            driver.open(Level::Russian5, QStringLiteral("5"));
            // Starts the run for the next pass. After the third pass this run stays open with
            // nothing typed, so it adds nothing to the totals compared below.
            form->startButton->click();
        }
        // 3 × 4 = 12 phrases in 3 × 30 = 90 seconds make 12 × 60 / 90 = 8 phrases a minute.
        QCOMPARE(driver.results()->resultLabel(Level::Russian5)->text(),
                 QStringLiteral("Русский, 5 уровень, к-во фраз 12, время 90 сек, скорость 8 фр/мин"));
        // Counts are kept apart by level, so phrases typed on Russian5 must not show up under
        // Russian4.
        QCOMPARE(trainer.record[Level::Russian4].count, Int16(0));
    }

    // The Russian levels drop certain marks and leave the neighbouring keys alone. English4 takes
    // the marks but loses the key that follows a digit, =, -, / or \. What matters there is which
    // key was let go last, as the rows with Shift and the arrow show.
    void filters_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("box");
        QTest::newRow("Russian4 refuses ! % ( ) * + -") << Level::Russian4 << QStringList{"!%()*+-"} << "";
        QTest::newRow("Russian4 takes digits and other marks")
            << Level::Russian4 << QStringList{"1234567890\"№;:?.,"} << "1234567890\"№;:?.,";
        QTest::newRow("Russian4 a word with a dash") << Level::Russian4 << QStringList{"кто-то"} << "ктото";
        QTest::newRow("Russian4 a digit does not swallow")
            << Level::Russian4 << QStringList{"1ф", "<Backspace>"} << "1";
        // The brackets, the dash and the exclamation mark go while the spaces around them stay, so
        // "в 12 (да) -нет!" becomes "в 12 да нет".
        QTest::newRow("Russian5 takes spaces and digits, refuses marks")
            << Level::Russian5 << QStringList{"в 12 (да) -нет!"} << "в 12 да нет";
        QTest::newRow("English4 a digit after a letter") << Level::English4 << QStringList{"a1"} << "a1";
        QTest::newRow("English4 the key after a digit is swallowed")
            << Level::English4 << QStringList{"a1b"} << "a1";
        QTest::newRow("English4 a Backspace after a digit is swallowed")
            << Level::English4 << QStringList{"a1", "<Backspace>"} << "a1";
        // The first Backspace is lost because the digit was let go before it. By then Backspace
        // itself is the last key let go, so the second one works and deletes the 1.
        QTest::newRow("English4 a second Backspace deletes the digit")
            << Level::English4 << QStringList{"a1", "<Backspace>", "<Backspace>"} << "a";
        QTest::newRow("English4 after =") << Level::English4 << QStringList{"=x"} << "=";
        QTest::newRow("English4 after -") << Level::English4 << QStringList{"-x"} << "-";
        QTest::newRow("English4 after / (kept as 191)") << Level::English4 << QStringList{"/x"} << "/";
        QTest::newRow("English4 after \\") << Level::English4 << QStringList{"\\x"} << "\\";
        // Shift is let go after the digit key, so Shift is the key released last.
        QTest::newRow("English4 after Shift and a digit") << Level::English4 << QStringList{"!x"} << "!x";
        QTest::newRow("English4 takes marks of its own")
            << Level::English4 << QStringList{"(a)*+"} << "(a)*+";
        // The arrow is let go after the digit, so "b" is not lost; it lands in front of the 1,
        // where the arrow moved the cursor, and gives "ab1".
        QTest::newRow("English4 an arrow let go after the digit")
            << Level::English4 << QStringList{"a1", "<Left>", "b"} << "ab1";
    }
    void filters() {
        QFETCH(Level, level);
        QFETCH(QStringList, steps);
        QFETCH(QString, box);
        Trainer trainer;
        ExerciseForm* form = started(trainer, level, {1});
        // Overwrites what opening and Start left in the flag, so the value checked below has to
        // come from the keys.
        form->clockFlag = 0;
        perform(trainer, steps);
        QCOMPARE(form->typingBox->text(), box);
        // Every character key starts the clock, also one whose character is lost.
        QCOMPARE(form->clockFlag, ExerciseForm::kClockRuns);
        // None of the rows spells out entry 1, so no word may be counted and the box keeps its
        // text for the comparison.
        QCOMPARE(form->stats().count, Int16(0));
    }

    void typingHidesTheCapsLockWarning_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<bool>("hides");
        QTest::newRow("Russian4") << Level::Russian4 << true;
        QTest::newRow("Russian5") << Level::Russian5 << true;
        QTest::newRow("English4") << Level::English4 << false;
    }
    // Turns Caps Lock on, which brings up the warning, and then taps one character key. The
    // warning goes on the Russian levels and stays on English4; the key adds no error on any of
    // them.
    void typingHidesTheCapsLockWarning() {
        QFETCH(Level, level);
        QFETCH(bool, hides);
        Trainer trainer;
        ExerciseForm* form = started(trainer, level, {1});
        trainer.keys.tap(xkey::CapsLock);
        QVERIFY(form->capsLockWarning->isVisibleTo(form));
        trainer.keys.tap(xkey::Period);
        QCOMPARE(form->capsLockWarning->isVisibleTo(form), !hides);
        QCOMPARE(form->stats().errors, Int16(0));
    }

    void formDifferences_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<bool>("previewsKeys");
        QTest::addColumn<bool>("pictured");
        QTest::newRow("Russian4") << Level::Russian4 << true << true;
        QTest::newRow("English4") << Level::English4 << true << true;
        QTest::newRow("Russian5: no key preview, no picture") << Level::Russian5 << false << false;
    }
    // Looks at two traits by their effect: whether a key brings the focus back to the typing box,
    // and whether a background picture lies behind the form.
    void formDifferences() {
        QFETCH(Level, level);
        QFETCH(bool, previewsKeys);
        QFETCH(bool, pictured);
        Trainer trainer;
        ExerciseForm* form = started(trainer, level, {1});
        // The form's focus return after a key: on a form without key preview only when no control has
        // the focus.
        form->resultButton->setFocus();
        // Shift types no character, so the focus is the one thing this key can show to have
        // changed.
        trainer.keys.tap(xkey::ShiftL);
        // The two branches point to different widget classes; the cast gives them the common type
        // QWidget*, which focusWidget() also returns.
        QCOMPARE(QApplication::focusWidget(),
                 previewsKeys ? static_cast<QWidget*>(form->typingBox) : form->resultButton);
        // The background picture is in the screen's frame.
        const QImage screen = form->grab(QRect(0, 0, 8, 8)).toImage();
        // Probes a single pixel near the corner. On a form without a picture it has exactly the
        // plain pale blue, so any other colour there counts as a picture.
        QCOMPARE(screen.pixelColor(4, 4) != QColor(fromBgr(bgr::kPaleBlue)), pictured);
    }

    void altOnStart_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<bool>("empties");
        QTest::newRow("Russian4") << Level::Russian4 << true;
        QTest::newRow("Russian5") << Level::Russian5 << true;
        QTest::newRow("English4: no handler") << Level::English4 << false;
    }
    // Pressing Alt while the Start button has the focus clears the box, the warning and the focus
    // on the Russian levels, and does nothing on English4. The form is opened but not started, so
    // the button is still there.
    void altOnStart() {
        QFETCH(Level, level);
        QFETCH(bool, empties);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        form->typingBox->setFocus();
        trainer.keys.type(QStringLiteral("1"));
        // Comes after the typed "1", because on the Russian levels a character key would hide the
        // warning again and leave nothing for Alt to hide.
        trainer.keys.tap(xkey::CapsLock);
        form->startButton->setFocus();
        trainer.fake.sounds.played.clear();
        trainer.keys.press(xkey::AltL);
        QCOMPARE(form->typingBox->text(), empties ? QString() : QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(),
                 empties ? static_cast<QWidget*>(form->typingBox) : form->startButton);
        QCOMPARE(form->capsLockWarning->isVisibleTo(form), !empties);
        QCOMPARE(trainer.fake.sounds.played, empties ? QStringList{"click2"} : QStringList());
        // Alt clears the box but does not run Start, which would have hidden this button.
        QVERIFY(form->startButton->isVisibleTo(form));
    }

    // A run ends by the Результат button or by the time limit, and the levels tidy up differently.
    // The Russian ones keep the typed text both times and clear the target only for the button;
    // English4 clears both in either case.
    void endings_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<bool>("byTimeLimit");
        QTest::addColumn<bool>("emptiesBox");
        QTest::addColumn<bool>("emptiesTarget");
        QTest::newRow("Russian4 Результат") << Level::Russian4 << false << false << true;
        QTest::newRow("Russian4 time limit") << Level::Russian4 << true << false << false;
        QTest::newRow("Russian5 Результат") << Level::Russian5 << false << false << true;
        QTest::newRow("Russian5 time limit") << Level::Russian5 << true << false << false;
        QTest::newRow("English4 Результат") << Level::English4 << false << true << true;
        QTest::newRow("English4 time limit") << Level::English4 << true << true << true;
    }
    // Leaves a half-typed word in the box and ends the run one way or the other. The results
    // screen has to come up in both cases, and the unfinished word must not be counted.
    void endings() {
        QFETCH(Level, level);
        QFETCH(bool, byTimeLimit);
        QFETCH(bool, emptiesBox);
        QFETCH(bool, emptiesTarget);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        // One minute in place of the usual 5, so that the 60 ticks below reach the limit.
        ExerciseForm* form = driver.open(level, QStringLiteral("1"));
        trainer.fake.random.values = {drawing(3), drawing(4)};
        form->startButton->click();
        const QString shown = form->targetButton->text();
        // One letter cannot complete the word, so the run is still open when it is ended, with
        // something in the box to clear or to keep.
        trainer.keys.type(shown.left(1));
        trainer.fake.sounds.played.clear();
        if (byTimeLimit) {
            ExerciseDriver::tick(form, 60);
        } else {
            form->resultButton->click();
        }
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.results()));
        QCOMPARE(form->typingBox->text(), emptiesBox ? QString() : shown.left(1));
        // Compared with the text saved before the end, so this also notices a new word drawn while
        // the run was being closed.
        QCOMPARE(form->targetButton->text(), emptiesTarget ? QString() : shown);
        QCOMPARE(form->stats().count, Int16(0));
        // Emptying the box at the end accepts nothing: the one "click2" is the English Результат's own.
        QCOMPARE(trainer.fake.sounds.played.count(QStringLiteral("click2")),
                 level == Level::English4 && !byTimeLimit ? 1 : 0);
    }
};

// Creates the application object and runs the private slots in the order they are declared. A slot
// named like a test with _data added is not run as a test; it supplies the rows. The moc include
// below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WordDrillTest)
#include "test_word_drill.moc"
