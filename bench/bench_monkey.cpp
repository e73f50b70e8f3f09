// A long soak of the monkey test: a million random keys and clicks over every screen of the trainer,
// with every check of the test after each event. Prints the events per second, how many programs ran
// and records were written, and the resident memory at the start and at the end, which shows what a
// day of a classroom would leave behind.
//
// Usage: bench_monkey [EVENTS [SEED]]   (default 1 000 000 events, seed 20261220)
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "app/first_frame_report.h"
#include "monkey.h"

using namespace vexar;

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int events = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    const std::uint64_t seed = argc > 2 ? QString::fromLocal8Bit(argv[2]).toULongLong() : 20261220;

    test::Monkey monkey(seed);
    const long rssBefore = residentKilobytes();
    QElapsedTimer clock;
    clock.start();
    // Memory after the first tenth, once fonts and pictures are cached, against memory at the end.
    long rssWarm = 0;
    const QString failure = monkey.run(events, std::max(1, events / 10), [&](int done) {
        if (done == std::max(1, events / 10)) {
            rssWarm = residentKilobytes();
        }
    });
    const double seconds = double(clock.elapsed()) / 1000.0;
    const long rssAfter = residentKilobytes();

    std::printf("%d events, seed %llu: %s\n", events, static_cast<unsigned long long>(seed),
                failure.isEmpty() ? "every check held" : qPrintable(failure));
    std::printf("%.0f events a second (%.1f s)\n", events / seconds, seconds);
    std::printf("%d programs run, %d records written\n", monkey.programsRun(), monkey.recordsWritten());
    std::printf("VmRSS at the start %ld kB, after the first tenth %ld kB, at the end %ld kB\n", rssBefore,
                rssWarm, rssAfter);
    return failure.isEmpty() ? 0 : 1;
}
