#pragma once

#include "platform/sound/sound_output.h"

namespace vexar {

// Opens an output on the user's sound server (PulseAudio, or a server that speaks its protocol), spoken
// to directly over the server's local socket or over TCP: no client library is loaded. The server, the
// sink and the cookie are those the user set (platform/sound/pulse_settings.h). The stream carries the
// program's name. nullptr when no server answers.
std::unique_ptr<SoundOutput> openPulseOutput();

}  // namespace vexar
