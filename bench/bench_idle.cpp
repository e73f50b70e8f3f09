// Idle: how much of a core the trainer and the sound server take while nothing happens, beside a bare
// Qt Widgets window — on the title screen, and on Russian2 with its clock running — each over the same
// time, once the start-up sound has played and the sound device has had time to go to sleep.
//
// Runs the trainer in this process on the X display ($DISPLAY, e.g. under xvfb-run) with its real
// sound service, clock and random numbers, and a private PulseAudio server with nothing else playing;
// the bare window runs as a child process beside the same server.
//
// Usage: bench_idle [SECONDS]   (default 20 per measurement)
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

#include "engine/exercise_form.h"
#include "fake_platform.h"
#include "platform/files/assets.h"
#include "platform/sound/sound_service.h"
#include "platform/time/mixing_random.h"
#include "platform/time/system_clock.h"
#include "sound_server.h"
#include "trainer.h"

using namespace vexar;

namespace {

// Long enough for the start-up sound to end and the device to fall asleep after it.
constexpr int kSettleMs = 5000;

// User and system time the process has taken so far, in clock ticks.
long long cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for `seconds` and prints the share of a core `program` and the server took.
void measure(const char* what, qint64 program, qint64 server, int seconds) {
    const long long programBefore = cpuTicks(program);
    const long long serverBefore = cpuTicks(server);
    runEventsFor(seconds * 1000);
    const double tick = 100.0 / double(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("%-34s %5.2f %% of a core, sound server %5.2f %%  (over %d s)\n", what,
                double(cpuTicks(program) - programBefore) * tick,
                double(cpuTicks(server) - serverBefore) * tick, seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    test::SoundServer server(true);
    if (server.address().isEmpty()) {
        std::fprintf(stderr, "the private sound server did not start\n");
        return 1;
    }
    qputenv("PULSE_SERVER", server.address());

    runEventsFor(kSettleMs);
    measure("sound server alone", QCoreApplication::applicationPid(), server.processId(), seconds);
    {
        QProcess bare;
        bare.start(QStringLiteral(BARE_WINDOW_BINARY), {});
        bare.waitForStarted();
        runEventsFor(kSettleMs);
        measure("bare window", bare.processId(), server.processId(), seconds);
        bare.kill();
        bare.waitForFinished();
    }

    SoundService audio(assetPath(QStringLiteral("sounds")), assetPath(QStringLiteral("recordings")),
                       [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    SystemClock clock;
    MixingRandom random;
    test::Trainer trainer([&](test::FakePlatform& fake) {
        return Platform{audio, audio, fake.layouts, fake.pointer, fake.printer, clock, random};
    });
    trainer.record.surname = QStringLiteral("Иванов");
    trainer.record[Level::Russian2].budget = 546;
    audio.start();
    runEventsFor(kSettleMs);
    const qint64 self = QCoreApplication::applicationPid();
    measure("trainer, title screen", self, server.processId(), seconds);

    auto* form = trainer.screens.show<ExerciseForm>(ScreenId::Russian2);
    form->startButton->click();
    runEventsFor(kSettleMs);
    measure("trainer, Рус2 with the clock running", self, server.processId(), seconds);
    return 0;
}
