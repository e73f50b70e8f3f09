#include <QSet>
#include <QTest>

#include "engine/level_table.h"
#include "exercise_driver.h"
#include "platform/text/cp1251.h"
#include "results/record_format.h"

using namespace vexar;
using namespace vexar::test;

Q_DECLARE_METATYPE(vexar::Level)

namespace {

void addLevelRows() {
    QTest::addColumn<Level>("level");
    for (Level level : kAllLevels) {
        QTest::newRow(qPrintable(levelLabel(level))) << level;
    }
}

// The level's number within its language as the result line spells it: "Русский, 3 уровень" is 3.
QString numberInLine(const LevelRow& row) {
    const QString prefix = QString::fromUtf8(row.line.prefix);
    const qsizetype at = prefix.indexOf(QStringLiteral(" уровень"));
    return at > 0 ? prefix.mid(at - 1, 1) : QString();
}

}  // namespace

// The level table holds what makes each level's exercise screen; a few facts about each level are
// kept where they are used: the title screen's buttons (trainee/title_screen.cpp), the results screen's
// lines (results/results_screen.cpp) and the screens' ids (engine/screens.h). A level added or moved in
// the table fails here until each of those places has it too.
class LevelTableTest : public QObject {
    Q_OBJECT

  private slots:
    void titleButtonOpensTheLevelsOwnScreen_data() { addLevelRows(); }
    void titleButtonOpensTheLevelsOwnScreen() {
        QFETCH(Level, level);
        const LevelRow& row = levelRow(level);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        const Button* button = driver.title()->levelButton(level);
        QVERIFY2(button, "the title screen has no button for this level");
        QVERIFY2(button->text() == numberInLine(row),
                 "the title screen's button carries another number than the level's result line");
        ExerciseForm* form = driver.open(level);
        QVERIFY2(form, "the level's screen id opens no exercise screen");
        QCOMPARE(trainer.active(), form);
        QVERIFY2(&form->row() == &row, "the level's screen is built from another row");
    }

    void everyLevelHasAButtonAndAResultLineOfItsOwn() {
        Trainer trainer;
        ExerciseDriver driver(trainer);
        TitleScreen* title = driver.title();
        trainer.screens.show(ScreenId::Results);
        ResultsScreen* results = driver.results();
        QSet<const QWidget*> buttons;
        QSet<const QWidget*> lines;
        for (std::size_t i = 0; i < kAllLevels.size(); ++i) {
            const Level level = kAllLevels[i];
            buttons.insert(title->levelButton(level));
            lines.insert(results->resultLabel(level));
            if (i == 0) {
                continue;
            }
            const Level before = kAllLevels[i - 1];
            // The results list the levels top to bottom in the order of the log.
            QVERIFY2(
                results->resultLabel(before)->y() < results->resultLabel(level)->y(),
                qPrintable(levelLabel(level) + QStringLiteral(" is not listed below ") + levelLabel(before)));
            // Within a language the buttons run left to right in the order of the levels.
            if (QLatin1String(levelRow(before).layout) == QLatin1String(levelRow(level).layout)) {
                QVERIFY2(title->levelButton(before)->x() < title->levelButton(level)->x(),
                         qPrintable(levelLabel(level) + QStringLiteral("'s button is not right of ") +
                                    levelLabel(before)));
            }
        }
        QCOMPARE(buttons.size(), kLevelCount);
        QCOMPARE(lines.size(), kLevelCount);
    }

    void aRunEndsInTheLevelsOwnResultLine_data() { addLevelRows(); }
    void aRunEndsInTheLevelsOwnResultLine() {
        QFETCH(Level, level);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = driver.open(level, QStringLiteral("9"));
        ExerciseDriver::startWithClock(form);
        trainer.record[level].count = 3;
        ExerciseDriver::tick(form, 2);
        form->resultButton->click();
        ResultsScreen* results = driver.results();
        QCOMPARE(trainer.active(), results);
        QVERIFY2(
            results->resultLabel(level)->text().startsWith(QString::fromUtf8(levelRow(level).line.prefix)),
            qPrintable(results->resultLabel(level)->text()));
        for (Level other : kAllLevels) {
            if (other != level) {
                QVERIFY(results->resultLabel(other)->text().isEmpty());
            }
        }
    }

    void theLogNamesTheLevelAsItsResultLineDoes_data() { addLevelRows(); }
    void theLogNamesTheLevelAsItsResultLineDoes() {
        QFETCH(Level, level);
        const LevelRow& row = levelRow(level);
        const bool russian = QLatin1String(row.layout) == QLatin1String("00000419");
        QCOMPARE(levelLabel(level),
                 (russian ? QStringLiteral("Ру") : QStringLiteral("Ан")) + numberInLine(row));
        // " зн/мин", " сл/мин", " слов/мин", " фр/мин": the log's unit is the line's, cut to two letters.
        QCOMPARE(countUnit(level), QString::fromUtf8(row.line.unit).trimmed().left(2));
        QCOMPARE(countsErrors(level), row.line.errorsPiece != nullptr);

        TraineeRecord record;
        record[level] = {.count = 12, .errors = Int16(row.symbolLevel ? 2 : 0), .seconds = 60, .speed = 12};
        const QStringList lines =
            cp1251::decode(logRecord(record, QStringLiteral("d "))).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);  // the date and surname, the level's line, the empty end
        const QString& levelLine = lines.at(1);
        const std::optional<LogLevelLine> read = readLogLevelLine(levelLine);
        QVERIFY2(read, qPrintable(levelLine));
        QCOMPARE(read->level, level);
        QCOMPARE(read->stats.count, Int16(12));
        QCOMPARE(read->stats.errors, record[level].errors);
        QCOMPARE(read->stats.speed, Int16(12));
    }
};

QTEST_MAIN(LevelTableTest)
#include "test_level_table.moc"
