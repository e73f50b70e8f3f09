#include "platform/sound_libraries.h"
#include "process_maps.h"

#include <QTest>

#include <pthread.h>

#include <optional>
#include <thread>
#include <vector>

using vexar::SdlUse;
using vexar::test::libraryMapped;

namespace {

const QString sdlFile = QStringLiteral("libSDL2-2.0.so");

}  // namespace

// SDL loaded while something uses it and unloaded when nothing does, on any thread, as often as the
// sound device goes to sleep in a day.
class TestSoundLibraries : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void sdlStaysWhileAnyUseLastsOnAnyThread();
    void loadedAgainAndAgainItLeavesTheProcessItsThreadKeys();
};

void TestSoundLibraries::initTestCase() {
    if (!SdlUse()) {
        QSKIP("SDL is not installed");
    }
    QVERIFY(!libraryMapped(sdlFile));
}

void TestSoundLibraries::sdlStaysWhileAnyUseLastsOnAnyThread() {
    std::optional<SdlUse> first;
    first.emplace();
    QVERIFY(*first);
    QVERIFY(libraryMapped(sdlFile));
    bool mappedOnTheOtherThread = false;
    std::thread([&] {
        const SdlUse second;
        mappedOnTheOtherThread = bool(second) && libraryMapped(sdlFile);
    }).join();
    QVERIFY(mappedOnTheOtherThread);
    QVERIFY(libraryMapped(sdlFile));
    first.reset();
    QVERIFY(!libraryMapped(sdlFile));
}

void TestSoundLibraries::loadedAgainAndAgainItLeavesTheProcessItsThreadKeys() {
    // Each time a thread of ours has SDL keep an error text for it (memory that holds no sound), so
    // SDL files data under its thread key, and the library is unloaded behind it.
    static const char notASound[] = "RIFF and nothing a sound is made of";
    constexpr int times = 1100;  // more than a process has thread keys
    for (int i = 0; i < times; ++i) {
        bool loaded = true;
        std::thread([&] {
            const SdlUse sdl;
            SDL_AudioSpec format{};
            Uint8* samples = nullptr;
            Uint32 length = 0;
            loaded = !sdl || sdl->loadWavRw(sdl->rwFromConstMem(notASound, sizeof notASound), 1, &format,
                                            &samples, &length) != nullptr;
        }).join();
        QVERIFY(!loaded);
    }
    QVERIFY(!libraryMapped(sdlFile));
    std::vector<pthread_key_t> keys(64);
    for (pthread_key_t& key : keys) {
        QCOMPARE(pthread_key_create(&key, nullptr), 0);
    }
    for (pthread_key_t key : keys) {
        pthread_key_delete(key);
    }
}

QTEST_MAIN(TestSoundLibraries)
#include "test_sound_libraries.moc"
