/*
 * Builds sound files in memory, has them decoded and checks length, level and in one case every
 * sample. Small helpers stack up a WAV file from the inside out: encoded samples, chunks, then the
 * RIFF frame, with hooks for wrong sizes and patched header bytes. Each file is written to a
 * temporary directory because the decoder takes a path. MP3 files come from an external encoder
 * when there is one, and the shipped assets are decoded last as a whole.
 */
#include "platform/files/assets.h"
#include "platform/sound/sound_file.h"
#include "process_maps.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

using vexar::DecodedSound;
using vexar::decodeSoundFile;
using vexar::soundSampleRate;

namespace {

constexpr int pcm = 1;
constexpr int ieeeFloat = 3;

// How a WAV file written by the tests stores its samples.
struct Format {
    // The defaults describe the trainer's own format, so a row names only what differs, as in
    // {.bits = 8}. Designated initialisers must follow the order of these fields.
    int tag = pcm;
    int channels = 1;
    int rate = soundSampleRate;
    int bits = 16;
    bool extensible = false;  // the format named by a GUID in the longer form of the chunk
};

// The lowest byte goes first and bytes above size are dropped: 0x1234 in two bytes gives 34 12. A
// negative sample cast to unsigned keeps its two's complement this way. Size may be at most 4,
// since a larger shift of a 32-bit value is undefined.
QByteArray littleEndian(std::uint32_t value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) {
        bytes.append(char(value >> (8 * i) & 0xFF));
    }
    return bytes;
}

// The claimed size is separate from the content so that a test can let the header lie. The id must
// have four characters, hence the trailing space in "fmt ".
QByteArray chunk(const char* id, const QByteArray& content, std::uint32_t claimedSize) {
    QByteArray bytes = QByteArray(id, 4) + littleEndian(claimedSize, 4) + content;
    // RIFF chunks start at even offsets. The padding byte is not counted in the size: "abc" is
    // written with size 3 but takes four bytes.
    if (content.size() % 2) {
        bytes.append('\0');
    }
    return bytes;
}

QByteArray chunk(const char* id, const QByteArray& content) {
    return chunk(id, content, std::uint32_t(content.size()));
}

QByteArray formatChunk(const Format& format) {
    // The size of one frame in bytes: 16-bit stereo gives 2 * 16 / 8 = 4, and at 44100 Hz a byte
    // rate of 176400.
    const int blockAlign = format.channels * format.bits / 8;
    QByteArray content = littleEndian(format.extensible ? 0xFFFE : format.tag, 2) +
                         littleEndian(format.channels, 2) + littleEndian(format.rate, 4) +
                         littleEndian(format.rate * blockAlign, 4) + littleEndian(blockAlign, 2) +
                         littleEndian(format.bits, 2);
    if (format.extensible) {
        const char guidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
        // The 22 counts the bytes after it: 2 for the valid bits, 4 for the speaker mask and 16
        // for the GUID. The real format tag is the GUID's first two bytes. The tail holds zero
        // bytes, so its length is given; read as a C string it would end at once.
        content += littleEndian(22, 2) + littleEndian(format.bits, 2) + littleEndian(0, 4) +
                   littleEndian(format.tag, 2) + QByteArray(guidTail, 14);
    }
    return chunk("fmt ", content);
}

QByteArray riff(const QByteArray& chunks) {
    // The size covers what follows the size field, so the 4 bytes of "WAVE" count and the first 8
    // bytes of the file do not.
    return "RIFF" + littleEndian(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// One sample on a ±1 scale in the format's encoding.
QByteArray encoded(double value, const Format& format) {
    if (format.tag == ieeeFloat) {
        const float sample = float(value);
        return QByteArray(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
    const double full = std::ldexp(1.0, format.bits - 1);
    // The positive side has one step less than the negative: at 16 bits 1.0 would become 32768 and
    // is held at 32767, while -1.0 fits as -32768.
    const auto integer = std::int64_t(std::lround(std::clamp(value * full, -full, full - 1)));
    // 8-bit WAV samples are unsigned with silence at 128, so 0.5 becomes 64 and is stored as 192.
    // The wider sizes are signed.
    return littleEndian(std::uint32_t(format.bits == 8 ? integer + 128 : integer), format.bits / 8);
}

// A signal: the value of each channel at a time in seconds.
using Signal = std::function<double(int channel, double seconds)>;

QByteArray samples(const Format& format, double seconds, const Signal& signal) {
    QByteArray bytes;
    const int frames = int(std::lround(seconds * format.rate));
    for (int frame = 0; frame < frames; ++frame) {
        // Channels are interleaved: all values of one moment stand together before the next frame
        // starts.
        for (int channel = 0; channel < format.channels; ++channel) {
            bytes += encoded(signal(channel, double(frame) / format.rate), format);
        }
    }
    return bytes;
}

Signal tone(double frequency, std::vector<double> amplitudes) {
    // The captures are copies because the returned function outlives the arguments. The modulo
    // lets one amplitude serve any number of channels, while {0.5, 0.0} leaves the right channel
    // silent. The list must not be empty.
    return [=](int channel, double seconds) {
        return amplitudes[std::size_t(channel) % amplitudes.size()] *
               std::sin(2 * std::numbers::pi * frequency * seconds);
    };
}

// Half a second of 440 Hz at half of full scale in every channel, as a whole file.
QByteArray toneFile(const Format& format, std::vector<double> amplitudes = {0.5}) {
    return riff(formatChunk(format) + chunk("data", samples(format, 0.5, tone(440, amplitudes))));
}

// Measures the half-open range from..to, which must lie inside the vector since no bounds are
// checked. An empty or silent range gives -200 instead of minus infinity.
double rmsDb(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    const double rms = to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0;
    return rms > 0 ? 20 * std::log10(rms) : -200;
}

// Half of full scale, as a sine's level.
const double halfScaleDb = 20 * std::log10(0.5 / std::sqrt(2.0));

}  // namespace

// Sound files decoded into the trainer's one format by its own WAV reader and conversion, and MP3
// through the decoder library: whatever the file holds comes back as mono at the trainer's rate, at
// its level and length, and what is no sound comes back as nothing.
class TestSoundFile : public QObject {
    Q_OBJECT

  private slots:
    void eachWavVariantComesBackAtItsLengthAndLevel_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<double>("seconds");  // below 0: nothing comes back
        QTest::addColumn<double>("levelDb");

        const Format own;
        const QByteArray toneData = samples(own, 0.5, tone(440, {0.5}));
        QTest::newRow("16-bit mono at the trainer's rate") << toneFile(own) << 0.5 << halfScaleDb;
        QTest::newRow("8-bit") << toneFile({.bits = 8}) << 0.5 << halfScaleDb;
        QTest::newRow("16-bit stereo at 44100 Hz")
            << toneFile({.channels = 2, .rate = 44100}) << 0.5 << halfScaleDb;
        // The mix is the mean of the channels: (0.5 + 0) / 2 = 0.25, which is 6 dB below the level
        // of the other rows.
        QTest::newRow("stereo, sound on the left only, mixed to half its level")
            << toneFile({.channels = 2, .rate = 44100}, {0.5, 0.0}) << 0.5
            << halfScaleDb - 20 * std::log10(2.0);
        QTest::newRow("24-bit at 48000 Hz") << toneFile({.rate = 48000, .bits = 24}) << 0.5 << halfScaleDb;
        QTest::newRow("32-bit integer at 16000 Hz")
            << toneFile({.rate = 16000, .bits = 32}) << 0.5 << halfScaleDb;
        QTest::newRow("32-bit float stereo")
            << toneFile({.tag = ieeeFloat, .channels = 2, .bits = 32}) << 0.5 << halfScaleDb;
        QTest::newRow("32-bit float at 8000 Hz")
            << toneFile({.tag = ieeeFloat, .rate = 8000, .bits = 32}) << 0.5 << halfScaleDb;
        QTest::newRow("extensible, 16-bit stereo at 48000 Hz")
            << toneFile({.channels = 2, .rate = 48000, .extensible = true}) << 0.5 << halfScaleDb;
        QTest::newRow("extensible, 32-bit float at 11025 Hz")
            << toneFile({.tag = ieeeFloat, .rate = 11025, .bits = 32, .extensible = true}) << 0.5
            << halfScaleDb;
        // The three bytes are followed by one of padding. A reader that skipped only three would
        // look for the next chunk one byte too early.
        QTest::newRow("a chunk of odd length before the data, padded")
            << riff(formatChunk(own) + chunk("LIST", "abc") + chunk("data", toneData)) << 0.5 << halfScaleDb;
        // The samples can't be understood until the format is known, so the reader has to find
        // both chunks before it decodes.
        QTest::newRow("the data before its format")
            << riff(chunk("data", toneData) + formatChunk(own)) << 0.5 << halfScaleDb;
        // The claim is four times the real size, yet half a second is still expected: the bytes
        // that are there decide the length.
        QTest::newRow("a data chunk claiming more than the file holds")
            << riff(formatChunk(own) + chunk("data", toneData, std::uint32_t(toneData.size()) * 4)) << 0.5
            << halfScaleDb;
        // With the largest 32-bit size, adding any position to it would wrap round in 32-bit
        // arithmetic, which makes this a harder case than the row before.
        QTest::newRow("a data chunk of unknown length")
            << riff(formatChunk(own) + chunk("data", toneData, 0xFFFFFFFF)) << 0.5 << halfScaleDb;

        // The negative length marks a row where nothing may come back. Its level is never looked
        // at.
        const auto none = [](const char* name, const QByteArray& file) {
            QTest::newRow(name) << file << -1.0 << 0.0;
        };
        none("garbage after the header", "RIFF" + littleEndian(40, 4) + "WAVEnothing a sound is made of");
        none("the header cut short", "RIFF" + littleEndian(32, 4) + "WAV");
        // Everything else in this file is valid, so only the form name at byte 8 can cause the
        // refusal.
        none("not a WAVE", riff(formatChunk(own) + chunk("data", toneData)).replace(8, 4, "AVI "));
        // The RIFF header takes 12 bytes and the chunk's own header 8, so 10 of the 16 bytes of
        // format are left.
        none("the format chunk cut short", riff(formatChunk(own)).left(30));
        none("a format chunk too small", riff(chunk("fmt ", QByteArray(8, '\1')) + chunk("data", toneData)));
        none("no data chunk", riff(formatChunk(own) + chunk("LIST", "info")));
        none("no format chunk", riff(chunk("data", toneData)));
        none("an empty data chunk", riff(formatChunk(own) + chunk("data", {})));
        // The format's content starts at byte 20 of the file. That puts the tag at 20, the
        // channels at 22, the rate at 24, the frame size at 32 and the bits at 34, which are the
        // offsets patched in these rows.
        none("zero channels", toneFile(own).replace(22, 2, littleEndian(0, 2)));
        none("a rate of zero", toneFile(own).replace(24, 4, littleEndian(0, 4)));
        none("a rate of one hertz", toneFile({.rate = 1}));
        none("12-bit samples", toneFile(own).replace(34, 2, littleEndian(12, 2)));
        none("64-bit float", toneFile({.tag = ieeeFloat, .bits = 64}));
        none("ADPCM", toneFile(own).replace(20, 2, littleEndian(2, 2)));
        // In the longer form the GUID starts at byte 44. Both its tag and a byte of its tail at 50
        // are changed.
        none("extensible, of an unknown kind",
             toneFile({.extensible = true}).replace(44, 2, littleEndian(0x55, 2)).replace(50, 1, "\x77"));
        // One channel of 16 bits makes frames of 2 bytes, but the header is changed to say 4.
        none("a frame size that disagrees with the channels",
             toneFile(own).replace(32, 2, littleEndian(4, 2)));
        // These are 11025 samples of 0. Silence at the start is cut off, so nothing would remain,
        // and that counts as no sound.
        none("only silence", riff(formatChunk(own) + chunk("data", QByteArray(22050, '\0'))));
    }
    void eachWavVariantComesBackAtItsLengthAndLevel() {
        QFETCH(QByteArray, file);
        QFETCH(double, seconds);
        QFETCH(double, levelDb);
        const DecodedSound sound = decode(file);
        if (seconds < 0) {
            QVERIFY(!sound);
            return;
        }
        QVERIFY(sound);
        const std::vector<std::int16_t>& decoded = sound->samples;
        // The 10 ms of tolerance leaves room for the quiet first samples of the sine, which are
        // cut as silence, and for rounding in the rate conversion.
        QVERIFY2(std::abs(double(decoded.size()) / soundSampleRate - seconds) < 0.01,
                 qPrintable(QStringLiteral("%1 samples").arg(decoded.size())));
        // The level away from the ends, where a converted rate fades in and out.
        const double level = rmsDb(decoded, decoded.size() / 10, decoded.size() * 9 / 10);
        // 0.3 dB is about 3.5 percent in amplitude, tight enough to catch a wrong scale or a wrong
        // mix.
        QVERIFY2(std::abs(level - levelDb) < 0.3, qPrintable(QStringLiteral("%1 dB").arg(level)));
    }

    void theTrainersOwnFormatComesBackSampleForSampleAfterItsSilence() {
        std::vector<std::int16_t> written(300, 0);
        written.insert(written.end(), {100, -200, 255, -255});  // below the level taken as silence
        const std::size_t firstSound = written.size();
        for (int i = 0; i < 5000; ++i) {
            // The steps jump about between -30000 and 30000, so a shifted or smoothed result can't
            // match. The first value is -30000, plainly sound. Some later ones are as quiet as the
            // silence, such as 159 at i = 72, and must stay: only the start is trimmed.
            written.push_back(std::int16_t((i * 7919) % 60001 - 30000));
        }
        QByteArray data;
        for (const std::int16_t sample : written) {
            data += littleEndian(std::uint16_t(sample), 2);
        }
        const DecodedSound sound = decode(riff(formatChunk({}) + chunk("data", data)));
        QVERIFY(sound);
        // Exact equality holds only if samples already at the trainer's rate pass through without
        // filtering, scaling or trimming at the end.
        QVERIFY(sound->samples ==
                std::vector<std::int16_t>(written.begin() + std::ptrdiff_t(firstSound), written.end()));
    }

    void aRateConvertedDownFiltersWhatTheTrainersRateCannotCarry_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<bool>("carried");  // below half the trainer's rate, with room for the filter's slope
        QTest::newRow("15 kHz from 44100 Hz") << 44100 << 15000.0 << false;
        QTest::newRow("12 kHz from 48000 Hz") << 48000 << 12000.0 << false;
        QTest::newRow("20 kHz from 48000 Hz") << 48000 << 20000.0 << false;
        QTest::newRow("14 kHz from 32000 Hz") << 32000 << 14000.0 << false;
        QTest::newRow("7 kHz from 44100 Hz") << 44100 << 7000.0 << true;
        QTest::newRow("1 kHz from 48000 Hz") << 48000 << 1000.0 << true;
        // The rows let 7 kHz through and stop 12 kHz, so half the trainer's rate lies between
        // them. That makes this the one row converted upwards, where the tone has to survive as
        // well.
        QTest::newRow("3 kHz from 8000 Hz") << 8000 << 3000.0 << true;
    }
    void aRateConvertedDownFiltersWhatTheTrainersRateCannotCarry() {
        QFETCH(int, rate);
        QFETCH(double, frequency);
        QFETCH(bool, carried);
        // A fifth of a second of 1 kHz, then the tone tried: the sound decoded starts with the first.
        const Format format{.rate = rate};
        // The lead is needed because silence at the start is cut: a tone filtered away completely
        // would leave nothing to decode, and the times measured below would shift.
        const Signal signal = [&](int, double seconds) {
            return 0.5 * std::sin(2 * std::numbers::pi * (seconds < 0.2 ? 1000 : frequency) * seconds);
        };
        const DecodedSound sound =
            decode(riff(formatChunk(format) + chunk("data", samples(format, 0.8, signal))));
        QVERIFY(sound);
        // The window opens 0.1 s after the change of tone and closes 0.05 s before the end, clear
        // of the filter's ringing at both places.
        const std::size_t from = std::size_t(0.3 * soundSampleRate);
        const std::size_t to = std::size_t(0.75 * soundSampleRate);
        // Keeps the range given to rmsDb inside the samples.
        QVERIFY(sound->samples.size() > to);
        const double level = rmsDb(sound->samples, from, to);
        if (carried) {
            QVERIFY2(std::abs(level - halfScaleDb) < 0.3, qPrintable(QStringLiteral("%1 dB").arg(level)));
        } else {
            // Without a filter a tone above half the rate would fold back as a lower tone at about
            // -9 dB. Below -50 means it was weakened by some 41 dB.
            QVERIFY2(level < -50, qPrintable(QStringLiteral("folded back at %1 dB").arg(level)));
        }
    }

    void anMp3ComesBackAtItsLengthAndLevel_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("mono at the trainer's rate") << soundSampleRate << 1;
        QTest::newRow("stereo at 44100 Hz") << 44100 << 2;
        QTest::newRow("stereo at 48000 Hz") << 48000 << 2;
        QTest::newRow("mono at 16000 Hz") << 16000 << 1;
    }
    void anMp3ComesBackAtItsLengthAndLevel() {
        QFETCH(int, rate);
        QFETCH(int, channels);
        // The encoder is a separate program and not a requirement, so a machine without it skips
        // these rows instead of failing.
        if (QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty()) {
            QSKIP("no MP3 encoder on this machine");
        }
        const QString wav = dir_.filePath(QStringLiteral("tone.wav"));
        const QString mp3 = dir_.filePath(QStringLiteral("tone.mp3"));
        QFile file(wav);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(toneFile({.channels = channels, .rate = rate}));
        // Closing writes out what QFile still buffers. The encoder opens the file by name and
        // would otherwise find it incomplete.
        file.close();
        QProcess lame;
        lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3});
        QVERIFY(lame.waitForFinished(15000) && lame.exitCode() == 0);
        const DecodedSound sound = decodeSoundFile(mp3);
        QVERIFY(sound);
        const std::vector<std::int16_t>& decoded = sound->samples;
        // The encoder pads the end to whole frames of its own.
        const double seconds = double(decoded.size()) / soundSampleRate;
        QVERIFY2(seconds > 0.49 && seconds < 0.6, qPrintable(QString::number(seconds)));
        // Measures from 0.05 s to 0.45 s, away from the encoder's delay and padding. The length
        // check above has already shown that the samples reach that far. The tolerance is wider
        // than for WAV because MP3 is lossy.
        const double level = rmsDb(decoded, soundSampleRate / 20, soundSampleRate * 9 / 20);
        QVERIFY2(std::abs(level - halfScaleDb) < 0.5, qPrintable(QStringLiteral("%1 dB").arg(level)));
    }

    void everySoundOfTheAssetsDecodesAndTheDecoderIsLetGo() {
        int decoded = 0;
        for (const char* folder : {"sounds", "recordings"}) {
            const QDir dir(vexar::assetPath(QString::fromLatin1(folder)));
            for (const QString& name : dir.entryList(QDir::Files)) {
                const DecodedSound sound = decodeSoundFile(dir.filePath(name));
                // More than a twentieth of a second must remain after the silence at the start is
                // cut.
                QVERIFY2(sound && sound->samples.size() > soundSampleRate / 20, qPrintable(name));
                ++decoded;
            }
        }
        // A missing or empty folder gives an empty list and the loops would pass without decoding
        // anything, so a least number of files is demanded.
        QVERIFY(decoded >= 70);
        // Looks at the libraries mapped into this process. It has to come after the decoding,
        // since it shows that the MP3 library does not stay loaded once the sounds are done.
        QVERIFY(!vexar::test::libraryMapped(QStringLiteral("libmpg123")));
    }

  private:
    DecodedSound decode(const QByteArray& file);
    // Shared by all tests of the object and removed together with it.
    QTemporaryDir dir_;
};

DecodedSound TestSoundFile::decode(const QByteArray& content) {
    QFile file(dir_.filePath(QStringLiteral("sound.wav")));
    // The same file name serves every call, and opening for writing empties what the previous row
    // left, so a short file carries no old bytes at its end.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return nullptr;
    }
    // The decoder opens the file by its path, so the buffered bytes must be on disk first.
    file.close();
    return decodeSoundFile(file.fileName());
}

QTEST_MAIN(TestSoundFile)
#include "test_sound_file.moc"
