#pragma once

#include <QString>
#include <QStringList>

namespace vexar {

// The folders the program's own files come from, found at run time from the executable's folder: an
// installed program's tree (bin/ beside the library and data folders it was installed with), which can
// be moved as a whole; or the build tree the program was built in, which names its source tree's
// assets in a file of its own at its top (installed programs have none). Nothing is taken from where
// the program happened to be built.
struct ProgramTree {
    // The build tree's marker and where it says the assets are, one path on its first line.
    static constexpr char buildTreeMarker[] = "vexar-build-tree";

    // The folders above the executable's, its own first, up to the first holding the marker; empty when
    // the program is not in a build tree.
    static QString buildTreeOf(const QString& binaryDir);

    // Where the assets are looked for, in order: beside the executable, the installed tree's data
    // folder, then the build tree's. The first that is there is used.
    static QStringList assetFolders(const QString& binaryDir);
    // Where the modules are looked for, in order: beside the executable, the installed tree's library
    // folder, then the build tree's top.
    static QStringList moduleFolders(const QString& binaryDir);
    // The folder of the pictures the build rendered ahead (tools/render_title_pictures.sh) for the
    // program at the top of a build tree, which keeps them apart from the source's assets; empty for
    // any other program (an installed tree has them beside its SVG files; the tests' programs render
    // their own).
    static QString renderedPicturesOf(const QString& binaryDir);
};

}  // namespace vexar
