#pragma once

#include <cstddef>

// The Wayland module's watch on the keyboard's keymap. The compositor sends a keymap each time keys
// start to come from a device with another one: a hardware keyboard's is a PC keyboard's, whatever
// its country; an on-screen or virtual keyboard may bring a keymap of its own, whose key codes are
// no places on a keyboard but stand for the characters it types.

// Whether an XKB keymap (its text) lays its key codes out as a PC keyboard does: the keys of the
// typing block have their places' names (AE01 … AB10) and the keys around them are Escape, Tab,
// Backspace, Enter and Space.
extern "C" bool vexarKeymapIsPcKeyboard(const char* text, std::size_t size);
using KeymapIsPcKeyboardFunction = decltype(&vexarKeymapIsPcKeyboard);

// Follows the keymaps the compositor sends the program's seat from now on; each one, the present one
// first, comes to `changed` with `context` on the interface thread. False where there is no Wayland
// display or seat.
using KeymapChanged = void (*)(void* context, bool pcKeyboard);
extern "C" bool vexarWatchKeymaps(KeymapChanged changed, void* context);
using WatchKeymapsFunction = decltype(&vexarWatchKeymaps);
