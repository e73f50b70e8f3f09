#include "platform/sound/sound_service.h"
#include "platform/text/cp1251.h"
#include "process_maps.h"
#include "recordings_folder.h"
#include "sound_server.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using vexar::test::libraryMapped;
using vexar::test::ListeningBench;
using vexar::test::SinkListener;
using vexar::test::SoundServer;
using vexar::test::TestRecordings;
using DeviceState = vexar::SoundService::DeviceState;

namespace {

const QString alsa = QStringLiteral("libasound.so");
const QString pulse = QStringLiteral("libpulse.so");

}  // namespace

// The sound device going to sleep when nothing plays and waking for the next sound, through a private
// sound server reached directly and through ALSA, checked by what the server holds and plays and by
// what the process has mapped: asleep, ALSA's library is gone from it.
class TestSoundServiceSleep : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!SoundServer::installed()) {
            QSKIP("no sound server program on this machine");
        }
        const QString failed = bench_.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void init() { errors_.clear(); }

    void theDeviceSleepsAfterTheLastSoundAndWakesForTheNext_data() {
        QTest::addColumn<bool>("throughAlsa");
        QTest::addColumn<bool>("recording");
        for (const bool throughAlsa : {false, true}) {
            const char* way = throughAlsa ? "through ALSA" : "to the server";
            QTest::addRow("%s, a cue wakes it", way) << throughAlsa << false;
            QTest::addRow("%s, a recording wakes it", way) << throughAlsa << true;
        }
    }
    void theDeviceSleepsAfterTheLastSoundAndWakesForTheNext() {
        QFETCH(bool, throughAlsa);
        QFETCH(bool, recording);
        QTemporaryDir home;
        const QByteArray startedHome = qgetenv("HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", startedHome);
            bench_.server->serveThisProcess();
        });
        // ALSA's own plug-in names its streams after the program.
        QVERIFY(!throughAlsa || bench_.server->serveThroughAlsaOnly(home.path()));
        const QString program =
            throughAlsa ? QStringLiteral("ALSA plug-in [%1]").arg(QCoreApplication::applicationName())
                        : QStringLiteral("Вексар");
        const auto audio = bench_.recordings.makeAudio(errors_);
        audio->start();
        QTRY_COMPARE(audio->deviceState(), DeviceState::ready);
        SinkListener listener(*bench_.server);
        QVERIFY(listener.waitUntilListening());
        // The output opens on the device's own thread, a moment after the sound is asked for.
        audio->play(QStringLiteral("click2"));
        QTRY_COMPARE(bench_.server->streamsOf(program), 1);
        // Spoken to directly, the server costs the program no library at all (these rows come first: once
        // ALSA's plug-in has brought the server's client library, that library stays for good).
        QCOMPARE(libraryMapped(alsa), throughAlsa);
        if (!throughAlsa) {
            QVERIFY(!libraryMapped(pulse));
        }

        // Asleep, the program has no stream open on the server, so neither of them wakes for silence, and
        // it holds none of the sound stack it can let go.
        QTRY_VERIFY_WITH_TIMEOUT(!audio->deviceAwake(), 10000);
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
        QVERIFY(!libraryMapped(alsa));
        QTRY_COMPARE(bench_.server->streamsOf(program), 0);
    }

    void soundsAfterTheServerWentAwayAreSilentAndNothingHangs() {
        std::optional<SoundServer> leaving;
        leaving.emplace();
        QVERIFY(leaving->serveThisProcess());
        const auto restore = qScopeGuard([&] { bench_.server->serveThisProcess(); });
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

  private:
    ListeningBench bench_;
    QStringList errors_;
};

QTEST_MAIN(TestSoundServiceSleep)
#include "test_sound_service_sleep.moc"
