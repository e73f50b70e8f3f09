#pragma once

#include <QImage>
#include <QString>

namespace vexar {

// Draws the SVG file stretched over the image through the pictures module, on any thread, and tells
// whether it did; a missing or broken file, or a missing module, leaves the image as it was. The module, and
// the toolkit's SVG library it brings, is loaded for the first picture and let go once no picture has been
// drawn for a two seconds: a trainer left on one screen keeps neither in memory.
bool drawSvg(const QString& svgFile, QImage& image);

}  // namespace vexar
