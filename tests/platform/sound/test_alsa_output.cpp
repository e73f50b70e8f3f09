#include "platform/sound/alsa_output.h"
#include "platform/sound/sound_file.h"
#include "process_maps.h"
#include "sound_server.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

using vexar::SoundOutput;
using vexar::test::libraryMapped;
using vexar::test::SinkListener;
using vexar::test::SoundServer;

namespace {

const QString alsaLibrary = QStringLiteral("libasound.so");

// ALSA's settings for this process: a private home with its own .asoundrc while it lives.
class AlsaSettings {
  public:
    explicit AlsaSettings(const QByteArray& settings) : startedHome_(qgetenv("HOME")) {
        QFile file(home_.filePath(QStringLiteral(".asoundrc")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(settings);
        }
        qputenv("HOME", home_.path().toUtf8());
    }
    ~AlsaSettings() { qputenv("HOME", startedHome_); }

  private:
    QTemporaryDir home_;
    QByteArray startedHome_;
};

// ALSA's default device reaching the private server through ALSA's own plug-in.
const QByteArray throughTheServer = "pcm.!default { type pulse }\nctl.!default { type pulse }\n";

std::vector<std::int16_t> tone(double seconds) {
    std::vector<std::int16_t> samples(std::size_t(seconds * vexar::soundSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            std::int16_t(12000 * std::sin(2 * std::numbers::pi * 440 * double(i) / vexar::soundSampleRate));
    }
    return samples;
}

double heardSeconds(const std::vector<vexar::test::Burst>& bursts) {
    double seconds = 0;
    for (const vexar::test::Burst& burst : bursts) {
        seconds += burst.length;
    }
    return seconds;
}

// Hands the samples over as the output takes them, as the sound device does; false if it went away.
bool play(SoundOutput& output, std::span<const std::int16_t> samples) {
    while (!samples.empty()) {
        const long room = output.waitForRoom(std::chrono::milliseconds(1000));
        if (room == SoundOutput::gone) {
            return false;
        }
        const std::size_t taken = std::min(samples.size(), std::size_t(room));
        if (!output.write(samples.first(taken))) {
            return false;
        }
        samples = samples.subspan(taken);
    }
    return true;
}

}  // namespace

// The output that plays through ALSA where there is no sound server, heard here at a private server
// that ALSA reaches through its plug-in: it plays what it is given, plays on after it was left without
// samples, lets go of ALSA's library when it closes, and opens nothing, quickly, where there is no
// device.
class TestAlsaOutput : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!SoundServer::installed()) {
            QSKIP("no sound server program on this machine");
        }
        server_.emplace();
        QVERIFY(server_->serveThisProcess());
        // ALSA's plug-in names its stream after the program.
        program_ = QStringLiteral("ALSA plug-in [%1]").arg(QCoreApplication::applicationName());
        QVERIFY(!libraryMapped(alsaLibrary));
    }

    void aToneIsHeardAndAlsaLeavesWithTheOutput() {
        const AlsaSettings settings(throughTheServer);
        SinkListener listener(*server_);
        QVERIFY(listener.waitUntilListening());
        std::unique_ptr<SoundOutput> output = vexar::openAlsaOutput();
        QVERIFY(output);
        QVERIFY(libraryMapped(alsaLibrary));
        QCOMPARE(server_->streamsOf(program_), 1);
        QVERIFY(play(*output, tone(0.4)));
        QVERIFY(play(*output, std::vector<std::int16_t>(vexar::soundSampleRate / 5, 0)));

        output.reset();
        QVERIFY(!libraryMapped(alsaLibrary));
        QTRY_COMPARE(server_->streamsOf(program_), 0);
        // Heard whole (a test thread held up on a busy machine may leave a short gap in it).
        QTRY_VERIFY2(heardSeconds(listener.bursts()) > 0.3,
                     qPrintable(QString::number(heardSeconds(listener.bursts()))));
    }

    void leftWithoutSamplesItPlaysOnWhenFedAgain() {
        const AlsaSettings settings(throughTheServer);
        SinkListener listener(*server_);
        QVERIFY(listener.waitUntilListening());
        const std::unique_ptr<SoundOutput> output = vexar::openAlsaOutput();
        QVERIFY(output);
        QVERIFY(play(*output, tone(0.2)));
        // The device thread late: what was handed over has long run out.
        QTest::qWait(400);
        QVERIFY(play(*output, tone(0.2)));
        QVERIFY(play(*output, std::vector<std::int16_t>(vexar::soundSampleRate / 5, 0)));
        // The second tone is heard after the pause.
        QTRY_VERIFY(listener.bursts().size() >= 2 &&
                    listener.bursts().back().start > listener.bursts().front().start + 0.3);
    }

    void whenTheServerGoesAwayTheOutputIsGone() {
        std::optional<SoundServer> leaving;
        leaving.emplace();
        QVERIFY(leaving->serveThisProcess());
        const auto restore = qScopeGuard([&] { server_->serveThisProcess(); });
        const AlsaSettings settings(throughTheServer);
        std::unique_ptr<SoundOutput> output = vexar::openAlsaOutput();
        QVERIFY(output);
        QVERIFY(play(*output, tone(0.1)));
        leaving.reset();
        // Fed on, it finds out that nobody plays what it is given.
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            gone = !play(*output, tone(0.05));
        }
        QVERIFY(gone);
        output.reset();
        QVERIFY(!libraryMapped(alsaLibrary));
    }

    void withoutADeviceNothingOpens_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("a card that is not there") << QByteArray("pcm.!default { type hw card 29 }\n");
        QTest::newRow("a kind of device ALSA has no plug-in for")
            << QByteArray("pcm.!default { type no_such_plugin }\n");
        QTest::newRow("a sound server that is not there")
            << QByteArray("pcm.!default { type pulse server \"unix:/nonexistent/native\" }\n");
    }
    void withoutADeviceNothingOpens() {
        QFETCH(QByteArray, settings);
        // No sound server either: where one runs, the system's ALSA settings make it the default device.
        qputenv("PULSE_SERVER", "unix:/nonexistent/native");
        const auto restore = qScopeGuard([&] { server_->serveThisProcess(); });
        const AlsaSettings alsa(settings);
        QVERIFY(!vexar::openAlsaOutput());
        QVERIFY(!libraryMapped(alsaLibrary));
    }

  private:
    std::optional<SoundServer> server_;
    QString program_;
};

QTEST_MAIN(TestAlsaOutput)
#include "test_alsa_output.moc"
