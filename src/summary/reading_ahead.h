#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "summary/log_reader.h"
#include "summary/record_heading.h"

namespace vexar {

// Reads files one after another on a thread of its own while the caller sums up the records read
// before: reading a log takes about as long as summing it up, and a teacher's computer has more than
// one core. The records come in batches, in the order written, each file's followed by the notes of its
// reading and whether it could be read; a batch holds many small files, or a part of a large one, and
// only a few batches wait at a time, so that the memory stays a few megabytes whatever the files' size.
template <typename Record, typename Notes>
class ReadingAhead {
  public:
    // Reads one file as readLogFile() does: each record to `take`; false, with a sentence, when the file
    // cannot be read.
    using ReadFile =
        std::function<bool(const QString& path, HeadingReader& headings,
                           const std::function<void(Record&&)>& take, Notes& notes, QString& error)>;

    // A file read through.
    struct FileEnd {
        qsizetype file = 0;     // its place among the files given
        qsizetype records = 0;  // the batch's records that come before this end
        Notes notes;
        bool whole = true;
        QString error;
    };
    struct Batch {
        QList<Record> records;
        QList<FileEnd> ends;
        qsizetype openFile = 0;  // the file of the records after the last end, read on in the next batch
    };

    ReadingAhead(QStringList files, ReadFile readFile)
        : files_(std::move(files)), readFile_(std::move(readFile)), thread_([this] { read(); }) {}
    // Stops the reading where it is, and waits for it.
    ~ReadingAhead() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ReadingAhead(const ReadingAhead&) = delete;
    ReadingAhead& operator=(const ReadingAhead&) = delete;

    // The next batch; false after the last file's end.
    bool next(Batch& batch) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return finished_ || !ready_.empty(); });
        if (ready_.empty()) {
            return false;
        }
        batch = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return true;
    }

  private:
    // A batch's records take about half a megabyte, whatever one record's size.
    static constexpr qsizetype kBatchRecords =
        std::max<qsizetype>(64, qsizetype(448 * 1024 / sizeof(Record)));
    static constexpr qsizetype kBatchEnds = 256;
    static constexpr std::size_t kWaitingBatches = 4;

    void read() {
        HeadingReader headings;
        Batch batch;
        const auto handIfFull = [&](bool always) {
            if (always || batch.records.size() >= kBatchRecords || batch.ends.size() >= kBatchEnds) {
                hand(std::exchange(batch, {}));
                batch.records.reserve(kBatchRecords);
            }
        };
        batch.records.reserve(kBatchRecords);
        for (qsizetype file = 0; file < files_.size() && !stopping(); ++file) {
            FileEnd end{file, 0, {}, true, {}};
            end.whole = readFile_(
                files_[file], headings,
                [&](Record&& record) {
                    batch.records.append(std::move(record));
                    batch.openFile = file;
                    handIfFull(false);
                },
                end.notes, end.error);
            end.records = batch.records.size();
            batch.ends.append(std::move(end));
            handIfFull(file + 1 == files_.size());
        }
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }

    void hand(Batch&& batch) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || ready_.size() < kWaitingBatches; });
        if (!stopped_) {
            ready_.push_back(std::move(batch));
        }
        lock.unlock();
        changed_.notify_all();
    }

    bool stopping() {
        const std::lock_guard lock(mutex_);
        return stopped_;
    }

    const QStringList files_;
    const ReadFile readFile_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    bool finished_ = false;
    bool stopped_ = false;
    std::thread thread_;
};

// The logs of a summary, read ahead.
using LogBatches = ReadingAhead<LogRecord, LogNotes>;

}  // namespace vexar
