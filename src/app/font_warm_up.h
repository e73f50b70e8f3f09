#pragma once

#include <thread>

namespace vexar {

// Reads the system's font configuration on a worker thread while the window is being created, so
// the first screen's text does not wait for it. The configuration is global: the toolkit finds it
// ready. Joined when the object goes.
class FontWarmUp {
  public:
    FontWarmUp();

  private:
    std::jthread worker_;
};

}  // namespace vexar
