#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace vexar {

// Where the log goes: the path given as "--log FILE" or "--log=FILE" among the program's arguments (a
// lab may collect every pupil's record on one share), or else defaultLogPath().
QString logPathFromArguments(const QStringList& arguments);

// "C:\Program Files\vexa.txt" on Windows, where the log has always been; elsewhere vexa.txt in the
// user's data folder, which is made when it is missing.
QString defaultLogPath();

// Where the printout goes as a PDF when there is no printer: beside the log, named by the moment, or in
// the user's documents (else the temporary folder) when the log's folder cannot take it.
QString pdfPathBeside(const QString& logPath, const QDateTime& moment);

// The results log, which other tools and people read: records are only ever appended, each one whole.
// The file is opened by the first append and stays open until close() or destruction, as the results
// screen holds it until the program ends.
class ResultsLog {
  public:
    explicit ResultsLog(const QString& path);

    const QString& path() const { return path_; }

    // Writes the whole record and pushes it to the disk before returning, so that a crash afterwards
    // loses nothing. When it fails the file is cut back to its old size: a half record is never left.
    bool append(const QByteArray& record);
    // Why the last append failed, in a sentence for the pupil; empty after a success.
    const QString& failure() const { return failure_; }
    void close() { file_.close(); }

  private:
    bool open();
    bool fail(const QString& reason);
    QString openFailureReason() const;

    QString path_;
    QFile file_;
    QString failure_;
};

}  // namespace vexar
