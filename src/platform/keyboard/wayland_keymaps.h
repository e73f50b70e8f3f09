#pragma once

namespace vexar {

class KeyboardLayouts;

// On Wayland, follows the keymap of the keyboard the keys come from: while it is not a PC keyboard's
// (an on-screen keyboard, a virtual one with a keymap of its own) the layouts take the characters it
// gives instead of the places of its key codes. Each change is logged. Elsewhere this does nothing:
// X11's keys always come through the server's one keymap. The layouts must outlive the program's
// event loop.
void followWaylandKeymaps(KeyboardLayouts& layouts);

}  // namespace vexar
