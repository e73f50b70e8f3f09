#pragma once

class QScreen;
class QWidget;

namespace vexar {

// The display the pupil works at: on X11 (and wherever the toolkit knows the pointer) the one with
// the pointer, else the first. A Wayland program cannot know it; there the compositor chooses.
QScreen* displayWherePupilIs();

// Shows the window full screen where the pupil is, so that it takes the keyboard focus there: on
// X11 on displayWherePupilIs(); on Wayland on the output the compositor chooses (where the focus
// is), as the toolkit would otherwise name the first output, whose workspace may not be the one in
// front.
void showFullScreenWherePupilIs(QWidget* window);

}  // namespace vexar
