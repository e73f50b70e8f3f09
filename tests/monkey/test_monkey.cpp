#include <QTest>

#include "monkey.h"

using namespace vexar::test;

namespace {

// A run of the test: four classes of 25 000 events each. VEXAR_MONKEY_SEED and VEXAR_MONKEY_EVENTS
// replay one class as a failure printed it.
constexpr int kEventsPerSeed = 25000;
constexpr std::uint64_t kSeeds[] = {20261220, 1, 4242, 987654321};

int eventsPerSeed() {
    bool given = false;
    const int events = qEnvironmentVariableIntValue("VEXAR_MONKEY_EVENTS", &given);
    return given && events > 0 ? events : kEventsPerSeed;
}

}  // namespace

// Random keys and clicks over every screen of the trainer, with the checks that must hold throughout.
class TestMonkey : public QObject {
    Q_OBJECT

  private slots:
    void aClassCannotBreakIt_data() {
        QTest::addColumn<quint64>("seed");
        bool given = false;
        const quint64 seed = qEnvironmentVariable("VEXAR_MONKEY_SEED").toULongLong(&given);
        if (given) {
            QTest::newRow("replay") << seed;
            return;
        }
        for (std::uint64_t each : kSeeds) {
            QTest::newRow(QByteArray::number(each)) << quint64(each);
        }
    }

    void aClassCannotBreakIt() {
        QFETCH(quint64, seed);
        Monkey monkey(seed);

        const QString failure = monkey.run(eventsPerSeed());

        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        qInfo("%d programs, %d records written; screens seen: %s", monkey.programsRun(),
              monkey.recordsWritten(), qPrintable(QStringList(monkey.visited().values()).join(u' ')));
        if (eventsPerSeed() >= kEventsPerSeed) {
            // Enough events reach every screen, or the monkey no longer goes where the pupils go.
            for (const char* screen : {"Титул", "Справка", "Рез", "печать", "Рус1", "Рус2", "Рус3", "Рус4",
                                       "Рус5", "Анг1", "Анг2", "Анг3", "Анг4"}) {
                QVERIFY2(monkey.visited().contains(QString::fromUtf8(screen)), screen);
            }
        }
    }
};

QTEST_MAIN(TestMonkey)
#include "test_monkey.moc"
