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
    const QString folder = QFileInfo(logPath).absolutePath();
    if (!isWritableFolder(folder)) {
        return pdfPathInUsersFolders(moment);
    }
    return folder + QStringLiteral("/vexa-") + moment.toString(u"yyyy-MM-dd-HHmmss") + QStringLiteral(".pdf");
}

QString pdfPathInUsersFolders(const QDateTime& moment) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = isWritableFolder(documents)
                               ? documents
                               : QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return folder + QStringLiteral("/vexa-") + moment.toString(u"yyyy-MM-dd-HHmmss") + QStringLiteral(".pdf");
}

ResultsLog::ResultsLog(const QString& path, bool groupOnly)
    : path_(path), groupOnly_(groupOnly), file_(path) {}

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
    reason_.clear();
    return true;
}

bool ResultsLog::appendOnce(const QByteArray& record, qint64 earlier,
                            const std::function<bool(qint64)>& markOffset) {
    if (!file_.isOpen() && !open()) {
        return false;
    }
    qint64 size = file_.size();
    if (earlier >= 0 && earlier < size) {
        QFile log(path_);
        if (!log.open(QIODevice::ReadOnly) || !log.seek(earlier)) {
            return fail(QStringLiteral("нет доступа"));
        }
        const QByteArray since = log.readAll();
        if (since.contains(record)) {
            reason_.clear();
            return true;
        }
        // The earlier attempt was cut off in the middle: what it left is the start of the line break it
        // wrote before the record, or of the record, and nothing came after it.
        const bool cutShort = QByteArray("\r\n" + record).startsWith(since) ||
                              QByteArray("\n" + record).startsWith(since) || record.startsWith(since);
        if (cutShort && !file_.isSequential() && file_.resize(earlier)) {
            size = earlier;
        }
    }
    if (!markOffset(size)) {
        return fail(QStringLiteral("ошибка записи на этом компьютере"));
    }
    return append(record);
}

bool ResultsLog::open() {
    // Unbuffered: every write goes straight to the system, so a failure shows at the write that met it.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
    if (groupOnly_) {
        constexpr QFile::Permissions kOwnerWritesGroupReads =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        // Made here: the modes are set past the umask, so the teachers can read it.
        if (file_.open(mode | QIODevice::NewOnly, kOwnerWritesGroupReads)) {
            return file_.setPermissions(kOwnerWritesGroupReads) || fail(QStringLiteral("нет доступа"));
        }
    }
    if (file_.open(mode)) {
        return true;
    }
    return fail(openFailureReason(errno));
}

// Told from what the system said of the opening: a share that has gone answers a look at its folder
// with an error too, and that folder would seem to be anything.
QString ResultsLog::openFailureReason(int code) const {
    const QString folder = native(QFileInfo(path_).absolutePath());
    switch (code) {
        case ENOENT:
            return QStringLiteral("папки %1 нет").arg(folder);
        case ENOTDIR:
            return QStringLiteral("%1 — это файл, а не папка").arg(folder);
        case EISDIR:
            return QStringLiteral("на месте файла стоит папка с тем же именем");
        case ENOSPC:
            return QStringLiteral("на диске нет места");
        case EDQUOT:
            return QStringLiteral("место, отведённое на диске этому пользователю, кончилось");
        case EROFS:
            return QStringLiteral("папку можно только читать");
        case EIO:
        case ENOTCONN:
        case ETIMEDOUT:
        case ESTALE:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH:
        case ECONNABORTED:
        case ECONNRESET:
        case ECONNREFUSED:
            return QStringLiteral("нет связи с папкой %1").arg(folder);
        default:
            return QStringLiteral("нет доступа");
    }
}

QString ResultsLog::failure() const {
    return reason_.isEmpty()
               ? QString()
               : QStringLiteral("Не удалось записать результаты в файл %1: %2.").arg(native(path_), reason_);
}

bool ResultsLog::fail(const QString& reason) {
    reason_ = reason;
    return false;
}

}  // namespace vexar
