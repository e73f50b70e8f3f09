#pragma once

#include <QSize>

class QObject;

namespace vexar::test {

// Runs a Qt Test object on an offscreen display of the given size in pixels (96 dpi) and pixel density,
// fixed before the application starts: the offscreen platform takes it from a configuration file.
int execOnDisplay(QObject& test, int argc, char* argv[], QSize pixels, double devicePixelRatio = 1.0);

}  // namespace vexar::test
