#include "summary/log_inputs.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include <sys/stat.h>

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// The "*.txt" files under a folder, in the order of their paths; hidden ones (a desktop's wastebasket
// among them) left out. Links to folders are not followed, so a link back up the tree cannot make the
// walk endless; a file that cannot be read is kept, for its reading to name it.
QStringList logsInFolder(const QString& folder) {
    QStringList logs;
    QDirIterator files(folder, {u"*.txt"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        logs.append(files.next());
    }
    std::sort(logs.begin(), logs.end());
    return logs;
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

LogInputs findLogs(const QStringList& named) {
    LogInputs found;
    QSet<FileIdentity> seen;
    const auto take = [&](const QString& log) {
        const std::optional<FileIdentity> identity = fileIdentity(log);
        if (identity && seen.contains(*identity)) {
            found.notes.append(u"%1: этот журнал уже прочитан, второй раз не считается"_s.arg(log));
            return;
        }
        found.logs.append(log);
        found.identities.append(identity);
        if (identity) {
            seen.insert(*identity);
        }
    };
    for (const QString& name : named) {
        const QFileInfo info(name);
        if (!info.isDir()) {
            take(name);
        } else if (!info.isReadable() || !info.isExecutable()) {
            found.errors.append(u"%1: нет доступа к папке, её журналы не прочитаны"_s.arg(name));
        } else if (const QStringList logs = logsInFolder(name); logs.isEmpty()) {
            found.notes.append(u"%1: в папке нет журналов (файлов *.txt)"_s.arg(name));
        } else {
            for (const QString& log : logs) {
                take(log);
            }
        }
    }
    return found;
}

}  // namespace vexar
