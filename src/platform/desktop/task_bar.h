#pragma once

class QWidget;

namespace vexar {

// The trainer's screens have no button in the desktop's task bar: a pupil is not to switch away from
// them. Called before the window is first shown; on X11 it asks the window manager to leave the window
// out of the task bar and the pager, elsewhere it does nothing.
void keepOffTaskBar(QWidget* window);

}  // namespace vexar
