/*
 * Checks the shipped recordings against the table of their names, then decodes each one and
 * measures its length and loudness. The first test matches table and folder by name and by count.
 * The second gathers the loudness of every file and compares the extremes with the median, so a
 * recording is judged against the others as well as by fixed limits.
 */
#include "exercises/recording_names.h"
#include "platform/files/assets.h"
#include "platform/sound/sound_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vexar;

namespace {

constexpr double kLongest = 1.5;
// Allowed on either side of the median, so the quietest and the loudest file may lie up to 6 dB
// apart.
constexpr double kLoudnessSpreadDb = 3.0;

struct Measured {
    double seconds;
    double rmsDb;
};

Measured measure(const PcmSound& sound) {
    const std::int16_t* samples = sound.samples.data();
    const std::size_t count = sound.samples.size();
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    // Samples are scaled so that 32768 counts as 1: a constant 16384 gives 0.5, about -6 dB. No
    // samples or pure silence gives -200, because the logarithm of 0 is minus infinity.
    const double rms = count ? std::sqrt(sum / count) / 32768.0 : 0;
    return {double(count) / soundSampleRate, rms > 0 ? 20 * std::log10(rms) : -200};
}

}  // namespace

// The recordings the level-3 screens dictate, as they lie in the assets.
class RecordingFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void everyNameOfTheTableIsAFile() {
        const QDir folder(assetPath(QStringLiteral("recordings")));
        const QStringList names = recordings::allFileNames();
        QCOMPARE(names.size(), 63);
        for (const QString& name : names) {
            QVERIFY2(QFileInfo(folder.filePath(name)).isFile(), qPrintable(name));
        }
        // The loop above cannot see a file that no name stands for; this count can. A new
        // recording changes both counts of 63.
        QCOMPARE(folder.entryList(QDir::Files).size(), 63);
    }

    void eachDecodesAndIsShortSpeechOfEvenLoudness() {
        const QDir folder(assetPath(QStringLiteral("recordings")));
        std::vector<double> loudness;
        for (const QString& name : recordings::allFileNames()) {
            const DecodedSound sound = decodeSoundFile(folder.filePath(name));
            // A failed check returns from the test, so the null result is never dereferenced
            // below.
            QVERIFY2(sound, qPrintable(name + " does not decode"));
            const Measured measured = measure(*sound);
            QVERIFY2(measured.seconds > 0.1 && measured.seconds <= kLongest,
                     qPrintable(QStringLiteral("%1 lasts %2 s").arg(name).arg(measured.seconds)));
            QVERIFY2(measured.rmsDb > -30,
                     qPrintable(QStringLiteral("%1 is silent: %2 dB").arg(name).arg(measured.rmsDb)));
            loudness.push_back(measured.rmsDb);
        }
        std::sort(loudness.begin(), loudness.end());
        // With 63 values this is index 31, which has 31 values on each side. After sorting, the
        // first and last are the extremes, so checking those two covers every file: a median of
        // -18 dB allows -21 to -15.
        const double median = loudness[loudness.size() / 2];
        QVERIFY2(
            median - loudness.front() <= kLoudnessSpreadDb && loudness.back() - median <= kLoudnessSpreadDb,
            qPrintable(
                QStringLiteral("loudness from %1 to %2 dB").arg(loudness.front()).arg(loudness.back())));
    }
};

QTEST_MAIN(RecordingFilesTest)
#include "test_recording_files.moc"
