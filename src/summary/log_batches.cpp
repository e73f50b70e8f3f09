/*
 * Runs a reader thread that fills batches and a queue that passes them to the caller. read
 * collects records and log ends, hand queues a full batch, and next takes the oldest. One mutex
 * guards the queue and both flags, and one condition variable wakes either side.
 */
#include "summary/log_batches.h"

#include <utility>

namespace vexar {
namespace {

// Records and log ends per batch, and batches that may wait: a few megabytes in all, whatever the
// logs' size.
constexpr qsizetype kBatchRecords = 2048;
constexpr qsizetype kBatchEnds = 256;
constexpr std::size_t kWaitingBatches = 4;

}  // namespace

// thread_ is the last member declared, so the queue, lock and flags exist before read starts to
// use them.
LogBatches::LogBatches(QStringList logs) : logs_(std::move(logs)), thread_([this] { read(); }) {}

LogBatches::~LogBatches() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void LogBatches::hand(Batch&& batch) {
    std::unique_lock lock(mutex_);
    // Once stopped, a full queue no longer holds the thread and the batch is dropped, so the
    // destructor's join is not left waiting here.
    changed_.wait(lock, [this] { return stopped_ || ready_.size() < kWaitingBatches; });
    if (!stopped_) {
        ready_.push_back(std::move(batch));
    }
    lock.unlock();
    changed_.notify_all();
}

void LogBatches::read() {
    HeadingReader headings;
    Batch batch;
    const auto handIfFull = [&](bool always) {
        if (always || batch.records.size() >= kBatchRecords || batch.ends.size() >= kBatchEnds) {
            hand(std::exchange(batch, {}));
            batch.records.reserve(kBatchRecords);
        }
    };
    batch.records.reserve(kBatchRecords);
    for (qsizetype log = 0; log < logs_.size(); ++log) {
        LogEnd end{log, 0, {}, true, {}};
        end.whole = readLogFile(
            logs_[log], headings,
            [&](LogRecord&& record) {
                batch.records.append(std::move(record));
                batch.openLog = log;
                handIfFull(false);
            },
            end.notes, end.error);
        // Counts only what is still in this batch: a first log of 3000 records leaves 952 here
        // after 2048 were handed over.
        end.records = batch.records.size();
        batch.ends.append(std::move(end));
        handIfFull(log + 1 == logs_.size());
    }
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

bool LogBatches::next(Batch& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_ || !ready_.empty(); });
    // Batches still queued when the reading finished are given out before this is reached.
    if (ready_.empty()) {
        return false;
    }
    batch = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return true;
}

}  // namespace vexar
