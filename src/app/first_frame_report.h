#pragma once

class QWidget;

namespace vexar {

// The resident memory (VmRSS) of this process, or of the process `pid`, in kilobytes; 0 where /proc
// does not tell it.
long residentKilobytes(long long pid = 0);

// For start-up measurements: when the environment variable VEXAR_REPORT_FIRST_FRAME is set, prints
// "first-frame-ms=T rss-kb=M" on standard output once `window` has painted its first frame, T being
// the milliseconds since the process started (as the kernel counts them, in clock ticks) and M the
// resident memory at that moment. Does nothing otherwise.
void reportFirstFrameWhenAsked(QWidget* window);

}  // namespace vexar
