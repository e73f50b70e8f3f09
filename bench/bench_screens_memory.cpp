// Memory as a pupil goes round the program: the resident memory with the title screen shown, then after
// each of the other screens (the nine exercises, the results, About) has been shown once and its
// pictures drawn. Runs the whole trainer in this process on the offscreen platform at 1280 × 1024, with
// the tests' fake platform edge (no sound device).
//
// Usage: bench_screens_memory
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

#include "app/first_frame_report.h"
#include "display.h"
#include "trainer.h"

using namespace vexar;

namespace {

// Lets the screen paint and its pictures render on the worker threads and arrive.
void drawn(test::Trainer& trainer) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400) {
        trainer.screens.repaint();
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    test::useOffscreenDisplay(QSize(1280, 1024));
    QApplication app(argc, argv);
    test::Trainer trainer;
    drawn(trainer);
    std::printf("title screen: VmRSS %ld kB\n", residentKilobytes());
    const ScreenId round[] = {ScreenId::Russian1, ScreenId::Russian2, ScreenId::Russian3, ScreenId::Russian4,
                              ScreenId::Russian5, ScreenId::English1, ScreenId::English2, ScreenId::English3,
                              ScreenId::English4, ScreenId::Results,  ScreenId::About};
    for (ScreenId id : round) {
        trainer.screens.show(id);
        drawn(trainer);
    }
    std::printf("after every screen once: VmRSS %ld kB\n", residentKilobytes());
    return 0;
}
