// Dictation on English3: how long from a correct key, pressed as a real X key event, to the first sound of
// the next recording at a sound server's sink (every recording decoded once into memory), with the
// sound device awake and with it asleep before each key. Also how long a cue takes to sound when it
// wakes the device, and what the 63 decoded recordings cost in memory.
//
// Runs the whole trainer in this process on the X display ($DISPLAY, e.g. under xvfb-run with a US
// keymap), with a private PulseAudio server and a null sink whose monitor it records.
//
// Usage: bench_dictation [KEYS]   (default 200 keys awake; a fifth of that, and as many cues, asleep)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "app/first_frame_report.h"
#include "engine/exercise_form.h"
#include "engine/screens.h"
#include "exercises/recording_names.h"
#include "fake_platform.h"
#include "platform/files/assets.h"
#include "platform/keyboard/keyboard_grab.h"
#include "platform/sound/sound_service.h"
#include "platform/text/cp1251.h"
#include "sound_server.h"
#include "trainer.h"

// Xlib last: its macros clash with names in Qt's headers.
#include <X11/Xlib.h>

using namespace vexar;

namespace {

constexpr int kRate = 22050;
constexpr int kAudible = 300;  // about -40 dB, as the tests hear sounds
constexpr double kQuietBeforeKey = 0.12;

// The sink's monitor, each block of samples stamped with when it arrived.
class Monitor {
  public:
    explicit Monitor(const test::SoundServer& server) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(server.address()));
        recorder_.setProcessEnvironment(environment);
        recorder_.start(QStringLiteral("parec"), {"--device=vexar_test.monitor", "--format=s16le",
                                                  QStringLiteral("--rate=%1").arg(kRate), "--channels=1",
                                                  "--latency-msec=5", "--raw"});
        recorder_.waitForStarted();
        recorder_.waitForReadyRead(5000);
        recorder_.readAllStandardOutput();
        clock_.start();
    }
    ~Monitor() {
        recorder_.kill();
        recorder_.waitForFinished();
    }
    double now() const { return double(clock_.nsecsElapsed()) / 1e9; }

    // Reads what has arrived; each sample's time is its block's arrival less what came after it.
    void read() {
        const QByteArray bytes = recorder_.readAllStandardOutput();
        const double arrived = now();
        const std::size_t count = std::size_t(bytes.size()) / 2;
        for (std::size_t i = 0; i < count; ++i) {
            std::int16_t sample;
            std::memcpy(&sample, bytes.constData() + 2 * i, 2);
            const double at = arrived - double(count - 1 - i) / kRate;
            if (std::abs(sample) >= kAudible) {
                lastSound_ = at;
                if (firstSoundAfter_ < 0 && at > watchFrom_) {
                    firstSoundAfter_ = at;
                }
            }
        }
        if (count > 0) {
            lastSample_ = arrived;
        }
    }
    bool quietFor(double seconds) const { return lastSample_ - lastSound_ >= seconds; }
    void watchFrom(double at) {
        watchFrom_ = at;
        firstSoundAfter_ = -1;
    }
    double firstSound() const { return firstSoundAfter_; }

  private:
    QProcess recorder_;
    QElapsedTimer clock_;
    double lastSound_ = 0;
    double lastSample_ = 0;
    double watchFrom_ = 1e9;
    double firstSoundAfter_ = -1;
};

using FakeKeyEvent = int (*)(Display*, unsigned int, Bool, unsigned long);

FakeKeyEvent fakeKeyEvent() {
    void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<FakeKeyEvent>(dlsym(library, "XTestFakeKeyEvent")) : nullptr;
}

void runEvents(double seconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.nsecsElapsed() < seconds * 1e9) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

struct Figures {
    std::vector<double> millis;
    int missed = 0;

    // Waits up to 1.5 s for the first sound after `asked` and counts it.
    void timeToSound(Monitor& monitor, double asked) {
        monitor.watchFrom(asked);
        QElapsedTimer waited;
        waited.start();
        while (monitor.firstSound() < 0 && waited.elapsed() < 1500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            monitor.read();
        }
        if (monitor.firstSound() < 0) {
            ++missed;
        } else {
            millis.push_back((monitor.firstSound() - asked) * 1000);
        }
    }
};

// Types `keys` correct symbols on a fresh English3 with `media` as the recordings back end, each once the
// previous recording has ended and `ready` holds.
Figures dictate(MediaCommands& media, int keys, const test::SoundServer& server, const char* name,
                const std::function<bool()>& ready) {
    test::Trainer trainer([&media](test::FakePlatform& fake) {
        return Platform{fake.sounds,  media,      fake.layouts, fake.pointer,
                        fake.printer, fake.clock, fake.random};
    });
    test::FakePlatform& fake = trainer.fake;
    Screens& screens = trainer.screens;
    std::mt19937_64 generator(8);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    for (int i = 0; i < keys * 40; ++i) {
        fake.random.values.push_back(draw(generator));
    }
    trainer.record.surname = QStringLiteral("Иванов");
    trainer.record[Level::English3].budget = 546;
    holdKeyboard(&screens, true);
    auto* form = screens.show<ExerciseForm>(ScreenId::English3);
    runEvents(1.0);  // the recordings decode meanwhile, where the back end does so

    Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    const FakeKeyEvent fake_key = fakeKeyEvent();
    Monitor monitor(server);
    form->startButton->click();
    Figures figures;
    for (int i = 0; i < keys; ++i) {
        // The previous recording has ended: the next one's start is heard after silence.
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            monitor.read();
        } while (!(monitor.quietFor(kQuietBeforeKey) && ready()) && waited.elapsed() < 5000);
        const int target = cp1251::fromUnicode(form->targetButton->text().front());
        const std::optional<KeyStroke> stroke = fake.layouts.keyFor(target);
        if (stroke->shift) {
            fake_key(display, 50, True, CurrentTime);
        }
        const double pressed = monitor.now();
        fake_key(display, stroke->scanCode, True, CurrentTime);
        fake_key(display, stroke->scanCode, False, CurrentTime);
        if (stroke->shift) {
            fake_key(display, 50, False, CurrentTime);
        }
        XFlush(display);
        figures.timeToSound(monitor, pressed);
    }
    std::printf("%s: %d keys, %d counted, %d errors, %d without a sound heard\n", name, keys,
                int(form->stats().count), int(form->stats().errors), figures.missed);
    holdKeyboard(&screens, false);
    return figures;
}

// Plays the key click each time the device has gone to sleep, timing it to its sound at the sink.
Figures playCuesAfterSleep(SoundService& audio, int count, const test::SoundServer& server) {
    Monitor monitor(server);
    Figures figures;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer waited;
        waited.start();
        while ((audio.deviceAwake() || !monitor.quietFor(kQuietBeforeKey)) && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            monitor.read();
        }
        const double asked = monitor.now();
        audio.play(QStringLiteral("click2"));
        figures.timeToSound(monitor, asked);
    }
    std::printf("cues after sleep: %d played, %d without a sound heard\n", count, figures.missed);
    return figures;
}

void report(const char* name, std::vector<double> millis) {
    if (millis.empty()) {
        std::printf("%-34s no sound heard\n", name);
        return;
    }
    std::sort(millis.begin(), millis.end());
    const auto at = [&](double share) { return millis[std::size_t(share * double(millis.size() - 1))]; };
    std::printf("%-34s median %6.1f ms   99th percentile %6.1f ms   lowest %6.1f   highest %6.1f\n", name,
                at(0.5), at(0.99), millis.front(), millis.back());
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    test::SoundServer server;
    if (server.address().isEmpty()) {
        std::fprintf(stderr, "the private sound server did not start\n");
        return 1;
    }
    qputenv("PULSE_SERVER", server.address());
    const QString recordingsDir = assetPath(QStringLiteral("recordings"));

    Figures inMemory;
    Figures afterSleep;
    Figures cues;
    {
        SoundService audio(assetPath(QStringLiteral("sounds")), recordingsDir,
                           [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
        audio.start();
        if (!QTest::qWaitFor([&] { return audio.deviceState() == SoundService::DeviceState::ready; },
                             10000)) {
            std::fprintf(stderr, "no sound device\n");
            return 1;
        }
        const long before = residentKilobytes();
        audio.prepare(recordings::allFileNames());
        QElapsedTimer decoding;
        decoding.start();
        if (!QTest::qWaitFor([&] { return audio.recordingsInMemory() == 63; }, 10000)) {
            std::fprintf(stderr, "the recordings were not all decoded\n");
        }
        const qint64 decodeMs = decoding.elapsed();
        const long after = residentKilobytes();
        std::printf(
            "63 recordings decoded in the background within %lld ms: %zu in memory, %.2f MB of samples, "
            "VmRSS %ld -> %ld kB (+%ld kB)\n",
            decodeMs, audio.recordingsInMemory(), double(audio.recordingBytes()) / 1e6, before, after,
            after - before);
        inMemory = dictate(audio, keys, server, "the device awake", [] { return true; });
        afterSleep = dictate(audio, std::max(1, keys / 5), server, "the device asleep before each key",
                             [&] { return !audio.deviceAwake(); });
        cues = playCuesAfterSleep(audio, std::max(1, keys / 5), server);
    }
    std::printf(
        "\nfrom the request to the sound at the sink's monitor (includes the monitor's own ~5 ms "
        "blocks):\n");
    report("correct key to recording, awake", inMemory.millis);
    report("correct key to recording, asleep", afterSleep.millis);
    report("cue asked for, device asleep", cues.millis);
    return 0;
}
