#pragma once

#include "platform/sound/media_commands.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_file.h"
#include "platform/sound/sounds.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace vexar {

// Cue sounds and media commands on one sound device, each kind on its own channel: a new cue cuts off
// the cue still playing, a new recording the recording, and neither waits for anything. The cues heard
// at a pupil's keys and the recordings are decoded once and then played from memory (the recordings a
// screen prepares on a worker thread); the cues heard now and then are read from their files when asked
// for. The device sleeps while nothing plays. Without a sound device the sounds are silent, and a
// sound asked for later tries the device again: a sound server that comes up after the program is used.
class SoundService final : public Sounds, public MediaCommands {
  public:
    using ErrorReporter = std::function<void(const QString& message)>;
    enum class DeviceState { notStarted, opening, ready, unavailable };

    // cuesDir holds the cue files, recordingsDir the files named in media commands. A media command
    // that cannot be carried out is described to reportError.
    SoundService(QString cuesDir, QString recordingsDir, ErrorReporter reportError = showErrorBox);
    ~SoundService() override;

    // Opens the device and decodes the cues in the background; call it once the first frame is up.
    // Sounds asked for until then are not lost: the latest cue and the latest recording play as soon
    // as the device has made its first try. The device is ready once an output has opened; unavailable
    // while none has.
    void start();
    DeviceState deviceState() const;
    // Whether the sound output is open: it is while sounds play and shortly after, then it sleeps.
    bool deviceAwake() const { return device_ && device_->awake(); }

    void play(const QString& name) override;
    // "Play <file>" in Windows-1251: the file (WAV or MP3) relative to the recordings folder, whatever
    // the working folder is.
    void execute(const QByteArray& command) override;
    // Decodes the files in the background once the device is there; a file asked for before it is
    // ready is decoded on the spot.
    void prepare(const QStringList& fileNames) override;
    // How many recordings are decoded in memory, and what their samples take.
    std::size_t recordingsInMemory() const { return recordings_.size(); }
    std::size_t recordingBytes() const;

    // The default reporter: a message box titled with the program's name.
    static void showErrorBox(const QString& message);

  private:
    using SoundsByName = std::map<QString, DecodedSound>;
    void takeFirstOpening(bool opened);
    void takeCues(const std::shared_ptr<SoundsByName>& cues);
    void settleWhenStarted();
    void playRecording(const QString& command, const QString& path);
    void decodeWantedRecordings();
    void takeDecodedRecordings(const std::shared_ptr<SoundsByName>& decoded);
    DecodedSound decodeRecording(const QString& path) const;

    const QString cuesDir_;
    const QString recordingsDir_;
    const ErrorReporter reportError_;

    DeviceState state_ = DeviceState::notStarted;
    int startingSteps_ = 0;  // of the device's first opening and the cues' decoding, those not yet done
    bool firstOpened_ = false;
    std::unique_ptr<SoundDevice> device_;
    SoundsByName cues_;
    SoundsByName recordings_;
    QString waitingCue_;
    QString waitingCommand_;
    QString waitingPath_;
    std::set<QString> wantedRecordings_;  // paths prepared and not yet decoded
    bool decoding_ = false;

    QObject uiThread_;  // receives the device's first opening, the cues and recordings from other threads
    std::thread cueDecoder_;
    std::thread decoder_;
};

}  // namespace vexar
