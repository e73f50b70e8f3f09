#pragma once

#include "platform/media_commands.h"
#include "platform/sdl_mixer_device.h"
#include "platform/sounds.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace vexar {

// Cue sounds and media commands on one sound device, each kind on its own channel: a new cue cuts off
// the cue still playing, a new recording the recording, and neither waits for anything. Every sound is
// decoded once and then played from memory. Without a sound device everything is silent.
class SdlAudio final : public Sounds, public MediaCommands {
  public:
    using ErrorReporter = std::function<void(const QString& message)>;
    enum class DeviceState { notStarted, opening, ready, unavailable };

    // cuesDir holds the cue files, recordingsDir the files named in media commands. A media command
    // that cannot be carried out is described to reportError.
    SdlAudio(QString cuesDir, QString recordingsDir, ErrorReporter reportError = showErrorBox);
    ~SdlAudio() override;

    // Opens the device and decodes the cues in the background; call it once the first frame is up.
    // Sounds asked for until then are not lost: the latest cue and the latest recording play as soon
    // as the device is ready.
    void start();
    DeviceState deviceState() const { return state_; }

    void play(const QString& name) override;
    // "Play <file>": the file (WAV or MP3) relative to the recordings folder.
    void execute(const QString& command) override;

    // The default reporter: a message box titled with the program's name.
    static void showErrorBox(const QString& message);

  private:
    using SoundsByName = std::map<QString, DecodedSound>;
    struct OpenedDevice;

    void takeOpenedDevice(const std::shared_ptr<OpenedDevice>& opened);
    void playRecording(const QString& command, const QString& path);

    const QString cuesDir_;
    const QString recordingsDir_;
    const ErrorReporter reportError_;

    DeviceState state_ = DeviceState::notStarted;
    std::unique_ptr<SdlMixerDevice> device_;  // declared before the sounds: they go first
    SoundsByName cues_;
    SoundsByName recordings_;
    QString waitingCue_;
    QString waitingCommand_;
    QString waitingPath_;

    QObject uiThread_;  // receives the opened device from the background thread
    std::thread opener_;
};

}  // namespace vexar
