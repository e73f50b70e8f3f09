// Opening an exercise screen for the first time: Рус1, with its keyboard picture of 63 keys, beside
// Рус2, with its one centre button. Each opening runs in a fresh process of this benchmark (the whole
// trainer in-process on the offscreen platform, with the tests' fake platform edge), Рус2 and Рус1 in
// turn, so a machine that slows down meanwhile weighs on both; the title screen is shown and its
// pictures drawn before the clock starts. The time runs from the level button's press to the
// exercise screen painted.
//
// Usage: bench_open_level [RUNS]   (default 15 of each)
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/exercise_form.h"
#include "trainee/title_screen.h"
#include "trainer.h"

using namespace vexar;

namespace {

double openOnce(Level level) {
    test::Trainer trainer;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) {  // the title screen's pictures render meanwhile
        QApplication::processEvents();
        QThread::msleep(5);
    }
    auto* title = trainer.screen<Титул>(ScreenId::Титул);
    title->Text1->setText(QStringLiteral("Иванов"));
    title->Text2->setText(QStringLiteral("5"));
    QElapsedTimer clock;
    clock.start();
    title->levelButton(level)->click();
    trainer.screens.repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double childRun(const char* self, const char* level) {
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--open"), QString::fromLatin1(level)});
    child.waitForFinished(30000);
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble();
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string_view(argv[1]) == "--open") {
        QApplication app(argc, argv);
        std::printf("%.3f\n", openOnce(std::string_view(argv[2]) == "1" ? Level::Рус1 : Level::Рус2));
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    std::vector<double> level1, level2;
    for (int i = 0; i < runs; ++i) {
        level2.push_back(childRun(argv[0], "2"));
        level1.push_back(childRun(argv[0], "1"));
    }
    const double one = median(level1), two = median(level2);
    std::printf("first opening, median of %d: Рус2 %.1f ms, Рус1 %.1f ms, Рус1 − Рус2 %.1f ms\n", runs, two,
                one, one - two);
    return 0;
}
