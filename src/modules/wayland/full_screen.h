#pragma once

class QWindow;

// The Wayland module's entry point for the window's place: asks the compositor to show the window
// full screen on the output of its own choice — where the user works, the one with the keyboard
// focus — rather than on the output the toolkit names. Gives false where the window has no shell
// surface yet.
extern "C" bool vexarFullScreenOnChosenOutput(QWindow* window);
using FullScreenOnChosenOutputFunction = decltype(&vexarFullScreenOnChosenOutput);
