#pragma once

#include <cstdint>

namespace vexar {

// Pointer positioning in screen pixels and a synthetic left click (button down and up together)
// at the current pointer position.
class Pointer {
  public:
    virtual ~Pointer() = default;
    virtual void moveTo(int x, int y) = 0;
    virtual void leftClick(std::int32_t data, std::int32_t extraInfo) = 0;
};

}  // namespace vexar
