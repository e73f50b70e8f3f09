/*
 * Supplies the measurements that do not depend on what draws the figure: an estimated text width
 * and the corner points of the marks.
 */
#include "summary/report_figure.h"

namespace vexar::figure {

double textWidth(const QString& text, double size, bool bold) {
    // Ten characters at size 12 count as 66 units, or 72 in bold, whatever the letters are.
    return double(text.size()) * size * (bold ? 0.6 : 0.55);
}

QList<QPointF> markCorners(const Mark& mark) {
    const double r = mark.size / 2;
    const QPointF c = mark.centre;
    switch (mark.shape) {
        case MarkShape::square:
            return {c + QPointF(-r, -r), c + QPointF(r, -r), c + QPointF(r, r), c + QPointF(-r, r)};
        case MarkShape::diamond:
            // Points go clockwise from the top, as y grows downwards.
            return {c + QPointF(0, -r * 1.3), c + QPointF(r * 1.3, 0), c + QPointF(0, r * 1.3),
                    c + QPointF(-r * 1.3, 0)};
        case MarkShape::triangle:
            return {c + QPointF(0, -r * 1.2), c + QPointF(r * 1.2, r), c + QPointF(-r * 1.2, r)};
        case MarkShape::circle:
            break;
    }
    return {};
}

}  // namespace vexar::figure
