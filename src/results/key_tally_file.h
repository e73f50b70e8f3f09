#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "summary/record_heading.h"
#include "trainee/key_tally.h"

namespace vexar {

// The key tallies of the symbol levels lie in a file of their own beside the results log, whose format
// other tools read and which therefore stays as it is: the log's path with ".keys" for its suffix
// (vexa.txt → vexa.keys, ws12-ivanov.txt → ws12-ivanov.keys). Like the log, it is only ever appended to,
// a record per run that worked a symbol level:
//
//   vexar-keys 1 20.12.2026 09:05:07Иванов
//   Ру: а 15/2 о 12/0 " 3/1
//   Ан: f 7/0 j 9/3
//
// UTF-8, CR LF line ends (LF alone is read too). The first line is the marker "vexar-keys", the format's
// version and the log record's first line of the same run as the log holds it (date and time, then the
// surname), so the two are matched. Then a line for the Russian symbol levels ("Ру:") and one for the
// English ones ("Ан:"), each only where a target of them was shown: for every key that was a target, the
// symbol it types (the one level 1 lights it for, the lower-case letter, the mark itself), a space, how
// many times it was the target, "/", how many errors fell on it then; in the order of the keyboard
// picture, separated by single spaces.
QString keyTallyPathFor(const QString& logPath);

// One record of the file for a run; empty when no key of the symbol levels was a target, as then the run
// leaves none. Only the keys that type a target are written: the trainer counts no other.
QByteArray keyTallyRecord(const KeyTally& tally, const QString& dateTime, const QString& surname);

// Reads a key tally file and hands each whole record to `take`, in the order written. What cannot be read
// is noted in `notes` as "file:line: …", in Russian, and skipped: a damaged line, and its record's other
// lines kept; a record of a version this program does not know, or whose date cannot be read, whole; a
// last record still being written (its last line without a line end), left out. False, with a sentence in
// `error`, when the file cannot be read at all; a log without a key file beside it is for the caller to
// pass over before calling. `headings` reads the records' first lines; one reader for all the files of a
// class reads each date they hold once.
bool readKeyTallyFile(const QString& path, HeadingReader& headings,
                      const std::function<void(KeyTallyRecord&&)>& take, QStringList& notes, QString& error);

}  // namespace vexar
