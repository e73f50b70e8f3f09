#include "platform/sound/sound_device.h"

#include "platform/sound/alsa_output.h"
#include "platform/sound/pulse_output.h"
#include "platform/sound/pulse_settings.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

namespace vexar {

namespace {

using Clock = std::chrono::steady_clock;

// The most mixed at a time, 256 frames or about 12 ms, the least the sound server keeps ahead of its
// sink.
constexpr std::size_t blockFrames = 256;
// How far ahead of the output's own wish the device hands over a sound that is playing, 50 ms. The
// wish alone (12 ms at the sound server) left gaps on a busy machine: a server woken late takes all it
// missed at once, more than it had, and this thread may be held up too. While only silence plays the
// output gets no more than it asks for, so a new sound after a quiet moment starts as soon as ever;
// one that comes while another plays waits behind what of that one is in hand.
constexpr long framesAhead = soundSampleRate / 20;
// The first frames of each opening go no further ahead than asked: handed over at once to a stream
// the server has only just made, the beginning of the first sound went unheard.
constexpr std::size_t startFrames = 2 * blockFrames;
// How long the worker waits for the output to take more before it looks whether to stop or sleep.
constexpr std::chrono::milliseconds roomCheck{50};

// The user's sound server where one answers. ALSA's default device only where there is no server: with
// one, that device is the server's own ALSA plug-in, which would reach the server that just failed us
// and leave its client library and the dozens it brings mapped for the rest of the run.
std::unique_ptr<SoundOutput> openOutput() {
    if (std::unique_ptr<SoundOutput> server = openPulseOutput()) {
        return server;
    }
    return pulse::soundServerThere() ? nullptr : openAlsaOutput();
}

}  // namespace

struct SoundDevice::Worker {
    struct Voice {
        DecodedSound sound;
        std::size_t next = 0;  // the next sample to mix
    };
    // How one opening of the output went.
    enum class Outcome { notOpened, played, lost };

    void run();
    Outcome stayAwake();
    bool feed(SoundOutput& output);
    bool anythingToPlay() const;
    void mix(std::span<std::int16_t> block);

    mutable std::mutex mutex;  // guards everything below
    std::condition_variable changed;
    std::array<Voice, 2> voices;
    Clock::time_point lastSound;
    std::optional<Clock::time_point> lastFailure;  // of an opening that found no output
    std::function<void(bool)> firstOpening;        // until it has been told
    bool awake = false;                            // from the output's opening until it has been closed
    bool everOpened = false;
    bool stopping = false;
    bool finished = false;  // the thread has nothing more to do
};

SoundDevice::SoundDevice(std::function<void(bool opened)> firstOpening)
    : worker_(std::make_shared<Worker>()) {
    worker_->firstOpening = std::move(firstOpening);
    std::thread([worker = worker_] { worker->run(); }).detach();
}

SoundDevice::~SoundDevice() {
    std::unique_lock lock(worker_->mutex);
    worker_->stopping = true;
    worker_->firstOpening = nullptr;
    worker_->changed.notify_all();
    // Normally the output is closed within a few milliseconds. A server that has stopped answering
    // holds the thread for as long as it would wait for any server; the program does not end later for
    // it: the thread keeps what it uses alive and ends with the process.
    worker_->changed.wait_for(lock, longestGoodbye, [this] { return worker_->finished; });
}

void SoundDevice::Worker::run() {
    std::unique_lock lock(mutex);
    bool first = true;
    while (!stopping) {
        if (!first) {
            changed.wait(lock, [this] { return stopping || anythingToPlay(); });
            if (stopping) {
                break;
            }
            if (lastFailure && Clock::now() - *lastFailure < retryAfter) {
                voices = {};  // too soon after the last try: these sounds are lost
                continue;
            }
        }
        lock.unlock();
        const Outcome outcome = stayAwake();
        // What the output and its libraries had allocated is free now; its pages go back too.
        malloc_trim(0);
        lock.lock();
        awake = false;
        if (outcome == Outcome::notOpened) {
            lastFailure = Clock::now();
            if (firstOpening) {
                std::exchange(firstOpening, nullptr)(false);
            }
        }
        if (outcome != Outcome::played) {
            // The output could not be opened or went away: these sounds are lost, the next ones try
            // again.
            voices = {};
        }
        first = false;
    }
    finished = true;
    changed.notify_all();
}

SoundDevice::Worker::Outcome SoundDevice::Worker::stayAwake() {
    std::unique_ptr<SoundOutput> output = openOutput();
    if (!output) {
        return Outcome::notOpened;
    }
    {
        const std::lock_guard lock(mutex);
        awake = true;
        everOpened = true;
        lastFailure.reset();
        lastSound = Clock::now();
        if (firstOpening) {
            // The first opening tells whether there is an output at all; it then sleeps like any other.
            std::exchange(firstOpening, nullptr)(true);
        }
    }
    // The output is closed on the way out, before the device counts as asleep.
    return feed(*output) ? Outcome::played : Outcome::lost;
}

bool SoundDevice::Worker::feed(SoundOutput& output) {
    std::array<std::int16_t, blockFrames> block{};
    std::size_t handedOver = 0;
    for (;;) {
        bool sounding = false;
        {
            const std::lock_guard lock(mutex);
            sounding = anythingToPlay();
            if (stopping || (!sounding && Clock::now() - lastSound >= sleepAfter)) {
                return true;
            }
        }
        const long room =
            output.waitForRoom(roomCheck, sounding && handedOver >= startFrames ? framesAhead : 0);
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
        handedOver += samples.size();
    }
}

void SoundDevice::play(Channel channel, DecodedSound sound) {
    {
        const std::lock_guard lock(worker_->mutex);
        worker_->voices[std::size_t(channel)] = {std::move(sound), 0};
        worker_->lastSound = Clock::now();
    }
    worker_->changed.notify_all();
}

bool SoundDevice::awake() const {
    const std::lock_guard lock(worker_->mutex);
    return worker_->awake;
}

bool SoundDevice::everOpened() const {
    const std::lock_guard lock(worker_->mutex);
    return worker_->everOpened;
}

bool SoundDevice::Worker::anythingToPlay() const {
    return std::any_of(voices.begin(), voices.end(),
                       [](const Voice& voice) { return voice.sound != nullptr; });
}

void SoundDevice::Worker::mix(std::span<std::int16_t> block) {
    std::fill(block.begin(), block.end(), std::int16_t{0});
    const std::lock_guard lock(mutex);
    bool sounded = false;
    for (Voice& voice : voices) {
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
        lastSound = Clock::now();
    }
}

}  // namespace vexar
