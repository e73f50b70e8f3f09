#include "app/first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vexar {
namespace {

// Watches every widget of the window for the first paint: a screen that covers the window paints
// instead of the window itself.
class FirstFrameWatch : public QObject {
  public:
    FirstFrameWatch(QWidget* window, std::function<void()> then)
        : QObject(window), window_(window), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget != nullptr && widget->window() == window_) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<void()> then_;
};

}  // namespace

void afterFirstFrame(QWidget* window, std::function<void()> then) {
    new FirstFrameWatch(window, std::move(then));
}

}  // namespace vexar
