// Keys on Russian1: how long from a correct key to the next lit key painted, over 10 000 keys, how many
// widgets each key repaints, and the resident memory before and after. Runs the whole trainer in this
// process on the offscreen platform, with the fake platform edge of the tests; each key's paint is the
// one the window's pending update brings, as on a real display.
//
// Usage: bench_lit_keys [KEYS]   (default 10000)
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <cstdio>
#include <vector>

#include "app/first_frame_report.h"
#include "engine/controls.h"
#include "engine/exercise_form.h"
#include "exercises/keyboard_picture.h"
#include "key_run.h"
#include "trainer.h"

using namespace vexar;

namespace {

// Counts the keys of the picture painted, and the pixels of the screen's own background painted.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(const QWidget* screen) : screen_(screen) {}
    long keys = 0;
    long backgroundPixels = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        if (watched == screen_) {
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
                backgroundPixels += long(rect.width()) * rect.height();
            }
        } else if (!watched->objectName().isEmpty()) {
            ++keys;
        }
        return false;
    }

  private:
    const QWidget* screen_;
};

QString litCaption(const ExerciseForm* form) {
    for (const Button* key : form->findChildren<Button*>()) {
        if (key->backColor() == KeyboardPicture::kLitColor) {
            return key->text();
        }
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    test::Trainer trainer;
    ExerciseForm* form = bench::startLongRun(trainer, Level::Russian1, keys);

    PaintCounter counter(form);
    app.installEventFilter(&counter);
    const long rssBefore = residentKilobytes();
    std::vector<double> micros;
    micros.reserve(std::size_t(keys));
    QElapsedTimer clock;
    for (int i = 0; i < keys; ++i) {
        const QString target = litCaption(form);
        clock.start();
        trainer.keys.type(target);
        QApplication::processEvents();
        micros.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    const long rssAfter = residentKilobytes();
    app.removeEventFilter(&counter);

    std::printf("Рус1, %d keys typed, %d counted, %d errors\n", keys, int(form->stats().count),
                int(form->stats().errors));
    bench::printSpread("key to next lit key painted", micros);
    std::printf("keys of the picture painted per key: %.2f; background pixels painted per key: %.0f\n",
                double(counter.keys) / keys, double(counter.backgroundPixels) / keys);
    std::printf("VmRSS before %ld kB, after %ld kB\n", rssBefore, rssAfter);
    return 0;
}
