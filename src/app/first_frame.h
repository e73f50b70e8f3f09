#pragma once

#include <functional>

class QWidget;

namespace vexar {

// Runs `then` once, when the event loop is back after the window painted its first frame: work that
// the first screen need not wait for goes there. Work asked for on the same window runs in the order
// it was asked for.
void afterFirstFrame(QWidget* window, std::function<void()> then);

}  // namespace vexar
