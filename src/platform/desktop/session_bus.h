#pragma once

namespace vexar {

// Where the user has no session bus, the D-Bus library that the toolkit's desktop integration uses
// would start one of its own on the X display (dbus-launch and a bus daemon, which outlive the
// trainer): two processes and their start-up for a bus with no service on it that the trainer could
// use. There the bus address is set to one that the library refuses at once. A session bus that is
// named, or is found at the user's runtime folder's "bus", is left to be used. Call it before the
// application object is made, while no other thread reads the environment.
void startNoSessionBus();

}  // namespace vexar
