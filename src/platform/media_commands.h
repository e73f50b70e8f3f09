#pragma once

#include <QString>

namespace vexar {

// Media command strings such as "Play а224.mp3", played on the recordings channel without waiting.
// A command that cannot be carried out is reported by the service itself in its own error box.
class MediaCommands {
  public:
    virtual ~MediaCommands() = default;
    virtual void execute(const QString& command) = 0;
};

}  // namespace vexar
