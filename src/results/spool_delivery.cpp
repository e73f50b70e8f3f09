#include "results/spool_delivery.h"

#include <csignal>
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

namespace {

// A field of the report on one line: the percent sign, tabs and line ends as %25, %09, %0A and %0D, so
// that a path holding them still reads back whole.
QByteArray reportField(const QString& text) {
    QByteArray field = text.toUtf8();
    field.replace("%", "%25").replace("\t", "%09").replace("\n", "%0A").replace("\r", "%0D");
    return field;
}

QString readReportField(const QByteArray& field) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

}  // namespace

int runDelivery(const QString& folder, QIODevice& out) {
    std::signal(SIGPIPE, SIG_IGN);
    const SpoolDelivery delivery = deliverSpool(LogSpool(folder));
    for (auto failure = delivery.failures.cbegin(); failure != delivery.failures.cend(); ++failure) {
        out.write(reportField(failure.key()) + '\t' + reportField(failure.value()) + '\n');
    }
    return delivery.failures.isEmpty() ? 0 : 1;
}

QHash<QString, QString> readDeliveryReport(const QByteArray& report) {
    QHash<QString, QString> failures;
    for (const QByteArray& line : report.split('\n')) {
        if (const qsizetype tab = line.indexOf('\t'); tab > 0) {
            failures.insert(readReportField(line.first(tab)), readReportField(line.sliced(tab + 1)));
        }
    }
    return failures;
}

}  // namespace vexar
