/*
 * Builds, from the executable's folder, ordered lists of candidate folders, from which the callers
 * take the first that works. buildTreeOf() supplies the last candidate, so a program outside a
 * build tree gets just the two fixed ones.
 */
#include "platform/files/program_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexar {

QString ProgramTree::buildTreeOf(const QString& binaryDir) {
    for (QDir folder(binaryDir);;) {
        if (QFileInfo(folder.filePath(QString::fromLatin1(buildTreeMarker))).isFile()) {
            return folder.absolutePath();
        }
        // cdUp() fails at the root, which ends the search.
        if (!folder.cdUp()) {
            return {};
        }
    }
}

QStringList ProgramTree::assetFolders(const QString& binaryDir) {
    // These two are listed unconditionally, and assetsDir() falls back on the second by its index,
    // so their places must hold.
    QStringList folders{
        QDir(binaryDir).filePath(QStringLiteral("assets")),
        QDir::cleanPath(QDir(binaryDir).filePath(QStringLiteral(VEXAR_INSTALLED_ASSETS_DIR)))};
    if (const QString tree = buildTreeOf(binaryDir); !tree.isEmpty()) {
        QFile marker(QDir(tree).filePath(QString::fromLatin1(buildTreeMarker)));
        if (marker.open(QIODevice::ReadOnly)) {
            const QString named = QString::fromUtf8(marker.readLine()).trimmed();
            if (!named.isEmpty()) {
                // A relative line is resolved from the tree's top; an absolute one stands as it
                // is.
                folders << QDir(tree).absoluteFilePath(named);
            }
        }
    }
    return folders;
}

QStringList ProgramTree::moduleFolders(const QString& binaryDir) {
    QStringList folders{
        binaryDir, QDir::cleanPath(QDir(binaryDir).filePath(QStringLiteral(VEXAR_INSTALLED_MODULE_DIR)))};
    if (const QString tree = buildTreeOf(binaryDir); !tree.isEmpty()) {
        folders << tree;
    }
    return folders;
}

QString ProgramTree::renderedPicturesOf(const QString& binaryDir) {
    // As packaging/install.cmake makes them, by and for the trainer at the tree's top.
    return QFileInfo(QDir(binaryDir).filePath(QString::fromLatin1(buildTreeMarker))).isFile()
               ? QDir(binaryDir).filePath(QStringLiteral("rendered-pictures/pictures"))
               : QString();
}

}  // namespace vexar
