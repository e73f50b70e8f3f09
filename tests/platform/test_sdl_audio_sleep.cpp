#include "platform/cp1251.h"
#include "platform/sdl_audio.h"
#include "process_maps.h"
#include "sound_server.h"
#include "test_recordings.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using vexar::test::libraryMapped;
using vexar::test::ListeningBench;
using vexar::test::SinkListener;
using vexar::test::SoundServer;
using vexar::test::TestRecordings;
using DeviceState = vexar::SdlAudio::DeviceState;

namespace {

const QString sdl = QStringLiteral("libSDL2-2.0.so");
const QString alsa = QStringLiteral("libasound.so");

}  // namespace

// The sound device going to sleep when nothing plays and waking for the next sound, through a private
// sound server reached directly and through ALSA, checked by what the server holds and plays and by
// what the process has mapped: asleep, SDL and ALSA's library are gone from it.
class TestSdlAudioSleep : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init() { errors_.clear(); }

    void theDeviceSleepsAfterTheLastSoundAndWakesForTheNext_data();
    void theDeviceSleepsAfterTheLastSoundAndWakesForTheNext();
    void soundsAfterTheServerWentAwayAreSilentAndNothingHangs();

  private:
    ListeningBench bench_;
    QStringList errors_;
};

void TestSdlAudioSleep::initTestCase() {
    if (!SoundServer::installed()) {
        QSKIP("no sound server program on this machine");
    }
    const QString failed = bench_.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestSdlAudioSleep::theDeviceSleepsAfterTheLastSoundAndWakesForTheNext_data() {
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<bool>("recording");
    for (const char* driver : {"pulseaudio", "alsa"}) {
        QTest::addRow("%s, a cue wakes it", driver) << QByteArray(driver) << false;
        QTest::addRow("%s, a recording wakes it", driver) << QByteArray(driver) << true;
    }
}

void TestSdlAudioSleep::theDeviceSleepsAfterTheLastSoundAndWakesForTheNext() {
    QFETCH(QByteArray, driver);
    QFETCH(bool, recording);
    // ALSA's default device is pointed at the private server through ALSA's own plug-in, which names
    // its streams after the program.
    QTemporaryDir home;
    QFile alsaSettings(home.filePath(QStringLiteral(".asoundrc")));
    QVERIFY(alsaSettings.open(QIODevice::WriteOnly));
    alsaSettings.write("pcm.!default { type pulse }\nctl.!default { type pulse }\n");
    alsaSettings.close();
    const QByteArray startedHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", startedHome);
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
    });
    qputenv("HOME", home.path().toUtf8());
    qputenv("SDL_AUDIODRIVER", driver);
    const QString program = driver == "alsa"
                                ? QStringLiteral("ALSA plug-in [%1]").arg(QCoreApplication::applicationName())
                                : QStringLiteral("Вексар");
    const auto audio = bench_.recordings.makeAudio(errors_);
    audio->start();
    QTRY_COMPARE(audio->deviceState(), DeviceState::ready);
    SinkListener listener(*bench_.server);
    QVERIFY(listener.waitUntilListening());
    audio->play(QStringLiteral("click2"));
    QCOMPARE(bench_.server->streamsOf(program), 1);
    QVERIFY(libraryMapped(sdl));
    QVERIFY(libraryMapped(alsa));

    // Asleep, the program has no stream open on the server, so neither of them wakes for silence, and
    // it holds none of the sound stack it can let go.
    QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);
    QVERIFY(!libraryMapped(sdl));
    QVERIFY(!libraryMapped(alsa));
    QTRY_COMPARE(bench_.server->streamsOf(program), 0);
    QTest::qWait(3000);
    QCOMPARE(bench_.server->streamsOf(program), 0);
    QCOMPARE(listener.bursts().size(), 1u);

    if (recording) {
        audio->execute(vexar::cp1251::encode("Play " + TestRecordings::tone));
    } else {
        audio->play(QStringLiteral("click2"));
    }
    QTest::qWait(int((TestRecordings::toneSeconds + 0.5) * 1000));
    QCOMPARE(listener.bursts().size(), 2u);
    QVERIFY(errors_.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);
    QVERIFY(!libraryMapped(sdl));
    QTRY_COMPARE(bench_.server->streamsOf(program), 0);
}

void TestSdlAudioSleep::soundsAfterTheServerWentAwayAreSilentAndNothingHangs() {
    std::optional<SoundServer> leaving;
    leaving.emplace();
    QVERIFY(leaving->serveThisProcess());
    const auto restore = qScopeGuard([&] { bench_.server->serveThisProcess(); });
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    auto audio = bench_.recordings.makeAudio(errors_);
    audio->start();
    QTRY_COMPARE(audio->deviceState(), DeviceState::ready);
    QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);

    leaving.reset();
    audio->play(QStringLiteral("click2"));
    audio->execute(vexar::cp1251::encode("Play " + TestRecordings::tone));
    QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);
    audio->play(QStringLiteral("error"));
    QVERIFY(errors_.isEmpty());
    audio.reset();
}

QTEST_MAIN(TestSdlAudioSleep)
#include "test_sdl_audio_sleep.moc"
