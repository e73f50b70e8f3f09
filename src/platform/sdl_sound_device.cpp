#include "platform/sdl_sound_device.h"

#include "platform/sound_libraries.h"

#include <malloc.h>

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

}  // namespace

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::open() {
    std::unique_ptr<SdlSoundDevice> device(new SdlSoundDevice);
    device->worker_ = std::thread([raw = device.get()] { raw->run(); });
    std::unique_lock lock(device->mutex_);
    device->changed_.wait(lock, [&] { return device->firstOpening_ != FirstOpening::trying; });
    if (device->firstOpening_ == FirstOpening::failed) {
        lock.unlock();
        return nullptr;  // the worker has ended
    }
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
}

void SdlSoundDevice::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        const bool opened = stayAwake();
        // What SDL and the sound system's threads had allocated is free now; its pages go back too.
        malloc_trim(0);
        lock.lock();
        awake_ = false;
        if (firstOpening_ == FirstOpening::trying) {
            // The first opening found no output at all (one that opens says so as it opens).
            firstOpening_ = FirstOpening::failed;
            changed_.notify_all();
            break;
        }
        if (!opened) {
            // The sound system has gone away: these sounds are lost, the next ones try again.
            voices_ = {};
        }
        changed_.wait(lock, [this] { return stopping_ || anythingToPlay(); });
    }
}

bool SdlSoundDevice::stayAwake() {
    const SdlUse sdl;
    if (!sdl) {
        return false;
    }
    // Qt handles the signals; the output shows up in the sound server under the program's name.
    sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Вексар");
    if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    std::unique_ptr<Output> output = openOutput(*sdl);
    if (output) {
        std::unique_lock lock(mutex_);
        awake_ = true;
        lastSound_ = std::chrono::steady_clock::now();
        if (firstOpening_ == FirstOpening::trying) {
            // The first opening tells whether there is an output at all; it then sleeps like any other.
            firstOpening_ = FirstOpening::opened;
            changed_.notify_all();
        }
        while (!stopping_ &&
               (anythingToPlay() || std::chrono::steady_clock::now() - lastSound_ < sleepAfter)) {
            changed_.wait_for(lock, sleepCheck, [this] { return stopping_; });
        }
        output->live = false;
        lock.unlock();
        sdl->closeAudioDevice(output->id);
    }
    // With its audio shut down SDL holds no connection to the sound system; the last use unloads it.
    sdl->quitSubSystem(SDL_INIT_AUDIO);
    return output != nullptr;
}

std::unique_ptr<SdlSoundDevice::Output> SdlSoundDevice::openOutput(const SdlLibrary& sdl) {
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
    output->id = sdl.openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->id == 0) {
        return nullptr;
    }
    sdl.pauseAudioDevice(output->id, 0);
    return output;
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
    return awake_;
}

bool SdlSoundDevice::anythingToPlay() const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [](const Voice& voice) { return voice.sound != nullptr; });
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
