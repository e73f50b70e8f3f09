#pragma once

#include <QString>

namespace vexar {

// Where the pictures, cue sounds and recordings supplied beside the program are: the folder named by
// VEXAR_ASSETS, else "assets" beside the executable, else the source tree's assets folder.
QString assetsDir();
QString assetPath(const QString& relative);  // e.g. "sounds/click2.wav"

}  // namespace vexar
