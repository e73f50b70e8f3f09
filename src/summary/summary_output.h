#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

namespace vexar {

// A line for the teacher on the error stream: "vexar: " and the text.
void say(QIODevice& err, const QString& text);

// Writes a summary to the named file, or to `out` for "-". A file is replaced only once all of the
// summary is there, so one left from before stays as it was when writing fails. False, with a sentence
// naming the file and why on `err`, when it cannot be written; `write` gives false (and its own reason)
// when it cannot make the summary.
bool writeSummaryTo(const QString& path, QIODevice& out, QIODevice& err,
                    const std::function<bool(QIODevice&, QString&)>& write);

}  // namespace vexar
