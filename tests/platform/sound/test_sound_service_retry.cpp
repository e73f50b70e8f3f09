#include "platform/sound/sound_service.h"
#include "process_maps.h"
#include "recordings_folder.h"
#include "silent_socket.h"
#include "sound_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

using vexar::SoundDevice;
using vexar::test::libraryMapped;
using vexar::test::ListeningBench;
using vexar::test::SilentSocket;
using vexar::test::SinkListener;
using vexar::test::SoundServer;
using DeviceState = vexar::SoundService::DeviceState;

namespace {

const QString programName = QStringLiteral("Вексар");

// Where this process looks for its sound: PULSE_SERVER names one place, which a test points at a
// server, at a silent socket or at nothing, and ALSA's default device is the given settings.
class SoundPlace {
  public:
    explicit SoundPlace(const QByteArray& alsaSettings) : startedHome_(qgetenv("HOME")) {
        QFile settings(home_.filePath(QStringLiteral(".asoundrc")));
        if (settings.open(QIODevice::WriteOnly)) {
            settings.write(alsaSettings);
        }
        qputenv("HOME", home_.path().toUtf8());
        qputenv("PULSE_SERVER", ("unix:" + socket()).toUtf8());
    }
    ~SoundPlace() { qputenv("HOME", startedHome_); }
    SoundPlace(const SoundPlace&) = delete;
    SoundPlace& operator=(const SoundPlace&) = delete;

    QString socket() const { return home_.filePath(QStringLiteral("native")); }
    // The place leads to the server from now on, as a server coming up makes its socket.
    bool leadTo(const SoundServer& server) const {
        QFile::remove(socket());
        return QFile::link(server.socketPath(), socket());
    }

  private:
    QTemporaryDir home_;
    QByteArray startedHome_;
};

// ALSA's default device a card that is not there, as on a machine whose only sound is the server.
const QByteArray noCard = "pcm.!default { type hw card 29 }\n";

// Stops the server's process (as a server that hangs) while it lives.
class StoppedServer {
  public:
    explicit StoppedServer(const SoundServer& server) : pid_(pid_t(server.processId())) {
        stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
    }
    ~StoppedServer() {
        if (stopped_) {
            ::kill(pid_, SIGCONT);
        }
    }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;
    bool stopped() const { return stopped_; }

  private:
    pid_t pid_;
    bool stopped_;
};

}  // namespace

// The sound device where the server is not there at the start, goes away, refuses or hangs: a server
// that comes up later is used, ALSA is not asked to reach a server that is there, and the program never
// waits for a server to end.
class TestSoundServiceRetry : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!SoundServer::installed()) {
            QSKIP("no sound server program on this machine");
        }
        const QString failed = bench_.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // This machine's own server, if any, must not be found instead of the private ones.
        qputenv("XDG_RUNTIME_DIR", "/nonexistent");
        qunsetenv("PULSE_RUNTIME_PATH");
    }

    void init() { errors_.clear(); }

    // First: once the server's client library has been mapped into the process it stays.
    void aServerThatFailsUsIsNotReachedThroughAlsa() {
        QVERIFY(!libraryMapped(QStringLiteral("libpulse")));
        // ALSA's default device the server's plug-in, aimed at the server; the place our own client looks
        // at a socket that takes the connection and never answers, as a server busy for a moment.
        const SoundPlace place("pcm.!default { type pulse server \"" + bench_.server->address() + "\" }\n");
        const SilentSocket busy(place.socket());
        QVERIFY(busy.listening());
        auto audio = bench_.recordings.makeAudio(errors_);
        audio->start();
        QTRY_COMPARE_WITH_TIMEOUT(audio->deviceState(), DeviceState::unavailable, 10000);
        audio->play(QStringLiteral("click2"));
        QTest::qWait(500);

        QCOMPARE(bench_.server->streamsOf(
                     QStringLiteral("ALSA plug-in [%1]").arg(QCoreApplication::applicationName())),
                 0);
        for (const char* library : {"libpulse", "libasound"}) {
            QVERIFY2(!libraryMapped(QString::fromLatin1(library)), library);
        }
        audio.reset();
        QVERIFY(errors_.isEmpty());
    }

    void aServerThatComesUpLaterIsUsedByTheNextSound() {
        const SoundPlace place(noCard);
        auto audio = bench_.recordings.makeAudio(errors_);
        audio->start();
        QTRY_COMPARE(audio->deviceState(), DeviceState::unavailable);

        // The server comes up; a sound at once after the failed try is lost, not tried again.
        QVERIFY(place.leadTo(*bench_.server));
        SinkListener listener(*bench_.server);
        QVERIFY(listener.waitUntilListening());
        audio->play(QStringLiteral("click2"));
        QTest::qWait(300);
        QCOMPARE(bench_.server->streamsOf(programName), 0);

        // A second after it, the next sound finds the server.
        QTest::qWait(int(SoundDevice::retryAfter.count()));
        audio->play(QStringLiteral("click2"));
        QTRY_COMPARE(bench_.server->streamsOf(programName), 1);
        QTRY_COMPARE(listener.bursts().size(), std::size_t(1));
        QCOMPARE(audio->deviceState(), DeviceState::ready);
        QVERIFY(errors_.isEmpty());
    }

    void aRestartedServerIsUsedByTheNextSound() {
        const SoundPlace place(noCard);
        std::optional<SoundServer> first;
        first.emplace();
        QVERIFY(place.leadTo(*first));
        auto audio = bench_.recordings.makeAudio(errors_);
        audio->start();
        QTRY_COMPARE(audio->deviceState(), DeviceState::ready);
        QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);

        // The server ends; a sound then finds none; the server comes back at the same place.
        first.reset();
        audio->play(QStringLiteral("click2"));
        QTRY_VERIFY(!audio->deviceAwake());
        QVERIFY(place.leadTo(*bench_.server));
        SinkListener listener(*bench_.server);
        QVERIFY(listener.waitUntilListening());
        QTest::qWait(int(SoundDevice::retryAfter.count()));

        audio->play(QStringLiteral("click2"));
        QTRY_COMPARE(listener.bursts().size(), std::size_t(1));
        QVERIFY(errors_.isEmpty());
    }

    void theServiceEndsAtOnceWhileTheServerHangs_data() {
        QTest::addColumn<bool>("beforeTheStart");
        QTest::newRow("the server hangs before the start, the first opening waits for it") << true;
        QTest::newRow("the server hangs while the device sleeps, a sound waits for it") << false;
    }
    void theServiceEndsAtOnceWhileTheServerHangs() {
        QFETCH(bool, beforeTheStart);
        const SoundPlace place(noCard);
        const SoundServer server;
        QVERIFY(!server.address().isEmpty());
        QVERIFY(place.leadTo(server));
        std::optional<StoppedServer> stopped;
        auto audio = bench_.recordings.makeAudio(errors_);
        if (beforeTheStart) {
            stopped.emplace(server);
            audio->start();
        } else {
            audio->start();
            QTRY_COMPARE(audio->deviceState(), DeviceState::ready);
            QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);
            stopped.emplace(server);
            audio->play(QStringLiteral("click2"));
        }
        QVERIFY(stopped->stopped());
        QTest::qWait(100);  // the device's thread is in the middle of opening

        QElapsedTimer ending;
        ending.start();
        audio.reset();
        // As the program after "Нет": gone long before the server could be given up on.
        QVERIFY2(ending.elapsed() < 1000, qPrintable(QString::number(ending.elapsed())));
        QVERIFY(errors_.isEmpty());
    }

  private:
    ListeningBench bench_;
    QStringList errors_;
};

QTEST_MAIN(TestSoundServiceRetry)
#include "test_sound_service_retry.moc"
