/*
 * Plays cues and recordings through a sound server of the test's own and judges them by the bursts
 * of sound a listener picks up, by their number and length. A test usually calls startAndListen(),
 * asks for sounds, then calls heardAfter(), which waits in real time and returns the bursts. The
 * server and the recordings in bench_ serve all tests, while each test has its own service and
 * listener.
 */
#include "platform/sound/sound_service.h"
#include "platform/text/cp1251.h"
#include "recordings_folder.h"
#include "sound_server.h"

#include <QTest>

#include <memory>

using vexar::SoundService;
using vexar::test::Burst;
using vexar::test::ListeningBench;
using vexar::test::SinkListener;
using vexar::test::SoundServer;
using vexar::test::TestRecordings;
using DeviceState = SoundService::DeviceState;

namespace {

// Lengths from which the waits and limits below are worked out: `clickSeconds` for click2,
// `poorGradeSeconds` for FANFAR08.
constexpr double clickSeconds = 0.1;
constexpr double poorGradeSeconds = 1.17;

}  // namespace

// The service playing through a private sound server, checked by listening to what the server played.
class TestSoundServiceHeard : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!SoundServer::installed()) {
            QSKIP("no sound server program on this machine");
        }
        // The bench answers with a text that says what failed, empty on success. Skipping or
        // failing here keeps the tests below from running without a server.
        const QString failed = bench_.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void init() { errors_.clear(); }
    // Runs after a failed test too, so no listener is carried into the next one.
    void cleanup() { listener_.reset(); }

    void everyCueNameSounds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sounds");
        for (const char* name : {"click2", "error", "SUCCESS", "FANFAR08", "J0074827", "Windows XP",
                                 "Windows XP - стандартный звук"}) {
            QTest::newRow(name) << QString::fromUtf8(name) << true;
        }
        QTest::newRow("unknown name") << QStringLiteral("chord") << false;
    }
    void everyCueNameSounds() {
        QFETCH(QString, name);
        QFETCH(bool, sounds);
        const auto audio = makeAudio();
        QVERIFY(startAndListen(*audio));

        audio->play(name);

        // The wait of 1.47 s covers the longest cue with some room, so an empty result means
        // silence and not a sound still to come.
        QCOMPARE(heardAfter(poorGradeSeconds + 0.3).empty(), !sounds);
    }

    void fortyCuesInARowAllSound() {
        const auto audio = makeAudio();
        QVERIFY(startAndListen(*audio));

        for (int i = 0; i < 40; ++i) {
            audio->play(QStringLiteral("click2"));
            // One cue every 0.2 s: 0.1 s of sound, then about as much silence, which keeps
            // neighbouring clicks apart as separate bursts.
            QTest::qWait(int(2 * clickSeconds * 1000));
        }

        QCOMPARE(heardAfter(0.3).size(), 40u);
    }

    void aNewCueCutsOffThePlayingOne() {
        const auto audio = makeAudio();
        QVERIFY(startAndListen(*audio));

        audio->play(QStringLiteral("FANFAR08"));
        QTest::qWait(150);
        audio->play(QStringLiteral("click2"));

        const auto heard = heardAfter(poorGradeSeconds + 0.3);
        QCOMPARE(heard.size(), 1u);
        // Cut off after 150 ms and followed by a click of 0.1 s, the sound lasts about 0.25 s,
        // under the limit of 0.585 s. Had the fanfare played on beneath the click, it would last
        // 1.17 s.
        QVERIFY2(heard.front().length < poorGradeSeconds / 2,
                 qPrintable(QString::number(heard.front().length)));
    }

    void onlyTheLatestCueAskedForBeforeStartPlays() {
        // The listener comes before the service here, because the waiting cue may sound as soon as
        // the device is ready and startAndListen() would begin to listen too late.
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

    void aRecordingKeepsPlayingUnderACue() {
        const auto audio = makeAudio();
        QVERIFY(startAndListen(*audio));

        audio->execute(vexar::cp1251::encode("Play " + TestRecordings::tone));
        QTest::qWait(100);
        audio->play(QStringLiteral("click2"));

        const auto heard = heardAfter(TestRecordings::toneSeconds + 0.5);
        QCOMPARE(heard.size(), 1u);
        // The single burst must be as long as the tone, less 0.05 s of tolerance; a cue that cut
        // the recording off would end it early.
        QVERIFY2(heard.front().length > TestRecordings::toneSeconds - 0.05,
                 qPrintable(QString::number(heard.front().length)));
        QVERIFY(errors_.isEmpty());
    }

    void aRecordingPlaysAgainFromMemory() {
        const auto audio = makeAudio();
        QVERIFY(startAndListen(*audio));
        const QString again = QStringLiteral("снова(2).mp3");
        // A copy under its own name, so that spoiling the file leaves the shared recording whole
        // for other tests.
        QVERIFY(
            QFile::copy(bench_.recordings.path(TestRecordings::cyrillicMp3), bench_.recordings.path(again)));

        audio->execute(vexar::cp1251::encode("Play " + again));
        QTest::qWait(800);
        QFile spoiled(bench_.recordings.path(again));
        QVERIFY(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file can no longer be decoded, so a second burst without an error can only come from
        // the samples kept in memory.
        spoiled.write("no longer a sound");
        spoiled.close();
        audio->execute(vexar::cp1251::encode("Play " + again));

        QCOMPARE(heardAfter(1).size(), 2u);
        QVERIFY(errors_.isEmpty());
    }

    void aNewRecordingCutsOffThePlayingOne() {
        const auto audio = makeAudio();
        QVERIFY(startAndListen(*audio));
        audio->prepare({TestRecordings::tone, TestRecordings::cyrillicMp3});
        // With both recordings decoded beforehand, the second command has nothing to wait for, and
        // the change from one to the other leaves no pause that would split the burst.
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

  private:
    std::unique_ptr<SoundService> makeAudio() { return bench_.recordings.makeAudio(errors_); }
    bool startListening();
    bool startAndListen(SoundService& audio);
    std::vector<Burst> heardAfter(double seconds);

    // Declared before `listener_`, so the server outlives the listener attached to it.
    ListeningBench bench_;
    std::unique_ptr<SinkListener> listener_;
    QStringList errors_;
};

bool TestSoundServiceHeard::startListening() {
    listener_ = std::make_unique<SinkListener>(*bench_.server);
    return listener_->waitUntilListening();
}

bool TestSoundServiceHeard::startAndListen(SoundService& audio) {
    audio.start();
    // Listening begins only once the device is ready; if it does not become so in time, no
    // listener is made and the result is false.
    return QTest::qWaitFor([&] { return audio.deviceState() == DeviceState::ready; }) && startListening();
}

// Returns the bursts since listening began, not just those of the wait: the forty clicks are
// counted after a last wait of 0.3 s.
std::vector<Burst> TestSoundServiceHeard::heardAfter(double seconds) {
    QTest::qWait(int(seconds * 1000));
    return listener_->bursts();
}

QTEST_MAIN(TestSoundServiceHeard)
#include "test_sound_service_heard.moc"
