/*
 * Runs the sound service on SDL drivers that make no sound and judges it by its error list, its
 * device state and the recordings it holds decoded. The driver is chosen through the environment,
 * so useDevice comes before start. The device opens in the background after start; tests that
 * depend on the outcome wait for the state to settle before they give commands. Errors are
 * gathered in one list shared by the tests and emptied before each row.
 */
#include "platform/cp1251.h"
#include "platform/sdl_audio.h"
#include "test_recordings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using vexar::SdlAudio;
using vexar::test::TestRecordings;
using DeviceState = SdlAudio::DeviceState;

namespace {

// Where SDL is told to look for a sound device: a device that takes sound and plays nothing, no such
// driver at all, or the sound server's driver with no server to reach.
enum class Device { silentButWorking, noDriver, noServer };

// The variables stay set after the test, so each test chooses its device anew. PULSE_SERVER may
// linger from an earlier row without harm, since neither of the other two drivers uses it.
void useDevice(Device device) {
    switch (device) {
        case Device::silentButWorking:
            qputenv("SDL_AUDIODRIVER", "dummy");
            break;
        case Device::noDriver:
            qputenv("SDL_AUDIODRIVER", "no-such-driver");
            break;
        case Device::noServer:
            qputenv("SDL_AUDIODRIVER", "pulseaudio");
            qputenv("PULSE_SERVER", "unix:/nonexistent/native");
            break;
    }
}

}  // namespace

// The service without a sound to hear: what it reports, and that it never hangs or crashes.
class TestSdlAudio : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(recordings_.make()); }
    // Runs before every data row, not just every test function, so the error counts start from
    // zero each time.
    void init() { errors_.clear(); }

    void reportsFailedCommands_data();
    void reportsFailedCommands();
    void reportsABrokenRecordingAskedForBeforeStartOnceTheDeviceIsReady();
    void canBeDestroyedWhileTheDeviceOpens();
    void preparedRecordingsAreDecodedOnceInTheBackground_data();
    void preparedRecordingsAreDecodedOnceInTheBackground();
    void filesAreFoundInTheRecordingsFolderNotTheWorkingFolder();

  private:
    // The service reports into errors_, which belongs to the test object and so outlives the
    // services the tests hold as locals.
    std::unique_ptr<SdlAudio> makeAudio() { return recordings_.makeAudio(errors_); }

    TestRecordings recordings_;
    QStringList errors_;
};

void TestSdlAudio::reportsFailedCommands_data() {
    QTest::addColumn<Device>("device");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("reported");

    // Nine commands for each of three devices make 27 rows. Eight of the nine expect the same
    // result on every device, because a bad verb or a missing file is noticed without one.
    const std::pair<Device, const char*> devices[] = {{Device::silentButWorking, "working device"},
                                                      {Device::noDriver, "no driver"},
                                                      {Device::noServer, "no sound server"}};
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
        // Only a device can decode; without one nothing is played and nothing can be found wrong.
        row("undecodable file", "Play " + TestRecordings::broken, device == Device::silentButWorking);
    }
}

void TestSdlAudio::reportsFailedCommands() {
    QFETCH(Device, device);
    QFETCH(QString, command);
    QFETCH(bool, reported);
    useDevice(device);
    const auto audio = makeAudio();
    audio->start();
    const DeviceState settled =
        device == Device::silentButWorking ? DeviceState::ready : DeviceState::unavailable;
    // The wait matters for the undecodable file: while the device is still opening, its error
    // would come later than the count below.
    QTRY_COMPARE(audio->deviceState(), settled);

    audio->execute(vexar::cp1251::encode(command));
    // A good sound after the command must add no error of its own, even with no device, so the
    // count stays at 0 or 1.
    audio->play(QStringLiteral("click2"));

    QCOMPARE(errors_.size(), reported ? 1 : 0);
    if (reported) {
        QVERIFY2(errors_.first().contains(command.trimmed()), qPrintable(errors_.first()));
    }
}

// Decoding needs the device, so the command is held and its error cannot come at once. The list is
// checked as empty before start and must fill by itself afterwards, with no second command.
void TestSdlAudio::reportsABrokenRecordingAskedForBeforeStartOnceTheDeviceIsReady() {
    useDevice(Device::silentButWorking);
    const auto audio = makeAudio();
    audio->execute(vexar::cp1251::encode("Play " + TestRecordings::broken));
    QVERIFY(errors_.isEmpty());
    audio->start();
    QTRY_COMPARE(errors_.size(), 1);
    QVERIFY(errors_.first().contains(TestRecordings::broken));
}

void TestSdlAudio::canBeDestroyedWhileTheDeviceOpens() {
    useDevice(Device::silentButWorking);
    auto audio = makeAudio();
    audio->play(QStringLiteral("click2"));
    audio->start();
    // Checked straight after start with no wait between, so that the service is destroyed while
    // the opening is under way and with a sound still waiting to be played.
    QCOMPARE(audio->deviceState(), DeviceState::opening);
    audio.reset();
    QVERIFY(errors_.isEmpty());
}

void TestSdlAudio::preparedRecordingsAreDecodedOnceInTheBackground_data() {
    QTest::addColumn<bool>("beforeTheDevice");
    QTest::newRow("prepared while the device opens") << true;
    QTest::newRow("prepared once it is there") << false;
}

void TestSdlAudio::preparedRecordingsAreDecodedOnceInTheBackground() {
    QFETCH(bool, beforeTheDevice);
    useDevice(Device::silentButWorking);
    const auto audio = makeAudio();
    const QStringList names{TestRecordings::tone, TestRecordings::cyrillicMp3, TestRecordings::broken,
                            QStringLiteral("missing.mp3")};
    // Names given before start have to be kept until the device is there; both orders must end
    // with the same recordings in memory.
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
    // A lower bound from the tone alone, at two bytes a sample with a tenth allowed for slack:
    // each second of tone asks for 22050 * 2 * 0.9 = 39690 bytes. The mp3 comes on top.
    QVERIFY(bytes > std::size_t(TestRecordings::toneSeconds * 22050 * 2 * 0.9));
    // Preparing the same names again and playing one of them must reuse what is held. The short
    // wait gives a needless second decoding time to show in the count or the bytes.
    audio->prepare(names);
    audio->execute(vexar::cp1251::encode("Play " + TestRecordings::cyrillicMp3));
    QTest::qWait(100);
    QCOMPARE(audio->recordingsInMemory(), std::size_t(2));
    QCOMPARE(audio->recordingBytes(), bytes);
    QVERIFY(errors_.isEmpty());
    // The earlier failure to decode was kept quiet, not forgotten: the command reports it before
    // execute returns.
    audio->execute(vexar::cp1251::encode("Play " + TestRecordings::broken));
    QCOMPARE(errors_.size(), 1);
}

// The working folder is moved to one that holds a good recording under a name the recordings
// folder lacks. The tone must still be found, and the other file must not be.
void TestSdlAudio::filesAreFoundInTheRecordingsFolderNotTheWorkingFolder() {
    useDevice(Device::silentButWorking);
    QTemporaryDir elsewhere;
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
    // Put back before the last checks, so that a failure in them does not leave later tests in a
    // folder about to be deleted.
    QDir::setCurrent(started);
    QCOMPARE(errors_.size(), 1);
    // The message names the folder that was searched, which shows that the recordings folder was
    // meant and not the working one.
    QVERIFY(errors_.first().contains(recordings_.dir()));
}

QTEST_MAIN(TestSdlAudio)
#include "test_sdl_audio.moc"
