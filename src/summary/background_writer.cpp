/*
 * One mutex and one condition variable guard two lists: write() queues pieces and takes back used
 * buffers, while run() writes the pieces in order with the lock released.
 */
#include "summary/background_writer.h"

namespace vexar {
namespace {

constexpr std::size_t kMostWaiting = 2;

}  // namespace

// thread_ is declared last, so the mutex and both lists exist before run() starts.
BackgroundWriter::BackgroundWriter(QIODevice& out) : out_(out), thread_([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

QByteArray BackgroundWriter::write(QByteArray&& piece) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
    waiting_.push_back(std::move(piece));
    QByteArray next;
    if (!written_.empty()) {
        next = std::move(written_.back());
        written_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
    // Drops the bytes but keeps the capacity.
    next.truncate(0);
    return next;
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        // Closing ends the loop only when nothing waits, so queued pieces still get written.
        if (waiting_.empty()) {
            return;
        }
        QByteArray piece = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        out_.write(piece);
        lock.lock();
        written_.push_back(std::move(piece));
        changed_.notify_all();
    }
}

}  // namespace vexar
