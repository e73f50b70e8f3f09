#include "platform/sound_device.h"

#include "platform/alsa_output.h"
#include "platform/pulse_output.h"

#include <malloc.h>

#include <algorithm>
#include <limits>

namespace vexar {

namespace {

// The most mixed ahead at a time, 256 frames or about 12 ms: the outputs keep little more than that
// queued, so a pupil typing by ear hears the next symbol within some 15 ms of the key.
constexpr std::size_t blockFrames = 256;
// How long the worker waits for the output to take more before it looks whether to stop or sleep.
constexpr std::chrono::milliseconds roomCheck{50};

// The user's sound server where one answers, else ALSA's default device.
std::unique_ptr<SoundOutput> openOutput() {
    if (std::unique_ptr<SoundOutput> server = openPulseOutput()) {
        return server;
    }
    return openAlsaOutput();
}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open() {
    std::unique_ptr<SoundDevice> device(new SoundDevice);
    device->worker_ = std::thread([raw = device.get()] { raw->run(); });
    std::unique_lock lock(device->mutex_);
    device->changed_.wait(lock, [&] { return device->firstOpening_ != FirstOpening::trying; });
    if (device->firstOpening_ == FirstOpening::failed) {
        lock.unlock();
        return nullptr;  // the worker has ended
    }
    return device;
}

SoundDevice::~SoundDevice() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void SoundDevice::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        const bool played = stayAwake();
        // What the output and its libraries had allocated is free now; its pages go back too.
        malloc_trim(0);
        lock.lock();
        awake_ = false;
        if (firstOpening_ == FirstOpening::trying) {
            // The first opening found no output at all (one that opens says so as it opens).
            firstOpening_ = FirstOpening::failed;
            changed_.notify_all();
            break;
        }
        if (!played) {
            // The output could not be opened or went away: these sounds are lost, the next ones try
            // again.
            voices_ = {};
        }
        changed_.wait(lock, [this] { return stopping_ || anythingToPlay(); });
    }
}

bool SoundDevice::stayAwake() {
    std::unique_ptr<SoundOutput> output = openOutput();
    if (!output) {
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        awake_ = true;
        lastSound_ = std::chrono::steady_clock::now();
        if (firstOpening_ == FirstOpening::trying) {
            // The first opening tells whether there is an output at all; it then sleeps like any other.
            firstOpening_ = FirstOpening::opened;
            changed_.notify_all();
        }
    }
    return feed(*output);  // the output is closed on the way out, before the device counts as asleep
}

bool SoundDevice::feed(SoundOutput& output) {
    std::array<std::int16_t, blockFrames> block{};
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_ ||
                (!anythingToPlay() && std::chrono::steady_clock::now() - lastSound_ >= sleepAfter)) {
                return true;
            }
        }
        const long room = output.waitForRoom(roomCheck);
        if (room == SoundOutput::gone) {
            return false;
        }
        if (room == 0) {
            continue;
        }
        const std::span samples(block.data(), std::min(std::size_t(room), blockFrames));
        mix(samples);
        if (!output.write(samples)) {
            return false;
        }
    }
}

void SoundDevice::play(Channel channel, DecodedSound sound) {
    {
        const std::lock_guard lock(mutex_);
        voices_[std::size_t(channel)] = {std::move(sound), 0};
        lastSound_ = std::chrono::steady_clock::now();
    }
    changed_.notify_all();
}

bool SoundDevice::awake() const {
    const std::lock_guard lock(mutex_);
    return awake_;
}

bool SoundDevice::anythingToPlay() const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [](const Voice& voice) { return voice.sound != nullptr; });
}

void SoundDevice::mix(std::span<std::int16_t> block) {
    std::fill(block.begin(), block.end(), std::int16_t{0});
    const std::lock_guard lock(mutex_);
    bool sounded = false;
    for (Voice& voice : voices_) {
        if (!voice.sound) {
            continue;
        }
        const std::vector<std::int16_t>& samples = voice.sound->samples;
        const std::size_t count = std::min(block.size(), samples.size() - voice.next);
        for (std::size_t i = 0; i < count; ++i) {
            const int sum = block[i] + samples[voice.next + i];
            block[i] = std::int16_t(std::clamp(sum, int(std::numeric_limits<std::int16_t>::min()),
                                               int(std::numeric_limits<std::int16_t>::max())));
        }
        voice.next += count;
        if (voice.next >= samples.size()) {
            voice = {};
        }
        sounded = true;
    }
    if (sounded) {
        lastSound_ = std::chrono::steady_clock::now();
    }
}

}  // namespace vexar
