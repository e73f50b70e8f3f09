#include "platform/files/assets.h"
#include "platform/sound/sound_file.h"
#include "platform/sound/sound_service.h"
#include "platform/text/cp1251.h"
#include "sound_server.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using vexar::SoundService;
using vexar::test::SinkListener;
using vexar::test::SoundServer;
using DeviceState = SoundService::DeviceState;

namespace {

// Processes that keep half the machine's cores busy while they live, at the program's own priority.
// Not every core: on a virtual machine whose host is short of processors itself, a loop on every core
// lets the host hold back the very core the sound server waits on (a quarter of the time was taken so
// here), and the gaps then are the host's. Half the cores busy already made a device that keeps no lead
// lose samples in 60 of the 63 recordings.
class BusyMachine {
  public:
    BusyMachine() {
        for (unsigned core = 0; core < std::max(1u, std::thread::hardware_concurrency() / 2); ++core) {
            auto& loop = loops_.emplace_back(std::make_unique<QProcess>());
            loop->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        }
    }
    ~BusyMachine() {
        for (auto& loop : loops_) {
            loop->kill();
            loop->waitForFinished();
        }
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;
    bool busy() const {
        return std::all_of(loops_.begin(), loops_.end(),
                           [](const auto& loop) { return loop->waitForStarted(); });
    }

  private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

using Samples = std::vector<std::int16_t>;

// The samples from the first to the last that is not zero.
Samples sounding(const Samples& samples) {
    const auto nonZero = [](std::int16_t sample) { return sample != 0; };
    const auto first = std::find_if(samples.begin(), samples.end(), nonZero);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), nonZero).base();
    return first < last ? Samples(first, last) : Samples();
}

// The sounds the sink played one after another, told apart by the silences between them: at least
// `pause` samples that are all zero, far longer than any run of zeros inside a recording.
std::vector<Samples> soundsIn(const Samples& heard, std::size_t pause) {
    std::vector<Samples> sounds;
    std::size_t zeros = pause;
    for (const std::int16_t sample : heard) {
        if (sample == 0) {
            ++zeros;
            if (!sounds.empty() && zeros < pause) {
                sounds.back().push_back(sample);
            }
            continue;
        }
        if (zeros >= pause) {
            sounds.emplace_back();
        }
        zeros = 0;
        sounds.back().push_back(sample);
    }
    for (Samples& sound : sounds) {
        sound = sounding(sound);
    }
    return sounds;
}

// The most of a recording's first samples the sink may not have played: a sound after a silence in
// which the sound server ran out of samples on a busy machine can begin up to a few milliseconds late.
constexpr std::size_t lateStartAtMost = vexar::soundSampleRate * 3 / 1000;

// How a sound heard differs from the recording it should be, empty when it is the same: from where it
// begins to its end it is the recording's samples, none missing, added or changed.
QString difference(const Samples& recording, const Samples& heard) {
    if (heard.size() <= recording.size() && recording.size() - heard.size() <= lateStartAtMost &&
        std::equal(heard.begin(), heard.end(), recording.end() - long(heard.size()))) {
        return {};
    }
    const auto [mine, theirs] = std::mismatch(recording.begin(), recording.end(), heard.begin(), heard.end());
    return QStringLiteral("%1 samples where the file has %2, the first difference at %3")
        .arg(heard.size())
        .arg(recording.size())
        .arg(mine - recording.begin());
}

}  // namespace

// Every recording reaches the sound server's sink as its file holds it, with no gap, no sample added,
// lost or changed once it has begun, while other programs keep half the machine's cores busy.
class TestSoundServiceGapless : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!SoundServer::installed()) {
            QSKIP("no sound server program on this machine");
        }
        server_.emplace();
        QVERIFY(server_->serveThisProcess());
    }

    void everyRecordingIsPlayedSampleForSampleOnABusyMachine() {
        const QDir folder(vexar::assetPath(QStringLiteral("recordings")));
        const QStringList names = folder.entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name);
        QVERIFY(names.size() > 50);
        std::vector<vexar::DecodedSound> recordings;
        for (const QString& name : names) {
            recordings.push_back(vexar::decodeSoundFile(folder.filePath(name)));
            QVERIFY2(recordings.back(), qPrintable(name));
        }
        QStringList errors;
        SoundService audio(vexar::assetPath(QStringLiteral("sounds")), folder.path(),
                           [&errors](const QString& message) { errors << message; });
        audio.start();
        QTRY_COMPARE(audio.deviceState(), DeviceState::ready);
        audio.prepare(names);
        QTRY_COMPARE(audio.recordingsInMemory(), std::size_t(names.size()));
        // A recorder with room to fall behind: what it hears is what the sink played.
        SinkListener listener(*server_, 500);
        QVERIFY(listener.waitUntilListening());

        {
            const BusyMachine machine;
            QVERIFY(machine.busy());
            for (std::size_t i = 0; i < recordings.size(); ++i) {
                audio.execute(vexar::cp1251::encode(QStringLiteral("Play ") + names[int(i)]));
                QTest::qWait(int(recordings[i]->samples.size() * 1000 / vexar::soundSampleRate) + 80);
            }
        }
        QTest::qWait(700);

        // Between two recordings the sink plays at least 80 ms of silence.
        const std::vector<Samples> heard = soundsIn(listener.samples(), vexar::soundSampleRate / 25);
        QCOMPARE(heard.size(), recordings.size());
        QStringList broken;
        for (std::size_t i = 0; i < recordings.size(); ++i) {
            if (const QString differs = difference(sounding(recordings[i]->samples), heard[i]);
                !differs.isEmpty()) {
                broken << names[int(i)] + QStringLiteral(": ") + differs;
            }
        }
        QVERIFY2(broken.isEmpty(),
                 qPrintable(QString::number(broken.size()) + QStringLiteral(" not whole: ") +
                            broken.join(QStringLiteral(", "))));
        QVERIFY(errors.isEmpty());
    }

  private:
    std::optional<SoundServer> server_;
};

QTEST_MAIN(TestSoundServiceGapless)
#include "test_sound_service_gapless.moc"
