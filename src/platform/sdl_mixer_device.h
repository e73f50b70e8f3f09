#pragma once

#include <QString>

#include <memory>

struct Mix_Chunk;

namespace vexar {
struct SdlMixerLibrary;
}

namespace vexar {

// Sound decoded into the device's own sample format, ready to be mixed without further work.
struct FreeChunk {
    void operator()(Mix_Chunk* chunk) const;
};
using DecodedSound = std::unique_ptr<Mix_Chunk, FreeChunk>;

// The sound device opened through SDL2_mixer with one mixing channel per kind of sound. Opening may
// take a while (it connects to the sound server), so it is meant to be done off the UI thread; after
// that every call is quick: playing only hands PCM that is already in memory to the mixer.
class SdlMixerDevice {
  public:
    enum class Channel { cues, recordings };

    // nullptr when there is no usable sound device.
    static std::unique_ptr<SdlMixerDevice> open();
    ~SdlMixerDevice();
    // SDL keeps an error text for every thread that called it, and frees it only for its own threads:
    // a thread of ours that opened or used the device calls this before it ends.
    static void releaseThread();

    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    // The whole file decoded (WAV or MP3) with its leading silence cut off; nullptr if it cannot be read.
    DecodedSound decode(const QString& path) const;

    // Starts the sound on the channel at once, cutting off whatever the channel was playing.
    void play(Channel channel, Mix_Chunk& sound);

  private:
    explicit SdlMixerDevice(const SdlMixerLibrary& sdl) : sdl_(sdl) {}
    const SdlMixerLibrary& sdl_;
};

}  // namespace vexar
