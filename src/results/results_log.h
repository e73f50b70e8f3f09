#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace vexar {

// "C:\Program Files\vexa.txt" on Windows, where the log has always been; elsewhere vexa.txt in the
// user's data folder, which is made when it is missing.
QString defaultLogPath();

// Where the printout goes as a PDF when there is no printer: beside the log, named by the moment, or in
// the user's documents (else the temporary folder) when the log's folder cannot take it.
QString pdfPathBeside(const QString& logPath, const QDateTime& moment);
// The same in the user's documents, else the temporary folder: where the pupil finds the page again.
QString pdfPathInUsersFolders(const QDateTime& moment);

// The results log, which other tools and people read: records are only ever appended, each one whole.
// The file is opened by the first append and stays open until close() or destruction. A log that is
// `groupOnly` is made, when it does not exist yet, readable by its folder's group (a results folder's
// teachers) and by no one else, whatever the user's umask.
class ResultsLog {
  public:
    explicit ResultsLog(const QString& path, bool groupOnly = false);

    const QString& path() const { return path_; }

    // Writes the whole record and pushes it to the disk before returning, so that a crash afterwards
    // loses nothing. When it fails the file is cut back to its old size: a half record is never left.
    bool append(const QByteArray& record);
    // Appends a record that an earlier attempt meant to write at the log's offset `earlier` (-1 for
    // none), and may have written whole or in part before it was cut off: whole, it is not written
    // again; in part, the part is cut away first. `markOffset` is told where this attempt writes before
    // it writes, and stops it by refusing.
    bool appendOnce(const QByteArray& record, qint64 earlier, const std::function<bool(qint64)>& markOffset);
    // Why the last append failed, in a sentence for the pupil; empty after a success.
    QString failure() const;
    // The same in a few words ("нет доступа"), to go into another sentence.
    const QString& reason() const { return reason_; }
    void close() { file_.close(); }

  private:
    bool open();
    bool fail(const QString& reason);
    QString openFailureReason(int code) const;

    QString path_;
    bool groupOnly_;
    QFile file_;
    QString reason_;
};

}  // namespace vexar
