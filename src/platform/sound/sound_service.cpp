#include "platform/sound/sound_service.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <malloc.h>

#include <utility>

#include "platform/sound/sound_libraries.h"
#include "platform/text/cp1251.h"

namespace vexar {

namespace {

struct CueFile {
    const char* name;  // as the screens ask for it
    const char* file;  // in the cues folder
    // The cues heard at a pupil's keys are decoded once and kept; the others, heard now and then
    // (a screen coming up, a grade, a refused key), are read from their file each time, which takes
    // a fraction of a millisecond, and keep no memory between.
    bool kept;
};

constexpr CueFile cueFiles[] = {
    {"click2", "click.wav", true},
    {"error", "error.wav", true},
    {"SUCCESS", "good-grade.wav", false},
    {"FANFAR08", "poor-grade.wav", false},
    {"J0074827", "start-up.wav", false},
    {"Windows XP", "alert.wav", false},
    {"Windows XP - стандартный звук", "alert-standard.wav", false},
};

const CueFile* cueFileOf(const QString& name) {
    for (const CueFile& cue : cueFiles) {
        if (name == QString::fromUtf8(cue.name)) {
            return &cue;
        }
    }
    return nullptr;
}

const QString playVerb = QStringLiteral("Play");

QString commandFailed(const QString& command, const QString& reason) {
    return QStringLiteral("Не удалось выполнить команду «%1»: %2.").arg(command, reason);
}

}  // namespace

SoundService::SoundService(QString cuesDir, QString recordingsDir, ErrorReporter reportError)
    : cuesDir_(std::move(cuesDir)),
      recordingsDir_(std::move(recordingsDir)),
      reportError_(std::move(reportError)) {}

SoundService::~SoundService() {
    // First the device, which never holds the program up; then the decoders, which only read files.
    device_.reset();
    for (std::thread* worker : {&cueDecoder_, &decoder_}) {
        if (worker->joinable()) {
            worker->join();
        }
    }
}

void SoundService::start() {
    if (state_ != DeviceState::notStarted) {
        return;
    }
    state_ = DeviceState::opening;
    startingSteps_ = 2;
    // Connecting to the sound server can take long or never succeed; the UI does not wait for it.
    device_ = std::make_unique<SoundDevice>([this](bool opened) {
        QMetaObject::invokeMethod(
            &uiThread_, [this, opened] { takeFirstOpening(opened); }, Qt::QueuedConnection);
    });
    cueDecoder_ = std::thread([this] {
        auto cues = std::make_shared<SoundsByName>();
        for (const CueFile& cue : cueFiles) {
            if (!cue.kept) {
                continue;
            }
            if (DecodedSound sound = decodeSoundFile(QDir(cuesDir_).filePath(cue.file))) {
                cues->emplace(QString::fromUtf8(cue.name), std::move(sound));
            }
        }
        // The files' bytes are freed between the samples kept; their pages go back.
        malloc_trim(0);
        QMetaObject::invokeMethod(
            &uiThread_, [this, cues] { takeCues(cues); }, Qt::QueuedConnection);
    });
}

SoundService::DeviceState SoundService::deviceState() const {
    if (state_ == DeviceState::unavailable && device_->everOpened()) {
        return DeviceState::ready;  // a later sound found an output
    }
    return state_;
}

void SoundService::takeFirstOpening(bool opened) {
    firstOpened_ = opened;
    settleWhenStarted();
}

void SoundService::takeCues(const std::shared_ptr<SoundsByName>& cues) {
    cueDecoder_.join();
    cues_ = std::move(*cues);
    settleWhenStarted();
}

void SoundService::settleWhenStarted() {
    if (--startingSteps_ > 0) {
        return;
    }
    state_ = firstOpened_ ? DeviceState::ready : DeviceState::unavailable;
    if (!waitingCue_.isEmpty()) {
        play(std::exchange(waitingCue_, {}));
    }
    if (!waitingPath_.isEmpty()) {
        playRecording(std::exchange(waitingCommand_, {}), std::exchange(waitingPath_, {}));
    }
    if (state_ == DeviceState::ready) {
        decodeWantedRecordings();
    }
}

void SoundService::prepare(const QStringList& fileNames) {
    for (const QString& name : fileNames) {
        const QString path = QDir(recordingsDir_).filePath(name);
        if (recordings_.find(path) == recordings_.end()) {
            wantedRecordings_.insert(path);
        }
    }
    // Without an output yet, a recording is decoded only when it is played.
    if (deviceState() == DeviceState::ready) {
        decodeWantedRecordings();
    }
}

void SoundService::decodeWantedRecordings() {
    if (decoding_ || wantedRecordings_.empty()) {
        return;
    }
    decoding_ = true;
    if (decoder_.joinable()) {
        decoder_.join();
    }
    decoder_ = std::thread([this, paths = std::exchange(wantedRecordings_, {})] {
        auto decoded = std::make_shared<SoundsByName>();
        {
            // The MP3 decoder is loaded once for the whole batch, and let go when it is done: the
            // samples stay.
            const Mpg123Use mpg123;
            for (const QString& path : paths) {
                if (DecodedSound sound = decodeRecording(path)) {
                    decoded->emplace(path, std::move(sound));
                }
            }
        }
        // Decoding leaves the files' bytes and the decoder's buffers freed between the samples kept.
        malloc_trim(0);
        QMetaObject::invokeMethod(
            &uiThread_, [this, decoded] { takeDecodedRecordings(decoded); }, Qt::QueuedConnection);
    });
}

void SoundService::takeDecodedRecordings(const std::shared_ptr<SoundsByName>& decoded) {
    decoding_ = false;
    // A recording played meanwhile was decoded on the spot; that copy stays.
    recordings_.merge(*decoded);
    decodeWantedRecordings();
}

DecodedSound SoundService::decodeRecording(const QString& path) const {
    return decodeSoundFile(path);
}

std::size_t SoundService::recordingBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, sound] : recordings_) {
        bytes += sound->samples.size() * sizeof(sound->samples.front());
    }
    return bytes;
}

void SoundService::play(const QString& name) {
    switch (state_) {
        case DeviceState::notStarted:
        case DeviceState::opening:
            waitingCue_ = name;
            break;
        case DeviceState::ready:
        case DeviceState::unavailable:  // the device tries again
            if (const auto cue = cues_.find(name); cue != cues_.end()) {
                device_->play(SoundDevice::Channel::cues, cue->second);
            } else if (const CueFile* file = cueFileOf(name); file && !file->kept) {
                if (DecodedSound sound = decodeSoundFile(QDir(cuesDir_).filePath(file->file))) {
                    device_->play(SoundDevice::Channel::cues, std::move(sound));
                }
            }
            break;
    }
}

void SoundService::execute(const QByteArray& encoded) {
    const QString command = cp1251::decode(encoded);
    const QString trimmed = command.trimmed();
    if (trimmed.isEmpty()) {
        reportError_(QStringLiteral("Не удалось выполнить команду: она пуста."));
        return;
    }
    const QString verb = trimmed.section(' ', 0, 0, QString::SectionSkipEmpty);
    if (verb.compare(playVerb, Qt::CaseInsensitive) != 0) {
        reportError_(commandFailed(
            command, QStringLiteral("неизвестное действие «%1», понятно только %2").arg(verb, playVerb)));
        return;
    }
    const QString fileName = trimmed.mid(verb.size()).trimmed();
    if (fileName.isEmpty()) {
        reportError_(commandFailed(command, QStringLiteral("не указан файл")));
        return;
    }
    const QString path = QDir(recordingsDir_).filePath(fileName);
    if (!QFileInfo(path).isFile()) {
        reportError_(
            commandFailed(command, QStringLiteral("нет файла %1").arg(QDir::toNativeSeparators(path))));
        return;
    }
    switch (state_) {
        case DeviceState::notStarted:
        case DeviceState::opening:
            waitingCommand_ = command;
            waitingPath_ = path;
            break;
        case DeviceState::ready:
        case DeviceState::unavailable:  // the device tries again
            playRecording(command, path);
            break;
    }
}

void SoundService::playRecording(const QString& command, const QString& path) {
    auto recording = recordings_.find(path);
    if (recording == recordings_.end()) {
        DecodedSound sound = decodeRecording(path);
        if (!sound) {
            reportError_(commandFailed(
                command,
                QStringLiteral("файл %1 не удаётся прочитать как звук").arg(QDir::toNativeSeparators(path))));
            return;
        }
        recording = recordings_.emplace(path, std::move(sound)).first;
        wantedRecordings_.erase(path);
    }
    device_->play(SoundDevice::Channel::recordings, recording->second);
}

void SoundService::showErrorBox(const QString& message) {
    QMessageBox::warning(nullptr, QStringLiteral("Вексар"), message);
}

}  // namespace vexar
