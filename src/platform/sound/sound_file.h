#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace vexar {

// The one sample format of everything the trainer plays: our sounds are mono speech and short
// synthesised cues, so mono 22050 Hz 16-bit carries them unchanged and keeps decoded recordings small.
constexpr int soundSampleRate = 22050;

// A whole sound decoded into that format, ready to be mixed without further work; shared between the
// screens' tables and the device while it plays.
struct PcmSound {
    std::vector<std::int16_t> samples;
};
using DecodedSound = std::shared_ptr<const PcmSound>;

// The file (WAV of integer or floating-point samples, or MP3 through libmpg123) decoded and converted
// (channels mixed into one, the rate converted), its leading silence cut off; null if it cannot be
// read as a sound or the MP3 decoder is missing. Safe on any thread. The decoder is loaded for the call
// unless the caller holds it (a Mpg123Use over a batch of files); WAV files need no library.
DecodedSound decodeSoundFile(const QString& path);

}  // namespace vexar
