#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace vexar {

// Records on their way to a results log, kept on this computer until the log has them: a share that is
// gone or hung when a pupil leaves loses nothing. Each record is a file of its own, written whole under
// a temporary name and then renamed, so that killing the program at any moment leaves either a whole
// entry or none. Entries are named by the moment they were made and read back oldest first.
class LogSpool {
  public:
    // $XDG_STATE_HOME/vexar/spool (~/.local/state/vexar/spool), made when it is missing.
    static QString defaultFolder();

    explicit LogSpool(QString folder);
    const QString& folder() const { return folder_; }

    struct Entry {
        QString file;            // the entry's own file in the spool
        QString logPath;         // the log it is meant for
        bool groupOnly = false;  // a new log is made readable by its folder's group and by no one else
        // Where in the log its last attempt was to append it, so that a later one can tell whether
        // that attempt got through; -1 before any attempt.
        qint64 offset = -1;
        QByteArray record;
    };

    // Keeps a record for the log; null when the spool cannot be written (the local disk is full).
    std::optional<Entry> keep(const QString& logPath, bool groupOnly, const QByteArray& record) const;
    // Notes where the record is about to be appended, on disk before the append starts.
    bool markOffset(Entry& entry, qint64 offset) const;
    // Every whole entry, oldest first. Files that are not entries are left alone, and the temporary
    // files of writes cut short long ago are cleared away.
    std::vector<Entry> entries() const;
    bool remove(const Entry& entry) const;
    // Holds the spool for one delivery at a time across every trainer of this user on this computer;
    // -1 when it cannot be had, or there is no spool yet. Waits while another trainer delivers, half a
    // minute at most.
    int lock() const;
    static void unlock(int handle);

  private:
    bool writeWhole(const QString& file, const Entry& entry) const;

    QString folder_;
};

}  // namespace vexar
