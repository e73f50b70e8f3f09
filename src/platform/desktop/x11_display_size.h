#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>

namespace vexar {

// Tells when an X display changes its size in a way the toolkit misses. A RandR change of a screen the
// server drives without outputs of its own (a nested or virtual X server, an old driver) reaches the
// program only as a new size of the root window, while the toolkit's screen keeps its old geometry.
// Where the program has one screen, that screen is the whole root window, so the root's new size is
// the display's. Elsewhere (Wayland, offscreen, several monitors) it does nothing: there the toolkit's
// screens tell their own changes.
class X11DisplaySize : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit X11DisplaySize(QObject* parent = nullptr);
    ~X11DisplaySize() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  signals:
    void resized(const QRect& geometry);

  private:
    unsigned long root_ = 0;
    QSize rootSize_;
};

}  // namespace vexar
