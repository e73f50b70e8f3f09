#pragma once

#include <QString>

namespace vexar {

// Where the pictures, cue sounds and recordings supplied beside the program are: the folder named by
// VEXAR_ASSETS, else "assets" beside the executable, else the data folder of the tree the program is
// installed in, found from the executable's own folder (so an installed tree can be moved), else the
// source tree's assets folder, as a program in its build folder uses.
QString assetsDir();
QString assetPath(const QString& relative);  // e.g. "sounds/click2.wav"

}  // namespace vexar
