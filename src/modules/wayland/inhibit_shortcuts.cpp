#include "modules/wayland/inhibit_shortcuts.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <list>

#include "keyboard-shortcuts-inhibit-unstable-v1-client.h"

namespace {

// What the registry offers that the request needs. The module asks the registry on a queue of its
// own, so the toolkit's dispatching of its connection is left undisturbed.
struct Offers {
    wl_seat* seat = nullptr;
    zwp_keyboard_shortcuts_inhibit_manager_v1* manager = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* offers = static_cast<Offers*>(data);
    if (!std::strcmp(interface, wl_seat_interface.name) && !offers->seat) {
        offers->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (!std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name)) {
        offers->manager = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
    }
}

void globalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {global, globalRemove};

// Where the compositor's answers go: each time it starts or stops passing its shortcuts.
struct Listener {
    ShortcutsAnswer answer;
    void* context;
};

void active(void* data, zwp_keyboard_shortcuts_inhibitor_v1*) {
    const auto* listener = static_cast<const Listener*>(data);
    listener->answer(listener->context, true);
}

void inactive(void* data, zwp_keyboard_shortcuts_inhibitor_v1*) {
    const auto* listener = static_cast<const Listener*>(data);
    listener->answer(listener->context, false);
}

const zwp_keyboard_shortcuts_inhibitor_v1_listener kInhibitorListener = {active, inactive};

}  // namespace

extern "C" bool vexarInhibitShortcuts(QWindow* window, ShortcutsAnswer answer, void* context) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || !window) {
        return false;
    }
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
    if (!display || !surface) {
        return false;
    }
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* ownDisplay = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ownDisplay), queue);
    wl_registry* registry = wl_display_get_registry(ownDisplay);
    Offers offers;
    wl_registry_add_listener(registry, &kRegistryListener, &offers);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(ownDisplay);
    // What is kept goes over to the connection's default queue, whose dispatching drops the events
    // of objects nobody listens to; the module's own queue is then done with.
    for (void* kept : {static_cast<void*>(offers.seat), static_cast<void*>(offers.manager)}) {
        if (kept) {
            wl_proxy_set_queue(static_cast<wl_proxy*>(kept), nullptr);
        }
    }
    wl_event_queue_destroy(queue);
    const bool offered = offers.seat && offers.manager;
    if (offered) {
        // The inhibitor and its listener last for the program's life; the compositor ends the
        // inhibitor with the surface. Its events come on the default queue, so the answers are
        // dispatched on the interface thread with the toolkit's own.
        auto* inhibitor =
            zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(offers.manager, surface, offers.seat);
        // Kept until the program ends, where the sanitizers find them freed.
        static std::list<Listener> listeners;
        zwp_keyboard_shortcuts_inhibitor_v1_add_listener(inhibitor, &kInhibitorListener,
                                                         &listeners.emplace_back(Listener{answer, context}));
        wl_display_flush(display);
    } else if (offers.seat) {
        wl_seat_destroy(offers.seat);
    } else if (offers.manager) {
        zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(offers.manager);
    }
    return offered;
}
