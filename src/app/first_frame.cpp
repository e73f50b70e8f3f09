#include "app/first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace vexar {
namespace {

// Watches every widget of the window for the first paint: a screen that covers the window paints
// instead of the window itself. One watch per window holds all that waits for its first frame, so
// the work runs in the order it was asked for: what reports the frame, asked for first, is not
// delayed by the work after the frame.
class FirstFrameWatch : public QObject {
    Q_OBJECT
  public:
    explicit FirstFrameWatch(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
    }

    static FirstFrameWatch* of(QWidget* window) {
        for (QObject* child : window->children()) {
            if (auto* watch = qobject_cast<FirstFrameWatch*>(child); watch && !watch->painted_) {
                return watch;
            }
        }
        return new FirstFrameWatch(window);
    }

    void add(std::function<void()> then) { waiting_.push_back(std::move(then)); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget != nullptr && widget->window() == window_) {
            qApp->removeEventFilter(this);
            painted_ = true;
            QTimer::singleShot(0, this, [this] { runAll(); });
        }
        return false;
    }

  private:
    // A step may close the window and so delete this watch; the steps after it then stay undone.
    void runAll() {
        const QPointer<FirstFrameWatch> alive(this);
        const std::vector<std::function<void()>> steps = std::move(waiting_);
        for (const auto& step : steps) {
            step();
            if (!alive) {
                return;
            }
        }
        deleteLater();
    }

    QWidget* window_;
    bool painted_ = false;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace

void afterFirstFrame(QWidget* window, std::function<void()> then) {
    FirstFrameWatch::of(window)->add(std::move(then));
}

}  // namespace vexar

#include "first_frame.moc"
