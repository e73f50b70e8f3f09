#pragma once

#include <QDateTime>
#include <QString>

namespace vexar {

class BackgroundLog;

// Where the printout goes as a PDF when no printer takes it. Beside the log once the log has this run's
// record: its folder has just answered, so looking at it cannot hang the screen. In the user's own
// folders otherwise, and always for a results folder, whose pupils may add to it but not read it.
QString printoutPdfPath(const BackgroundLog& log, const QDateTime& moment);

}  // namespace vexar
