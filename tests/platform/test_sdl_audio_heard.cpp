/*
 * Plays named cues and recordings through SdlAudio into a private sound server and judges them by
 * the bursts of sound a listener on that server reports. The recordings and the server are made
 * once and shared, while each test builds its own SdlAudio and listener. A test asks for sounds
 * with play() or with a "Play" command to execute(), waits in real time until they should be over,
 * then compares how many bursts were heard or how long they lasted. Sounds that touch or overlap
 * count as one burst, so the pauses between them decide the expected numbers.
 */
#include "platform/cp1251.h"
#include "platform/sdl_audio.h"
#include "sound_server.h"
#include "test_recordings.h"

#include <QTest>

#include <memory>
#include <optional>

using vexar::SdlAudio;
using vexar::test::Burst;
using vexar::test::SinkListener;
using vexar::test::SoundServer;
using vexar::test::TestRecordings;
using DeviceState = SdlAudio::DeviceState;

namespace {

// The length the tests count on for click2; the pause between clicks and the limit on a lone click
// are twice this.
constexpr double clickSeconds = 0.1;
constexpr double poorGradeSeconds = 1.17;

}  // namespace

// The service playing through a private sound server, checked by listening to what the server played.
class TestSdlAudioHeard : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    // Runs before each data row as well, so a row sees only the errors of its own run.
    void init() { errors_.clear(); }
    void cleanup() { listener_.reset(); }

    void everyCueNameSounds_data();
    void everyCueNameSounds();
    void fortyCuesInARowAllSound();
    void aNewCueCutsOffThePlayingOne();
    void onlyTheLatestCueAskedForBeforeStartPlays();
    void aRecordingKeepsPlayingUnderACue();
    void aRecordingPlaysAgainFromMemory();
    void aNewRecordingCutsOffThePlayingOne();
    void theDeviceSleepsAfterTheLastSoundAndWakesForTheNext_data();
    void theDeviceSleepsAfterTheLastSoundAndWakesForTheNext();

  private:
    std::unique_ptr<SdlAudio> makeAudio() { return recordings_.makeAudio(errors_); }
    bool startListening();
    bool startAndListen(SdlAudio& audio);
    std::vector<Burst> heardAfter(double seconds);

    TestRecordings recordings_;
    std::optional<SoundServer> server_;
    // Built on *server_, so it must stay declared below it: members are destroyed from the last to
    // the first.
    std::unique_ptr<SinkListener> listener_;
    QStringList errors_;
};

// A skip or failure here keeps the tests from running, so they may use *server_ without checking
// it.
void TestSdlAudioHeard::initTestCase() {
    if (!SoundServer::installed()) {
        QSKIP("no sound server program on this machine");
    }
    QVERIFY(recordings_.make());
    server_.emplace();
    QVERIFY2(!server_->address().isEmpty(), "the private sound server did not start");
    // Both variables must be set before a test opens the device, since SDL chooses its driver and
    // the PulseAudio client its server from them at that time.
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    qputenv("PULSE_SERVER", server_->address());
}

bool TestSdlAudioHeard::startListening() {
    listener_ = std::make_unique<SinkListener>(*server_);
    return listener_->waitUntilListening();
}

bool TestSdlAudioHeard::startAndListen(SdlAudio& audio) {
    audio.start();
    // The wait gives up after qWaitFor's default of five seconds, and then no listener is made.
    // Listening starts only once the device is ready, so what opening it may play is not heard.
    return QTest::qWaitFor([&] { return audio.deviceState() == DeviceState::ready; }) && startListening();
}

std::vector<Burst> TestSdlAudioHeard::heardAfter(double seconds) {
    QTest::qWait(int(seconds * 1000));
    // These are the bursts since the listener was made, not only those of this wait: the sleep
    // test gets 1 and later 2 from the same listener.
    return listener_->bursts();
}

void TestSdlAudioHeard::everyCueNameSounds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sounds");
    for (const char* name : {"click2", "error", "SUCCESS", "FANFAR08", "J0074827", "Windows XP",
                             "Windows XP - стандартный звук"}) {
        QTest::newRow(name) << QString::fromUtf8(name) << true;
    }
    // A name that is no cue must stay silent, which shows that the other rows do not pass on some
    // fallback sound.
    QTest::newRow("unknown name") << QStringLiteral("chord") << false;
}

void TestSdlAudioHeard::everyCueNameSounds() {
    QFETCH(QString, name);
    QFETCH(bool, sounds);
    const auto audio = makeAudio();
    QVERIFY(startAndListen(*audio));

    audio->play(name);

    QCOMPARE(heardAfter(poorGradeSeconds + 0.3).empty(), !sounds);
}

void TestSdlAudioHeard::fortyCuesInARowAllSound() {
    const auto audio = makeAudio();
    QVERIFY(startAndListen(*audio));

    for (int i = 0; i < 40; ++i) {
        audio->play(QStringLiteral("click2"));
        // 200 ms for a 100 ms click leaves about 100 ms of silence, enough to keep the forty
        // bursts apart.
        QTest::qWait(int(2 * clickSeconds * 1000));
    }

    QCOMPARE(heardAfter(0.3).size(), 40u);
}

void TestSdlAudioHeard::aNewCueCutsOffThePlayingOne() {
    const auto audio = makeAudio();
    QVERIFY(startAndListen(*audio));

    audio->play(QStringLiteral("FANFAR08"));
    QTest::qWait(150);
    audio->play(QStringLiteral("click2"));

    const auto heard = heardAfter(poorGradeSeconds + 0.3);
    QCOMPARE(heard.size(), 1u);
    // 150 ms of fanfare and a 100 ms click make about 0.25 s, well under the limit of 0.585 s; an
    // uncut fanfare would last 1.17 s.
    QVERIFY2(heard.front().length < poorGradeSeconds / 2, qPrintable(QString::number(heard.front().length)));
}

void TestSdlAudioHeard::onlyTheLatestCueAskedForBeforeStartPlays() {
    // Listening begins before the device is opened, unlike in startAndListen(), so that a cue
    // played at the very start is not missed.
    QVERIFY(startListening());
    const auto audio = makeAudio();
    audio->play(QStringLiteral("FANFAR08"));
    audio->play(QStringLiteral("click2"));
    audio->start();
    QTRY_COMPARE(audio->deviceState(), DeviceState::ready);

    const auto heard = heardAfter(poorGradeSeconds + 0.3);
    QCOMPARE(heard.size(), 1u);
    QVERIFY2(heard.front().length < 2 * clickSeconds, qPrintable(QString::number(heard.front().length)));
}

void TestSdlAudioHeard::aRecordingKeepsPlayingUnderACue() {
    const auto audio = makeAudio();
    QVERIFY(startAndListen(*audio));

    audio->execute(vexar::cp1251::encode("Play " + TestRecordings::tone));
    QTest::qWait(100);
    // The click falls inside the tone, so both merge into one burst. Had it stopped the tone, the
    // burst would end after about 0.2 s.
    audio->play(QStringLiteral("click2"));

    const auto heard = heardAfter(TestRecordings::toneSeconds + 0.5);
    QCOMPARE(heard.size(), 1u);
    QVERIFY2(heard.front().length > TestRecordings::toneSeconds - 0.05,
             qPrintable(QString::number(heard.front().length)));
    QVERIFY(errors_.isEmpty());
}

void TestSdlAudioHeard::aRecordingPlaysAgainFromMemory() {
    const auto audio = makeAudio();
    QVERIFY(startAndListen(*audio));
    // A copy is used because the file is spoiled below, and the shared recording must stay whole
    // for the other tests.
    const QString again = QStringLiteral("снова(2).mp3");
    QVERIFY(QFile::copy(recordings_.path(TestRecordings::cyrillicMp3), recordings_.path(again)));

    audio->execute(vexar::cp1251::encode("Play " + again));
    // Lets the first playing end before the second begins, so that two bursts can be told apart.
    QTest::qWait(800);
    QFile spoiled(recordings_.path(again));
    QVERIFY(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
    spoiled.write("no longer a sound");
    spoiled.close();
    audio->execute(vexar::cp1251::encode("Play " + again));

    QCOMPARE(heardAfter(1).size(), 2u);
    QVERIFY(errors_.isEmpty());
}

void TestSdlAudioHeard::aNewRecordingCutsOffThePlayingOne() {
    const auto audio = makeAudio();
    QVERIFY(startAndListen(*audio));
    // With both recordings in memory the second starts without a loading pause, which would split
    // the sound into two bursts.
    audio->prepare({TestRecordings::tone, TestRecordings::cyrillicMp3});
    QTRY_COMPARE(audio->recordingsInMemory(), std::size_t(2));

    audio->execute(vexar::cp1251::encode("Play " + TestRecordings::tone));
    QTest::qWait(150);
    audio->execute(vexar::cp1251::encode("Play " + TestRecordings::cyrillicMp3));

    // The sweep follows the tone without a pause and ends the sound well before the tone would have.
    const auto heard = heardAfter(TestRecordings::toneSeconds + 0.5);
    QCOMPARE(heard.size(), 1u);
    QVERIFY2(heard.front().length < TestRecordings::toneSeconds,
             qPrintable(QString::number(heard.front().length)));
    QVERIFY(errors_.isEmpty());
}

void TestSdlAudioHeard::theDeviceSleepsAfterTheLastSoundAndWakesForTheNext_data() {
    QTest::addColumn<bool>("recording");
    QTest::newRow("a cue wakes it") << false;
    QTest::newRow("a recording wakes it") << true;
}

void TestSdlAudioHeard::theDeviceSleepsAfterTheLastSoundAndWakesForTheNext() {
    QFETCH(bool, recording);
    const QString program = QStringLiteral("Вексар");
    const auto audio = makeAudio();
    QVERIFY(startAndListen(*audio));
    audio->play(QStringLiteral("click2"));
    QCOMPARE(server_->streamsOf(program), 1);

    // Asleep, the program has no stream open on the server, so neither of them wakes for silence.
    QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);
    // The server may notice the closed stream a little after the program reports sleep, hence the
    // retry; the plain check after three more seconds shows that the stream stays closed.
    QTRY_COMPARE(server_->streamsOf(program), 0);
    QTest::qWait(3000);
    QCOMPARE(server_->streamsOf(program), 0);
    QCOMPARE(heardAfter(0).size(), 1u);

    if (recording) {
        audio->execute(vexar::cp1251::encode("Play " + TestRecordings::tone));
    } else {
        audio->play(QStringLiteral("click2"));
    }
    const auto heard = heardAfter((recording ? TestRecordings::toneSeconds : clickSeconds) + 0.5);
    // One burst from before the sleep and one from after it.
    QCOMPARE(heard.size(), 2u);
    QVERIFY(errors_.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);
    QTRY_COMPARE(server_->streamsOf(program), 0);
}

QTEST_MAIN(TestSdlAudioHeard)
#include "test_sdl_audio_heard.moc"
