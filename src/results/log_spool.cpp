/*
 * Keeps records as small files, one per record, each holding the log it is meant for, an access
 * mark, an offset and the record's bytes. An entry begins in keep, may be given an offset by
 * markOffset, is found again by entries and ends with remove. Writing goes through a temporary
 * file and a rename, so a reader meets an entry whole or not at all. The lock is a separate file
 * that these methods do not take themselves; holding it around them is the caller's part.
 */
#include "results/log_spool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <utility>

namespace vexar {
namespace {

const QByteArray kHeading = "vexar-spool 1\n";
const QString kEntrySuffix = QStringLiteral(".rec");
const QString kTemporaryPrefix = QStringLiteral(".tmp-");
const QString kLockName = QStringLiteral("lock");
// A temporary file this old was left by a write that was cut short; no trainer still writes it.
constexpr qint64 kAbandonedSeconds = 3600;
constexpr qint64 kLockWaitMs = 30000;
constexpr int kLockPollMs = 20;

// The path is percent-encoded so that a line break in it cannot end its line early. A 5-byte
// record for "/srv/a b.txt", not group-only and with offset -1, becomes the heading, "log
// /srv/a%20b.txt", "access user", "offset -1", "size 5", an empty line and the 5 bytes.
QByteArray encoded(const LogSpool::Entry& entry) {
    return kHeading + "log " + entry.logPath.toUtf8().toPercentEncoding("/") + '\n' + "access " +
           (entry.groupOnly ? "group" : "user") + '\n' + "offset " + QByteArray::number(entry.offset) + '\n' +
           "size " + QByteArray::number(entry.record.size()) + "\n\n" + entry.record;
}

// The value of the line "NAME VALUE" at `at`, moving past it.
std::optional<QByteArray> field(const QByteArray& bytes, qsizetype& at, const QByteArray& name) {
    const qsizetype end = bytes.indexOf('\n', at);
    // On a mismatch the position stays put, so a missing or misplaced line fails the whole entry.
    if (end < 0 || !bytes.sliced(at, end - at).startsWith(name + ' ')) {
        return std::nullopt;
    }
    // For "size 5" the line is 6 long, and 6 - 4 - 1 leaves one byte, "5".
    const QByteArray value = bytes.sliced(at + name.size() + 1, end - at - name.size() - 1);
    at = end + 1;
    return value;
}

std::optional<LogSpool::Entry> decoded(const QString& file, const QByteArray& bytes) {
    if (!bytes.startsWith(kHeading)) {
        return std::nullopt;
    }
    // The fields are read in the order encoded writes them.
    qsizetype at = kHeading.size();
    const auto log = field(bytes, at, "log");
    const auto access = field(bytes, at, "access");
    const auto offset = field(bytes, at, "offset");
    const auto size = field(bytes, at, "size");
    bool offsetRead = false;
    bool sizeRead = false;
    LogSpool::Entry entry;
    entry.file = file;
    if (!log || !access || !offset || !size || bytes.mid(at, 1) != "\n") {
        return std::nullopt;
    }
    entry.logPath = QString::fromUtf8(QByteArray::fromPercentEncoding(*log));
    entry.groupOnly = *access == "group";
    entry.offset = offset->toLongLong(&offsetRead);
    const qsizetype recordSize = size->toLongLong(&sizeRead);
    entry.record = bytes.sliced(at + 1);
    // The stored size must match what follows the empty line, which rejects a cut-off or overlong
    // record.
    if (!offsetRead || !sizeRead || entry.record.size() != recordSize || entry.logPath.isEmpty()) {
        return std::nullopt;
    }
    return entry;
}

// Syncing a file does not cover its name; a rename or removal lasts through a power loss only once
// the folder is synced too.
bool syncFolder(const QString& folder) {
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        return false;
    }
    const bool synced = ::fsync(handle) == 0;
    ::close(handle);
    return synced;
}

bool writeAllAndSync(const QString& path, const QByteArray& bytes) {
    const int handle = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) {
        return false;
    }
    // A single write may take only part of the bytes, so the loop goes on from where it stopped.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t now = ::write(handle, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            break;
        }
        written += now;
    }
    const bool whole = written == bytes.size() && ::fsync(handle) == 0;
    // The close comes first in the condition so that it happens even after a failed write, and its
    // own error counts as failure.
    return ::close(handle) == 0 && whole;
}

// The milliseconds are padded to 16 digits so that sorting by name sorts by time; the process id
// and the counter keep apart entries made in the same millisecond.
QString newEntryName() {
    static std::atomic<int> made{0};
    return QStringLiteral("%1-%2-%3")
               .arg(QDateTime::currentMSecsSinceEpoch(), 16, 10, QChar(u'0'))
               .arg(::getpid())
               .arg(made++, 4, 10, QChar(u'0')) +
           kEntrySuffix;
}

}  // namespace

QString LogSpool::defaultFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset, empty or relative value falls back to the folder under the home directory.
    if (!QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/vexar/spool");
}

LogSpool::LogSpool(QString folder) : folder_(std::move(folder)) {}

std::optional<LogSpool::Entry> LogSpool::keep(const QString& logPath, bool groupOnly,
                                              const QByteArray& record) const {
    // The pupils' results are theirs: the spool is the user's alone.
    if (!QFileInfo(folder_).isDir() &&
        (!QDir().mkpath(folder_) ||
         !QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))) {
        return std::nullopt;
    }
    // Offset -1 stands until markOffset records one.
    Entry entry{QDir(folder_).filePath(newEntryName()), logPath, groupOnly, -1, record};
    if (!writeWhole(entry.file, entry)) {
        return std::nullopt;
    }
    return entry;
}

bool LogSpool::markOffset(Entry& entry, qint64 offset) const {
    // The change is made on a copy, so the caller's entry takes the new offset only after the
    // write has succeeded.
    Entry marked = entry;
    marked.offset = offset;
    if (!writeWhole(entry.file, marked)) {
        return false;
    }
    entry.offset = offset;
    return true;
}

bool LogSpool::writeWhole(const QString& file, const Entry& entry) const {
    // The temporary file lies in the same folder because a rename replaces its target in one step
    // only within a file system. The bytes are synced before the rename, so the final name never
    // points at unwritten data.
    const QString temporary = QDir(folder_).filePath(kTemporaryPrefix + QFileInfo(file).fileName());
    if (!writeAllAndSync(temporary, encoded(entry)) ||
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return syncFolder(folder_);
}

std::vector<LogSpool::Entry> LogSpool::entries() const {
    const QDir folder(folder_);
    const QDateTime abandoned = QDateTime::currentDateTime().addSecs(-kAbandonedSeconds);
    // The names begin with a dot, so the listing has to ask for hidden files.
    for (const QFileInfo& temporary :
         folder.entryInfoList({kTemporaryPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (temporary.lastModified() < abandoned) {
            QFile::remove(temporary.filePath());
        }
    }
    std::vector<Entry> found;
    // Temporary files end in ".rec" too, but being hidden they are left out here. Name order gives
    // the oldest entries first.
    for (const QString& name : folder.entryList({u'*' + kEntrySuffix}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // A file that does not decode is passed over and stays on the disk.
        if (std::optional<Entry> entry = decoded(file.fileName(), file.readAll())) {
            found.push_back(std::move(*entry));
        }
    }
    return found;
}

// Gives false also when the file is gone but the folder could not be synced.
bool LogSpool::remove(const Entry& entry) const {
    return QFile::remove(entry.file) && syncFolder(folder_);
}

// Returns the open handle that holds the lock, to be given to unlock, or -1 on an error or after
// 30 seconds of waiting.
int LogSpool::lock() const {
    const QByteArray path = QFile::encodeName(QDir(folder_).filePath(kLockName));
    const int handle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) {
        return -1;
    }
    // A delivery caught in a hung share holds the lock until the share answers: the others wait for it
    // a while, then leave their records for a later start, so that they do not pile up behind it.
    QElapsedTimer waited;
    waited.start();
    while (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere or an interrupting signal means another try after 20 ms; any other
        // error ends the wait at once.
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.hasExpired(kLockWaitMs)) {
            ::close(handle);
            return -1;
        }
        ::usleep(kLockPollMs * 1000);
    }
    return handle;
}

// Closing the handle releases the lock, as does the end of the process; -1 from a failed lock is
// accepted and ignored.
void LogSpool::unlock(int handle) {
    if (handle >= 0) {
        ::close(handle);
    }
}

}  // namespace vexar
