/*
 * Turns a WAV or MP3 file into 16-bit mono samples at soundSampleRate. The file is read whole, its
 * first bytes choose the decoder, and either decoder fills a Pcm in the file's own rate and
 * channel count; convert then brings that to the common format and the quiet start is cut. SDL
 * serves both the WAV path and the conversion, so without it MP3 files fail too.
 */
#include "platform/sound_file.h"

#include <QFile>

#include "platform/sound_libraries.h"

#include <cstdlib>
#include <cstring>

namespace vexar {

namespace {

// Below this level (about -42 dB) the start of a sound is taken as silence: encoders and speech
// synthesis put tens of milliseconds of it before the first sound, which would delay every cue.
constexpr int silenceLevel = 256;

// Decoded sound before conversion; the MP3 path leaves format at its default, which matches the
// signed 16-bit output it asks of mpg123.
struct Pcm {
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0;
    int rate = 0;
    std::vector<Uint8> bytes;
};

bool decodeWav(const SdlLibrary& sdl, const QByteArray& file, Pcm& pcm) {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the memory reader itself, so nothing is left to free on failure.
    if (!sdl.loadWavRw(sdl.rwFromConstMem(file.constData(), int(file.size())), 1, &format, &buffer,
                       &length)) {
        return false;
    }
    pcm.format = format.format;
    pcm.channels = format.channels;
    pcm.rate = format.freq;
    // Copied because the buffer is SDL's and must go back through freeWav.
    pcm.bytes.assign(buffer, buffer + length);
    sdl.freeWav(buffer);
    return true;
}

bool decodeMp3(const QByteArray& file, Pcm& pcm) {
    const Mpg123Use mpg;
    if (!mpg) {
        return false;
    }
    mpg123_handle* decoder = mpg->newHandle(nullptr, nullptr);
    if (!decoder) {
        return false;
    }
    // 16-bit samples at whatever rate and channel count the file has; SDL converts them afterwards.
    bool fine = mpg->formatNone(decoder) == MPG123_OK &&
                mpg->format(decoder, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
                mpg->openFeed(decoder) == MPG123_OK;
    unsigned char block[16384];
    std::size_t done = 0;
    int result = fine ? mpg->decode(decoder, reinterpret_cast<const unsigned char*>(file.constData()),
                                    std::size_t(file.size()), block, sizeof block, &done)
                      : MPG123_ERR;
    while (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int encoding = 0;
            mpg->getFormat(decoder, &rate, &pcm.channels, &encoding);
            pcm.rate = int(rate);
        }
        pcm.bytes.insert(pcm.bytes.end(), block, block + done);
        // No new input: this only drains what the first call fed, at most one block a round.
        result = mpg->decode(decoder, nullptr, 0, block, sizeof block, &done);
    }
    // The call that ends the loop may still have delivered a last piece.
    pcm.bytes.insert(pcm.bytes.end(), block, block + done);
    mpg->deleteHandle(decoder);
    // The end of the data is where the decoder asks for more; anything else is a broken file.
    return result == MPG123_NEED_MORE && pcm.rate > 0 && pcm.channels > 0 && !pcm.bytes.empty();
}

std::shared_ptr<PcmSound> convert(const SdlLibrary& sdl, const Pcm& pcm) {
    SDL_AudioStream* stream =
        sdl.newAudioStream(pcm.format, Uint8(pcm.channels), pcm.rate, AUDIO_S16SYS, 1, soundSampleRate);
    if (!stream) {
        return nullptr;
    }
    auto sound = std::make_shared<PcmSound>();
    if (sdl.audioStreamPut(stream, pcm.bytes.data(), int(pcm.bytes.size())) == 0 &&
        sdl.audioStreamFlush(stream) == 0) {
        // Only after the flush does the count include the tail the resampler held back; it is in
        // bytes, so 4410 bytes make 2205 samples.
        sound->samples.resize(std::size_t(sdl.audioStreamAvailable(stream)) / sizeof(std::int16_t));
        const int got = sdl.audioStreamGet(stream, sound->samples.data(),
                                           int(sound->samples.size() * sizeof(std::int16_t)));
        // A failed read gives a negative count, taken as 0; decodeSoundFile turns the empty sound
        // into nullptr.
        sound->samples.resize(std::size_t(std::max(got, 0)) / sizeof(std::int16_t));
    }
    sdl.freeAudioStream(stream);
    return sound;
}

// Of the samples 0, -255, 256 the first two go; a sound quiet throughout ends up empty.
void cutLeadingSilence(std::vector<std::int16_t>& samples) {
    std::size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < silenceLevel) {
        ++first;
    }
    samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(first));
}

}  // namespace

DecodedSound decodeSoundFile(const QString& path) {
    const SdlUse sdl;
    QFile file(path);
    if (!sdl || !file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray content = file.readAll();
    Pcm pcm;
    const bool decoded = content.startsWith("RIFF") ? decodeWav(*sdl, content, pcm) : decodeMp3(content, pcm);
    std::shared_ptr<PcmSound> sound = decoded ? convert(*sdl, pcm) : nullptr;
    if (!sound) {
        return nullptr;
    }
    cutLeadingSilence(sound->samples);
    if (sound->samples.empty()) {
        return nullptr;
    }
    // Erasing the start kept the old capacity.
    sound->samples.shrink_to_fit();
    return sound;
}

}  // namespace vexar
