// A keyboard and a mouse for end-to-end tests on a Wayland compositor that offers virtual input
// devices (sway): the keyboard carries the standard `us` keymap and sends the key codes a real
// keyboard sends, so the program under test sees physical keys exactly as from hardware.
//
// Reads one command a line from standard input and answers "ok" once the compositor has taken it
// (or "error: …"):
//   key K…        press and release each X keycode K (evdev code + 8); "shift+K" holds Shift for K
//   down K / up K press or release one key
//   click X Y     move the pointer to pixel (X, Y) of the desktop and click the left button
//   extent W H    the desktop's size in pixels, where it spans several outputs (the first output's
//                 size until told)
// The device lives as long as the process, so Shift and Caps Lock keep their state between commands
// as they do on a real keyboard.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

constexpr unsigned kEvdevOffset = 8;
constexpr unsigned kLeftShift = 50;
// A hardware key stays down for a few milliseconds; so does this one, so that the client sees a
// press and a release as separate moments.
constexpr auto kHold = std::chrono::milliseconds(8);

struct Globals {
    wl_seat* seat = nullptr;
    wl_output* output = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    // The desktop's extent, which absolute pointer positions are fractions of.
    int width = 0;
    int height = 0;
};

void outputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        auto* globals = static_cast<Globals*>(data);
        globals->width = width;
        globals->height = height;
    }
}
void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output*, int32_t) {}
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone, outputScale};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (!std::strcmp(interface, wl_seat_interface.name) && !globals->seat) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (!std::strcmp(interface, wl_output_interface.name) && !globals->output) {
        globals->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        wl_output_add_listener(globals->output, &kOutputListener, globals);
    } else if (!std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name)) {
        globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (!std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name)) {
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

uint32_t now() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class Devices {
  public:
    Devices(wl_display* display, Globals& globals) : display_(display), globals_(globals) {
        xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        keymap_ = xkb_keymap_new_from_names(xkb_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        state_ = xkb_state_new(keymap_);
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat);
        pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
        sendKeymap();
    }

    void press(unsigned keycode, bool down) {
        zwp_virtual_keyboard_v1_key(keyboard_, now(), keycode - kEvdevOffset,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        // The compositor takes the modifier state from the device, as it takes it from a keyboard's
        // own state: it follows each key that changes it.
        if (xkb_state_update_key(state_, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP)) {
            zwp_virtual_keyboard_v1_modifiers(keyboard_,
                                              xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                              xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                              xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                              xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
        }
        settle();
    }

    void tap(unsigned keycode) {
        press(keycode, true);
        press(keycode, false);
    }

    bool click(int x, int y) {
        if (globals_.width <= 0 || globals_.height <= 0) {
            return false;
        }
        zwlr_virtual_pointer_v1_motion_absolute(pointer_, now(), uint32_t(x), uint32_t(y),
                                                uint32_t(globals_.width), uint32_t(globals_.height));
        zwlr_virtual_pointer_v1_frame(pointer_);
        settle();
        for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
            zwlr_virtual_pointer_v1_button(pointer_, now(), BTN_LEFT, state);
            zwlr_virtual_pointer_v1_frame(pointer_);
            settle();
        }
        return true;
    }

    void setExtent(int width, int height) {
        globals_.width = width;
        globals_.height = height;
    }

  private:
    void sendKeymap() {
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("us-keymap", MFD_CLOEXEC);
        if (fd >= 0 && write(fd, text, size) == ssize_t(size)) {
            zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
        }
        if (fd >= 0) {
            close(fd);
        }
        std::free(text);
        wl_display_roundtrip(display_);
    }

    void settle() {
        wl_display_roundtrip(display_);
        std::this_thread::sleep_for(kHold);
    }

    wl_display* display_;
    Globals& globals_;
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

// "shift+61" or "61": the key, and whether Shift is held for it.
bool parseKey(const std::string& word, unsigned& keycode, bool& shifted) {
    shifted = word.rfind("shift+", 0) == 0;
    const std::string number = shifted ? word.substr(6) : word;
    char* end = nullptr;
    const unsigned long value = std::strtoul(number.c_str(), &end, 10);
    keycode = unsigned(value);
    return !number.empty() && *end == '\0' && value > kEvdevOffset && value < 256;
}

std::string run(Devices& devices, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "key") {
        std::string word;
        while (words >> word) {
            unsigned keycode = 0;
            bool shifted = false;
            if (!parseKey(word, keycode, shifted)) {
                return "error: not a keycode: " + word;
            }
            if (shifted) {
                devices.press(kLeftShift, true);
            }
            devices.tap(keycode);
            if (shifted) {
                devices.press(kLeftShift, false);
            }
        }
        return "ok";
    }
    if (command == "down" || command == "up") {
        std::string word;
        unsigned keycode = 0;
        bool shifted = false;
        if (!(words >> word) || !parseKey(word, keycode, shifted) || shifted) {
            return "error: one plain keycode expected";
        }
        devices.press(keycode, command == "down");
        return "ok";
    }
    if (command == "click") {
        int x = -1;
        int y = -1;
        if (!(words >> x >> y) || x < 0 || y < 0) {
            return "error: click X Y";
        }
        return devices.click(x, y) ? "ok" : "error: the output's size is unknown";
    }
    if (command == "extent") {
        int width = 0;
        int height = 0;
        if (!(words >> width >> height) || width <= 0 || height <= 0) {
            return "error: extent W H";
        }
        devices.setExtent(width, height);
        return "ok";
    }
    return "error: unknown command: " + command;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_input: no Wayland display to connect to\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.keyboards || !globals.pointers) {
        std::fprintf(stderr, "wayland_input: the compositor offers no virtual keyboard and pointer\n");
        return 1;
    }
    Devices devices(display, globals);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << run(devices, line) << std::endl;
        if (wl_display_get_error(display)) {
            std::fprintf(stderr, "wayland_input: the compositor closed the connection\n");
            return 1;
        }
    }
    wl_display_disconnect(display);
    return 0;
}
