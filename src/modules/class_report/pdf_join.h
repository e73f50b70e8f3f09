#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace vexar {

// Joins PDF files that this program's PDF writer made (each a whole document of classic cross-reference
// table, one page tree, no incremental updates) page by page, in the order given, into one PDF written
// to `out`. The first file's document information (title, creator) stands for the whole. Objects are
// copied one at a time, their streams as they are (never decoded and compressed again), their numbers
// moved past the files' before them, so that joining takes no more memory than the largest object. Every
// file is read through before anything is written: false, with a sentence in `error`, when one cannot
// be read as such a PDF (then `out` is untouched) or `out` cannot be written.
bool joinPdfFiles(const QStringList& files, QIODevice& out, QString& error);

}  // namespace vexar
