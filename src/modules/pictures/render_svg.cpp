/*
 * Checks the parsed SVG and the image before opening a painter, then renders to the image's full
 * rectangle.
 */
#include "modules/pictures/render_svg.h"

#include <QPainter>
#include <QSvgRenderer>

Q_DECL_EXPORT bool vexarRenderSvg(const QString& svgFile, QImage& image) {
    QSvgRenderer renderer(svgFile);
    if (!renderer.isValid() || image.isNull()) {
        return false;
    }
    QPainter painter(&image);
    renderer.render(&painter, QRectF(image.rect()));
    return true;
}
