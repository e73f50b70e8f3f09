/*
 * Opens the program's own connection to a sound server and checks it from the server's side: how
 * many streams the server holds, at what volume, and what a listener on its sink hears. A test
 * first has a private server point this process at itself, and only then opens an output, because
 * the opening takes the server's place and the cookie from the environment. Servers are kept by
 * admission rule and shared between tests, so a changed volume has to be put back. The test that
 * kills its server starts one of its own.
 */
#include "platform/pulse_output.h"
#include "platform/sound_file.h"
#include "process_maps.h"
#include "silent_socket.h"
#include "sound_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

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

// The tests never pass this name to openPulseOutput: it has to agree with the one the output gives
// its stream, or streamsOf finds nothing and the counts of 1 fail.
const QString programName = QStringLiteral("Вексар");
// Long enough to measure: the 0.03 s allowed either way when the tone is heard is a tenth of it.
constexpr double toneSeconds = 0.3;

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
  public:
    // A null value removes the variable, while an empty one that is not null sets it to nothing.
    // The old state is read before either happens.
    ScopedVariable(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        old_ = qgetenv(name);
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value.toUtf8());
        }
    }
    // Runs on an early return from a failed QVERIFY too, so one failing row does not leave its
    // environment to the next.
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, perhaps over a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    // Kept apart from old_ because a variable that was set to nothing must come back as set, not
    // be removed.
    bool had_;
    QByteArray old_;
};

// Feeds the output `seconds` of a 440 Hz tone, then silence for `silenceSeconds`, as the server asks
// for it; false if the output went away or took nothing for three seconds (an idle null sink may first
// finish the two seconds of silence it was playing).
bool play(SoundOutput& output, double seconds, double silenceSeconds = 0) {
    // Both counts are in frames. With 0.3 and 0.3 seconds, the first half of allFrames is tone and
    // the second half silence.
    const auto toneFrames = long(seconds * vexar::soundSampleRate);
    const auto allFrames = toneFrames + long(silenceSeconds * vexar::soundSampleRate);
    long written = 0;
    while (written < allFrames) {
        // Zero or less covers both ways to fail, the three seconds running out and the output
        // being gone; the caller is not told which.
        const long room = output.waitForRoom(3s);
        if (room <= 0) {
            return false;
        }
        // One sample makes one frame, so the sound has a single channel. The smaller of the two
        // counts keeps the last piece from running over: with room for 1000 frames and 300 left,
        // 300 are written.
        std::vector<std::int16_t> samples(std::size_t(std::min(room, allFrames - written)));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The phase is counted from the start of the whole sound, not of this piece. Starting
            // each piece at zero would put a jump in the wave wherever two pieces meet.
            const long frame = written + long(i);
            const double phase = 2 * std::numbers::pi * 440 * double(frame) / vexar::soundSampleRate;
            // A peak of 8000 is about a quarter of what 16 bits hold, so the conversion cannot
            // overflow.
            samples[i] = frame < toneFrames ? std::int16_t(8000 * std::sin(phase)) : 0;
        }
        if (!output.write(samples)) {
            return false;
        }
        written += long(samples.size());
    }
    return true;
}

}  // namespace

// The output that speaks to the sound server itself, checked against a private server: what it plays
// is heard, it finds and is let into the server as the server's own clients are, and it notices the
// server going away.
class TestPulseOutput : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void aToneIsHeardFromAStreamUnderTheProgramsName();
    void theServerIsFoundWhereItsClientsLookForIt_data();
    void theServerIsFoundWhereItsClientsLookForIt();
    void theServerLetsInAClientWithItsCookieOrOfItsUser_data();
    void theServerLetsInAClientWithItsCookieOrOfItsUser();
    void theOutputIsGoneOnceTheServerEndsIt_data();
    void theOutputIsGoneOnceTheServerEndsIt();
    void destroyingTheOutputRemovesItsStreamWhoseVolumeIsKeptForTheNext();
    void noSoundLibraryIsEverLoaded();

  private:
    // A server admitting as asked, started at first use and kept for the rest of the run; null if it
    // did not start.
    const SoundServer* server(Admits admits = Admits::anyone);

    // Stands in for the user's runtime folder and stays empty of servers. It is a member so that
    // the paths put into the environment stay good for the whole run.
    QTemporaryDir scratch_;
    std::map<Admits, std::unique_ptr<SoundServer>> servers_;
};

// The process is pointed at the server on every call, not just the first, because tests in between
// may have pointed it at another one. If that fails the entry stays in the map, and the next call
// tries the same server again.
const SoundServer* TestPulseOutput::server(Admits admits) {
    std::unique_ptr<SoundServer>& kept = servers_[admits];
    if (!kept) {
        kept = std::make_unique<SoundServer>(/*idle=*/false, admits);
    }
    return kept->serveThisProcess() ? kept.get() : nullptr;
}

// A skip here skips all the tests of the class, so none of them has to ask whether a server
// program is there.
void TestPulseOutput::initTestCase() {
    if (!SoundServer::installed()) {
        QSKIP("no sound server program on this machine");
    }
    QVERIFY(scratch_.isValid());
    // This machine's own server, if any, must not be found instead of the private ones.
    qputenv("XDG_RUNTIME_DIR", scratch_.path().toUtf8());
    // This folder is searched before XDG_RUNTIME_DIR, so a value left from outside would win over
    // the scratch folder.
    qunsetenv("PULSE_RUNTIME_PATH");
    // Names a file that is not there, which keeps a cookie of the user's own from being picked up
    // by chance.
    qputenv("PULSE_COOKIE", scratch_.filePath(QStringLiteral("no-cookie")).toUtf8());
}

// The listener must be hearing the sink before the output opens, or the start of the tone could be
// missed and the measured length come out short.
void TestPulseOutput::aToneIsHeardFromAStreamUnderTheProgramsName() {
    const SoundServer* const server = this->server();
    QVERIFY(server);
    SinkListener listener(*server);
    QVERIFY(listener.waitUntilListening());

    const auto output = vexar::openPulseOutput();
    QVERIFY(output);
    QCOMPARE(server->streamsOf(programName), 1);
    // The silence after the tone gives the burst a clear end while the stream is still being fed.
    QVERIFY(play(*output, toneSeconds, 0.3));
    // Writing returns once the samples are handed over, not once they are heard; this leaves time
    // for the rest to reach the listener.
    QTest::qWait(300);

    const std::vector<Burst> heard = listener.bursts();
    // A single burst means the tone had no gap in it. Its length must then lie between 0.27 and
    // 0.33 seconds.
    QCOMPARE(heard.size(), 1u);
    QVERIFY2(std::abs(heard.front().length - toneSeconds) < 0.03,
             qPrintable(QString::number(heard.front().length)));
}

// A row that expects success leaves only one way to the server, so finding it proves that way.
// Most rows that expect failure through PULSE_SERVER offer nothing else, but two keep a good
// runtime folder beside it to show that it is not used.
void TestPulseOutput::theServerIsFoundWhereItsClientsLookForIt_data() {
    // In the values: @SOCKET@ is the server's socket, @SERVER@ its runtime folder, @LINKED@ a runtime folder
    // whose pulse/native leads to the socket, @EMPTY@ a folder with nothing in it, @SILENT@ a socket that
    // takes the connection and never answers, @FILE@ a plain file; a null value leaves the variable unset.
    QTest::addColumn<QString>("pulseServer");
    QTest::addColumn<QString>("pulseRuntimePath");
    QTest::addColumn<QString>("xdgRuntimeDir");
    QTest::addColumn<bool>("found");
    const QString unset;
    const QString empty = QStringLiteral("@EMPTY@");
    QTest::newRow("PULSE_SERVER unix:") << QStringLiteral("unix:@SOCKET@") << empty << empty << true;
    QTest::newRow("PULSE_SERVER a path") << QStringLiteral("@SOCKET@") << empty << empty << true;
    // The entries are tried from left to right, and four unusable ones are passed over: two that
    // are no local socket, a missing socket and a plain file. The fifth is the server.
    QTest::newRow("PULSE_SERVER after what is no local socket")
        << QStringLiteral("tcp:localhost:4713 localhost unix:@EMPTY@/native @FILE@ unix:@SOCKET@") << empty
        << empty << true;
    QTest::newRow("PULSE_SERVER for this machine")
        << QStringLiteral("{@MACHINE@}unix:@SOCKET@") << empty << empty << true;
    // The name in braces limits an entry to one machine, and this one is too short to be a real
    // machine id. XDG_RUNTIME_DIR leads to a working server, yet none may be found: once
    // PULSE_SERVER is set, the folders are not searched, even if its entries are all passed over.
    QTest::newRow("PULSE_SERVER for another machine")
        << QStringLiteral("{0123456789abcdef}unix:@SOCKET@") << unset << QStringLiteral("@LINKED@") << false;
    QTest::newRow("PULSE_SERVER at a missing socket")
        << QStringLiteral("unix:@EMPTY@/native") << unset << QStringLiteral("@LINKED@") << false;
    QTest::newRow("PULSE_SERVER at a plain file") << QStringLiteral("@FILE@") << unset << unset << false;
    // Connecting succeeds here, so the opening has to give up by itself when no reply comes.
    QTest::newRow("PULSE_SERVER at a socket that never answers")
        << QStringLiteral("@SILENT@") << unset << unset << false;
    // The socket lies directly in this folder, while under XDG_RUNTIME_DIR it is looked for in the
    // subfolder pulse.
    QTest::newRow("PULSE_RUNTIME_PATH") << unset << QStringLiteral("@SERVER@") << empty << true;
    QTest::newRow("XDG_RUNTIME_DIR") << unset << unset << QStringLiteral("@LINKED@") << true;
    // Unlike PULSE_SERVER, a runtime folder without a socket does not end the search; the next
    // folder is tried.
    QTest::newRow("XDG_RUNTIME_DIR after PULSE_RUNTIME_PATH")
        << unset << empty << QStringLiteral("@LINKED@") << true;
    QTest::newRow("empty runtime folders") << unset << empty << empty << false;
}

void TestPulseOutput::theServerIsFoundWhereItsClientsLookForIt() {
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
    QVERIFY(QFile::link(server->socketPath(), folders.filePath(QStringLiteral("linked/pulse/native"))));
    QFile plain(folders.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // Has to live until the output has been opened, or the row would meet a missing socket instead
    // of a silent one.
    const SilentSocket silent(folders.filePath(QStringLiteral("silent")));
    QVERIFY(silent.listening());
    QFile machineId(QStringLiteral("/etc/machine-id"));
    const QString machine =
        machineId.open(QIODevice::ReadOnly) ? QString::fromUtf8(machineId.readAll().trimmed()) : QString();
    // Works on its own copy of the value. A null value passes through untouched, because
    // ScopedVariable takes null to mean unset. For example, "{@MACHINE@}unix:@SOCKET@" becomes
    // this machine's id in braces followed by the path of the server's socket.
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
    // Set after server() has pointed the process at the private server, so that the row's values
    // have the last word.
    const ScopedVariable serverList("PULSE_SERVER", resolve(pulseServer));
    const ScopedVariable runtime("PULSE_RUNTIME_PATH", resolve(pulseRuntimePath));
    const ScopedVariable userRuntime("XDG_RUNTIME_DIR", resolve(xdgRuntimeDir));

    auto output = vexar::openPulseOutput();

    QCOMPARE(bool(output), found);
    // A failed opening must not leave a stream on the server either.
    QCOMPARE(server->streamsOf(programName), found ? 1 : 0);
    output.reset();
    // The server notices the closed connection a little later. It is shared with the following
    // rows, whose exact counts would be wrong if this stream were still there.
    QTRY_COMPARE(server->streamsOf(programName), 0);
}

void TestPulseOutput::theServerLetsInAClientWithItsCookieOrOfItsUser_data() {
    // Where the client's cookie is: named by PULSE_COOKIE, in the user's configuration folder, in the
    // home folder's old place, or nowhere; and whether it is the server's or another one.
    QTest::addColumn<Admits>("admits");
    QTest::addColumn<QString>("cookiePlace");
    QTest::addColumn<bool>("serversCookie");
    QTest::addColumn<bool>("admitted");
    const QString named = QStringLiteral("named");
    const QString nowhere;
    QTest::newRow("anyone, no cookie") << Admits::anyone << nowhere << false << true;
    QTest::newRow("this user, no cookie") << Admits::cookieOrThisUser << nowhere << false << true;
    // A wrong cookie does no harm where the user alone is enough to be let in.
    QTest::newRow("this user, a wrong cookie") << Admits::cookieOrThisUser << named << false << true;
    QTest::newRow("cookie only, named") << Admits::cookieOnly << named << true << true;
    QTest::newRow("cookie only, in the configuration folder")
        << Admits::cookieOnly << QStringLiteral(".config/pulse/cookie") << true << true;
    QTest::newRow("cookie only, in the home folder")
        << Admits::cookieOnly << QStringLiteral(".pulse-cookie") << true << true;
    QTest::newRow("cookie only, a wrong cookie") << Admits::cookieOnly << named << false << false;
    QTest::newRow("cookie only, no cookie") << Admits::cookieOnly << nowhere << false << false;
}

void TestPulseOutput::theServerLetsInAClientWithItsCookieOrOfItsUser() {
    QFETCH(Admits, admits);
    QFETCH(QString, cookiePlace);
    QFETCH(bool, serversCookie);
    QFETCH(bool, admitted);
    if (admits == Admits::cookieOnly && SoundServer::isPipeWire()) {
        QSKIP("PipeWire's pulse server lets in every client of its socket and never reads a cookie");
    }
    // A server lets in its own user whatever the cookie, so these rows mean something only when
    // the server runs as somebody else.
    if (admits == Admits::cookieOnly && geteuid() != 0) {
        QSKIP("a server of another user needs this test to run as root");
    }
    const SoundServer* const server = this->server(admits);
    QVERIFY(server);
    QTemporaryDir home;
    // Of the same length as a real cookie, so that a refusal is about its contents and not its
    // size.
    QByteArray cookie(256, 'x');
    if (serversCookie) {
        QFile theirs(server->cookiePath());
        QVERIFY(theirs.open(QIODevice::ReadOnly));
        cookie = theirs.readAll();
        QCOMPARE(cookie.size(), 256);
    }
    // With no place given, the path names a file that is never made. A named cookie goes to a file
    // outside the usual places, so that only PULSE_COOKIE leads to it.
    const QString cookieFile =
        cookiePlace.isNull()
            ? home.filePath(QStringLiteral("none"))
            : home.filePath(cookiePlace == QStringLiteral("named") ? QStringLiteral("cookie") : cookiePlace);
    // The file is closed at the end of this block, which gets the cookie onto the disk before the
    // output reads it.
    if (!cookiePlace.isNull()) {
        QVERIFY(QDir().mkpath(QFileInfo(cookieFile).path()));
        QFile mine(cookieFile);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        QCOMPARE(mine.write(cookie), 256);
    }
    // The home folder is an empty temporary one and XDG_CONFIG_HOME is unset, so the configuration
    // folder is .config inside it. PULSE_COOKIE has to be unset for the other places, since the
    // value from initTestCase would otherwise be in force.
    const ScopedVariable homeFolder("HOME", home.path());
    const ScopedVariable configFolder("XDG_CONFIG_HOME", QString());
    const ScopedVariable namedCookie("PULSE_COOKIE",
                                     cookiePlace == QStringLiteral("named") ? cookieFile : QString());

    const auto output = vexar::openPulseOutput();

    QCOMPARE(bool(output), admitted);
    QCOMPARE(server->streamsOf(programName), admitted ? 1 : 0);
    if (output) {
        QVERIFY(play(*output, 0.05));
    }
}

void TestPulseOutput::theOutputIsGoneOnceTheServerEndsIt_data() {
    QTest::addColumn<QString>("ending");
    for (const char* ending : {"the server killed", "the sink removed, and the stream with it",
                               "the sound daemon behind the server killed"}) {
        // The row's name is also its value, and the test picks its way of ending the server by
        // comparing that text. A reworded row may fall through to removing the sink.
        QTest::newRow(ending) << QString::fromUtf8(ending);
    }
}

void TestPulseOutput::theOutputIsGoneOnceTheServerEndsIt() {
    QFETCH(QString, ending);
    if (ending.startsWith(QStringLiteral("the sink")) && SoundServer::isPipeWire()) {
        QSKIP("PipeWire's pulse server moves the stream to a stand-in sink instead of ending it");
    }
    if (ending.startsWith(QStringLiteral("the sound daemon")) && !SoundServer::isPipeWire()) {
        QSKIP("PulseAudio is the sound daemon itself");
    }
    // A server of its own, which it ends.
    const SoundServer server;
    QVERIFY(server.serveThisProcess());
    const auto output = vexar::openPulseOutput();
    QVERIFY(output);
    // Shows that the stream was taking sound before the end, so that what follows is a loss and
    // not a failed start.
    QVERIFY(play(*output, 0.05));

    if (ending == QStringLiteral("the server killed")) {
        // kill with zero or a negative number would signal whole groups of processes, this test
        // perhaps among them.
        QVERIFY(server.processId() > 0);
        QCOMPARE(::kill(pid_t(server.processId()), SIGKILL), 0);
    } else if (ending.startsWith(QStringLiteral("the sound daemon"))) {
        // Here the daemon is a process apart from the server that processId tells of, so its
        // number is read from the file in the runtime folder.
        QFile daemon(server.runtimeFolder() + QStringLiteral("/pipewire.pid"));
        QVERIFY(daemon.open(QIODevice::ReadOnly));
        QCOMPARE(::kill(pid_t(daemon.readAll().trimmed().toLongLong()), SIGKILL), 0);
    } else {
        QProcess unload;
        // Without this environment pactl could reach some other server and remove a sink there.
        unload.setProcessEnvironment(server.toolEnvironment());
        unload.start(QStringLiteral("pactl"),
                     {QStringLiteral("unload-module"), QStringLiteral("module-null-sink")});
        QVERIFY(unload.waitForFinished(5000));
        QCOMPARE(unload.exitCode(), 0);
    }

    // Kept fed with silence as the sound device keeps it, the output finds out.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Each try waits up to 100 ms and fills whatever room there is. No room yet is not the
            // end, just another try; only gone stops the loop, within ten seconds.
            const long room = output->waitForRoom(100ms);
            if (room > 0) {
                output->write(std::vector<std::int16_t>(std::size_t(room)));
            }
            return room == SoundOutput::gone;
        }(),
        10000);
    // Gone is final: asking again gives the same answer, and writing is refused.
    QCOMPARE(output->waitForRoom(100ms), SoundOutput::gone);
    QVERIFY(!output->write(std::vector<std::int16_t>(64)));
}

void TestPulseOutput::destroyingTheOutputRemovesItsStreamWhoseVolumeIsKeptForTheNext() {
    const SoundServer* const server = this->server();
    QVERIFY(server);
    auto output = vexar::openPulseOutput();
    QVERIFY(output);
    QVERIFY(play(*output, 0.05));
    QCOMPARE(server->streamsOf(programName), 1);
    // The server is shared and remembers the volume under the program's name, so this holds only
    // if earlier tests left it at 100. That is why the last step sets it back.
    QCOMPARE(server->volumeOf(programName), 100);
    // As a user turns the trainer down in the mixer while it plays.
    QVERIFY(server->setVolumeOf(programName, 40));
    QTRY_COMPARE(server->volumeOf(programName), 40);

    output.reset();

    // The old stream has to be off the server before the next one opens, or the volume read below
    // could be the old one's.
    QTRY_COMPARE(server->streamsOf(programName), 0);
    output = vexar::openPulseOutput();
    QVERIFY(output);
    QVERIFY(play(*output, 0.05));
    // Nobody set a volume on this second stream, so 40 can only come from what the server kept.
    QCOMPARE(server->volumeOf(programName), 40);
    QVERIFY(server->setVolumeOf(programName, 100));  // as the other tests hear it
}

void TestPulseOutput::noSoundLibraryIsEverLoaded() {
    QVERIFY(server());
    const auto output = vexar::openPulseOutput();
    QVERIFY(output);
    QVERIFY(play(*output, 0.05));

    // Looked at while the output is still open, so a library held just for the life of a stream
    // would show as well. Libraries are mapped for the whole process, so one that an earlier test
    // brought in and kept would show too.
    for (const char* library : {"libpulse", "libasound"}) {
        QVERIFY2(!vexar::test::libraryMapped(QString::fromLatin1(library)), library);
    }
}

QTEST_GUILESS_MAIN(TestPulseOutput)
#include "test_pulse_output.moc"
