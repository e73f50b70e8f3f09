#pragma once

#include "platform/sound_file.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace vexar {

struct SdlLibrary;

// The sound output through plain SDL, with our own mixing of two channels, one per kind of sound: a
// new sound on a channel cuts off the one it was playing, the other channel plays on beneath it.
// The output sleeps while nothing plays: a while after the last sound it is closed and the sound stack
// let go (SDL's audio shut down and SDL unloaded with the sound system's libraries it brought), so the
// program neither wakes nor keeps memory for silence; the next sound loads and opens it again at once.
// All of that happens on a thread of the device's own; play() only hands over a sound already in memory.
class SdlSoundDevice {
  public:
    enum class Channel { cues, recordings };
    // How long the output stays open after the last sound: long enough to carry a pupil's typing
    // without reopening at every key.
    static constexpr std::chrono::milliseconds sleepAfter{2000};

    // Connects to the sound system and opens the output once to see that it works (this can take a
    // while: call it off the UI thread); nullptr when there is no usable output.
    static std::unique_ptr<SdlSoundDevice> open();
    ~SdlSoundDevice();

    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    void play(Channel channel, DecodedSound sound);
    // Whether the output is open now (it is while sounds play and for sleepAfter after them), or still
    // being closed and the sound stack let go.
    bool awake() const;

  private:
    struct Voice {
        DecodedSound sound;
        std::size_t next = 0;  // the next sample to mix
    };

    // One opening of the SDL device. Its mixing stops the moment it is put to sleep, though SDL may
    // still be closing it.
    struct Output {
        SdlSoundDevice* device;
        unsigned id = 0;
        bool live = true;  // guarded by the device's mutex
    };
    enum class FirstOpening { trying, opened, failed };

    SdlSoundDevice() = default;
    void run();
    bool stayAwake();
    std::unique_ptr<Output> openOutput(const SdlLibrary& sdl);
    bool anythingToPlay() const;
    static void mix(void* output, unsigned char* stream, int bytes);

    mutable std::mutex mutex_;  // guards everything below; the mixing callback takes it too
    std::condition_variable changed_;
    std::array<Voice, 2> voices_;
    std::chrono::steady_clock::time_point lastSound_;
    bool awake_ = false;  // from the output's opening until the sound stack has been let go
    FirstOpening firstOpening_ = FirstOpening::trying;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vexar
