#pragma once

#include <QSize>

class QObject;

namespace vexar::test {

// An offscreen display of the given size in pixels (96 dpi) and pixel density, fixed before the
// application starts: the offscreen platform takes it from a configuration file. The second runs a Qt
// Test object on such a display.
void useOffscreenDisplay(QSize pixels, double devicePixelRatio = 1.0);
int execOnDisplay(QObject& test, int argc, char* argv[], QSize pixels, double devicePixelRatio = 1.0);

}  // namespace vexar::test
