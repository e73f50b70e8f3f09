#pragma once

#include "platform/sound/sound_file.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vexar {

// The sound output with our own mixing of two channels, one per kind of sound: a new sound on a channel
// cuts off the one it was playing, the other channel plays on beneath it. It plays through the user's
// sound server where one answers, else, on a machine without a server, through ALSA's default device.
// The output sleeps while nothing plays: a while after the last sound it is closed and everything it held
// let go (the connection to the server, or ALSA's library), so the program neither wakes nor keeps
// memory for silence; the next sound opens it again at once. Where no output opens (no server yet, one
// restarting, one refusing us for a moment) the sounds are lost, and a sound asked for later tries
// again, at most once every retryAfter. All of that happens on a thread of the device's own, which also
// mixes; play() only hands over a sound already in memory and never waits.
class SoundDevice {
  public:
    enum class Channel { cues, recordings };
    // How long the output stays open after the last sound: long enough to carry a pupil's typing
    // without reopening at every key.
    static constexpr std::chrono::milliseconds sleepAfter{2000};
    // The least time between two openings that found no output.
    static constexpr std::chrono::milliseconds retryAfter{1000};
    // How long destroying the device waits for its thread; a thread caught in a server that hangs is left
    // to end with the process.
    static constexpr std::chrono::milliseconds longestGoodbye{300};

    // Starts the device's thread, which opens the output once at once to see that there is one, and
    // tells firstOpening whether it opened, on that thread.
    explicit SoundDevice(std::function<void(bool opened)> firstOpening = {});
    ~SoundDevice();

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void play(Channel channel, DecodedSound sound);
    // Whether the output is open now (it is while sounds play and for sleepAfter after them), or still
    // being closed.
    bool awake() const;
    // Whether an output has opened since the device started.
    bool everOpened() const;

  private:
    struct Worker;
    std::shared_ptr<Worker> worker_;  // shared with the device's thread, which may outlive the device
};

}  // namespace vexar
