#include "platform/sdl_mixer_device.h"

#include <QFile>

#include "platform/sdl_mixer_library.h"

#include <cstdlib>
#include <cstring>

namespace vexar {

namespace {

// All our sounds are mono speech and short synthesised cues, so a mono 22050 Hz device carries them
// unchanged and keeps decoded recordings small. 256 frames of buffer is about 12 ms of delay: a pupil
// typing by ear hears the next symbol within some 15 ms of the key (512 frames took twice as long).
constexpr int sampleRate = 22050;
constexpr int outputChannels = 1;
constexpr int bufferFrames = 256;
constexpr int channelCount = 2;

// Below this level (about -42 dB) the start of a sound is taken as silence: encoders and speech
// synthesis put tens of milliseconds of it before the first sound, which would delay every cue.
constexpr int silenceLevel = 256;

void cutLeadingSilence(const SdlMixerLibrary& sdl, Mix_Chunk& sound) {
    int channels = 0;
    sdl.querySpec(nullptr, nullptr, &channels);
    const auto* samples = reinterpret_cast<const Sint16*>(sound.abuf);
    const Uint32 sampleCount = sound.alen / sizeof(Sint16);
    Uint32 first = 0;
    while (first < sampleCount && std::abs(samples[first]) < silenceLevel) {
        ++first;
    }
    first -= first % channels;  // keep whole frames so the channels do not swap
    const Uint32 cutBytes = first * sizeof(Sint16);
    std::memmove(sound.abuf, sound.abuf + cutBytes, sound.alen - cutBytes);
    sound.alen -= cutBytes;
}

// SDL keeps its hints, the decoders SDL2_mixer loaded and this thread's error text until it is told
// to let go; the device is the only user of SDL in the program, so closing it shuts SDL down.
void shutDown(const SdlMixerLibrary& sdl) {
    sdl.mixQuit();
    sdl.quit();
    sdl.tlsCleanup();
}

}  // namespace

// Chunks exist only once the device, and so the library, is there.
void FreeChunk::operator()(Mix_Chunk* chunk) const {
    SdlMixerLibrary::load()->freeChunk(chunk);
}

std::unique_ptr<SdlMixerDevice> SdlMixerDevice::open() {
    const SdlMixerLibrary* sdl = SdlMixerLibrary::load();
    if (!sdl) {
        return nullptr;
    }
    // Qt handles the signals; the device shows up in the sound server under the program's name.
    sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->setHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Вексар");
    if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
        shutDown(*sdl);
        return nullptr;
    }
    if (sdl->openAudio(sampleRate, AUDIO_S16SYS, outputChannels, bufferFrames) != 0) {
        sdl->quitSubSystem(SDL_INIT_AUDIO);
        shutDown(*sdl);
        return nullptr;
    }
    sdl->init(MIX_INIT_MP3);  // loads the MP3 decoder now rather than on the first recording
    sdl->allocateChannels(channelCount);
    return std::unique_ptr<SdlMixerDevice>(new SdlMixerDevice(*sdl));
}

SdlMixerDevice::~SdlMixerDevice() {
    sdl_.haltChannel(-1);
    sdl_.closeAudio();
    sdl_.quitSubSystem(SDL_INIT_AUDIO);
    shutDown(sdl_);
}

void SdlMixerDevice::releaseThread() {
    if (const SdlMixerLibrary* sdl = SdlMixerLibrary::load()) {
        sdl->tlsCleanup();
    }
}

DecodedSound SdlMixerDevice::decode(const QString& path) const {
    SDL_RWops* file = sdl_.rwFromFile(QFile::encodeName(path).constData(), "rb");
    DecodedSound sound(file ? sdl_.loadWavRw(file, 1) : nullptr);
    if (sound) {
        cutLeadingSilence(sdl_, *sound);
    }
    return sound;
}

void SdlMixerDevice::play(Channel channel, Mix_Chunk& sound) {
    sdl_.playChannelTimed(static_cast<int>(channel), &sound, 0, -1);
}

}  // namespace vexar
