#include "results/background_log.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <mutex>
#include <thread>

#include "results/delivery_process.h"
#include "results/key_tally_file.h"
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

// What one attempt appends: the log's record first, then any other file's beside it.
struct Appended {
    QString path;
    QByteArray record;
    std::optional<LogSpool::Entry> entry = std::nullopt;  // where the spool keeps it
};

void write(const std::shared_ptr<BackgroundLog::Attempt>& attempt, bool groupOnly, const LogSpool& spool,
           const QStringList& deliverer, std::vector<Appended> appended);

// Through the delivery process; here, where it cannot be started (the program's file replaced by an
// upgrade meanwhile): a record is better written here than not at all.
QHash<QString, QString> deliver(const LogSpool& spool, const QStringList& deliverer) {
    // Most starts find nothing waiting, and start no process for it.
    if (spool.entries().empty()) {
        return {};
    }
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

void BackgroundLog::append(const QByteArray& record, const QByteArray& keyRecord) {
    attempt_ = std::make_shared<Attempt>();
    since_.start();
    told_ = Progress::writing;
    std::vector<Appended> appended{{place_.path, record}};
    if (!keyRecord.isEmpty()) {
        appended.push_back({keyTallyPathFor(place_.path), keyRecord});
    }
    ++*threadsAtWork_;
    std::thread([attempt = attempt_, groupOnly = place_.inResultsFolder, spool = LogSpool(spoolFolder_),
                 deliverer = deliverer_, appended = std::move(appended), atWork = threadsAtWork_]() mutable {
        write(attempt, groupOnly, spool, deliverer, std::move(appended));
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

// Whether a record reached its file, and why not.
std::pair<bool, QString> outcomeOf(const Appended& one, bool groupOnly,
                                   const QHash<QString, QString>& failures) {
    if (one.entry) {
        // Gone from the spool once the file has it, whoever delivered it.
        return {!QFileInfo::exists(one.entry->file), failures.value(one.path)};
    }
    // No spool on this computer: the file directly, as the only place left.
    ResultsLog log(one.path, groupOnly);
    const bool written = log.append(one.record);
    return {written, log.reason()};
}

// Every record goes into the spool before the delivery starts, so that one delivery takes them all, and
// a log that is gone keeps each of them for a later start.
void write(const std::shared_ptr<BackgroundLog::Attempt>& attempt, bool groupOnly, const LogSpool& spool,
           const QStringList& deliverer, std::vector<Appended> appended) {
    refuseBrokenPipes();
    bool anyKept = false;
    for (Appended& one : appended) {
        one.entry = spool.keep(one.path, groupOnly, one.record);
        anyKept = anyKept || one.entry.has_value();
    }
    {
        const std::lock_guard lock(attempt->mutex);
        attempt->kept = appended.front().entry.has_value();
    }
    const QHash<QString, QString> failures = anyKept ? deliver(spool, deliverer) : QHash<QString, QString>();
    const auto [written, reason] = outcomeOf(appended.front(), groupOnly, failures);
    for (auto other = appended.begin() + 1; other != appended.end(); ++other) {
        outcomeOf(*other, groupOnly, failures);
    }
    const std::lock_guard lock(attempt->mutex);
    attempt->finished = true;
    attempt->written = written;
    attempt->reason = reason;
}

}  // namespace

}  // namespace vexar
