#pragma once

#include <QSize>

class QObject;

namespace vexar::test {

// An offscreen display of the given size in pixels (96 dpi) and pixel density, fixed before the
// application starts: the offscreen platform takes it from a configuration file. The second runs a Qt
// Test object on such a display.
void useOffscreenDisplay(QSize pixels, double devicePixelRatio = 1.0);
int execOnDisplay(QObject& test, int argc, char* argv[], QSize pixels, double devicePixelRatio = 1.0);
// The offscreen display takes another size while the application runs, as a display does when a
// projector is plugged in or its resolution is switched: the platform announces the new geometry of
// the screen, and the toolkit tells its windows. Returns false where the platform cannot do that.
bool resizeOffscreenDisplay(QSize pixels);

}  // namespace vexar::test
