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
// The output sleeps while nothing plays: a while after the last sound it is closed, so neither the
// program nor the sound server wakes for silence, and the next sound opens it again at once. Opening
// and closing happen on a thread of the device's own; play() only hands over a sound already in memory.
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

    // SDL keeps an error text for every thread that called it, and frees it only for its own threads:
    // a thread of ours that opened the device or decoded a sound calls this before it ends.
    static void releaseThread();

    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    void play(Channel channel, DecodedSound sound);
    // Whether the output is open now (it is while sounds play and for sleepAfter after them).
    bool awake() const;

  private:
    struct Voice {
        DecodedSound sound;
        std::size_t next = 0;  // the next sample to mix
    };

    // One opening of the SDL device. Its mixing stops the moment it is put to sleep, though SDL may
    // still be closing it while the next one plays.
    struct Output {
        SdlSoundDevice* device;
        unsigned id = 0;
        bool live = true;  // guarded by the device's mutex
    };

    explicit SdlSoundDevice(const SdlLibrary& sdl) : sdl_(sdl) {}
    std::unique_ptr<Output> openOutput();
    void closeOutput(std::unique_ptr<Output> output);
    void run();
    bool anythingToPlay() const;
    static void mix(void* output, unsigned char* stream, int bytes);

    const SdlLibrary& sdl_;
    mutable std::mutex mutex_;  // guards everything below; the mixing callback takes it too
    std::condition_variable changed_;
    std::array<Voice, 2> voices_;
    std::chrono::steady_clock::time_point lastSound_;
    std::unique_ptr<Output> output_;  // null while asleep
    bool stopping_ = false;
    std::thread worker_;
    std::thread closer_;  // closing can take a second or two; nothing waits for it
};

}  // namespace vexar
