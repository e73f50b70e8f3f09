#pragma once

#include "platform/desktop/pointer.h"
#include "platform/keyboard/keyboard_layouts.h"
#include "platform/print/printer.h"
#include "platform/sound/media_commands.h"
#include "platform/sound/sounds.h"
#include "platform/time/clock.h"
#include "platform/time/random.h"

namespace vexar {

// The desktop services every screen calls. main() builds the real ones; tests hand in fakes for the
// sound device, the printer and the pointer, and keep the real keyboard layouts.
struct Platform {
    Sounds& sounds;
    MediaCommands& media;
    KeyboardLayouts& layouts;
    Pointer& pointer;
    Printer& printer;
    Clock& clock;
    Random& random;
};

}  // namespace vexar
