#pragma once

#include "platform/clock.h"
#include "platform/keyboard_layouts.h"
#include "platform/media_commands.h"
#include "platform/pointer.h"
#include "platform/printer.h"
#include "platform/random.h"
#include "platform/sounds.h"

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
