#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

namespace vexar {

// Pictures once rendered are kept in the user's cache folder ($XDG_CACHE_HOME/vexar/pictures, else
// ~/.cache/vexar/pictures) as their raw pixels, so that a screen started again shows them at once,
// by reading a file, instead of waiting for the SVG to be rendered. An image is found by what the SVG
// file holds (not its name or date: an updated picture is rendered afresh), the image's size and the
// ground it lies on. Both work on any thread.

// The image kept for the file at that size over that ground; else the one the program was shipped
// with, rendered ahead in the folder "rendered" beside the SVG file (tools/render_title_pictures.sh), or
// in a build tree in the build's own folder of them; a null image when there is none, or it cannot be
// read whole.
QImage cachedPicture(const QString& svgFile, QSize size, QRgb ground);

// Keeps the image rendered from the file over that ground; a folder that cannot be written leaves
// nothing behind and keeps nothing.
void keepPicture(const QString& svgFile, QRgb ground, const QImage& image);

}  // namespace vexar
