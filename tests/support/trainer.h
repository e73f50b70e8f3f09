#pragma once

#include <QTemporaryDir>
#include <functional>

#include "app/screen_set.h"
#include "engine/form.h"
#include "engine/key_router.h"
#include "engine/screens.h"
#include "fake_platform.h"
#include "keys.h"
#include "results/background_log.h"

namespace vexar::test {

// The whole trainer as main() builds it, on the fake platform edge, with the title screen shown and
// a results log in a fresh folder of its own.
struct Trainer {
    Trainer();
    // The same on a platform the caller puts together, with the fake edge for the parts it keeps.
    explicit Trainer(const std::function<Platform(FakePlatform&)>& platformOf);
    template <class T>
    T* screen(ScreenId id) {
        return screens.find<T>(id);
    }
    Form* active() const { return screens.active(); }
    // Lets queued events (mouse-down handlers, deferred deletes) run.
    static void settle();
    // Lets the events run until the log has settled the last record (written, or past its time limit
    // kept for later), as the program does before it ends.
    bool waitForLog();

    QTemporaryDir folder;
    QString logPath;
    // Written as the program writes it, on a thread of its own through a spool in the same folder.
    BackgroundLog log;
    FakePlatform fake;
    Platform platform;
    TraineeRecord record;
    Screens screens;
    Context context{platform, record, screens};
    KeyRouter router{screens, fake.layouts};
    Keys keys{fake.layouts};
};

}  // namespace vexar::test
