/*
 * Opens the output against private sound servers and judges it from the server's side: the streams
 * listed there, their sink and volume, and the bursts a listener hears. A test usually takes a
 * server from server(), which points this process at it, then overrides environment variables with
 * ScopedVariable, and only then opens the output, since that is when the settings have to be in
 * place. Servers are kept between tests, so a second sink, a TCP port and a stream's volume carry
 * over from row to row. The test that ends its server therefore starts one of its own.
 */
#include "platform/sound/pulse_output.h"
#include "platform/sound/sound_file.h"
#include "process_maps.h"
#include "silent_socket.h"
#include "sound_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
#include <map>
#include <numbers>
#include <vector>

using vexar::SoundOutput;
using vexar::test::Burst;
using vexar::test::SilentSocket;
using vexar::test::SinkListener;
using vexar::test::SoundServer;
using Admits = SoundServer::Admits;
using namespace std::chrono_literals;

namespace {

// The name the output's stream is looked up by at the server. If the output announced itself under
// another one, streamsOf would count 0 and the tests that expect a stream would fail.
const QString programName = QStringLiteral("Вексар");
// Long enough to measure: the tone test accepts a burst within 0.03 s of this, so between 0.27 and
// 0.33 s.
constexpr double toneSeconds = 0.3;

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
  public:
    // A null value unsets the variable, while an empty but non-null one sets it to an empty
    // string. The tests rely on the difference to say "not configured".
    ScopedVariable(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        // Read before the change below overwrites it. The bytes alone can't tell an unset variable
        // from an empty one, which is why had_ is kept as well.
        old_ = qgetenv(name);
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value.toUtf8());
        }
    }
    // Objects in one scope are destroyed in reverse order, so the environment is back as it was
    // before the temporary folders declared ahead of them are deleted.
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name has to outlive the object; the callers pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Feeds the output `seconds` of a 440 Hz tone, then silence for `silenceSeconds`, as the server asks
// for it; false if the output went away or took nothing for three seconds (an idle null sink may first
// finish the two seconds of silence it was playing).
bool play(SoundOutput& output, double seconds, double silenceSeconds = 0) {
    // One sample is written for each frame, so the sound is mono and frames, samples and room are
    // all counted in the same unit.
    const auto toneFrames = long(seconds * vexar::soundSampleRate);
    const auto allFrames = toneFrames + long(silenceSeconds * vexar::soundSampleRate);
    long written = 0;
    while (written < allFrames) {
        const long room = output.waitForRoom(3s);
        // Also keeps a value that is not positive out of the conversion to std::size_t below,
        // where a negative one would become a huge length.
        if (room <= 0) {
            return false;
        }
        // Takes no more than the room offered and no more than is left: with 1000 frames in all,
        // 900 written and room for 300, this makes 100 samples.
        std::vector<std::int16_t> samples(std::size_t(std::min(room, allFrames - written)));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The phase follows from the frame's place in the whole sound, not in this chunk, so
            // the sine runs on without a jump where two chunks meet, however the server sizes its
            // requests.
            const long frame = written + long(i);
            const double phase = 2 * std::numbers::pi * 440 * double(frame) / vexar::soundSampleRate;
            // A chunk may straddle the end of the tone: its first samples are still sine and the
            // rest zeros.
            samples[i] = frame < toneFrames ? std::int16_t(8000 * std::sin(phase)) : 0;
        }
        if (!output.write(samples)) {
            return false;
        }
        written += long(samples.size());
    }
    return true;
}

// A port of this machine's loopback free now: bound and let go again; 0 if none could be bound.
quint16 freeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0, which asks the system to pick a free one at bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The order counts: getsockname can tell the chosen port only after bind has succeeded, and
    // neither is tried without a socket.
    const bool bound = fd >= 0 &&
                       ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    // The port is in network byte order in the address. The callers need it as a plain number to
    // write into the module's arguments and into PULSE_SERVER.
    return bound ? ntohs(address.sin_port) : 0;
}

}  // namespace

// The output that speaks to the sound server itself, checked against a private server: what it plays
// is heard, it finds and is let into the server as the server's own clients are, and it notices the
// server going away.
class TestPulseOutput : public QObject {
    Q_OBJECT

  private slots:
    // A skip or a failure here keeps the tests of the whole class from running, so none of them
    // has to ask again whether a server program is installed.
    void initTestCase() {
        if (!SoundServer::installed()) {
            QSKIP("no sound server program on this machine");
        }
        QVERIFY(scratch_.isValid());
        // This machine's own server, if any, must not be found instead of the private ones.
        qputenv("XDG_RUNTIME_DIR", scratch_.path().toUtf8());
        // Unset rather than pointed at an empty folder, so tests that leave it alone run as for a
        // user who never set it.
        qunsetenv("PULSE_RUNTIME_PATH");
        // Names a file that is never made. Tests that need a cookie override this with a
        // ScopedVariable, which puts this value back afterwards.
        qputenv("PULSE_COOKIE", scratch_.filePath(QStringLiteral("no-cookie")).toUtf8());
        // Nor what this machine's client configuration says.
        qputenv("PULSE_CLIENTCONFIG", scratch_.filePath(QStringLiteral("no-client.conf")).toUtf8());
    }

    // Measures the tone at the sink, so a stream that is listed but silent, cut short or broken up
    // fails as well.
    void aToneIsHeardFromAStreamUnderTheProgramsName() {
        // The local variable hides the method of the same name even in its own initialiser, hence
        // the explicit this->.
        const SoundServer* const server = this->server();
        QVERIFY(server);
        SinkListener listener(*server);
        // The listener has to be recording before the output opens, or the start of the tone could
        // be missed and the burst measured too short.
        QVERIFY(listener.waitUntilListening());

        const auto output = vexar::openPulseOutput();
        QVERIFY(output);
        QCOMPARE(server->streamsOf(programName), 1);
        // The silence after the tone gives the burst a clear end while the stream is still being
        // fed.
        QVERIFY(play(*output, toneSeconds, 0.3));
        // Lets what the server still holds reach the listener before its bursts are read once,
        // without retrying.
        QTest::qWait(300);

        const std::vector<Burst> heard = listener.bursts();
        // A gap inside the tone would split it into two bursts, so the count checks for unbroken
        // playing and the length below for completeness.
        QCOMPARE(heard.size(), 1u);
        QVERIFY2(std::abs(heard.front().length - toneSeconds) < 0.03,
                 qPrintable(QString::number(heard.front().length)));
    }

    void theServerIsFoundWhereItsClientsLookForIt_data() {
        // In the values: @SOCKET@ is the server's socket, @SERVER@ its runtime folder, @LINKED@ a runtime
        // folder whose pulse/native leads to the socket, @EMPTY@ a folder with nothing in it, @SILENT@ a
        // socket that takes the connection and never answers, @FILE@ a plain file; a null value leaves the
        // variable unset.
        QTest::addColumn<QString>("pulseServer");
        QTest::addColumn<QString>("pulseRuntimePath");
        QTest::addColumn<QString>("xdgRuntimeDir");
        QTest::addColumn<bool>("found");
        // A default-constructed QString is null, which resolve passes on and ScopedVariable turns
        // into an unset variable.
        const QString unset;
        const QString empty = QStringLiteral("@EMPTY@");
        // The runtime folders are empty in the rows that expect PULSE_SERVER to work, so the
        // server can't have been reached through them instead.
        QTest::newRow("PULSE_SERVER unix:") << QStringLiteral("unix:@SOCKET@") << empty << empty << true;
        QTest::newRow("PULSE_SERVER a path") << QStringLiteral("@SOCKET@") << empty << empty << true;
        // The list is tried entry by entry: nothing is expected at the TCP entry and the bare host
        // name, the next socket is missing, the plain file can't be connected to, and the last
        // entry leads to the server.
        QTest::newRow("PULSE_SERVER after what is no local socket")
            << QStringLiteral("tcp:localhost:4713 localhost unix:@EMPTY@/native @FILE@ unix:@SOCKET@")
            << empty << empty << true;
        QTest::newRow("PULSE_SERVER split on tabs and line ends")
            << QStringLiteral("unix:@EMPTY@/native\t\n\tunix:@SOCKET@\n") << empty << empty << true;
        QTest::newRow("PULSE_SERVER for this machine")
            << QStringLiteral("{@MACHINE@}unix:@SOCKET@") << empty << empty << true;
        // The runtime folder does lead to the server here, yet nothing may open: a PULSE_SERVER
        // that names servers ends the search even when none of them can be used. The missing
        // socket in the next row checks the same.
        QTest::newRow("PULSE_SERVER for another machine") << QStringLiteral("{0123456789abcdef}unix:@SOCKET@")
                                                          << unset << QStringLiteral("@LINKED@") << false;
        QTest::newRow("PULSE_SERVER at a missing socket")
            << QStringLiteral("unix:@EMPTY@/native") << unset << QStringLiteral("@LINKED@") << false;
        QTest::newRow("PULSE_SERVER at a plain file") << QStringLiteral("@FILE@") << unset << unset << false;
        // The connection itself succeeds here, so the output must stop waiting for a reply and
        // give up rather than hang.
        QTest::newRow("PULSE_SERVER at a socket that never answers")
            << QStringLiteral("@SILENT@") << unset << unset << false;
        QTest::newRow("PULSE_RUNTIME_PATH") << unset << QStringLiteral("@SERVER@") << empty << true;
        QTest::newRow("XDG_RUNTIME_DIR") << unset << unset << QStringLiteral("@LINKED@") << true;
        // An empty PULSE_RUNTIME_PATH, unlike a failing PULSE_SERVER, does not end the search: the
        // next folder is still looked into.
        QTest::newRow("XDG_RUNTIME_DIR after PULSE_RUNTIME_PATH")
            << unset << empty << QStringLiteral("@LINKED@") << true;
        QTest::newRow("empty runtime folders") << unset << empty << empty << false;
    }
    void theServerIsFoundWhereItsClientsLookForIt() {
        QFETCH(QString, pulseServer);
        QFETCH(QString, pulseRuntimePath);
        QFETCH(QString, xdgRuntimeDir);
        QFETCH(bool, found);
        if (QFile::exists(QStringLiteral("/run/pulse/native"))) {
            QSKIP("this machine has a system-wide sound server, which every search ends with");
        }
        const SoundServer* const server = this->server();
        QVERIFY(server);
        QTemporaryDir folders;
        QVERIFY(QDir(folders.path()).mkpath(QStringLiteral("empty")));
        QVERIFY(QDir(folders.path()).mkpath(QStringLiteral("linked/pulse")));
        // A symbolic link is enough, since connecting to a socket's path follows it.
        QVERIFY(QFile::link(server->socketPath(), folders.filePath(QStringLiteral("linked/pulse/native"))));
        QFile plain(folders.filePath(QStringLiteral("plain")));
        // Opening for writing creates the file; without it the row would only repeat the missing
        // socket.
        QVERIFY(plain.open(QIODevice::WriteOnly));
        const SilentSocket silent(folders.filePath(QStringLiteral("silent")));
        QVERIFY(silent.listening());
        QFile machineId(QStringLiteral("/etc/machine-id"));
        // The file ends with a line break, which would otherwise land between the braces of
        // {@MACHINE@} and keep the id from matching.
        const QString machine = machineId.open(QIODevice::ReadOnly)
                                    ? QString::fromUtf8(machineId.readAll().trimmed())
                                    : QString();
        // Takes its argument by value because replace() changes the string in place. The
        // "unix:@EMPTY@/native" of a row becomes the path of a socket that does not exist in this
        // test's own folder.
        const auto resolve = [&](QString value) {
            return value.isNull()
                       ? value
                       : value.replace(QStringLiteral("@SOCKET@"), server->socketPath())
                             .replace(QStringLiteral("@SERVER@"), server->runtimeFolder())
                             .replace(QStringLiteral("@LINKED@"), folders.filePath(QStringLiteral("linked")))
                             .replace(QStringLiteral("@EMPTY@"), folders.filePath(QStringLiteral("empty")))
                             .replace(QStringLiteral("@SILENT@"), folders.filePath(QStringLiteral("silent")))
                             .replace(QStringLiteral("@FILE@"), plain.fileName())
                             .replace(QStringLiteral("@MACHINE@"), machine);
        };
        if (pulseServer.contains(QStringLiteral("@MACHINE@")) && machine.isEmpty()) {
            QSKIP("this machine has no machine id");
        }
        // Set after server() was called, because that call points the process at the private
        // server and would undo the row's values.
        const ScopedVariable serverList("PULSE_SERVER", resolve(pulseServer));
        const ScopedVariable runtime("PULSE_RUNTIME_PATH", resolve(pulseRuntimePath));
        const ScopedVariable userRuntime("XDG_RUNTIME_DIR", resolve(xdgRuntimeDir));

        auto output = vexar::openPulseOutput();

        QCOMPARE(bool(output), found);
        // Asked of the server too: a failed search must not leave a stream behind, and a
        // successful one must have reached this server and not another.
        QCOMPARE(server->streamsOf(programName), found ? 1 : 0);
        output.reset();
        // The server drops the stream a little after the output closes. Waiting for that lets the
        // next row start from a count of zero on the same server.
        QTRY_COMPARE(server->streamsOf(programName), 0);
    }

    void theServerLetsInAClientWithItsCookieOrOfItsUser_data() {
        // Where the client's cookie is: named by PULSE_COOKIE, in the user's configuration folder, in the
        // home folder's old place, or nowhere; and whether it is the server's or another one.
        QTest::addColumn<Admits>("admits");
        // Null means no cookie file at all, "named" and "cookie-file" stand for the two ways of
        // naming one, and anything else is a path inside the home folder.
        QTest::addColumn<QString>("cookiePlace");
        QTest::addColumn<bool>("serversCookie");
        QTest::addColumn<bool>("admitted");
        const QString named = QStringLiteral("named");
        const QString nowhere;
        QTest::newRow("anyone, no cookie") << Admits::anyone << nowhere << false << true;
        QTest::newRow("this user, no cookie") << Admits::cookieOrThisUser << nowhere << false << true;
        // A wrong cookie must not spoil the admission that the user alone would get; the same
        // cookie is refused below, where only the cookie counts.
        QTest::newRow("this user, a wrong cookie") << Admits::cookieOrThisUser << named << false << true;
        QTest::newRow("cookie only, named") << Admits::cookieOnly << named << true << true;
        QTest::newRow("cookie only, in the configuration folder")
            << Admits::cookieOnly << QStringLiteral(".config/pulse/cookie") << true << true;
        QTest::newRow("cookie only, in the home folder")
            << Admits::cookieOnly << QStringLiteral(".pulse-cookie") << true << true;
        QTest::newRow("cookie only, the cookie-file of the client configuration")
            << Admits::cookieOnly << QStringLiteral("cookie-file") << true << true;
        QTest::newRow("cookie only, a wrong cookie") << Admits::cookieOnly << named << false << false;
        QTest::newRow("cookie only, no cookie") << Admits::cookieOnly << nowhere << false << false;
    }
    void theServerLetsInAClientWithItsCookieOrOfItsUser() {
        QFETCH(Admits, admits);
        QFETCH(QString, cookiePlace);
        QFETCH(bool, serversCookie);
        QFETCH(bool, admitted);
        if (admits == Admits::cookieOnly && SoundServer::isPipeWire()) {
            QSKIP("PipeWire's pulse server lets in every client of its socket and never reads a cookie");
        }
        if (admits == Admits::cookieOnly && geteuid() != 0) {
            QSKIP("a server of another user needs this test to run as root");
        }
        const SoundServer* const server = this->server(admits);
        QVERIFY(server);
        QTemporaryDir home;
        // A wrong cookie of the right length, so a refusal comes from its content and not from its
        // size. It is replaced below when the row wants the server's own.
        QByteArray cookie(256, 'x');
        if (serversCookie) {
            QFile theirs(server->cookiePath());
            QVERIFY(theirs.open(QIODevice::ReadOnly));
            cookie = theirs.readAll();
            QCOMPARE(cookie.size(), 256);
        }
        const bool configured = cookiePlace == QStringLiteral("cookie-file");
        // With ".pulse-cookie" this gives that name in the temporary home. A null place gives
        // "none", which is never written, so there is no cookie to find.
        const QString cookieFile =
            cookiePlace.isNull() ? home.filePath(QStringLiteral("none"))
            : configured         ? home.filePath(QStringLiteral("keys/classroom-cookie"))
                         : home.filePath(cookiePlace == QStringLiteral("named") ? QStringLiteral("cookie")
                                                                                : cookiePlace);
        const QString clientConfig = home.filePath(QStringLiteral("client.conf"));
        if (configured) {
            // The inner scope closes the file, which writes out its buffer before the output reads
            // it. The cookie file below is handled the same way.
            QFile settings(clientConfig);
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write("cookie-file = " + cookieFile.toUtf8() + "\n");
        }
        if (!cookiePlace.isNull()) {
            // The cookie may lie deeper than the home folder itself, as in ".config/pulse/cookie"
            // or "keys/classroom-cookie", and opening a file does not create its folders.
            QVERIFY(QDir().mkpath(QFileInfo(cookieFile).path()));
            QFile mine(cookieFile);
            QVERIFY(mine.open(QIODevice::WriteOnly));
            QCOMPARE(mine.write(cookie), 256);
        }
        const ScopedVariable homeFolder("HOME", home.path());
        // Unset, so that the configuration folder is the .config of the temporary home, where one
        // of the rows puts its cookie.
        const ScopedVariable configFolder("XDG_CONFIG_HOME", QString());
        const ScopedVariable clientSettings("PULSE_CLIENTCONFIG", clientConfig);
        // Unset unless the row names the cookie this way; the value from initTestCase would
        // otherwise stay in force and get in the way of the other places.
        const ScopedVariable namedCookie("PULSE_COOKIE",
                                         cookiePlace == QStringLiteral("named") ? cookieFile : QString());

        const auto output = vexar::openPulseOutput();

        QCOMPARE(bool(output), admitted);
        QCOMPARE(server->streamsOf(programName), admitted ? 1 : 0);
        // An admitted client must also be able to play, not just to open its stream.
        if (output) {
            QVERIFY(play(*output, 0.05));
        }
    }

    void theOutputIsGoneOnceTheServerEndsIt_data() {
        QTest::addColumn<QString>("ending");
        for (const char* ending : {"the server killed", "the sink removed, and the stream with it",
                                   "the sound daemon behind the server killed"}) {
            // The row's name is its data too: the test picks the ending by comparing this text, so
            // a changed wording has to be changed there as well.
            QTest::newRow(ending) << QString::fromUtf8(ending);
        }
    }
    void theOutputIsGoneOnceTheServerEndsIt() {
        QFETCH(QString, ending);
        if (ending.startsWith(QStringLiteral("the sink")) && SoundServer::isPipeWire()) {
            QSKIP("PipeWire's pulse server moves the stream to a stand-in sink instead of ending it");
        }
        if (ending.startsWith(QStringLiteral("the sound daemon")) && !SoundServer::isPipeWire()) {
            QSKIP("PulseAudio is the sound daemon itself");
        }
        // A server of its own, which it ends.
        const SoundServer server;
        // Points the process at this server; later tests get back to a kept one because server()
        // does the same on every call.
        QVERIFY(server.serveThisProcess());
        const auto output = vexar::openPulseOutput();
        QVERIFY(output);
        QVERIFY(play(*output, 0.05));

        if (ending == QStringLiteral("the server killed")) {
            // Guards the kill below, where 0 would mean this process's own group and -1 every
            // process it may signal.
            QVERIFY(server.processId() > 0);
            QCOMPARE(::kill(pid_t(server.processId()), SIGKILL), 0);
        } else if (ending.startsWith(QStringLiteral("the sound daemon"))) {
            QFile daemon(server.runtimeFolder() + QStringLiteral("/pipewire.pid"));
            QVERIFY(daemon.open(QIODevice::ReadOnly));
            QCOMPARE(::kill(pid_t(daemon.readAll().trimmed().toLongLong()), SIGKILL), 0);
        } else {
            // pactl gets the server's tool environment, so it unloads the null sink of this server
            // and not one of the user's.
            QProcess unload;
            unload.setProcessEnvironment(server.toolEnvironment());
            unload.start(QStringLiteral("pactl"),
                         {QStringLiteral("unload-module"), QStringLiteral("module-null-sink")});
            QVERIFY(unload.waitForFinished(5000));
            QCOMPARE(unload.exitCode(), 0);
        }

        // Kept fed with silence as the sound device keeps it, the output finds out.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The whole lambda runs again at each retry, so every round waits briefly, fills
                // whatever room there is with silence and reports whether the output is gone. What
                // write returns can be ignored, as the next wait tells.
                const long room = output->waitForRoom(100ms);
                if (room > 0) {
                    output->write(std::vector<std::int16_t>(std::size_t(room)));
                }
                return room == SoundOutput::gone;
            }(),
            10000);
        // Gone is final: asking again gives the same answer, and writing is refused instead of
        // being taken for a stream nobody plays.
        QCOMPARE(output->waitForRoom(100ms), SoundOutput::gone);
        QVERIFY(!output->write(std::vector<std::int16_t>(64)));
    }

    void theServerNamedInTheClientConfigurationIsFound_data() {
        // Which file holds "default-server": the one PULSE_CLIENTCONFIG names, the user's (in
        // XDG_CONFIG_HOME), or a part in the ".d" folder beside the named file, which comes after it. In the
        // values @SOCKET@ is the server's socket and @NONE@ a place without one.
        QTest::addColumn<QString>("namedFile");
        QTest::addColumn<QString>("namedFilesPart");
        QTest::addColumn<QString>("usersFile");
        QTest::addColumn<QString>("pulseServer");
        QTest::addColumn<bool>("found");
        // A null file text means the file is not written, and for the named file also that
        // PULSE_CLIENTCONFIG is unset; a null pulseServer leaves PULSE_SERVER unset.
        const QString unset;
        const QString socket = QStringLiteral("default-server = unix:@SOCKET@\n");
        const QString none = QStringLiteral("default-server = unix:@NONE@\n");
        QTest::newRow("the named file") << socket << unset << none << unset << true;
        QTest::newRow("the user's file") << unset << unset << socket << unset << true;
        // The named file takes the place of the user's one even when it sets nothing, so the good
        // server in the user's file must not be found.
        QTest::newRow("the named file, not the user's")
            << QStringLiteral("; nothing\n") << unset << socket << unset << false;
        // Both texts set default-server, and the part is read later, so its value wins over the
        // useless one.
        QTest::newRow("a part after the named file") << none << socket << unset << unset << true;
        QTest::newRow("PULSE_SERVER over the file")
            << socket << unset << unset << QStringLiteral("unix:@NONE@") << false;
        // A list of nothing but blanks names no server and counts as unset, unlike the list in the
        // row before, which ends the search.
        QTest::newRow("the file under PULSE_SERVER's blank")
            << socket << unset << unset << QStringLiteral(" ") << true;
    }
    void theServerNamedInTheClientConfigurationIsFound() {
        QFETCH(QString, namedFile);
        QFETCH(QString, namedFilesPart);
        QFETCH(QString, usersFile);
        QFETCH(QString, pulseServer);
        QFETCH(bool, found);
        const SoundServer* const server = this->server();
        QVERIFY(server);
        QTemporaryDir folders;
        // Fills in the places and writes one file, making its folders first. The file is closed
        // when the lambda returns, so its text is complete before the output opens.
        const auto write = [&](const QString& relative, const QString& text) {
            const QString path = folders.filePath(relative);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            return file.open(QIODevice::WriteOnly) &&
                   file.write(QString(text)
                                  .replace(QStringLiteral("@SOCKET@"), server->socketPath())
                                  .replace(QStringLiteral("@NONE@"), folders.filePath(QStringLiteral("none")))
                                  .toUtf8()) >= 0;
        };
        if (!usersFile.isNull()) {
            QVERIFY(write(QStringLiteral("config/pulse/client.conf"), usersFile));
        }
        if (!namedFile.isNull()) {
            QVERIFY(write(QStringLiteral("named.conf"), namedFile));
        }
        if (!namedFilesPart.isNull()) {
            QVERIFY(write(QStringLiteral("named.conf.d/50-classroom.conf"), namedFilesPart));
        }
        const ScopedVariable named(
            "PULSE_CLIENTCONFIG",
            namedFile.isNull() ? QString() : folders.filePath(QStringLiteral("named.conf")));
        const ScopedVariable config("XDG_CONFIG_HOME", folders.filePath(QStringLiteral("config")));
        const ScopedVariable serverList(
            "PULSE_SERVER", pulseServer.isNull() ? QString()
                                                 : QString(pulseServer)
                                                       .replace(QStringLiteral("@NONE@"),
                                                                folders.filePath(QStringLiteral("none"))));
        // This folder is never created, so the server can't be found by way of the runtime folder
        // and only the configuration decides.
        const ScopedVariable runtime("XDG_RUNTIME_DIR", folders.filePath(QStringLiteral("empty")));

        auto output = vexar::openPulseOutput();

        QCOMPARE(bool(output), found);
        QCOMPARE(server->streamsOf(programName), found ? 1 : 0);
    }

    void theStreamPlaysOnTheSinkTheUserChose_data() {
        QTest::addColumn<QString>("pulseSink");
        QTest::addColumn<QString>("defaultSink");
        QTest::addColumn<QString>("playsOn");
        const QString unset;
        const QString first = QStringLiteral("vexar_test");
        const QString second = QStringLiteral("vexar_second");
        QTest::newRow("nothing chosen: the server's default") << unset << unset << first;
        QTest::newRow("PULSE_SINK") << second << unset << second;
        QTest::newRow("default-sink of the client configuration") << unset << second << second;
        QTest::newRow("PULSE_SINK over default-sink") << first << second << first;
        // An unknown sink must not keep the trainer silent: the stream still opens, on the
        // default.
        QTest::newRow("a sink the server does not have: its default")
            << QStringLiteral("unplugged_headphones") << unset << first;
    }
    void theStreamPlaysOnTheSinkTheUserChose() {
        QFETCH(QString, pulseSink);
        QFETCH(QString, defaultSink);
        QFETCH(QString, playsOn);
        const SoundServer* const server = this->server();
        QVERIFY(server);
        // The server outlives the row, so the sink is loaded once, by whichever row runs first;
        // its name is the one the rows expect in playsOn.
        if (!secondSink_) {
            QVERIFY(server->loadModule(QStringLiteral("module-null-sink"),
                                       {QStringLiteral("sink_name=vexar_second"),
                                        QStringLiteral("rate=22050"), QStringLiteral("channels=1")}));
            secondSink_ = true;
        }
        QTemporaryDir folder;
        const QString settings = folder.filePath(QStringLiteral("client.conf"));
        if (!defaultSink.isNull()) {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("default-sink = " + defaultSink.toUtf8() + "\n");
        }
        const ScopedVariable sink("PULSE_SINK", pulseSink);
        // Set even when the row writes no such file, so the user's own configuration is not
        // consulted for a sink.
        const ScopedVariable config("PULSE_CLIENTCONFIG", settings);

        const auto output = vexar::openPulseOutput();

        QVERIFY(output);
        QVERIFY(play(*output, 0.05));
        QCOMPARE(server->sinkOf(programName), playsOn);
    }

    void aServerOverTcpLetsInTheClientWithItsCookie_data() {
        QTest::addColumn<bool>("serversCookie");
        QTest::newRow("the server's cookie") << true;
        QTest::newRow("another cookie") << false;
    }
    void aServerOverTcpLetsInTheClientWithItsCookie() {
        QFETCH(bool, serversCookie);
        if (!serversCookie && SoundServer::isPipeWire()) {
            QSKIP("PipeWire's pulse server never reads a cookie");
        }
        const SoundServer* const server = this->server();
        QVERIFY(server);
        // Zero means the server does not listen over TCP yet. The first row to get here sets it up
        // and later rows reuse the port.
        if (tcpPort_ == 0) {
            tcpPort_ = freeTcpPort();
            QVERIFY(tcpPort_ != 0);
            // Anonymous clients are turned away, and over TCP there are no user credentials of a
            // local socket to go by, so the cookie decides. Its file lies in scratch_ because both
            // the module and later rows need it after this row's own folder is gone.
            QVERIFY(server->loadModule(
                QStringLiteral("module-native-protocol-tcp"),
                {QStringLiteral("port=%1").arg(tcpPort_), QStringLiteral("listen=127.0.0.1"),
                 QStringLiteral("auth-anonymous=0"),
                 QStringLiteral("auth-cookie=%1").arg(scratch_.filePath(QStringLiteral("tcp-cookie")))}));
        }
        QTemporaryDir folder;
        const QString cookie = serversCookie ? scratch_.filePath(QStringLiteral("tcp-cookie"))
                                             : folder.filePath(QStringLiteral("other-cookie"));
        if (!serversCookie) {
            QFile other(cookie);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write(QByteArray(256, 'x'));
        }
        const ScopedVariable serverList("PULSE_SERVER", QStringLiteral("tcp:127.0.0.1:%1").arg(tcpPort_));
        const ScopedVariable namedCookie("PULSE_COOKIE", cookie);

        const auto output = vexar::openPulseOutput();

        QCOMPARE(bool(output), serversCookie);
        QCOMPARE(server->streamsOf(programName), serversCookie ? 1 : 0);
        if (output) {
            QVERIFY(play(*output, 0.05));
        }
    }

    // The server remembers the volume by the stream's name, so 40 set on the first stream must
    // come back on the second. For the same reason the volume is put back to 100 at the end: the
    // kept server would pass 40 on to later tests.
    void destroyingTheOutputRemovesItsStreamWhoseVolumeIsKeptForTheNext() {
        const SoundServer* const server = this->server();
        QVERIFY(server);
        auto output = vexar::openPulseOutput();
        QVERIFY(output);
        QVERIFY(play(*output, 0.05));
        QCOMPARE(server->streamsOf(programName), 1);
        QCOMPARE(server->volumeOf(programName), 100);
        // As a user turns the trainer down in the mixer while it plays.
        QVERIFY(server->setVolumeOf(programName, 40));
        QTRY_COMPARE(server->volumeOf(programName), 40);

        output.reset();

        // The old stream has to be gone before the next opens, or the volume read below might be
        // the old stream's.
        QTRY_COMPARE(server->streamsOf(programName), 0);
        output = vexar::openPulseOutput();
        QVERIFY(output);
        QVERIFY(play(*output, 0.05));
        QCOMPARE(server->volumeOf(programName), 40);
        QVERIFY(server->setVolumeOf(programName, 100));  // as the other tests hear it
    }

    // Plays first, so that a library loaded only when the stream opens or runs would be caught
    // too. Tests run in the order they are declared, so one left mapped by an earlier test would
    // also show here.
    void noSoundLibraryIsEverLoaded() {
        QVERIFY(server());
        const auto output = vexar::openPulseOutput();
        QVERIFY(output);
        QVERIFY(play(*output, 0.05));

        for (const char* library : {"libpulse", "libasound"}) {
            QVERIFY2(!vexar::test::libraryMapped(QString::fromLatin1(library)), library);
        }
    }

  private:
    // A server admitting as asked, started at first use and kept for the rest of the run; null if it
    // did not start.
    const SoundServer* server(Admits admits = Admits::anyone);

    // Declared before servers_ and so destroyed after them: the folder with the TCP cookie
    // outlasts the servers that use it.
    QTemporaryDir scratch_;
    std::map<Admits, std::unique_ptr<SoundServer>> servers_;
    bool secondSink_ = false;  // loaded on the server that admits anyone
    quint16 tcpPort_ = 0;      // where that server also listens over TCP, once it does
};

// Asking again for the same admission gives the same server, but each call also points the process
// at it, since another test may have turned to a different one. A null result leaves the object in
// the map, and the next call tries it again.
const SoundServer* TestPulseOutput::server(Admits admits) {
    // A reference into the map: an admission asked for the first time gets an empty pointer here,
    // which the code below fills in place.
    std::unique_ptr<SoundServer>& kept = servers_[admits];
    if (!kept) {
        kept = std::make_unique<SoundServer>(/*idle=*/false, admits);
    }
    return kept->serveThisProcess() ? kept.get() : nullptr;
}

// Runs with a QCoreApplication: no display is needed, while the waits and QProcess still have
// their event loop.
QTEST_GUILESS_MAIN(TestPulseOutput)
#include "test_pulse_output.moc"
