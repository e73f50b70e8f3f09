#pragma once

class QWidget;

namespace vexar {

// The resident memory of this process (VmRSS), in kilobytes; 0 where /proc does not tell it.
long residentKilobytes();

// For start-up measurements: when the environment variable VEXAR_REPORT_FIRST_FRAME is set, prints
// "first-frame-ms=T rss-kb=M" on standard output once `window` has painted its first frame, T being
// the milliseconds since the process started (as the kernel counts them, in clock ticks) and M the
// resident memory at that moment. Does nothing otherwise.
void reportFirstFrameWhenAsked(QWidget* window);

}  // namespace vexar
