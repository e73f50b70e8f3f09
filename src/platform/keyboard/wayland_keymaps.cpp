/*
 * Has the vexar_wayland module call back about the keymap in use and turns what it says into the
 * layouts' by-character flag. The layouts' address is the callback's context, so the object must
 * not move.
 */
#include "platform/keyboard/wayland_keymaps.h"

#include <QGuiApplication>

#include "modules/wayland/keymaps.h"
#include "platform/files/module_loader.h"
#include "platform/keyboard/keyboard_layouts.h"

namespace vexar {
namespace {

void keymapChanged(void* context, bool pcKeyboard) {
    auto& layouts = *static_cast<KeyboardLayouts*>(context);
    // The flag is the opposite of pcKeyboard; a call that would leave it unchanged ends here and
    // logs nothing.
    if (layouts.keysByCharacter() == !pcKeyboard) {
        return;
    }
    layouts.setKeysByCharacter(!pcKeyboard);
    if (pcKeyboard) {
        qInfo("vexar: keys come from a PC keyboard again: each key types what its place does");
    } else {
        qInfo(
            "vexar: keys come from a keyboard with a keymap of its own (an on-screen keyboard): "
            "each key types the character the keymap gives");
    }
}

}  // namespace

void followWaylandKeymaps(KeyboardLayouts& layouts) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        return;
    }
    // A null has already been warned about, and the layouts then stay as they were.
    if (const auto watch =
            reinterpret_cast<WatchKeymapsFunction>(moduleFunction("vexar_wayland", "vexarWatchKeymaps"))) {
        watch(keymapChanged, &layouts);
    }
}

}  // namespace vexar
