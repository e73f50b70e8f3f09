#include "platform/sdl_sound_device.h"

#include "platform/sound_libraries.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vexar {

namespace {

// 256 frames of buffer is about 12 ms of delay: a pupil typing by ear hears the next symbol within
// some 15 ms of the key (512 frames took twice as long).
constexpr Uint16 bufferFrames = 256;
// While awake the worker looks this often whether the output may sleep.
constexpr std::chrono::milliseconds sleepCheck{250};

// SDL keeps its hints, its audio back end's connection and this thread's error text until it is told
// to let go; the device is the only user of SDL in the program, so closing it shuts SDL down.
void shutDown(const SdlLibrary& sdl) {
    sdl.quitSubSystem(SDL_INIT_AUDIO);
    sdl.quit();
    sdl.tlsCleanup();
}

}  // namespace

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::open() {
    const SdlLibrary* sdl = SdlLibrary::load();
    if (!sdl) {
        return nullptr;
    }
    // Qt handles the signals; the output shows up in the sound server under the program's name.
    sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Вексар");
    if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
        shutDown(*sdl);
        return nullptr;
    }
    std::unique_ptr<SdlSoundDevice> device(new SdlSoundDevice(*sdl));
    // The first opening tells whether there is an output at all; it then sleeps like any other.
    device->output_ = device->openOutput();
    if (!device->output_) {
        shutDown(*sdl);
        return nullptr;
    }
    device->lastSound_ = std::chrono::steady_clock::now();
    device->worker_ = std::thread([raw = device.get()] {
        raw->run();
        releaseThread();
    });
    return device;
}

SdlSoundDevice::~SdlSoundDevice() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    if (output_) {
        closeOutput(std::move(output_));
    }
    if (closer_.joinable()) {
        closer_.join();
    }
    shutDown(sdl_);
}

void SdlSoundDevice::releaseThread() {
    if (const SdlLibrary* sdl = SdlLibrary::load()) {
        sdl->tlsCleanup();
    }
}

std::unique_ptr<SdlSoundDevice::Output> SdlSoundDevice::openOutput() {
    auto output = std::make_unique<Output>(Output{this});
    SDL_AudioSpec wanted{};
    wanted.freq = soundSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferFrames;
    wanted.callback = &SdlSoundDevice::mix;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the output needs.
    output->id = sdl_.openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->id == 0) {
        return nullptr;
    }
    sdl_.pauseAudioDevice(output->id, 0);
    return output;
}

void SdlSoundDevice::closeOutput(std::unique_ptr<Output> output) {
    sdl_.closeAudioDevice(output->id);
}

void SdlSoundDevice::play(Channel channel, DecodedSound sound) {
    {
        const std::lock_guard lock(mutex_);
        voices_[std::size_t(channel)] = {std::move(sound), 0};
        lastSound_ = std::chrono::steady_clock::now();
    }
    changed_.notify_all();
}

bool SdlSoundDevice::awake() const {
    const std::lock_guard lock(mutex_);
    return output_ != nullptr;
}

bool SdlSoundDevice::anythingToPlay() const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [](const Voice& voice) { return voice.sound != nullptr; });
}

void SdlSoundDevice::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!output_) {
            changed_.wait(lock, [this] { return stopping_ || anythingToPlay(); });
            if (stopping_) {
                break;
            }
            lock.unlock();
            std::unique_ptr<Output> output = openOutput();
            lock.lock();
            output_ = std::move(output);
            lastSound_ = std::chrono::steady_clock::now();
            if (!output_) {
                // The sound system has gone away: these sounds are lost, the next ones try again.
                voices_ = {};
            }
            continue;
        }
        changed_.wait_for(lock, sleepCheck, [this] { return stopping_; });
        if (!stopping_ && !anythingToPlay() && std::chrono::steady_clock::now() - lastSound_ >= sleepAfter) {
            output_->live = false;
            std::unique_ptr<Output> output = std::move(output_);
            lock.unlock();
            if (closer_.joinable()) {
                closer_.join();
            }
            closer_ = std::thread([this, sleeping = std::move(output)]() mutable {
                closeOutput(std::move(sleeping));
                releaseThread();
            });
            lock.lock();
        }
    }
}

void SdlSoundDevice::mix(void* opened, unsigned char* stream, int bytes) {
    const auto& output = *static_cast<const Output*>(opened);
    SdlSoundDevice& self = *output.device;
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t frames = std::size_t(bytes) / sizeof(std::int16_t);
    std::memset(stream, 0, std::size_t(bytes));
    const std::lock_guard lock(self.mutex_);
    if (!output.live) {
        return;
    }
    bool sounded = false;
    for (Voice& voice : self.voices_) {
        if (!voice.sound) {
            continue;
        }
        const std::vector<std::int16_t>& samples = voice.sound->samples;
        const std::size_t count = std::min(frames, samples.size() - voice.next);
        for (std::size_t i = 0; i < count; ++i) {
            const int sum = out[i] + samples[voice.next + i];
            out[i] = std::int16_t(std::clamp(sum, int(std::numeric_limits<std::int16_t>::min()),
                                             int(std::numeric_limits<std::int16_t>::max())));
        }
        voice.next += count;
        if (voice.next >= samples.size()) {
            voice = {};
        }
        sounded = true;
    }
    if (sounded) {
        self.lastSound_ = std::chrono::steady_clock::now();
    }
}

}  // namespace vexar
