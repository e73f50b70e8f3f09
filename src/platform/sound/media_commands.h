#pragma once

#include <QByteArray>
#include <QStringList>

namespace vexar {

// Media command strings such as "Play а224.mp3", in Windows-1251 as the screens make them, played on the
// recordings channel without waiting: a new recording cuts off the one still playing. A command that
// cannot be carried out is reported by the service itself in its own error box.
class MediaCommands {
  public:
    virtual ~MediaCommands() = default;
    virtual void execute(const QByteArray& command) = 0;
    // The files that commands will soon name. A service may decode them ahead, away from the UI thread,
    // so that each starts at once when it is asked for; asking again for files already prepared costs
    // nothing.
    virtual void prepare(const QStringList& /*fileNames*/) {}
};

}  // namespace vexar
