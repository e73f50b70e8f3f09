/*
 * Starts a private sound server through a shell script, points programs at it and measures what
 * its sink plays. A SoundServer keeps the address the script printed, and an empty address marks a
 * failed start, which the two serve methods turn into false. Questions about streams go through
 * control(), which runs pactl in toolEnvironment(), and the answers are cut out of its text
 * listing. A SinkListener runs parec in the same environment and gathers raw samples, in which
 * bursts() finds the sounds. Call waitUntilListening() before playing, since it throws away what
 * was recorded until then.
 */
#include "sound_server.h"

#include <QFile>
#include <QStandardPaths>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vexar::test {

namespace {

const QString serverScript = QStringLiteral(VEXAR_ASSETS_DIR "/../tools/test_audio_server.sh");

// The sink plays 16-bit mono at this rate, and the listener records it unchanged.
constexpr int sampleRate = 22050;
constexpr int audibleLevel = 300;  // about -40 dB
constexpr double longestPauseInsideASound = 0.03;

// Waits at most 15 seconds and succeeds only on a normal exit with code 0, so a script that cannot
// start or is still running counts as failed. The output is handed over even then, so callers look
// at the result first.
bool runServerScript(const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess script;
    script.start(QStringLiteral("bash"), QStringList{serverScript} + arguments);
    const bool finished = script.waitForFinished(15000);
    if (output) {
        *output = script.readAllStandardOutput();
    }
    return finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

}  // namespace

bool SoundServer::isPipeWire() {
    // An unset variable reads as an empty string and so means PulseAudio.
    return qEnvironmentVariable("VEXAR_TEST_SOUND_SERVER") == QStringLiteral("pipewire");
}

bool SoundServer::installed() {
    // The PipeWire script knows where its packages are unpacked; PulseAudio is installed.
    return isPipeWire() ? runServerScript({QStringLiteral("found"), QStringLiteral("-")})
                        : !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

SoundServer::SoundServer(bool idle, Admits admits) : admits_(admits) {
    QByteArray output;
    QStringList arguments{QStringLiteral("start"), runtimeDir_.path()};
    if (idle) {
        arguments << QStringLiteral("idle");
    }
    // Admits::anyone adds no word, so the script gets two to four arguments: the command, the
    // folder, then the idle and admission words if wanted.
    if (admits != Admits::anyone) {
        arguments << (admits == Admits::cookieOnly ? QStringLiteral("stranger") : QStringLiteral("auth"));
    }
    if (runServerScript(arguments, &output)) {
        // The prefix is 13 characters long, so "PULSE_SERVER=unix:/tmp/x/native" leaves
        // "unix:/tmp/x/native". On failure address_ stays empty.
        address_ = output.trimmed().mid(qstrlen("PULSE_SERVER="));
    }
}

SoundServer::~SoundServer() {
    // Runs after a failed start too, and before runtimeDir_ is destroyed, so the folder still
    // exists while the script stops the server.
    runServerScript({QStringLiteral("stop"), runtimeDir_.path()});
}

bool SoundServer::serveThisProcess() const {
    return !address_.isEmpty() && qputenv("PULSE_SERVER", address_);
}

QString ListeningBench::start() {
    if (!recordings.make()) {
        return QStringLiteral("the test recordings could not be made");
    }
    // emplace() destroys a server left by an earlier start() before it makes the new one.
    server.emplace();
    return server->serveThisProcess() ? QString() : QStringLiteral("the private sound server did not start");
}

bool SoundServer::serveThroughAlsaOnly(const QString& home) const {
    QFile settings(home + QStringLiteral("/.asoundrc"));
    if (address_.isEmpty() || !settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    settings.write("pcm.!default { type pulse server \"" + address_ + "\" }\n");
    settings.write("ctl.!default { type pulse server \"" + address_ + "\" }\n");
    settings.close();
    // Both variables stay changed for the rest of the process.
    return qputenv("HOME", home.toUtf8()) && qputenv("PULSE_SERVER", "unix:/nonexistent/native");
}

qint64 SoundServer::processId() const {
    QFile pid(runtimeDir_.filePath(QStringLiteral("pid")));
    // Zero stands for a pid file that cannot be opened or holds no number.
    return pid.open(QIODevice::ReadOnly) ? pid.readAll().trimmed().toLongLong() : 0;
}

QString SoundServer::socketPath() const {
    return runtimeDir_.filePath(QStringLiteral("native"));
}

QString SoundServer::cookiePath() const {
    return runtimeDir_.filePath(QStringLiteral("cookie"));
}

QProcessEnvironment SoundServer::toolEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(address_));
    // The parsing below looks for English words such as "Volume:", which a translated listing
    // would not contain.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (admits_ != Admits::anyone) {
        environment.insert(QStringLiteral("PULSE_COOKIE"), cookiePath());
    }
    return environment;
}

std::optional<QString> SoundServer::control(const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment());
    tool.start(QStringLiteral("pactl"), arguments);
    if (!tool.waitForFinished(5000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        // Kept apart from an empty answer, because loadModule() counts any successful run as
        // loaded, whatever it printed.
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

int SoundServer::streamsOf(const QString& applicationName) const {
    const std::optional<QString> streams = control({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    const QString named = QStringLiteral("application.name = \"%1\"").arg(applicationName);
    // -1 tells a failed listing from 0 streams. The closing quote in the pattern keeps "vexar"
    // from matching "vexar2".
    return streams ? int(streams->count(named)) : -1;
}

namespace {

// The description of the named program's first playback stream in the server's list, from its index on.
QString streamOf(const std::optional<QString>& streams, const QString& applicationName) {
    const QString named = QStringLiteral("application.name = \"%1\"").arg(applicationName);
    // Splitting takes the heading away, so a stream's piece begins with its bare index, which
    // setVolumeOf() reads from the first line. A failed listing becomes an empty string, in which
    // nothing matches.
    for (const QString& stream : streams.value_or(QString()).split(QStringLiteral("Sink Input #"))) {
        if (stream.contains(named)) {
            return stream;
        }
    }
    return {};
}

}  // namespace

int SoundServer::volumeOf(const QString& applicationName) const {
    // "Volume: mono: 26214 /  40% / ..."
    const QString stream =
        streamOf(control({QStringLiteral("list"), QStringLiteral("sink-inputs")}), applicationName);
    // For the line above this leaves " mono: 26214 /  40", and the part after the slash gives 40.
    // With several channels only the first one is read.
    const QString volume = stream.section(QStringLiteral("Volume:"), 1, 1).section(QLatin1Char('%'), 0, 0);
    bool read = false;
    const int percent = volume.section(QLatin1Char('/'), 1, 1).trimmed().toInt(&read);
    return read ? percent : -1;
}

bool SoundServer::setVolumeOf(const QString& applicationName, int percent) const {
    const QString stream =
        streamOf(control({QStringLiteral("list"), QStringLiteral("sink-inputs")}), applicationName);
    return !stream.isEmpty() &&
           control({QStringLiteral("set-sink-input-volume"),
                    stream.section(QLatin1Char('\n'), 0, 0).trimmed(), QStringLiteral("%1%").arg(percent)});
}

QString SoundServer::sinkOf(const QString& applicationName) const {
    // "Sink: 1" in the stream's description; "1\tname\t..." in the short list of sinks.
    const QString stream =
        streamOf(control({QStringLiteral("list"), QStringLiteral("sink-inputs")}), applicationName);
    // The index is only a number, so it is looked up in the first column of the short list to get
    // the name from the second: "1" finds "1\tname\t..." and returns "name".
    const QString index =
        stream.section(QStringLiteral("Sink:"), 1, 1).section(QLatin1Char('\n'), 0, 0).trimmed();
    const std::optional<QString> sinks =
        control({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    for (const QString& line : sinks.value_or(QString()).split(QLatin1Char('\n'))) {
        if (!index.isEmpty() && line.section(QLatin1Char('\t'), 0, 0) == index) {
            return line.section(QLatin1Char('\t'), 1, 1);
        }
    }
    return {};
}

bool SoundServer::loadModule(const QString& module, const QStringList& arguments) const {
    return control(QStringList{QStringLiteral("load-module"), module} + arguments).has_value();
}

SinkListener::SinkListener(const SoundServer& server, int latencyMs) {
    recorder_.setProcessEnvironment(server.toolEnvironment());
    recorder_.start(QStringLiteral("parec"),
                    {QStringLiteral("--device=vexar_test.monitor"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--rate=%1").arg(sampleRate), QStringLiteral("--channels=1"),
                     QStringLiteral("--latency-msec=%1").arg(latencyMs), QStringLiteral("--raw")});
}

SinkListener::~SinkListener() {
    // Waiting after the kill makes sure the recorder has ended before its QProcess is destroyed.
    recorder_.kill();
    recorder_.waitForFinished();
}

bool SinkListener::waitUntilListening() {
    if (!recorder_.waitForStarted() || !recorder_.waitForReadyRead(5000)) {
        return false;
    }
    // What arrived before this moment belongs to no test's sound.
    recorder_.readAllStandardOutput();
    return true;
}

std::vector<std::int16_t> SinkListener::samples() {
    // Both readers append to samples_ and never remove from it, so samples() and bursts() can be
    // called in turn without losing sound.
    samples_ += recorder_.readAllStandardOutput();
    // Division drops half a sample at the end: 5 bytes give 2 samples, and the odd byte waits in
    // samples_ for its other half.
    std::vector<std::int16_t> all(static_cast<std::size_t>(samples_.size()) / sizeof(std::int16_t));
    std::memcpy(all.data(), samples_.constData(), all.size() * sizeof(std::int16_t));
    return all;
}

std::vector<Burst> SinkListener::bursts() {
    samples_ += recorder_.readAllStandardOutput();
    const auto count = static_cast<std::size_t>(samples_.size()) / sizeof(std::int16_t);
    // 0.03 × 22050 is 661.5, cut to 661 samples.
    const auto maxPause = static_cast<std::size_t>(longestPauseInsideASound * sampleRate);
    std::vector<Burst> found;
    std::size_t first = 0;
    std::size_t last = 0;
    bool inside = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t sample;
        std::memcpy(&sample, samples_.constData() + i * sizeof sample, sizeof sample);
        // Quiet samples never close a sound by themselves; the next loud sample or the end of the
        // recording does. The sample is widened to int, so -32768 has a valid absolute value.
        if (std::abs(sample) < audibleLevel) {
            continue;
        }
        if (inside && i - last > maxPause) {
            // The length runs through the last loud sample and leaves out the pause: loud from
            // 2205 to 4409 gives start 0.1 and length 0.1.
            found.push_back({double(first) / sampleRate, double(last + 1 - first) / sampleRate});
            inside = false;
        }
        if (!inside) {
            first = i;
            inside = true;
        }
        last = i;
    }
    // The last sound may still be playing, so a later call can report it longer.
    if (inside) {
        found.push_back({double(first) / sampleRate, double(last + 1 - first) / sampleRate});
    }
    return found;
}

}  // namespace vexar::test
