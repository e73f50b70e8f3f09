#pragma once

#include <QByteArray>
#include <QIODevice>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vexar {

// Writes to a device on a thread of its own while the caller makes what comes next: a CSV of hundreds
// of megabytes is made and written in about the time that either takes. The device is the writer's
// alone until the writer is gone.
class BackgroundWriter {
  public:
    explicit BackgroundWriter(QIODevice& out);
    // Writes what is still waiting, and waits for it.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Hands a piece over to be written, and gives an emptied one back for the next (of the capacity of
    // those written before), waiting while two are still to be written.
    QByteArray write(QByteArray&& piece);

  private:
    void run();

    QIODevice& out_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> waiting_;
    std::vector<QByteArray> written_;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace vexar
