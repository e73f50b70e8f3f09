#pragma once

#include <QIODevice>
#include <QStringList>

#include "summary/class_keys.h"
#include "summary/class_summary.h"
#include "summary/reading_ahead.h"
#include "trainee/key_tally.h"

namespace vexar {

// The key tallies that lie beside the logs of a summary, read ahead on a thread of their own as the logs
// are, and taken log by log: a tally finds its pupil through the log's record of the same run, so a
// log's tallies are taken once its records are in the summary.
class KeysBeside {
  public:
    explicit KeysBeside(const QStringList& logs);

    // Adds the tallies beside the `log`th log to `keys`, saying on `err` what their reading noted; false
    // when the file of tallies is there but cannot be read. Logs are taken in their order.
    bool take(qsizetype log, ClassSummary& summary, ClassKeys& keys, QIODevice& err);

  private:
    using Reading = ReadingAhead<KeyTallyRecord, QStringList>;
    Reading reading_;
    Reading::Batch batch_;
    qsizetype record_ = 0;  // the first of batch_'s records not yet taken
    qsizetype end_ = 0;     // the first of its ends
};

}  // namespace vexar
