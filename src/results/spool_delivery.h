#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include "results/log_spool.h"

namespace vexar {

// What one delivery did: the spool's entries (their files) now in their logs, and why the logs that
// kept theirs could not be written.
struct SpoolDelivery {
    QStringList delivered;
    QHash<QString, QString> failures;  // log → the reason, in a few Russian words
};

// Appends every record of the spool to its log, oldest first, each exactly once, and clears it from
// the spool only once the log has it on disk. A log that cannot be written keeps its records in the
// spool, the later ones too, so that they reach it in their order; the other logs get theirs. Holds
// the spool's lock throughout, and so waits while another trainer of this user delivers.
SpoolDelivery deliverSpool(const LogSpool& spool);

// "vexar --deliver": delivers the spool in `folder` and writes a line to `out` for each log that still
// could not be written: its path, a tab, the reason (a percent sign, tab or line end in either written
// as %25, %09, %0A or %0D). Gives the exit code: 0 when nothing is left
// undelivered, 1 otherwise. The trainer runs it as a process of its own, so that a write caught in a
// hung share never keeps the trainer from ending; it ignores a broken pipe for the same reason, and
// goes on writing when the trainer that started it has gone.
int runDelivery(const QString& folder, QIODevice& out);

// The lines runDelivery writes, read back: log → reason.
QHash<QString, QString> readDeliveryReport(const QByteArray& report);

}  // namespace vexar
