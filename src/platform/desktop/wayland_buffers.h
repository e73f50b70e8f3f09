#pragma once

namespace vexar {

// The trainer paints every screen with the raster engine and hands the frames to the compositor in
// shared memory; it never draws with OpenGL. Qt's Wayland plugin nevertheless loads its EGL buffer
// integration at start (EGL, the Mesa driver and with it LLVM), which on these machines doubles the
// time to the first frame and adds some 50 MB. Unless the user names an integration, none is asked
// for; the plugin then says once at start that it loaded none. Call before the application object
// exists; other platforms ignore it.
void paintWithoutOpenGlOnWayland();

}  // namespace vexar
