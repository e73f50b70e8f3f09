/*
 * Drives the sound service against an output that is silent, missing or unreachable, and judges it
 * by its error messages, its device state and the amount of decoded sound it holds. Each test
 * first calls useDevice(), which rewrites the ALSA settings and the environment, and only then
 * builds a service with makeAudio(). The messages collect in errors_, which init() empties before
 * each test. The device opens in the background, so its state is waited for with QTRY_COMPARE.
 */
#include "platform/sound/sound_service.h"
#include "platform/text/cp1251.h"
#include "recordings_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vexar::SoundService;
using vexar::test::TestRecordings;
using DeviceState = SoundService::DeviceState;

namespace {

// Where the service finds its output: no sound server, and ALSA's default device one that takes sound
// and plays nothing, or no such card at all, or ALSA pointed at a sound server that is not there.
enum class Device { silentButWorking, noDevice, noServer };

// The settings and the environment belong to the whole process and stay until the next call, so
// this must run before the service starts to open its device.
void useDevice(Device device) {
    // Both folders are static because HOME and XDG_RUNTIME_DIR go on naming them after the
    // function returns; as locals they would be deleted at its end.
    static QTemporaryDir home;
    static QTemporaryDir emptyRuntime;
    QFile settings(home.filePath(QStringLiteral(".asoundrc")));
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("cannot write %s", qPrintable(settings.fileName()));
    }
    switch (device) {
        case Device::silentButWorking:
            settings.write("pcm.!default { type null }\n");
            break;
        case Device::noDevice:
            settings.write("pcm.!default { type hw card 99 }\n");
            break;
        case Device::noServer:
            settings.write("pcm.!default { type pulse }\nctl.!default { type pulse }\n");
            break;
    }
    // Closing writes out what is still buffered, so ALSA finds the whole file when the device is
    // opened.
    settings.close();
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", emptyRuntime.path().toUtf8());
    qunsetenv("PULSE_RUNTIME_PATH");
    // Aims every row at a socket that is not there, so a sound server running on the machine
    // cannot answer instead of the chosen ALSA device.
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
}

}  // namespace

// The service without a sound to hear: what it reports, and that it never hangs or crashes.
class TestSoundService : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(recordings_.make()); }
    void init() { errors_.clear(); }

    void reportsFailedCommands_data() {
        QTest::addColumn<Device>("device");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("reported");

        const std::pair<Device, const char*> devices[] = {{Device::silentButWorking, "working device"},
                                                          {Device::noDevice, "no device"},
                                                          {Device::noServer, "no sound server"}};
        // Crosses the three devices with nine commands, which gives 27 rows named such as "no
        // device, good wav". The expected report depends on the command alone, never on the
        // device.
        for (const auto& [device, deviceName] : devices) {
            const auto row = [&](const char* what, const QString& command, bool reported) {
                QTest::addRow("%s, %s", deviceName, what) << device << command << reported;
            };
            row("good wav", "Play " + TestRecordings::tone, false);
            row("good Cyrillic mp3, verb in small letters", "play " + TestRecordings::cyrillicMp3, false);
            row("verb in capitals, spaces around", "  PLAY   " + TestRecordings::tone + " ", false);
            row("unknown verb", "Stop " + TestRecordings::tone, true);
            row("missing file", QStringLiteral("Play а224.mp3"), true);
            row("no file", QStringLiteral("Play"), true);
            row("empty command", QString(), true);
            row("only spaces", QStringLiteral("   "), true);
            // Without an output the recording is still decoded for the device's next try, and found wrong.
            row("undecodable file", "Play " + TestRecordings::broken, true);
        }
    }
    void reportsFailedCommands() {
        QFETCH(Device, device);
        QFETCH(QString, command);
        QFETCH(bool, reported);
        useDevice(device);
        const auto audio = makeAudio();
        audio->start();
        const DeviceState settled =
            device == Device::silentButWorking ? DeviceState::ready : DeviceState::unavailable;
        // The command is given only after the opening has succeeded or failed; before that a
        // report could come later than the check below.
        QTRY_COMPARE(audio->deviceState(), settled);

        audio->execute(vexar::cp1251::encode(command));
        // A cue adds no message even where there is no output, so the count below is the command's
        // alone.
        audio->play(QStringLiteral("click2"));

        QCOMPARE(errors_.size(), reported ? 1 : 0);
        if (reported) {
            // The report must quote the command without its outer spaces. The empty and the blank
            // command trim to nothing, which any text contains, so for those two rows only the
            // count of messages tells.
            QVERIFY2(errors_.first().contains(command.trimmed()), qPrintable(errors_.first()));
        }
    }

    void reportsABrokenRecordingAskedForBeforeStartOnceTheDeviceIsReady() {
        useDevice(Device::silentButWorking);
        const auto audio = makeAudio();
        audio->execute(vexar::cp1251::encode("Play " + TestRecordings::broken));
        // Before the start nothing is reported yet; the message is awaited only after start().
        QVERIFY(errors_.isEmpty());
        audio->start();
        QTRY_COMPARE(errors_.size(), 1);
        QVERIFY(errors_.first().contains(TestRecordings::broken));
    }

    void canBeDestroyedWhileTheDeviceOpens() {
        useDevice(Device::silentButWorking);
        auto audio = makeAudio();
        audio->play(QStringLiteral("click2"));
        audio->start();
        // Makes sure that the opening is still under way, as the destruction would otherwise meet
        // a settled device and the test would prove nothing.
        QCOMPARE(audio->deviceState(), DeviceState::opening);
        audio.reset();
        QVERIFY(errors_.isEmpty());
    }

    void preparedRecordingsAreDecodedOnceInTheBackground_data() {
        QTest::addColumn<bool>("beforeTheDevice");
        QTest::newRow("prepared while the device opens") << true;
        QTest::newRow("prepared once it is there") << false;
    }
    void preparedRecordingsAreDecodedOnceInTheBackground() {
        QFETCH(bool, beforeTheDevice);
        useDevice(Device::silentButWorking);
        const auto audio = makeAudio();
        // Two names that decode and two that cannot, so the count in memory must settle at 2 and
        // not at 4.
        const QStringList names{TestRecordings::tone, TestRecordings::cyrillicMp3, TestRecordings::broken,
                                QStringLiteral("missing.mp3")};
        if (beforeTheDevice) {
            audio->prepare(names);
        }
        audio->start();
        QTRY_COMPARE(audio->deviceState(), DeviceState::ready);
        if (!beforeTheDevice) {
            audio->prepare(names);
        }
        // What cannot be decoded is said only when a command asks for it.
        QTRY_COMPARE(audio->recordingsInMemory(), std::size_t(2));
        const std::size_t bytes = audio->recordingBytes();
        // A lower bound taken from the tone alone: 39690 bytes for each second of it. The other
        // recording comes on top, so the sum must lie above.
        QVERIFY(bytes > std::size_t(TestRecordings::toneSeconds * 22050 * 2 * 0.9));
        // Asking again for recordings already held, and playing one, must leave count and bytes as
        // they were. The wait below gives a needless second decoding time to show.
        audio->prepare(names);
        audio->execute(vexar::cp1251::encode("Play " + TestRecordings::cyrillicMp3));
        QTest::qWait(100);
        QCOMPARE(audio->recordingsInMemory(), std::size_t(2));
        QCOMPARE(audio->recordingBytes(), bytes);
        QVERIFY(errors_.isEmpty());
        audio->execute(vexar::cp1251::encode("Play " + TestRecordings::broken));
        // The same broken file that was prepared twice in silence is reported once a command names
        // it, by the time execute() returns.
        QCOMPARE(errors_.size(), 1);
    }

    void filesAreFoundInTheRecordingsFolderNotTheWorkingFolder() {
        useDevice(Device::silentButWorking);
        QTemporaryDir elsewhere;
        // The copy lies in the working folder under a name that the recordings folder lacks, so a
        // search of the working folder would find it and report nothing.
        QVERIFY(QFile::copy(recordings_.path(TestRecordings::tone),
                            elsewhere.filePath(QStringLiteral("only-here.wav"))));
        const QString started = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const auto audio = makeAudio();
        audio->start();
        QTRY_COMPARE(audio->deviceState(), DeviceState::ready);

        audio->execute(vexar::cp1251::encode("Play " + TestRecordings::tone));
        QVERIFY(errors_.isEmpty());
        audio->execute("Play only-here.wav");
        // Goes back before the last checks, since a failed check leaves the test at once and later
        // tests would run in a folder that is deleted with `elsewhere`.
        QDir::setCurrent(started);
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_.first().contains(recordings_.dir()));
    }

  private:
    std::unique_ptr<SoundService> makeAudio() { return recordings_.makeAudio(errors_); }

    TestRecordings recordings_;
    QStringList errors_;
};

QTEST_MAIN(TestSoundService)
#include "test_sound_service.moc"
