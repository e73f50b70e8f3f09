// Keys on Russian2: how long from a typed key to the next target painted on the big centre button, over
// 10 000 correct keys, and the resident memory before and after. Runs the whole trainer in this
// process on the offscreen platform, with the fake platform edge of the tests.
//
// Usage: bench_keys [KEYS]   (default 10000)
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "app/first_frame_report.h"
#include "engine/exercise_form.h"
#include "key_run.h"
#include "trainer.h"

using namespace vexar;

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    test::Trainer trainer;
    ExerciseForm* form = bench::startLongRun(trainer, Level::Russian2, keys);

    const long rssBefore = residentKilobytes();
    std::vector<double> micros;
    micros.reserve(std::size_t(keys));
    QElapsedTimer clock;
    for (int i = 0; i < keys; ++i) {
        const QString target = form->targetButton->text();
        clock.start();
        trainer.keys.type(target);
        form->targetButton->repaint();
        micros.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    const long rssAfter = residentKilobytes();

    std::printf("Рус2, %d keys typed, %d counted, %d errors\n", keys, int(form->stats().count),
                int(form->stats().errors));
    bench::printSpread("key to next target painted", micros);
    std::printf("VmRSS before %ld kB, after %ld kB\n", rssBefore, rssAfter);
    return 0;
}
