#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace vexar {

// Runs the delivery of a spool ("vexar --deliver SPOOL") as a process of its own and waits for it. A
// write caught in a hung share stops in the kernel until the share answers, and no thread of ours may
// stand there: a process cannot end until each of its threads can. Caught in the other process, it
// keeps only that one, which finishes its append, or gives up, when the share does.
struct DeliveryRun {
    bool ran = false;                  // the process was started and ended by itself
    QHash<QString, QString> failures;  // log → why it could not be written
};
DeliveryRun runDeliveryProcess(const QStringList& command, const QString& spoolFolder);

}  // namespace vexar
