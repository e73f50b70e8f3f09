#pragma once

#include <QString>

namespace vexar {

// Where the pictures, cue sounds and recordings supplied beside the program are: the folder named by
// VEXAR_ASSETS, else the first of the program's own (platform/files/program_tree.h). When none is there, the
// installed tree's data folder, which a warning names once.
QString assetsDir();
// An asset's path, e.g. "sounds/click.wav"; a file that is not there is named in a warning, once.
QString assetPath(const QString& relative);

}  // namespace vexar
