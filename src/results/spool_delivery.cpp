#include "results/spool_delivery.h"

#include <map>
#include <memory>

#include "results/results_log.h"

namespace vexar {

SpoolDelivery deliverSpool(const LogSpool& spool) {
    SpoolDelivery done;
    const int lock = spool.lock();
    if (lock < 0) {
        return done;
    }
    // One log file open per log for the whole delivery, as a share is slow to open.
    std::map<QString, std::unique_ptr<ResultsLog>> logs;
    for (LogSpool::Entry& entry : spool.entries()) {
        if (done.failures.contains(entry.logPath)) {
            continue;
        }
        std::unique_ptr<ResultsLog>& log = logs[entry.logPath];
        if (!log) {
            log = std::make_unique<ResultsLog>(entry.logPath, entry.groupOnly);
        }
        const bool written = log->appendOnce(entry.record, entry.offset,
                                             [&](qint64 offset) { return spool.markOffset(entry, offset); });
        if (!written) {
            done.failures.insert(entry.logPath, log->reason());
        } else if (spool.remove(entry)) {
            done.delivered.append(entry.file);
        }
    }
    logs.clear();
    LogSpool::unlock(lock);
    return done;
}

}  // namespace vexar
