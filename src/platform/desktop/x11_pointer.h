#pragma once

#include "platform/desktop/pointer.h"

#include <QPoint>

namespace vexar {

// The desktop pointer. On X11 the click is a real button press and release made with XTest, so it
// reaches whatever window lies under the pointer, as a hardware click would. Where no such device
// exists (Wayland, offscreen) the click is delivered to the program's own widget under the pointer,
// which is where the recovery's clicks are meant to land anyway; on Wayland the pointer itself stays
// where the user left it, and the click goes to the place it was sent to.
class X11Pointer : public Pointer {
  public:
    void moveTo(int x, int y) override;
    // The data and extra information of a click have no counterpart on these desktops.
    void leftClick(std::int32_t data, std::int32_t extraInfo) override;

  private:
    void clickInWindow() const;

    QPoint position_;
};

}  // namespace vexar
