#include "modules/wayland/keymaps.h"

#include <qpa/qplatformnativeinterface.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>
#include <QGuiApplication>
#include <array>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <string>

namespace {

// The typing block's key codes (evdev code + 8) and the names a PC keyboard's keymap gives them.
struct Place {
    xkb_keycode_t first;
    const char* row;  // the names' stem: AE01 … for the digit row
    int count;
};
constexpr std::array<Place, 4> kTypingRows = {{{10, "AE", 10}, {24, "AD", 10}, {38, "AC", 9}, {52, "AB", 7}}};

// Keys whose meaning is the same on every PC keyboard.
constexpr std::array<std::pair<xkb_keycode_t, xkb_keysym_t>, 5> kFixedKeys = {{
    {9, XKB_KEY_Escape},
    {22, XKB_KEY_BackSpace},
    {23, XKB_KEY_Tab},
    {36, XKB_KEY_Return},
    {65, XKB_KEY_space},
}};

bool hasPlaceNames(xkb_keymap* keymap) {
    for (const Place& row : kTypingRows) {
        for (int i = 0; i < row.count; ++i) {
            const char* name = xkb_keymap_key_get_name(keymap, row.first + xkb_keycode_t(i));
            char expected[16];
            std::snprintf(expected, sizeof expected, "%s%02d", row.row, i + 1);
            if (!name || std::strcmp(name, expected) != 0) {
                return false;
            }
        }
    }
    return true;
}

bool hasFixedKeys(xkb_keymap* keymap) {
    for (const auto& [code, keysym] : kFixedKeys) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) != 1 || syms[0] != keysym) {
            return false;
        }
    }
    return true;
}

struct Watch {
    KeymapChanged changed;
    void* context;
};

void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    const auto* watch = static_cast<const Watch*>(data);
    bool pcKeyboard = false;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            pcKeyboard = vexarKeymapIsPcKeyboard(static_cast<const char*>(text), size);
            munmap(text, size);
        }
    }
    close(fd);
    watch->changed(watch->context, pcKeyboard);
}
void enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {keymap, enter, leave, key, modifiers, repeatInfo};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto** seat = static_cast<wl_seat**>(data);
    if (!std::strcmp(interface, wl_seat_interface.name) && !*seat) {
        *seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

}  // namespace

extern "C" bool vexarKeymapIsPcKeyboard(const char* text, std::size_t size) {
    const std::string keymapText(text, strnlen(text, size));
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), xkb_context_unref);
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        context ? xkb_keymap_new_from_string(context.get(), keymapText.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS)
                : nullptr,
        xkb_keymap_unref);
    // A keymap that cannot be read is taken for a PC keyboard's: the keys keep their places.
    return !keymap || (hasPlaceNames(keymap.get()) && hasFixedKeys(keymap.get()));
}

extern "C" bool vexarWatchKeymaps(KeymapChanged changed, void* context) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display =
        native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display) {
        return false;
    }
    // The registry is asked on a queue of the module's own, as for the shortcuts request; the seat
    // and its keyboard then live on the default queue, whose events the toolkit dispatches on the
    // interface thread in the order they came, so a new keymap is known before the keys typed with it.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* ownDisplay = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ownDisplay), queue);
    wl_registry* registry = wl_display_get_registry(ownDisplay);
    wl_seat* seat = nullptr;
    wl_registry_add_listener(registry, &kRegistryListener, &seat);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(ownDisplay);
    if (seat) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(seat), nullptr);
    }
    wl_event_queue_destroy(queue);
    if (!seat) {
        return false;
    }
    // The keyboard and its watch last for the program's life; the watch is freed at its end.
    static std::list<Watch> watches;
    wl_keyboard* keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(keyboard, &kKeyboardListener, &watches.emplace_back(Watch{changed, context}));
    wl_display_flush(display);
    return true;
}
