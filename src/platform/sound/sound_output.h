#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace vexar {

// One opening of a sound output in the trainer's one sample format (mono, soundSampleRate, signed 16-bit
// in the machine's byte order). The sound device's own thread opens it, keeps it fed and closes it; it
// is not shared between threads. Destroying it closes the output and lets go of everything it holds:
// its connection, its libraries and their threads.
class SoundOutput {
  public:
    // What waitForRoom found: frames the output takes now, or none yet, or the output gone for good
    // (the sound server went away, the device was unplugged).
    static constexpr long gone = -1;

    virtual ~SoundOutput() = default;

    // Waits at most timeout until the output can take more samples; how many frames it takes now
    // (0 when the time ran out first), or gone. With `ahead`, it takes that many more than it asks for
    // itself, to have them in hand should the one who feeds it be held up; an output whose buffer is
    // fixed takes no more than that.
    virtual long waitForRoom(std::chrono::milliseconds timeout, long ahead = 0) = 0;
    // Hands samples over to be played after those already handed over (at most what waitForRoom said
    // it takes). False when the output is gone.
    virtual bool write(std::span<const std::int16_t> samples) = 0;
};

}  // namespace vexar
