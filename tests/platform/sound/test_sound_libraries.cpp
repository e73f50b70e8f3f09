#include "platform/sound/sound_libraries.h"
#include "process_maps.h"

#include <QTest>

#include <optional>
#include <thread>

using vexar::AlsaUse;
using vexar::Mpg123Use;
using vexar::test::libraryMapped;

namespace {

// Whether the library stays mapped while any use of it lasts, on this thread or another, and leaves
// the process with the last one; empty when it does, else what went wrong.
template <class Use>
QString staysWhileAnyUseLasts(const QString& file) {
    if (libraryMapped(file)) {
        return QStringLiteral("mapped before any use");
    }
    std::optional<Use> first;
    first.emplace();
    if (!*first || !libraryMapped(file)) {
        return QStringLiteral("not loaded by the first use");
    }
    bool mappedOnTheOtherThread = false;
    std::thread([&] {
        const Use second;
        mappedOnTheOtherThread = bool(second) && libraryMapped(file);
    }).join();
    if (!mappedOnTheOtherThread || !libraryMapped(file)) {
        return QStringLiteral("not kept while a use lasts on another thread");
    }
    first.reset();
    return libraryMapped(file) ? QStringLiteral("still mapped after the last use") : QString();
}

}  // namespace

// The sound libraries loaded while something uses them and unloaded when nothing does, on any thread,
// as often as the sound device goes to sleep or recordings are decoded in a day.
class TestSoundLibraries : public QObject {
    Q_OBJECT

  private slots:
    void eachStaysWhileAnyUseLastsOnAnyThread() {
        const QString decoder = staysWhileAnyUseLasts<Mpg123Use>(QStringLiteral("libmpg123.so"));
        QVERIFY2(decoder.isEmpty(), qPrintable("the MP3 decoder: " + decoder));
        const QString alsa = staysWhileAnyUseLasts<AlsaUse>(QStringLiteral("libasound.so"));
        QVERIFY2(alsa.isEmpty(), qPrintable("ALSA: " + alsa));
    }

    void loadedAgainAndAgainItStillWorks() {
        for (int i = 0; i < 300; ++i) {
            bool decoderWorks = false;
            std::thread([&] {
                const Mpg123Use mpg;
                mpg123_handle* decoder = mpg ? mpg->newHandle(nullptr, nullptr) : nullptr;
                decoderWorks = decoder != nullptr;
                if (decoder) {
                    mpg->deleteHandle(decoder);
                }
            }).join();
            QVERIFY(decoderWorks);
        }
        QVERIFY(!libraryMapped(QStringLiteral("libmpg123.so")));
    }
};

QTEST_MAIN(TestSoundLibraries)
#include "test_sound_libraries.moc"
