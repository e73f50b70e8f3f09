#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vexar {

// A file as the system knows it, its device and inode, whatever name or link it is reached by.
using FileIdentity = std::pair<quint64, quint64>;
std::optional<FileIdentity> fileIdentity(const QString& path);

// The logs a summary reads, found from what the teacher named: a file as it is, and a folder's "*.txt"
// files, those of its subfolders with them, in the order of their paths. A file reached a second time
// (named twice, by another path, through a hard or a symbolic link) is read only once.
struct LogInputs {
    QStringList logs;
    QList<std::optional<FileIdentity>> identities;  // per log; null for one that is not there
    QStringList notes;                              // a file left out as already read, a folder without logs
    QStringList errors;                             // a folder that cannot be listed
};
LogInputs findLogs(const QStringList& named);

}  // namespace vexar
