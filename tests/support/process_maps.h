#pragma once

#include <QFile>
#include <QString>

namespace vexar::test {

// Whether a library whose file name contains `name` is mapped into this process now, as the kernel
// lists the process's mappings.
inline bool libraryMapped(const QString& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray all = maps.readAll();
    for (const QByteArray& line : all.split('\n')) {
        const int slash = line.lastIndexOf('/');
        if (slash >= 0 && line.mid(slash + 1).contains(name.toUtf8())) {
            return true;
        }
    }
    return false;
}

}  // namespace vexar::test
