// Keys on the word and phrase levels: how long from a key typed into the typing box to its character
// painted there, and from the key that completes the word to the next word painted on the big button,
// over 10 000 keys, with the resident memory as the run goes on. Runs the whole trainer in this process
// on the offscreen platform, with the fake platform edge of the tests.
//
// Usage: bench_words [KEYS [LEVEL]]   (default 10000 Russian4; LEVEL is Russian4, English4 or Russian5)
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "app/first_frame_report.h"
#include "engine/exercise_form.h"
#include "trainer.h"

using namespace vexar;

namespace {

// The samples of one kind of key. The room for them is taken and touched before the run, so that the
// memory figures taken along the run are the trainer's alone.
struct Figures {
    explicit Figures(int room) : micros(std::size_t(room), 0.0) {}
    void add(double sample) { micros[used++] = sample; }
    void print(const char* what) {
        micros.resize(used);
        if (micros.empty()) {
            return;
        }
        std::sort(micros.begin(), micros.end());
        const auto at = [&](double share) { return micros[std::size_t(share * double(micros.size() - 1))]; };
        std::printf("%s (%zu keys): median %.1f us, 99th percentile %.1f us, highest %.1f us\n", what,
                    micros.size(), at(0.5), at(0.99), micros.back());
    }
    std::vector<double> micros;
    std::size_t used = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const QString levelName = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Рус4");
    const Level level = levelName == QStringLiteral("Анг4")   ? Level::English4
                        : levelName == QStringLiteral("Рус5") ? Level::Russian5
                                                              : Level::Russian4;
    const ScreenId screen = screenOf(level);

    test::Trainer trainer;
    std::mt19937_64 generator(20261220);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    for (int i = 0; i < keys * 2 + 100; ++i) {
        trainer.fake.random.values.push_back(draw(generator));
    }
    trainer.record.surname = QStringLiteral("Иванов");
    trainer.record[level].budget = 546;
    auto* form = trainer.screens.show<ExerciseForm>(screen);
    form->startButton->click();
    trainer.settle();

    std::vector<long> rssAlong;
    rssAlong.reserve(8);
    Figures typing(keys);
    Figures completing(keys);
    const long rssBefore = residentKilobytes();
    QElapsedTimer clock;
    for (int i = 0; i < keys; ++i) {
        const QString target = form->targetButton->text();
        const QString next(target.at(form->typingBox->text().size()));
        clock.start();
        trainer.keys.type(next);
        if (form->typingBox->text().isEmpty()) {
            form->targetButton->repaint();
            form->typingBox->repaint();
            completing.add(double(clock.nsecsElapsed()) / 1e3);
        } else {
            form->typingBox->repaint();
            typing.add(double(clock.nsecsElapsed()) / 1e3);
        }
        if ((i + 1) % (std::max(keys / 4, 1)) == 0) {
            // What the fake platform records for the tests is no memory of the trainer's.
            trainer.fake.sounds.played.clear();
            trainer.fake.random.seeds.clear();
            trainer.settle();
            rssAlong.push_back(residentKilobytes());
        }
    }

    std::printf("%s, %d keys typed, %d entries accepted\n", qPrintable(levelName), keys,
                int(form->stats().count));
    typing.print("key to its character painted");
    completing.print("completing key to the next entry painted");
    std::printf("VmRSS before %ld kB, along the run", rssBefore);
    for (long rss : rssAlong) {
        std::printf(" %ld", rss);
    }
    std::printf(" kB\n");
    return 0;
}
