#pragma once

#include "platform/sound/sound_output.h"

namespace vexar {

// Opens ALSA's default output, for machines without a sound server. ALSA's library is loaded for as
// long as the output lives. nullptr when there is no usable device.
std::unique_ptr<SoundOutput> openAlsaOutput();

}  // namespace vexar
