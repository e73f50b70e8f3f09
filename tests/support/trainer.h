#pragma once

#include <QTemporaryDir>

#include "app/screen_set.h"
#include "engine/form.h"
#include "engine/key_router.h"
#include "engine/screens.h"
#include "fake_platform.h"
#include "keys.h"

namespace vexar::test {

// The whole trainer as main() builds it, on the fake platform edge, with the title screen shown and
// a results log in a fresh folder of its own.
struct Trainer {
    Trainer();
    template <class T>
    T* screen(ScreenId id) {
        return screens.find<T>(id);
    }
    Form* active() const { return screens.active(); }
    // Lets queued events (mouse-down handlers, deferred deletes) run.
    static void settle();

    QTemporaryDir folder;
    QString logPath;
    FakePlatform fake;
    TraineeRecord record;
    Screens screens;
    Context context{fake.platform, record, screens};
    KeyRouter router{screens, fake.layouts};
    Keys keys{fake.layouts};
};

}  // namespace vexar::test
