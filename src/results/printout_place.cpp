/*
 * Chooses the PDF's path from the log's place and progress, so pdfPathBeside probes the log's
 * folder only once progress is written.
 */
#include "results/printout_place.h"

#include "results/background_log.h"
#include "results/results_log.h"

namespace vexar {

QString printoutPdfPath(const BackgroundLog& log, const QDateTime& moment) {
    if (log.place().inResultsFolder || log.progress() != BackgroundLog::Progress::written) {
        return pdfPathInUsersFolders(moment);
    }
    return pdfPathBeside(log.place().path, moment);
}

}  // namespace vexar
