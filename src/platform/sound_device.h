#pragma once

#include "platform/sound_file.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace vexar {

class SoundOutput;

// The sound output with our own mixing of two channels, one per kind of sound: a new sound on a channel
// cuts off the one it was playing, the other channel plays on beneath it. It plays through the user's
// sound server where one answers, else through ALSA's default device. The output sleeps while nothing
// plays: a while after the last sound it is closed and everything it held let go (the connection to the
// server, or ALSA's library), so the program neither wakes nor keeps memory for silence; the next sound
// opens it again at once. All of that happens on a thread of the device's own, which also mixes;
// play() only hands over a sound already in memory.
class SoundDevice {
  public:
    enum class Channel { cues, recordings };
    // How long the output stays open after the last sound: long enough to carry a pupil's typing
    // without reopening at every key.
    static constexpr std::chrono::milliseconds sleepAfter{2000};

    // Opens the output once to see that there is one (this can take a while: call it off the UI
    // thread); nullptr when there is no usable output.
    static std::unique_ptr<SoundDevice> open();
    ~SoundDevice();

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void play(Channel channel, DecodedSound sound);
    // Whether the output is open now (it is while sounds play and for sleepAfter after them), or still
    // being closed.
    bool awake() const;

  private:
    struct Voice {
        DecodedSound sound;
        std::size_t next = 0;  // the next sample to mix
    };
    enum class FirstOpening { trying, opened, failed };

    SoundDevice() = default;
    void run();
    bool stayAwake();
    bool feed(SoundOutput& output);
    bool anythingToPlay() const;
    void mix(std::span<std::int16_t> block);

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    std::array<Voice, 2> voices_;
    std::chrono::steady_clock::time_point lastSound_;
    bool awake_ = false;  // from the output's opening until it has been closed
    FirstOpening firstOpening_ = FirstOpening::trying;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vexar
