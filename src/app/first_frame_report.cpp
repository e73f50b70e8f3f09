#include "app/first_frame_report.h"

#include "app/first_frame.h"

#include <unistd.h>
#include <QFile>
#include <cstdio>
#include <ctime>

namespace vexar {
namespace {

// Milliseconds since this process was started: field 22 of /proc/self/stat is the start in clock
// ticks after boot, which CLOCK_BOOTTIME counts from too. Negative where /proc is missing.
double millisecondsSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    // The command name in brackets may hold blanks; the fields after the last ')' do not.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int kStartTimeAfterName = 22 - 3;
    if (fields.size() <= kStartTimeAfterName) {
        return -1;
    }
    const double startSeconds = fields[kStartTimeAfterName].toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startSeconds) * 1000.0;
}

}  // namespace

long residentKilobytes(long long pid) {
    QFile status(pid == 0 ? QStringLiteral("/proc/self/status") : QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // Files in /proc report no size, so they are read whole rather than line by line up to atEnd().
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

void reportFirstFrameWhenAsked(QWidget* window) {
    if (qEnvironmentVariableIsSet("VEXAR_REPORT_FIRST_FRAME")) {
        afterFirstFrame(window, [] {
            std::printf("first-frame-ms=%.0f rss-kb=%ld\n", millisecondsSinceProcessStart(),
                        residentKilobytes());
            std::fflush(stdout);
        });
    }
}

}  // namespace vexar
