// The output that speaks to the sound server itself: how long from openPulseOutput() to the first
// write the server took, and to that first sound at a null sink's monitor, each opening on a fresh
// connection as the sound device makes one when it wakes; and what an open output adds to the
// process's resident memory.
//
// Starts a private PulseAudio server (tools/test_audio_server.sh) and records its sink's monitor.
//
// Usage: bench_pulse_output [ROUNDS]   (default 50)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "app/first_frame_report.h"
#include "platform/sound/pulse_output.h"
#include "platform/sound/sound_file.h"
#include "sound_server.h"

using namespace vexar;
using namespace std::chrono_literals;

namespace {

constexpr int audible = 300;  // about -40 dB, as the tests hear sounds

// Reads the monitor as it arrives: the time of the first loud sample after a given moment, reckoned
// back from its block's arrival by the samples that came after it in the block.
class Ear {
  public:
    explicit Ear(const test::SoundServer& server) {
        parec_.setProcessEnvironment(server.toolEnvironment());
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=vexar_test.monitor"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=%1").arg(soundSampleRate), QStringLiteral("--channels=1"),
                      QStringLiteral("--latency-msec=5"), QStringLiteral("--raw")});
        parec_.waitForReadyRead(5000);
        parec_.readAllStandardOutput();
        clock_.start();
    }
    ~Ear() {
        parec_.kill();
        parec_.waitForFinished();
    }
    double seconds() const { return double(clock_.nsecsElapsed()) / 1e9; }

    // The first sound heard since `since`, or a negative number if none has been yet.
    double heardSince(double since) {
        parec_.waitForReadyRead(1);
        const QByteArray block = parec_.readAllStandardOutput();
        const double arrival = seconds();
        const auto samples = std::size_t(block.size()) / sizeof(std::int16_t);
        for (std::size_t i = 0; i < samples; ++i) {
            std::int16_t value;
            std::memcpy(&value, block.constData() + i * sizeof value, sizeof value);
            const double at = arrival - double(samples - i) / soundSampleRate;
            if (std::abs(value) >= audible && at >= since) {
                return at;
            }
        }
        return -1;
    }

  private:
    QProcess parec_;
    QElapsedTimer clock_;
};

// One line of figures: the median and the upper percentiles, then the highest.
void report(const char* what, std::vector<double> millis) {
    std::sort(millis.begin(), millis.end());
    std::printf("%-40s", what);
    for (const auto& [name, share] :
         {std::pair{"median", 0.5}, {"90th", 0.9}, {"99th", 0.99}, {"highest", 1.0}}) {
        if (!millis.empty()) {
            std::printf("  %s %6.2f ms", name, millis[std::size_t(share * double(millis.size() - 1))]);
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    const test::SoundServer server;
    if (!server.serveThisProcess()) {
        std::fprintf(stderr, "the private sound server did not start\n");
        return 1;
    }
    Ear ear(server);
    // A click: 10 ms of a loud tone.
    std::vector<std::int16_t> click(std::size_t(soundSampleRate / 100));
    for (std::size_t i = 0; i < click.size(); ++i) {
        click[i] = std::int16_t(12000 * std::sin(2 * std::numbers::pi * 1000 * double(i) / soundSampleRate));
    }

    const long residentBefore = residentKilobytes();
    long residentOpen = 0;
    std::vector<double> opened;
    std::vector<double> firstWrite;
    std::vector<double> heard;
    int unheard = 0;
    for (int round = 0; round < rounds; ++round) {
        // Some quiet first, so that the sound found is this round's.
        const double quietFrom = ear.seconds() + 0.15;
        while (ear.seconds() < quietFrom) {
            ear.heardSince(1e9);
        }
        const double asked = ear.seconds();
        const auto output = openPulseOutput();
        if (!output) {
            std::fprintf(stderr, "no output\n");
            return 1;
        }
        opened.push_back((ear.seconds() - asked) * 1000);
        std::size_t next = 0;
        double at = -1;
        while (at < 0 && ear.seconds() - asked < 1.5) {
            const long room = output->waitForRoom(2ms);
            if (room == SoundOutput::gone) {
                break;
            }
            if (room > 0) {
                std::vector<std::int16_t> samples(std::size_t(room), 0);
                for (std::size_t i = 0; i < samples.size() && next < click.size(); ++i) {
                    samples[i] = click[next++];
                }
                output->write(samples);
                if (firstWrite.size() < opened.size()) {
                    firstWrite.push_back((ear.seconds() - asked) * 1000);
                }
            }
            at = ear.heardSince(asked);
        }
        residentOpen = std::max(residentOpen, residentKilobytes());
        if (at < 0) {
            ++unheard;
        } else {
            heard.push_back((at - asked) * 1000);
        }
    }
    std::printf(
        "%d openings, %d without a sound heard; VmRSS %ld kB before the first, at most %ld kB with one "
        "open\n",
        rounds, unheard, residentBefore, residentOpen);
    report("openPulseOutput() returned", opened);
    report("first write taken", firstWrite);
    report("sound at the monitor (its ~5 ms blocks)", heard);
    return 0;
}
