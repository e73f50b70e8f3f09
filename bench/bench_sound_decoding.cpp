// Decoding of the cues and the recordings into the trainer's sample format, and opening ALSA's default
// output up to its first write.

#include "platform/files/assets.h"
#include "platform/sound/alsa_output.h"
#include "platform/sound/sound_file.h"
#include "platform/sound/sound_libraries.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace vexar;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy to sort, so the caller's order is left as it was. The list must hold at least
// one time; both callers pass one per completed round. An even count gives the upper of the two
// middle values: of 4 times, the one at index 2.
void printMedian(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-48s median %7.2f ms  lowest %7.2f  highest %7.2f\n", what, times[times.size() / 2],
                times.front(), times.back());
}

// entryList() gives bare names, so each is joined to the folder again; a folder with no files
// gives an empty list, which decodeAll() passes as true.
QStringList filesOf(const char* folder) {
    const QDir dir(assetPath(QString::fromLatin1(folder)));
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files)) {
        files << dir.filePath(name);
    }
    return files;
}

// One pass over the files; false if one did not decode.
bool decodeAll(const QStringList& files) {
    bool all = true;
    for (const QString& file : files) {
        // The decode stands left of && so that it runs even after an earlier failure; swapped, the
        // pass would skip the remaining files and its time would cover less work.
        all = decodeSoundFile(file) != nullptr && all;
    }
    return all;
}

void timeDecoding(const char* folder, int rounds) {
    const QStringList files = filesOf(folder);
    std::vector<double> alone;
    std::vector<double> batch;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        if (!decodeAll(files)) {
            std::printf("%s: a file did not decode\n", folder);
            return;
        }
        alone.push_back(millisecondsSince(start));
        // As the sound service decodes a screen's recordings: the MP3 decoder held over the batch.
        start = Clock::now();
        // Built after the clock restarts, so its set-up counts in the batch time. It lives to the
        // end of the round, so its release is not timed and the next round's first pass runs
        // without it.
        const Mpg123Use decoder;
        decodeAll(files);
        batch.push_back(millisecondsSince(start));
    }
    const QByteArray name = QByteArray(folder) + " (" + QByteArray::number(files.size()) + " files)";
    printMedian((name + ", each file on its own").constData(), alone);
    printMedian((name + ", the decoder held for all").constData(), batch);
}

void timeAlsaOutput(int rounds) {
    std::vector<double> opened;
    std::vector<double> written;
    long room = 0;
    const std::vector<std::int16_t> silence(4096, 0);
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point start = Clock::now();
        // Destroyed at the end of each round, after both times are taken, so the next round opens
        // afresh.
        std::unique_ptr<SoundOutput> output = openAlsaOutput();
        if (!output) {
            std::printf("ALSA: no default device to open\n");
            return;
        }
        opened.push_back(millisecondsSince(start));
        room = output->waitForRoom(std::chrono::milliseconds(1000));
        // Writes no more than the room offered or the 4096 samples at hand: room for 6000 writes
        // 4096, room for 1000 writes 1000.
        if (room <= 0 || !output->write(std::span(silence).first(
                             std::size_t(std::min<long>(room, long(silence.size())))))) {
            std::printf("ALSA: the output took nothing\n");
            return;
        }
        // Counted from the same start as the opening, so this figure includes it.
        written.push_back(millisecondsSince(start));
    }
    printMedian("ALSA: openAlsaOutput()", opened);
    printMedian("ALSA: openAlsaOutput() to the first write", written);
    // The room is that of the last round only.
    std::printf("ALSA: a fresh output takes %ld frames (%.1f ms)\n", room,
                1000.0 * double(room) / soundSampleRate);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, which keeps the medians from empty
    // lists. The default of 31 leaves 15 times on either side of the median.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 31;
    timeDecoding("sounds", rounds);
    timeDecoding("recordings", rounds);
    timeAlsaOutput(rounds);
}
