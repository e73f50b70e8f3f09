#pragma once

namespace vexar {

// Makes the trainer's own font configuration the process's current one before the toolkit reads
// any: the one face every screen is drawn in, found under its own name and as "Arial", so neither
// the configuration nor the font list of the whole system is read at start-up. Where that face is
// not installed, the system's configuration is loaded instead, whatever fonts it has; a system without
// any font at all is reported, once, on the standard error and in the system's log.
void useTrainerFonts();

// The application's default font, which a widget has until it gets its own, looks for no fallback
// fonts: every text the screens show is in the one face, so the search would only cost start-up
// time. Where the face is not installed, the toolkit's default is left as it is. Call it once the
// application object exists.
void useTrainerDefaultFont();

}  // namespace vexar
