#pragma once

#include <QString>

namespace vexar {

// Named cue sounds ("click2", "error", "SUCCESS", …). play() returns at once; a new cue cuts off
// the one still playing. An unknown name, a broken file or a missing sound device is silent.
class Sounds {
  public:
    virtual ~Sounds() = default;
    virtual void play(const QString& name) = 0;
};

}  // namespace vexar
