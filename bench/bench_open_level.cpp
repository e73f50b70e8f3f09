// Opening an exercise screen for the first time: Russian1, with its keyboard picture of 63 keys, beside
// Russian2, with its one centre button. Each opening runs in a fresh process of this benchmark (the whole
// trainer in-process on an offscreen display of 1280 × 1024, with the tests' fake platform edge), Russian2
// and Russian1 in turn, so a machine that slows down meanwhile weighs on both; the title screen is shown
// and its pictures drawn before the clock starts. The time runs from the level button's press to the
// exercise screen painted.
//
// The pictures are rendered off the user-interface thread and appear a moment after their screen, so
// two more figures tell when a pupil sees them: from the start of the trainer until the title screen's
// pictures (its background and its three pictures) are all drawn, and from the level button's press
// until the exercise screen's background is drawn; and a third, from the title screen shown again over
// the level until its pictures are drawn again. Both are read off the window's pixels: a few
// points on the pictures are sampled every 2 ms for 0.8 s, and the time is that of the first sample
// from which every point shows its final colour.
//
// Usage: bench_open_level [RUNS [SECONDS]]   (default 15 of each; SECONDS: how long the pupil takes to
// sign in, from the title screen drawn to the press, default 0)
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "display.h"
#include "engine/exercise_form.h"
#include "trainee/title_screen.h"
#include "trainer.h"

using namespace vexar;

namespace {

// Samples the window's colour at the points every 2 ms for 0.8 s; returns the milliseconds on the
// clock from which every point kept its last colour.
double untilSettled(QWidget& window, const QList<QPoint>& points, const QElapsedTimer& clock) {
    std::vector<std::pair<double, QList<QRgb>>> samples;
    const qint64 end = clock.elapsed() + 800;
    while (clock.elapsed() < end) {
        QApplication::processEvents();
        QList<QRgb> colours;
        for (const QPoint& point : points) {
            colours << window.grab(QRect(point, QSize(1, 1))).toImage().pixel(0, 0);
        }
        samples.emplace_back(double(clock.nsecsElapsed()) / 1e6, colours);
        QThread::msleep(2);
    }
    std::size_t first = samples.size() - 1;
    while (first > 0 && samples[first - 1].second == samples.back().second) {
        --first;
    }
    return samples[first].first;
}

QPoint centreOf(const QWidget* control) {
    return control->mapTo(control->window(), control->rect().center());
}

struct Opening {
    double title, open, pictures, titleAgain;
};

Opening openOnce(Level level, int signInMilliseconds) {
    QElapsedTimer start;
    start.start();
    test::Trainer trainer;
    auto* title = trainer.screen<TitleScreen>(ScreenId::Title);
    const QList<QPoint> titleProbes = {QPoint(4, 4), centreOf(title->banner), centreOf(title->rightPicture),
                                       centreOf(title->leftPicture)};
    const double titlePictures = untilSettled(trainer.screens, titleProbes, start);
    title->surnameBox->setText(QStringLiteral("Иванов"));
    title->minutesBox->setText(QStringLiteral("5"));
    QTest::qWait(signInMilliseconds);
    QElapsedTimer clock;
    clock.start();
    title->levelButton(level)->click();
    trainer.screens.repaint();
    const double open = double(clock.nsecsElapsed()) / 1e6;
    const QSize size = trainer.screens.size();
    const double pictures = untilSettled(
        trainer.screens, {QPoint(4, 4), QPoint(size.width() - 4, 4), QPoint(4, size.height() - 4)}, clock);
    QElapsedTimer back;
    back.start();
    trainer.screens.show(ScreenId::Title);
    trainer.screens.repaint();
    const double titleAgain = untilSettled(trainer.screens, titleProbes, back);
    return {titlePictures, open, pictures, titleAgain};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Opening childRun(const char* self, const char* level, int signInMilliseconds) {
    QProcess child;
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--open"), QString::fromLatin1(level), QString::number(signInMilliseconds)});
    child.waitForFinished(30000);
    const QStringList figures =
        QString::fromLatin1(child.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    const auto figure = [&](int i) { return i < figures.size() ? figures[i].toDouble() : 0.0; };
    return {figure(0), figure(1), figure(2), figure(3)};
}

}  // namespace

int main(int argc, char* argv[]) {
    test::useOffscreenDisplay(QSize(1280, 1024));
    if (argc == 4 && std::string_view(argv[1]) == "--open") {
        QApplication app(argc, argv);
        const Opening opening =
            openOnce(std::string_view(argv[2]) == "1" ? Level::Russian1 : Level::Russian2, atoi(argv[3]));
        std::printf("%.3f %.3f %.3f %.3f\n", opening.title, opening.open, opening.pictures,
                    opening.titleAgain);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    // How long the pupil takes to sign in, from the title screen drawn to the level's button pressed.
    const int signInMilliseconds = argc > 2 ? std::max(0, int(atof(argv[2]) * 1000)) : 0;
    std::vector<double> level1, level2, titles, pictures1, pictures2, titlesAgain;
    for (int i = 0; i < runs; ++i) {
        for (const char* level : {"2", "1"}) {
            const Opening opening = childRun(argv[0], level, signInMilliseconds);
            titles.push_back(opening.title);
            titlesAgain.push_back(opening.titleAgain);
            (*level == '1' ? level1 : level2).push_back(opening.open);
            (*level == '1' ? pictures1 : pictures2).push_back(opening.pictures);
        }
    }
    const double one = median(level1), two = median(level2);
    std::printf("first opening, median of %d: Рус2 %.1f ms, Рус1 %.1f ms, Рус1 − Рус2 %.1f ms\n", runs, two,
                one, one - two);
    std::printf(
        "pictures drawn, median: title screen %.1f ms after the start (of %d), Рус2's background "
        "%.1f ms and Рус1's %.1f ms after the press\n",
        median(titles), 2 * runs, median(pictures2), median(pictures1));
    std::printf(
        "title screen's pictures drawn again %.1f ms after it is shown again over the level, median\n",
        median(titlesAgain));
    return 0;
}
