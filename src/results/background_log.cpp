#include "results/background_log.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <mutex>
#include <thread>

#include "results/delivery_process.h"
#include "results/log_spool.h"
#include "results/results_log.h"
#include "results/spool_delivery.h"

namespace vexar {

// Shared with the thread that writes, which may outlive the program's screens: a thread caught in a
// hung share ends only with the process.
struct BackgroundLog::Attempt {
    mutable std::mutex mutex;
    bool kept = false;  // the spool has it
    bool finished = false;
    bool written = false;
    QString reason;
};

namespace {

// The poll of a write under way: it runs only while one is, a few seconds at most on a working log.
constexpr int kWatchIntervalMs = 25;

QString timeLimitReason(int milliseconds) {
    const int seconds = std::max(1, (milliseconds + 500) / 1000);
    const int lastTwo = seconds % 100;
    const int last = seconds % 10;
    const QString unit = lastTwo >= 11 && lastTwo <= 14 ? QStringLiteral("секунд")
                         : last == 1                    ? QStringLiteral("секунду")
                         : last >= 2 && last <= 4       ? QStringLiteral("секунды")
                                                        : QStringLiteral("секунд");
    return QStringLiteral("он не ответил за %1 %2").arg(seconds).arg(unit);
}

void write(const std::shared_ptr<BackgroundLog::Attempt>& attempt, const LogPlace& place,
           const LogSpool& spool, const QStringList& deliverer, const QByteArray& record);

// Through the delivery process; here, where it cannot be started (the program's file replaced by an
// upgrade meanwhile): a record is better written here than not at all.
QHash<QString, QString> deliver(const LogSpool& spool, const QStringList& deliverer) {
    if (const DeliveryRun run = runDeliveryProcess(deliverer, spool.folder()); run.ran) {
        return run.failures;
    }
    return deliverSpool(spool).failures;
}

// A log that is a pipe whose reader has gone fails its write instead of ending the program.
void refuseBrokenPipes() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace

BackgroundLog::BackgroundLog(LogPlace place, QString spoolFolder, QStringList deliverer, int timeLimitMs,
                             QObject* parent)
    : QObject(parent),
      place_(std::move(place)),
      spoolFolder_(std::move(spoolFolder)),
      deliverer_(std::move(deliverer)),
      timeLimitMs_(timeLimitMs) {
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &BackgroundLog::watch);
}

BackgroundLog::~BackgroundLog() = default;

void BackgroundLog::append(const QByteArray& record) {
    attempt_ = std::make_shared<Attempt>();
    since_.start();
    told_ = Progress::writing;
    ++*threadsAtWork_;
    std::thread([attempt = attempt_, place = place_, spool = LogSpool(spoolFolder_), deliverer = deliverer_,
                 record, atWork = threadsAtWork_] {
        write(attempt, place, spool, deliverer, record);
        --*atWork;
    }).detach();
    watch_.start();
}

void BackgroundLog::deliverSpooled() {
    ++*threadsAtWork_;
    std::thread([spool = LogSpool(spoolFolder_), deliverer = deliverer_, atWork = threadsAtWork_] {
        refuseBrokenPipes();
        deliver(spool, deliverer);
        --*atWork;
    }).detach();
}

BackgroundLog::Progress BackgroundLog::progress() const {
    if (!attempt_) {
        return Progress::none;
    }
    const std::lock_guard lock(attempt_->mutex);
    if (attempt_->written) {
        return Progress::written;
    }
    if (!attempt_->finished && !since_.hasExpired(timeLimitMs_)) {
        return Progress::writing;
    }
    return attempt_->kept ? Progress::spooled : Progress::lost;
}

QString BackgroundLog::message() const {
    const Progress now = progress();
    if (now != Progress::spooled && now != Progress::lost) {
        return {};
    }
    QString reason;
    {
        const std::lock_guard lock(attempt_->mutex);
        reason = attempt_->finished ? attempt_->reason : timeLimitReason(timeLimitMs_);
    }
    if (reason.isEmpty()) {
        reason = QStringLiteral("ошибка записи");
    }
    const QString file = QDir::toNativeSeparators(place_.path);
    if (now == Progress::spooled) {
        return QStringLiteral(
                   "Файл %1 сейчас недоступен (%2): результаты сохранены на этом компьютере и будут "
                   "дописаны в него при следующем запуске программы.")
            .arg(file, reason);
    }
    return QStringLiteral("Не удалось записать результаты в файл %1: %2.").arg(file, reason);
}

void BackgroundLog::watch() {
    const Progress now = progress();
    {
        const std::lock_guard lock(attempt_->mutex);
        if (attempt_->finished) {
            watch_.stop();
        }
    }
    if (now != told_) {
        told_ = now;
        emit progressed();
    }
}

namespace {

void write(const std::shared_ptr<BackgroundLog::Attempt>& attempt, const LogPlace& place,
           const LogSpool& spool, const QStringList& deliverer, const QByteArray& record) {
    refuseBrokenPipes();
    const std::optional<LogSpool::Entry> entry = spool.keep(place.path, place.inResultsFolder, record);
    {
        const std::lock_guard lock(attempt->mutex);
        attempt->kept = entry.has_value();
    }
    bool written = false;
    QString reason;
    if (entry) {
        const QHash<QString, QString> failures = deliver(spool, deliverer);
        // Gone from the spool once the log has it, whoever delivered it.
        written = !QFileInfo::exists(entry->file);
        reason = failures.value(place.path);
    } else {
        // No spool on this computer: the log directly, as the only place left.
        ResultsLog log(place.path, place.inResultsFolder);
        written = log.append(record);
        reason = log.reason();
    }
    const std::lock_guard lock(attempt->mutex);
    attempt->finished = true;
    attempt->written = written;
    attempt->reason = reason;
}

}  // namespace

}  // namespace vexar
