#include "results/results_log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#include <cerrno>
#endif

namespace vexar {
namespace {

const QString kLogOption = QStringLiteral("--log");

// Pushes what the system holds of the file out to the disk. Devices and pipes cannot be synced and
// hold nothing back, so for them there is nothing to wait for.
bool syncToDisk(int handle) {
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0 || errno == EINVAL || errno == ENOTSUP;
#endif
}

bool isWritableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// What the log needs before a new record so that the record starts on a line of its own: nothing
// after a line break, else the rest of CR LF. A log edited by hand, or cut short by a full disk in
// another program, may end in the middle of a line; its bytes stay as they are.
QByteArray lineBreakAfter(const QString& path, qint64 size) {
    if (size <= 0) {
        return {};
    }
    QFile log(path);
    char last = '\n';
    if (!log.open(QIODevice::ReadOnly) || !log.seek(size - 1) || !log.getChar(&last)) {
        return {};
    }
    return last == '\n' ? QByteArray() : last == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

QString logPathFromArguments(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == kLogOption && i + 1 < arguments.size()) {
            return QFileInfo(arguments[i + 1]).absoluteFilePath();
        }
        if (argument.startsWith(kLogOption + u'=')) {
            return QFileInfo(argument.mid(kLogOption.size() + 1)).absoluteFilePath();
        }
    }
    return defaultLogPath();
}

QString defaultLogPath() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Program Files/vexa.txt");
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/vexa.txt");
#endif
}

QString pdfPathBeside(const QString& logPath, const QDateTime& moment) {
    QString folder = QFileInfo(logPath).absolutePath();
    if (!isWritableFolder(folder)) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        folder = isWritableFolder(documents) ? documents
                                             : QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    }
    return folder + QStringLiteral("/vexa-") + moment.toString(u"yyyy-MM-dd-HHmmss") + QStringLiteral(".pdf");
}

ResultsLog::ResultsLog(const QString& path) : path_(path), file_(path) {}

bool ResultsLog::append(const QByteArray& record) {
    if (!file_.isOpen() && !open()) {
        return false;
    }
    const qint64 oldSize = file_.size();
    const QByteArray whole = lineBreakAfter(path_, oldSize) + record;
    const bool written = file_.write(whole) == whole.size() && syncToDisk(file_.handle());
    if (!written) {
        const QString reason = file_.error() == QFileDevice::ResourceError
                                   ? QStringLiteral("на диске нет места")
                                   : QStringLiteral("ошибка записи");
        if (!file_.isSequential()) {
            file_.resize(oldSize);
        }
        return fail(reason);
    }
    failure_.clear();
    return true;
}

bool ResultsLog::open() {
    // Unbuffered: every write goes straight to the system, so a failure shows at the write that met it.
    if (file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return true;
    }
    return fail(openFailureReason());
}

QString ResultsLog::openFailureReason() const {
    const QFileInfo file(path_);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists()) {
        return QStringLiteral("папки %1 нет").arg(native(folder.filePath()));
    }
    if (!folder.isDir()) {
        return QStringLiteral("%1 — это файл, а не папка").arg(native(folder.filePath()));
    }
    if (file.isDir()) {
        return QStringLiteral("на месте файла стоит папка с тем же именем");
    }
    return QStringLiteral("нет доступа");
}

bool ResultsLog::fail(const QString& reason) {
    failure_ = QStringLiteral("Не удалось записать результаты в файл %1: %2.").arg(native(path_), reason);
    return false;
}

}  // namespace vexar
