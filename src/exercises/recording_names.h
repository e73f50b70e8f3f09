#pragma once

#include <QString>
#include <QStringList>

namespace vexar::recordings {

// The file that dictates a symbol of the level-3 screens, by its Windows-1251 code: the letter and its
// code ("а224.mp3", "a97.mp3"), or for the five marks both languages share "ал(" code ").mp3". Empty
// for a code that is no symbol of either set.
QString fileName(int code);
// Every one of the 63 files, the Russian letters first, then the English ones, then the marks.
QStringList allFileNames();

}  // namespace vexar::recordings
