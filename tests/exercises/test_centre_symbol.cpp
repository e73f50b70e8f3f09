#include <QTest>
#include <random>
#include <set>

#include "exercise_driver.h"
#include "exercises/centre_symbol.h"
#include "platform/text/cp1251.h"
#include "symbol_draws.h"

using namespace vexar;
using namespace vexar::test;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

int targetOf(const ExerciseForm* form) {
    const QString caption = form->Command2->text();
    return caption.size() == 1 ? cp1251::fromUnicode(caption.front()) : 0;
}

}  // namespace

// Level 2: a random symbol in the centre, judged as it is typed.
class CentreSymbolTest : public QObject {
    Q_OBJECT

  private slots:
    void drawRejectsCodesOutsideTheSetAndTheLastSymbol_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QList<int>>("candidates");  // what the generator makes the formula give
        QTest::addColumn<QList<int>>("targets");     // what two Starts then show
        QTest::newRow("Рус2") << Level::Рус2 << QList<int>{33, 57, 184, 223, 224, 224, 45, 34}
                              << QList<int>{224, 34};
        QTest::newRow("Анг2") << Level::Анг2 << QList<int>{35, 60, 96, 65, 122, 122, 44}
                              << QList<int>{122, 44};
    }
    void drawRejectsCodesOutsideTheSetAndTheLastSymbol() {
        QFETCH(Level, level);
        QFETCH(QList<int>, candidates);
        QFETCH(QList<int>, targets);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        for (int code : candidates) {
            trainer.fake.random.values.push_back(drawing(level, code));
        }
        form->Command22->click();
        QCOMPARE(targetOf(form), targets[0]);
        QCOMPARE(trainer.fake.random.seeds.size(), std::size_t(1));
        QCOMPARE(trainer.fake.random.seeds.front(), trainer.fake.clock.secondsSinceMidnight());
        form->Command22->click();
        QCOMPARE(targetOf(form), targets[1]);
        QCOMPARE(trainer.fake.random.seeds.size(), std::size_t(2));
        QVERIFY(trainer.fake.random.values.empty());
    }

    void everySymbolOfTheSetComesAndNoneTwiceInARow_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("setSize");
        QTest::newRow("Рус2") << Level::Рус2 << 37;
        QTest::newRow("Анг2") << Level::Анг2 << 31;
    }
    void everySymbolOfTheSetComesAndNoneTwiceInARow() {
        QFETCH(Level, level);
        QFETCH(int, setSize);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        std::mt19937 generator(20261220);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        for (int i = 0; i < 200000; ++i) {
            trainer.fake.random.values.push_back(uniform(generator));
        }
        const auto inSet = level == Level::Рус2 ? symbols::isRussianTarget : symbols::isEnglishTarget;
        std::set<int> seen;
        int previous = 0;
        for (int i = 0; i < 2000; ++i) {
            form->Command22->click();
            const int target = targetOf(form);
            QVERIFY2(inSet(target), qPrintable(QString::number(target)));
            QVERIFY(target != previous);
            QVERIFY(target != 184 && !(target >= 192 && target <= 223) && !(target >= 48 && target <= 57));
            seen.insert(target);
            previous = target;
        }
        QCOMPARE(int(seen.size()), setSize);
    }

    void drawEndsEvenWithAGeneratorStuckOnRejectedValues() {
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Рус2, QStringLiteral("5"));
        // With nothing scripted the generator gives 0.5 for ever: code 144, never in the set.
        form->Command22->click();
        QVERIFY(symbols::isRussianTarget(targetOf(form)));
        const int first = targetOf(form);
        form->Command22->click();
        QVERIFY(symbols::isRussianTarget(targetOf(form)));
        QVERIFY(targetOf(form) != first);
    }

    void judging_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("target");
        QTest::addColumn<std::uint32_t>("releasedBefore");  // a key let go before typing; 0 for none
        QTest::addColumn<bool>("asCapital");
        QTest::addColumn<bool>("counted");
        QTest::newRow("Рус2 the shown letter") << Level::Рус2 << 0xF4 << 0u << false << true;  // ф
        QTest::newRow("Рус2 a mark") << Level::Рус2 << 46 << 0u << false << true;
        QTest::newRow("Рус2 as a capital") << Level::Рус2 << 0xF4 << 0u << true << false;
        QTest::newRow("Рус2 after a digit key") << Level::Рус2 << 0xF4 << xkey::Digit1 << false << false;
        QTest::newRow("Рус2 after the = key") << Level::Рус2 << 0xF4 << 21u << false << true;
        QTest::newRow("Анг2 the shown letter") << Level::Анг2 << int('a') << 0u << false << true;
        QTest::newRow("Анг2 after the = key") << Level::Анг2 << int('a') << 21u << false << false;
        QTest::newRow("Анг2 after the - key") << Level::Анг2 << int('a') << 20u << false << false;
        QTest::newRow("Анг2 after the \\ key") << Level::Анг2 << int('a') << 51u << false << false;
        QTest::newRow("Анг2 after a digit key") << Level::Анг2 << int('a') << xkey::Digit0 << false << false;
        QTest::newRow("Анг2 after Num Lock (stored as 0)")
            << Level::Анг2 << int('a') << xkey::NumLock << false << true;
        QTest::newRow("Анг2 double quote with Shift") << Level::Анг2 << 34 << 0u << false << true;
    }
    void judging() {
        QFETCH(Level, level);
        QFETCH(int, target);
        QFETCH(std::uint32_t, releasedBefore);
        QFETCH(bool, asCapital);
        QFETCH(bool, counted);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        trainer.fake.random.values = {drawing(level, target),
                                      drawing(level, level == Level::Рус2 ? 0xE0 : 'b')};
        form->Command22->click();
        QCOMPARE(targetOf(form), target);
        if (releasedBefore != 0) {
            trainer.keys.tap(releasedBefore);  // this key's own character is judged too
        }
        const LevelStats before = trainer.record[level];
        form->clockFlag = 0;
        trainer.fake.sounds.played.clear();
        const QString typed(cp1251::toUnicode(target));
        trainer.keys.type(asCapital ? typed.toUpper() : typed);
        QCOMPARE(form->clockFlag, ExerciseForm::kClockRuns);
        const LevelStats& after = trainer.record[level];
        QCOMPARE(after.count, Int16(before.count + (counted ? 1 : 0)));
        QCOMPARE(after.errors, Int16(before.errors + (counted ? 0 : 1)));
        QCOMPARE(targetOf(form) != target, counted);
        QCOMPARE(trainer.fake.sounds.played, counted ? QStringList() : QStringList{"error"});
        QCOMPARE(QApplication::focusWidget(), form->Command26);
    }

    void aCancelledCharacterBeforeStartIsNeverCorrect_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<std::uint32_t>("cancelling");
        QTest::addColumn<QString>("letter");
        QTest::newRow("Рус2 after digit keys") << Level::Рус2 << xkey::Digit1 << QStringLiteral("ф");
        QTest::newRow("Анг2 after digit keys") << Level::Анг2 << xkey::Digit1 << QStringLiteral("a");
        QTest::newRow("Анг2 after the = key") << Level::Анг2 << 21u << QStringLiteral("a");
    }
    // No symbol is shown before Start, so the target is unset: a character cancelled to 0 must not match
    // it, count as correct and bring a symbol without Start.
    void aCancelledCharacterBeforeStartIsNeverCorrect() {
        QFETCH(Level, level);
        QFETCH(std::uint32_t, cancelling);
        QFETCH(QString, letter);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        form->Command26->setFocus(Qt::OtherFocusReason);

        trainer.keys.tap(cancelling);
        trainer.keys.tap(cancelling);
        trainer.keys.type(letter);

        QCOMPARE(trainer.record[level].count, Int16(0));
        QCOMPARE(trainer.record[level].errors, Int16(3));
        QCOMPARE(form->Command2->text(), QString());
        QVERIFY(form->Command22->isVisible());
    }

    void lastSymbolIsNotRepeatedInTheNextRun() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(Level::Рус2, QStringLiteral("5"));
        trainer.fake.random.values = {drawing(Level::Рус2, 0xEA), drawing(Level::Рус2, 0xEA),
                                      drawing(Level::Рус2, 0xEB)};
        form->Command22->click();
        QCOMPARE(targetOf(form), 0xEA);
        form->Command1->click();
        QCOMPARE(form->Command2->text(), QString());
        driver.backToTitle();
        driver.open(Level::Рус2, QStringLiteral("5"));
        form->Command22->click();
        QCOMPARE(targetOf(form), 0xEB);
    }

    void firstFocusFollowsTheFocusOrder_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<QString>("first");
        QTest::newRow("Рус2: Результат first") << Level::Рус2 << "Результат";
        QTest::newRow("Анг2: Пуск first") << Level::Анг2 << "Пуск";
    }
    void firstFocusFollowsTheFocusOrder() {
        QFETCH(Level, level);
        QFETCH(QString, first);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(focused);
        QCOMPARE(focused->text(), first);
        form->Command22->click();
        QCOMPARE(QApplication::focusWidget(), form->Command26);
    }
};

QTEST_MAIN(CentreSymbolTest)
#include "test_centre_symbol.moc"
