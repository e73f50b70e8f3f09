#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "summary/log_reader.h"

namespace vexar {

// Reads logs one after another on a thread of its own while the caller sums up the records read
// before: reading a log takes about as long as summing it up, and a teacher's computer has more than
// one core. The records come in batches, in the order written, each log's followed by the notes of its
// reading and whether it could be read; a batch holds many small logs, or a part of a large one.
class LogBatches {
  public:
    // A log read through.
    struct LogEnd {
        qsizetype log = 0;      // its place among the logs given
        qsizetype records = 0;  // the batch's records that come before this end
        LogNotes notes;
        bool whole = true;
        QString error;
    };
    struct Batch {
        QList<LogRecord> records;
        QList<LogEnd> ends;
        qsizetype openLog = 0;  // the log of the records after the last end, read on in the next batch
    };

    explicit LogBatches(QStringList logs);
    // Stops the reading where it is, and waits for it.
    ~LogBatches();
    LogBatches(const LogBatches&) = delete;
    LogBatches& operator=(const LogBatches&) = delete;

    // The next batch; false after the last log's end.
    bool next(Batch& batch);

  private:
    void read();
    void hand(Batch&& batch);

    const QStringList logs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    bool finished_ = false;
    bool stopped_ = false;
    std::thread thread_;
};

}  // namespace vexar
