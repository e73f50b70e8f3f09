#include <QTest>
#include <algorithm>
#include <random>

#include "engine/controls.h"
#include "exercise_driver.h"
#include "exercises/centre_symbol.h"
#include "exercises/keyboard_picture.h"
#include "platform/text/cp1251.h"
#include "symbol_draws.h"

using namespace vexar;
using namespace vexar::test;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

using KeyRow = std::array<KeyCounts, keyboard::kKeyCount>;

bool isRussian(Level level) {
    return level == Level::Russian1 || level == Level::Russian2 || level == Level::Russian3;
}

const KeyRow& tallyOf(const Trainer& trainer, Level level) {
    return isRussian(level) ? trainer.record.keys.russian : trainer.record.keys.english;
}
const KeyRow& otherTallyOf(const Trainer& trainer, Level level) {
    return isRussian(level) ? trainer.record.keys.english : trainer.record.keys.russian;
}

int sum(const KeyRow& row, int KeyCounts::*field) {
    int total = 0;
    for (const KeyCounts& counts : row) {
        total += counts.*field;
    }
    return total;
}

// The place of a key in the level's keyboard picture, by the name its screen gives it.
int keyNamed(Level level, const QString& name) {
    const std::span<const PictureKey> keys =
        isRussian(level) ? keyboard::russianKeys() : keyboard::englishKeys();
    const auto found =
        std::find_if(keys.begin(), keys.end(), [&](const PictureKey& key) { return name == key.name; });
    return found == keys.end() ? -1 : int(found - keys.begin());
}

QString litKeyName(const ExerciseForm* form) {
    QStringList lit;
    for (const Button* button : form->findChildren<Button*>()) {
        if (button->backColor() == KeyboardPicture::kLitColor) {
            lit << button->objectName();
        }
    }
    return lit.size() == 1 ? lit.front() : QString();
}

QString typed(int code) {
    return QString(cp1251::toUnicode(code));
}

// The targets of a level's set, in code order.
QList<int> targetSet(Level level) {
    QList<int> set;
    for (int code = 1; code < 256; ++code) {
        if (isRussian(level) ? symbols::isRussianTarget(code) : symbols::isEnglishTarget(code)) {
            set << code;
        }
    }
    return set;
}

// A table with a row per symbol level.
void symbolLevels() {
    QTest::addColumn<Level>("level");
    QTest::newRow("Russian1") << Level::Russian1;
    QTest::newRow("Russian2") << Level::Russian2;
    QTest::newRow("Russian3") << Level::Russian3;
    QTest::newRow("English1") << Level::English1;
    QTest::newRow("English2") << Level::English2;
    QTest::newRow("English3") << Level::English3;
}

}  // namespace

// The symbol levels count, per key of the keyboard picture, how often it was the target and how many
// errors fell on it then, for the class's weak keys.
class KeyTalliesTest : public QObject {
    Q_OBJECT

  private slots:
    void everyTargetCountsOnTheKeyLevelOneLightsForIt_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QString>("wrong");  // never a target
        QTest::newRow("Russian1") << Level::Russian1 << QStringLiteral("ё");
        QTest::newRow("English1") << Level::English1 << QStringLiteral("[");
    }
    // Every symbol of the set, the marks typed with Shift and those on half a split key among them, counts
    // on the very key the picture lights, and a wrong key typed meanwhile on it too.
    void everyTargetCountsOnTheKeyLevelOneLightsForIt() {
        QFETCH(Level, level);
        QFETCH(QString, wrong);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        const QList<int> set = targetSet(level);
        for (int code : set) {
            trainer.fake.random.values.push_back(drawing(level, code));
        }
        form->startButton->click();
        for (qsizetype i = 0; i < set.size(); ++i) {
            const QString lit = litKeyName(form);
            const int key = keyNamed(level, lit);
            QVERIFY2(key >= 0, qPrintable(typed(set[i])));
            const KeyRow& tally = tallyOf(trainer, level);
            QCOMPARE(tally[std::size_t(key)].targets, 1);
            QCOMPARE(sum(tally, &KeyCounts::targets), int(i) + 1);

            trainer.keys.type(wrong);
            QCOMPARE(tally[std::size_t(key)].errors, 1);
            QCOMPARE(sum(tally, &KeyCounts::errors), int(trainer.record[level].errors));
            trainer.keys.type(typed(set[i]));
            QCOMPARE(trainer.record[level].count, Int16(i + 1));
        }
        QCOMPARE(sum(otherTallyOf(trainer, level), &KeyCounts::targets), 0);
    }

    void errorsFallOnTheTargetOfTheMoment_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("firstKey");  // the key its screen names the first target's
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("secondKey");
        QTest::addColumn<QString>("wrong");
        // The double quote is Shift and the digit 2 on the Russian layout; the colon shares a split key
        // with the semicolon on the English picture.
        for (auto [level, name] : {std::pair{Level::Russian1, "Russian1"},
                                   {Level::Russian2, "Russian2"},
                                   {Level::Russian3, "Russian3"}}) {
            QTest::newRow(name) << level << 34 << "Кавычки" << 0xF4 << "ф"
                                << "ё";
        }
        for (auto [level, name] : {std::pair{Level::English1, "English1"},
                                   {Level::English2, "English2"},
                                   {Level::English3, "English3"}}) {
            QTest::newRow(name) << level << 58 << "две_тчк" << int('a') << "a"
                                << "[";
        }
    }
    // Wrong characters and the guard's keys (Caps Lock, the arrows, Backspace) count on the target shown at
    // the time; before the first target they count on the level only.
    void errorsFallOnTheTargetOfTheMoment() {
        QFETCH(Level, level);
        QFETCH(int, first);
        QFETCH(QString, firstKey);
        QFETCH(int, second);
        QFETCH(QString, secondKey);
        QFETCH(QString, wrong);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        trainer.fake.random.values = {drawing(level, first), drawing(level, second)};
        trainer.keys.tap(xkey::CapsLock);
        trainer.keys.tap(xkey::CapsLock);
        QCOMPARE(trainer.record[level].errors, Int16(1));

        form->startButton->click();
        trainer.keys.type(wrong + wrong);
        trainer.keys.tap(xkey::CapsLock);
        trainer.keys.tap(xkey::CapsLock);
        trainer.keys.tap(xkey::Left);
        trainer.keys.type(typed(first));
        trainer.keys.tap(xkey::Backspace);
        trainer.keys.type(wrong);

        const KeyRow& tally = tallyOf(trainer, level);
        const KeyCounts& onFirst = tally[std::size_t(keyNamed(level, firstKey))];
        const KeyCounts& onSecond = tally[std::size_t(keyNamed(level, secondKey))];
        QCOMPARE(trainer.record[level].count, Int16(1));
        QCOMPARE(trainer.record[level].errors, Int16(7));
        QCOMPARE(onFirst.targets, 1);
        QCOMPARE(onFirst.errors, 4);
        QCOMPARE(onSecond.targets, 1);
        QCOMPARE(onSecond.errors, 2);
        QCOMPARE(sum(tally, &KeyCounts::targets), 2);
        QCOMPARE(sum(tally, &KeyCounts::errors), 6);
        QCOMPARE(sum(otherTallyOf(trainer, level), &KeyCounts::errors), 0);
    }

    void theTallyAddsUpToWhatTheLevelCounted_data() { symbolLevels(); }
    // A long stretch of right and wrong characters, digits (which spoil the next character), Caps Lock and
    // the arrows: each key's targets and errors are those of the symbol it types, as the level judged them.
    void theTallyAddsUpToWhatTheLevelCounted() {
        QFETCH(Level, level);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        const QList<int> set = targetSet(level);
        std::mt19937 generator(20261220 + int(level));
        const auto below = [&](qsizetype n) { return qsizetype(generator() % std::uint32_t(n)); };
        // Each draw takes one value: every symbol scripted is in the set and differs from the one before.
        QList<int> draws;
        while (draws.size() < 400) {
            const int code = set[below(set.size())];
            if (draws.isEmpty() || code != draws.back()) {
                draws << code;
                trainer.fake.random.values.push_back(drawing(level, code));
            }
        }
        QHash<int, KeyCounts> expected;  // by symbol
        form->startButton->click();
        for (int step = 0; step < 300 && trainer.record[level].count < draws.size() - 1; ++step) {
            const int target = draws[trainer.record[level].count];
            const Int16 errorsBefore = trainer.record[level].errors;
            switch (below(10)) {
                case 0:
                    trainer.keys.type(QString::number(below(10)));
                    break;
                case 1:
                    trainer.keys.tap(xkey::CapsLock);
                    break;
                case 2:
                    trainer.keys.tap(below(2) == 0 ? xkey::Left : xkey::Backspace);
                    break;
                case 3:
                case 4:
                    trainer.keys.type(typed(set[below(set.size())]));
                    break;
                default:
                    trainer.keys.type(typed(target));
            }
            expected[target].errors += trainer.record[level].errors - errorsBefore;
        }
        for (int i = 0; i <= trainer.record[level].count; ++i) {
            ++expected[draws[i]].targets;
        }
        QVERIFY(trainer.record[level].count > 50);
        QVERIFY(trainer.record[level].errors > 50);

        // Compared as the set of each symbol's figures, whatever key the picture gives it.
        QList<std::pair<int, int>> wanted;
        for (const KeyCounts& counts : std::as_const(expected)) {
            wanted << std::pair{counts.targets, counts.errors};
        }
        QList<std::pair<int, int>> tallied;
        for (const KeyCounts& counts : tallyOf(trainer, level)) {
            if (counts.targets != 0 || counts.errors != 0) {
                tallied << std::pair{counts.targets, counts.errors};
            }
        }
        std::sort(wanted.begin(), wanted.end());
        std::sort(tallied.begin(), tallied.end());
        QCOMPARE(tallied, wanted);
        QCOMPARE(sum(tallyOf(trainer, level), &KeyCounts::errors), int(trainer.record[level].errors));
    }

    void aLevelThreeScreenOpenedAgainHasNoTargetForErrors_data() {
        QTest::addColumn<Level>("level");
        QTest::newRow("Russian3") << Level::Russian3;
        QTest::newRow("English3") << Level::English3;
    }
    // Closed with Alt+F4 and opened again, the screen starts with no symbol: a Caps Lock before its Start
    // counts on the level, not on the symbol dictated last on the screen that was closed.
    void aLevelThreeScreenOpenedAgainHasNoTargetForErrors() {
        QFETCH(Level, level);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(level, QStringLiteral("5"));
        form->startButton->click();
        QCOMPARE(sum(tallyOf(trainer, level), &KeyCounts::targets), 1);
        trainer.keys.press(xkey::AltL);
        trainer.keys.tap(xkey::F4, xmod::Alt);
        trainer.keys.release(xkey::AltL, xmod::Alt);
        Trainer::settle();
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.title()));

        driver.open(level, QStringLiteral("5"));
        trainer.keys.tap(xkey::CapsLock);

        QCOMPARE(trainer.record[level].errors, Int16(1));
        QCOMPARE(sum(tallyOf(trainer, level), &KeyCounts::errors), 0);
        QCOMPARE(sum(tallyOf(trainer, level), &KeyCounts::targets), 1);
    }
};

QTEST_MAIN(KeyTalliesTest)
#include "test_key_tallies.moc"
