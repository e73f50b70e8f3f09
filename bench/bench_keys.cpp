// Keys on Рус2: how long from a typed key to the next target painted on the big centre button, over
// 10 000 correct keys, and the resident memory before and after. Runs the whole trainer in this
// process on the offscreen platform, with the fake platform edge of the tests.
//
// Usage: bench_keys [KEYS]   (default 10000)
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

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    test::Trainer trainer;
    // The scripted generator hands out these draws in turn; a few per target are enough, as the
    // screen rejects the codes that are no Russian letter or mark.
    std::mt19937_64 generator(20261220);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    for (int i = 0; i < keys * 20; ++i) {
        trainer.fake.random.values.push_back(draw(generator));
    }
    trainer.record.surname = QStringLiteral("Иванов");
    trainer.record[Level::Рус2].budget = 546;
    auto* form = trainer.screens.show<ExerciseForm>(ScreenId::Рус2);
    form->Command22->click();
    trainer.settle();

    const long rssBefore = residentKilobytes();
    std::vector<double> micros;
    micros.reserve(std::size_t(keys));
    QElapsedTimer clock;
    for (int i = 0; i < keys; ++i) {
        const QString target = form->Command2->text();
        clock.start();
        trainer.keys.type(target);
        form->Command2->repaint();
        micros.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    const long rssAfter = residentKilobytes();

    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) { return micros[std::size_t(share * double(micros.size() - 1))]; };
    std::printf("Рус2, %d keys typed, %d counted, %d errors\n", keys, int(form->stats().count),
                int(form->stats().errors));
    std::printf("key to next target painted: median %.1f us, 99th percentile %.1f us, highest %.1f us\n",
                at(0.5), at(0.99), micros.back());
    std::printf("VmRSS before %ld kB, after %ld kB\n", rssBefore, rssAfter);
    return 0;
}
