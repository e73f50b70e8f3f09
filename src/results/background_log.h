#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>

#include "results/results_place.h"

namespace vexar {

// The results log as the screens use it. A record is written on a thread of its own, first into the
// spool on this computer and from there, by a delivery process, into the log, so a log on a share that
// is slow, gone or hung never holds up a screen or the program's end, and loses nothing: what the log
// could not take in time stays in the spool and reaches it at a later start. No thread of the program
// touches the log's file.
class BackgroundLog : public QObject {
    Q_OBJECT

  public:
    // How long the pupil waits at most for the log before the record counts as kept for later.
    static constexpr int kTimeLimitMs = 5000;

    enum class Progress {
        none,     // nothing appended yet
        writing,  // under way, within the time limit
        written,  // in the log, on its disk
        spooled,  // kept on this computer for a later start
        lost,     // neither: the log and the spool both refused it
    };

    // `deliverer` is the command that delivers a spool named after it, "vexar --deliver".
    BackgroundLog(LogPlace place, QString spoolFolder, QStringList deliverer, int timeLimitMs = kTimeLimitMs,
                  QObject* parent = nullptr);
    ~BackgroundLog() override;

    const LogPlace& place() const { return place_; }

    // Starts writing the record and returns at once; with it, in the same attempt and through the same
    // spool, the run's key tally record into its file beside the log (keyTallyPathFor), unless that is
    // empty. What the screens are told of concerns the log alone.
    void append(const QByteArray& record, const QByteArray& keyRecord = {});
    // Starts delivering the records earlier runs left in the spool and returns at once.
    void deliverSpooled();

    // Of the record appended. Past the time limit a record still under way counts as kept for later;
    // should the log take it after all, it becomes written.
    Progress progress() const;
    bool settled() const { return progress() != Progress::writing; }
    // What the pupil is told: empty while writing and once the record is written.
    QString message() const;
    // Whether a thread of this log is still at work: one caught in a hung share is never done, and
    // can be neither stopped nor waited for.
    bool threadsAtWork() const { return *threadsAtWork_ > 0; }

    // What the writing thread and the screens share.
    struct Attempt;

  signals:
    void progressed();

  private:
    void watch();

    LogPlace place_;
    QString spoolFolder_;
    QStringList deliverer_;
    int timeLimitMs_;
    std::shared_ptr<Attempt> attempt_;
    std::shared_ptr<std::atomic<int>> threadsAtWork_ = std::make_shared<std::atomic<int>>(0);
    QElapsedTimer since_;
    QTimer watch_;
    Progress told_ = Progress::none;
};

}  // namespace vexar
