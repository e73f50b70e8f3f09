#pragma once

#include <QImage>
#include <QString>

// The pictures module's entry point: draws the SVG file stretched over the whole image and tells
// whether it did; a missing or broken file leaves the image as it was.
extern "C" bool vexarRenderSvg(const QString& svgFile, QImage& image);
using RenderSvgFunction = decltype(&vexarRenderSvg);
