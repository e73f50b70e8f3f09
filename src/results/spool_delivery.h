#pragma once

#include <QHash>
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

}  // namespace vexar
