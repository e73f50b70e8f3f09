/*
 * Walks through batches of tallies read ahead and adds each to its pupil. The place reached in the
 * batch is kept between calls of take, because one batch may hold several files' tallies or a part
 * of one, so take must be called once per log, in order.
 */
#include "summary/keys_beside.h"

#include <QFileInfo>

#include "results/key_tally_file.h"
#include "summary/summary_output.h"

namespace vexar {
namespace {

QStringList keyFilesBeside(const QStringList& logs) {
    QStringList files;
    files.reserve(logs.size());
    for (const QString& log : logs) {
        files.append(keyTallyPathFor(log));
    }
    return files;
}

// A log without tallies beside it (an old one, or one of levels without symbols) is read as one with none.
bool readKeysIfThere(const QString& path, HeadingReader& headings,
                     const std::function<void(KeyTallyRecord&&)>& take, QStringList& notes, QString& error) {
    return !QFileInfo::exists(path) || readKeyTallyFile(path, headings, take, notes, error);
}

}  // namespace

KeysBeside::KeysBeside(const QStringList& logs) : reading_(keyFilesBeside(logs), readKeysIfThere) {}

bool KeysBeside::take(qsizetype log, ClassSummary& summary, ClassKeys& keys, QIODevice& err) {
    for (;;) {
        if (record_ == batch_.records.size() && end_ == batch_.ends.size()) {
            if (!reading_.next(batch_)) {
                return true;
            }
            record_ = 0;
            end_ = 0;
        }
        // Records before the next end belong to its file: with ends at 3 and 5 in a batch of 8,
        // the last three belong to a file that goes on in the next batch.
        const qsizetype upTo = end_ < batch_.ends.size() ? batch_.ends[end_].records : batch_.records.size();
        for (; record_ < upTo; ++record_) {
            const KeyTallyRecord& record = batch_.records[record_];
            if (const std::optional<int> pupil = summary.pupilFor(record.surname, record.date)) {
                keys.add(*pupil, record.tally);
            }
        }
        if (end_ < batch_.ends.size()) {
            const Reading::FileEnd& end = batch_.ends[end_++];
            for (const QString& note : end.notes) {
                say(err, note);
            }
            if (!end.whole) {
                // Tallies added before a reading failed stay in keys; the result tells the caller
                // that they are not all.
                say(err, end.error);
            }
            if (end.file == log) {
                return end.whole;
            }
        }
    }
}

}  // namespace vexar
