#include "platform/desktop/wayland_buffers.h"

#include <QByteArray>
#include <QtGlobal>

namespace vexar {

void paintWithoutOpenGlOnWayland() {
    constexpr char kIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
    if (!qEnvironmentVariableIsSet(kIntegration)) {
        // No integration has this name: the plugin falls back on shared memory for every window.
        qputenv(kIntegration, QByteArrayLiteral("shared-memory-only"));
    }
}

}  // namespace vexar
