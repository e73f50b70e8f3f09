#include "platform/desktop/session_bus.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QtGlobal>

namespace vexar {
namespace {

constexpr char kAddress[] = "DBUS_SESSION_BUS_ADDRESS";

// The bus a user session keeps at $XDG_RUNTIME_DIR/bus, which the library looks for before it
// starts one.
bool userBusInRuntimeFolder() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return !folder.isEmpty() && stat((folder + "/bus").constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

void startNoSessionBus() {
    if (qEnvironmentVariableIsEmpty(kAddress) && !userBusInRuntimeFolder()) {
        // No transport has this name: connecting fails at once, and nothing is started for it.
        qputenv(kAddress, QByteArrayLiteral("disabled:"));
    }
}

}  // namespace vexar
