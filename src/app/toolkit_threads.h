#pragma once

namespace vexar {

// The toolkit spreads large fills and picture scaling over a pool of threads, as many as the machine
// has cores, and keeps each for half a minute after its last use: on a many-core machine a dozen idle
// threads, each with its own stack and allocation arena, for screens that are drawn once. Two threads
// carry the trainer's full-screen backgrounds, and they end soon after the screen is drawn. Call it
// once the application object exists.
void limitToolkitThreads();

}  // namespace vexar
