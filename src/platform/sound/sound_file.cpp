#include "platform/sound/sound_file.h"

#include <QFile>

#include "platform/sound/sound_libraries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <span>

namespace vexar {

namespace {

// Below this level (about -42 dB) the start of a sound is taken as silence: encoders and speech
// synthesis put tens of milliseconds of it before the first sound, which would delay every cue.
constexpr int silenceLevel = 256;

// Rates outside these are no recording of speech or of a cue; a file claiming one is taken as broken
// (converted, a rate of a few hertz would make gigabytes of samples out of a small file).
constexpr int lowestRate = 4000;
constexpr int highestRate = 384000;

using Bytes = std::span<const unsigned char>;

// How a file's samples are stored: WAV's are little-endian, the MP3 decoder's in the machine's order.
enum class Encoding { unsigned8, signed16, signed24, signed32, float32, native16 };

// A file's samples as it holds them, channels interleaved, before they are converted.
struct Frames {
    Bytes bytes;  // whole frames only
    Encoding encoding = Encoding::signed16;
    int channels = 0;
    int rate = 0;
};

int bytesPerSample(Encoding encoding) {
    switch (encoding) {
        case Encoding::unsigned8:
            return 1;
        case Encoding::signed16:
        case Encoding::native16:
            return 2;
        case Encoding::signed24:
            return 3;
        case Encoding::signed32:
        case Encoding::float32:
            return 4;
    }
    return 1;
}

std::uint32_t littleEndian(const unsigned char* at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | at[i];
    }
    return value;
}

// One sample on the scale of the trainer's 16-bit samples (full scale ±32768).
float sampleAt(const unsigned char* at, Encoding encoding) {
    switch (encoding) {
        case Encoding::unsigned8:
            return float((int(at[0]) - 128) * 256);
        case Encoding::signed16:
            return float(std::int16_t(littleEndian(at, 2)));
        case Encoding::signed24:
            return float(std::int32_t(littleEndian(at, 3) << 8)) / 65536.0f;
        case Encoding::signed32:
            return float(std::int32_t(littleEndian(at, 4))) / 65536.0f;
        case Encoding::float32: {
            const float value = std::bit_cast<float>(littleEndian(at, 4));
            return std::isfinite(value) ? value * 32768.0f : 0.0f;
        }
        case Encoding::native16: {
            std::int16_t value;
            std::memcpy(&value, at, sizeof value);
            return float(value);
        }
    }
    return 0;
}

// --- WAV -----------------------------------------------------------------------------------------

bool chunkIs(const unsigned char* at, const char* id) {
    return std::memcmp(at, id, 4) == 0;
}

// The sample formats of a WAV file's "fmt " chunk that the trainer reads: integer PCM of 8 to 32 bits
// and 32-bit floating point, plainly or in the extensible form, which names them by a GUID.
std::optional<Frames> formatOf(Bytes format) {
    constexpr std::uint32_t pcm = 1;
    constexpr std::uint32_t ieeeFloat = 3;
    constexpr std::uint32_t extensible = 0xFFFE;
    // What follows the format's number in every such GUID.
    constexpr unsigned char guidTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (format.size() < 16) {
        return std::nullopt;
    }
    std::uint32_t tag = littleEndian(&format[0], 2);
    Frames frames;
    frames.channels = int(littleEndian(&format[2], 2));
    const std::uint32_t rate = littleEndian(&format[4], 4);
    const std::uint32_t blockAlign = littleEndian(&format[12], 2);
    const std::uint32_t bits = littleEndian(&format[14], 2);
    if (tag == extensible) {
        if (format.size() < 40 || littleEndian(&format[16], 2) < 22 ||
            std::memcmp(&format[26], guidTail, sizeof guidTail) != 0) {
            return std::nullopt;
        }
        tag = littleEndian(&format[24], 2);
    }
    if (tag == pcm && bits == 8) {
        frames.encoding = Encoding::unsigned8;
    } else if (tag == pcm && bits == 16) {
        frames.encoding = Encoding::signed16;
    } else if (tag == pcm && bits == 24) {
        frames.encoding = Encoding::signed24;
    } else if (tag == pcm && bits == 32) {
        frames.encoding = Encoding::signed32;
    } else if (tag == ieeeFloat && bits == 32) {
        frames.encoding = Encoding::float32;
    } else {
        return std::nullopt;
    }
    if (frames.channels < 1 || rate < std::uint32_t(lowestRate) || rate > std::uint32_t(highestRate) ||
        blockAlign != std::uint32_t(frames.channels * bytesPerSample(frames.encoding))) {
        return std::nullopt;
    }
    frames.rate = int(rate);
    return frames;
}

// A RIFF file of chunks, each an id, a little-endian size and its content padded to an even length;
// the samples are in the "data" chunk, their format in "fmt ". A data chunk that claims more than the
// file holds (a recording cut short, or one written while it was made) is read as far as it goes.
std::optional<Frames> readWav(Bytes file) {
    if (file.size() < 12 || !chunkIs(&file[0], "RIFF") || !chunkIs(&file[8], "WAVE")) {
        return std::nullopt;
    }
    std::optional<Frames> format;
    std::optional<Bytes> data;
    std::uint64_t at = 12;
    while (at + 8 <= file.size() && !(format && data)) {
        const std::uint64_t size = littleEndian(&file[at + 4], 4);
        const std::uint64_t start = at + 8;
        const std::uint64_t there = std::min<std::uint64_t>(size, file.size() - start);
        if (chunkIs(&file[at], "fmt ")) {
            if (there < size) {
                return std::nullopt;
            }
            format = formatOf(file.subspan(start, size));
            if (!format) {
                return std::nullopt;
            }
        } else if (chunkIs(&file[at], "data") && !data) {
            data = file.subspan(start, there);
        }
        at = start + size + (size & 1);
    }
    if (!format || !data) {
        return std::nullopt;
    }
    const std::size_t frameSize = std::size_t(format->channels * bytesPerSample(format->encoding));
    format->bytes = data->first(data->size() / frameSize * frameSize);
    return format;
}

// --- MP3 -----------------------------------------------------------------------------------------

struct Decoded {
    std::vector<std::int16_t> samples;  // interleaved
    int channels = 0;
    int rate = 0;
};

bool decodeMp3(Bytes file, Decoded& decoded) {
    const Mpg123Use mpg;
    if (!mpg) {
        return false;
    }
    mpg123_handle* decoder = mpg->newHandle(nullptr, nullptr);
    if (!decoder) {
        return false;
    }
    // 16-bit samples at whatever rate and channel count the file has; they are converted afterwards.
    bool fine = mpg->formatNone(decoder) == MPG123_OK &&
                mpg->format(decoder, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK &&
                mpg->openFeed(decoder) == MPG123_OK;
    std::int16_t block[8192];
    std::size_t done = 0;
    const auto into = reinterpret_cast<unsigned char*>(block);
    int result =
        fine ? mpg->decode(decoder, file.data(), file.size(), into, sizeof block, &done) : MPG123_ERR;
    for (;;) {
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int encoding = 0;
            mpg->getFormat(decoder, &rate, &decoded.channels, &encoding);
            decoded.rate = int(rate);
        }
        decoded.samples.insert(decoded.samples.end(), block, block + done / sizeof block[0]);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            break;
        }
        result = mpg->decode(decoder, nullptr, 0, into, sizeof block, &done);
    }
    mpg->deleteHandle(decoder);
    // The end of the data is where the decoder asks for more; anything else is a broken file.
    return result == MPG123_NEED_MORE && decoded.rate > 0 && decoded.channels > 0 &&
           decoded.samples.size() >= std::size_t(decoded.channels);
}

// --- conversion ----------------------------------------------------------------------------------

// The channels of each frame averaged into one.
std::vector<float> mixedDown(const Frames& frames) {
    const int sampleSize = bytesPerSample(frames.encoding);
    const std::size_t frameSize = std::size_t(sampleSize * frames.channels);
    std::vector<float> mono(frames.bytes.size() / frameSize);
    const unsigned char* at = frames.bytes.data();
    for (float& sample : mono) {
        float sum = 0;
        for (int channel = 0; channel < frames.channels; ++channel, at += sampleSize) {
            sum += sampleAt(at, frames.encoding);
        }
        sample = sum / float(frames.channels);
    }
    return mono;
}

// Band-limited conversion of the rate: every output sample is the input weighed by a windowed sinc,
// its cut-off below the lower of the two rates' Nyquist frequencies, so that what a lower rate cannot
// carry is filtered out rather than folded back into the speech as whistles.
class RateConverter {
  public:
    static const RateConverter& instance() {
        static const RateConverter converter;
        return converter;
    }

    std::vector<float> convert(const std::vector<float>& input, int fromRate) const {
        const double step = double(fromRate) / soundSampleRate;  // input samples per output sample
        const double cutoff = passBand * std::min(1.0, 1.0 / step);
        const double reach = zeroCrossings / cutoff;  // the kernel's half-width, in input samples
        const auto count =
            std::size_t((std::uint64_t(input.size()) * soundSampleRate + std::uint64_t(fromRate) / 2) /
                        std::uint64_t(fromRate));
        std::vector<float> output(count);
        const auto last = std::ptrdiff_t(input.size()) - 1;
        for (std::size_t n = 0; n < count; ++n) {
            const double centre = double(n) * step;
            const auto from = std::max<std::ptrdiff_t>(0, std::ptrdiff_t(std::ceil(centre - reach)));
            const auto to = std::min<std::ptrdiff_t>(last, std::ptrdiff_t(std::floor(centre + reach)));
            double sum = 0;
            for (std::ptrdiff_t k = from; k <= to; ++k) {
                sum += input[std::size_t(k)] * kernel(std::abs(centre - double(k)) * cutoff);
            }
            output[n] = float(sum * cutoff);
        }
        return output;
    }

  private:
    static constexpr double passBand = 0.9;  // of the Nyquist frequency, the rest is the filter's slope
    static constexpr int zeroCrossings = 24;
    static constexpr int steps = 256;  // table entries between two zero crossings

    RateConverter() : table_(zeroCrossings * steps + 2) {
        for (std::size_t i = 0; i < table_.size(); ++i) {
            const double x = double(i) / steps;
            const double u = std::min(1.0, x / zeroCrossings);
            const double window =
                0.42 + 0.5 * std::cos(std::numbers::pi * u) + 0.08 * std::cos(2 * std::numbers::pi * u);
            table_[i] =
                float(i == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x) * window);
        }
    }

    // The windowed sinc at x zero crossings from its centre.
    double kernel(double x) const {
        const double position = x * steps;
        const auto i = std::size_t(position);
        if (i + 1 >= table_.size()) {
            return 0;
        }
        const double fraction = position - double(i);
        return table_[i] + fraction * (table_[i + 1] - table_[i]);
    }

    std::vector<float> table_;
};

bool silent(float sample) {
    return std::abs(sample) < float(silenceLevel);
}

std::vector<std::int16_t> converted(const Frames& frames) {
    std::vector<float> mono = mixedDown(frames);
    if (frames.rate != soundSampleRate) {
        mono = RateConverter::instance().convert(mono, frames.rate);
    }
    const auto sound = std::find_if_not(mono.begin(), mono.end(), silent);
    std::vector<std::int16_t> samples(std::size_t(mono.end() - sound));
    std::transform(sound, mono.end(), samples.begin(), [](float sample) {
        return std::int16_t(std::lrint(std::clamp(sample, -32768.0f, 32767.0f)));
    });
    return samples;
}

bool isOwnFormat(const Frames& frames) {
    return frames.channels == 1 && frames.rate == soundSampleRate &&
           (frames.encoding == Encoding::native16 ||
            (frames.encoding == Encoding::signed16 && std::endian::native == std::endian::little));
}

std::vector<std::int16_t> decodeWav(Bytes file) {
    const std::optional<Frames> frames = readWav(file);
    if (!frames) {
        return {};
    }
    if (!isOwnFormat(*frames)) {
        return converted(*frames);
    }
    // The trainer's own files: copied once, from their first sound on, with nothing to convert.
    const std::size_t count = frames->bytes.size() / sizeof(std::int16_t);
    std::size_t first = 0;
    while (first < count &&
           silent(sampleAt(&frames->bytes[first * sizeof(std::int16_t)], Encoding::native16))) {
        ++first;
    }
    if (first == count) {
        return {};
    }
    std::vector<std::int16_t> samples(count - first);
    std::memcpy(samples.data(), frames->bytes.data() + first * sizeof(std::int16_t),
                samples.size() * sizeof(std::int16_t));
    return samples;
}

std::vector<std::int16_t> decodeMp3(Bytes file) {
    Decoded decoded;
    if (!decodeMp3(file, decoded)) {
        return {};
    }
    const Frames frames{{reinterpret_cast<const unsigned char*>(decoded.samples.data()),
                         decoded.samples.size() / std::size_t(decoded.channels) *
                             std::size_t(decoded.channels) * sizeof(std::int16_t)},
                        Encoding::native16,
                        decoded.channels,
                        decoded.rate};
    if (!isOwnFormat(frames)) {
        return converted(frames);
    }
    // Already in the trainer's format: only the silence before the first sound goes.
    std::vector<std::int16_t>& samples = decoded.samples;
    samples.erase(samples.begin(), std::find_if_not(samples.begin(), samples.end(), [](std::int16_t sample) {
                      return silent(float(sample));
                  }));
    samples.shrink_to_fit();
    return std::move(samples);
}

}  // namespace

DecodedSound decodeSoundFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray content = file.readAll();
    const Bytes bytes(reinterpret_cast<const unsigned char*>(content.constData()),
                      std::size_t(content.size()));
    auto sound = std::make_shared<PcmSound>();
    sound->samples = content.startsWith("RIFF") ? decodeWav(bytes) : decodeMp3(bytes);
    if (sound->samples.empty()) {
        return nullptr;
    }
    return sound;
}

}  // namespace vexar
