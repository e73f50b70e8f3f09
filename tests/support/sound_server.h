#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <vector>

#include "recordings_folder.h"

namespace vexar::test {

// A private sound server with one silent sink (tools/test_audio_server.sh), so that tests can play
// real sound on a machine without speakers and hear it again from the sink's monitor.
class SoundServer {
  public:
    // Whom the server lets in: any client; one that shows the server's cookie or runs as this user; or
    // (the server run by another user) only one that shows the cookie.
    enum class Admits { anyone, cookieOrThisUser, cookieOnly };

    // Which server the tests start: PulseAudio, or with VEXAR_TEST_SOUND_SERVER=pipewire PipeWire's pulse
    // server (tools/pipewire_sound_server.sh, from Debian's packages unpacked beside the system).
    static bool isPipeWire();
    static bool installed();  // whether that server's programs are on this machine

    // Starts it; address() is empty if it did not come up. Unless `idle`, a stream of silence keeps the
    // sink handing out what it plays within milliseconds (idle, it does so in two-second blocks).
    explicit SoundServer(bool idle = false, Admits admits = Admits::anyone);
    ~SoundServer();

    QByteArray address() const { return address_; }  // a value for PULSE_SERVER
    QString socketPath() const;
    QString runtimeFolder() const { return runtimeDir_.path(); }
    QString cookiePath() const;  // the cookie it asks for (unless it admits anyone)
    qint64 processId() const;
    // Points this process's sound at the server (PULSE_SERVER); false if the server did not come up.
    bool serveThisProcess() const;
    // Points this process's sound at the server through ALSA alone, as on a machine whose ALSA default
    // device is the server: ALSA settings in `home` (made the process's HOME) name it for ALSA's own
    // plug-in, and a program looking for the server directly finds none.
    bool serveThroughAlsaOnly(const QString& home) const;
    // How many playback streams the named program has open on the server now.
    int streamsOf(const QString& applicationName) const;
    // The volume of the named program's playback stream in percent, or -1 if it has none; sets it.
    int volumeOf(const QString& applicationName) const;
    bool setVolumeOf(const QString& applicationName, int percent) const;
    // The name of the sink the named program's playback stream plays on, or empty if it has none.
    QString sinkOf(const QString& applicationName) const;
    // Loads one more of the server's modules, e.g. a second sink or another way in; false if refused.
    bool loadModule(const QString& module, const QStringList& arguments) const;
    // The environment in which the sound system's own tools reach this server.
    QProcessEnvironment toolEnvironment() const;

  private:
    // What the server's own tool prints for `arguments`, or empty if it failed.
    std::optional<QString> control(const QStringList& arguments) const;

    QTemporaryDir runtimeDir_;
    QByteArray address_;
    Admits admits_;
};

// One stretch of sound heard at the sink, in seconds from the start of listening.
struct Burst {
    double start;
    double length;
};

// Records everything the server's sink plays from the moment it is made.
class SinkListener {
  public:
    // latencyMs: how much the recording may fall behind the sink; more keeps a recorder held up on a
    // busy machine from losing any of it.
    explicit SinkListener(const SoundServer& server, int latencyMs = 10);
    ~SinkListener();

    bool waitUntilListening();  // true once the recording has begun to arrive
    // The sounds heard so far; pauses shorter than 30 ms do not split a sound.
    std::vector<Burst> bursts();
    // Every sample recorded so far, as the sink played it.
    std::vector<std::int16_t> samples();

  private:
    QProcess recorder_;
    QByteArray samples_;
};

// What the tests that listen to sound start from: the test recordings made, and a private server that
// this process plays into.
struct ListeningBench {
    TestRecordings recordings;
    std::optional<SoundServer> server;
    QString start();  // empty when both are ready, else what failed
};

}  // namespace vexar::test
