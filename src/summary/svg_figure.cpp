/*
 * Writes a drawn figure out as the text of one SVG element. svgFigure() puts down the opening tag
 * and the title, then passes the shapes one by one to the element() overload for their type and
 * joins the results. The helpers keep no state and just build strings.
 */
#include "summary/svg_figure.h"

#include "summary/html_text.h"

namespace vexar {
namespace {

using namespace figure;
using namespace Qt::StringLiterals;

// A coordinate to a tenth of a unit: finer than any screen or printer shows at these sizes.
QString number(double value) {
    // QString::number ignores the locale, so the decimal sign is a point; a decimal comma would
    // break up the "x,y" pairs of a point list.
    return QString::number(value, 'f', 1);
}

QString pointList(const QList<QPointF>& points) {
    QStringList pairs;
    for (const QPointF& point : points) {
        pairs.append(number(point.x()) + u',' + number(point.y()));
    }
    return pairs.join(u' ');
}

QString element(const Box& box) {
    // An edge colour that is not valid means no outline: the stroke attribute is left out.
    const QString edge = box.edge.isValid() ? u" stroke=\"%1\""_s.arg(box.edge.name()) : QString();
    return u"<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"%6/>"_s.arg(
        number(box.rect.x()), number(box.rect.y()), number(box.rect.width()), number(box.rect.height()),
        box.fill.name(), edge);
}

QString element(const Path& path) {
    return u"<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" stroke-linejoin=\"round\"/>"_s
        .arg(pointList(path.points), path.colour.name(), number(path.width));
}

QString element(const Mark& mark) {
    if (mark.shape == MarkShape::circle) {
        // The size is the circle's diameter, so a size of 6 gives r="3.0".
        return u"<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>"_s.arg(
            number(mark.centre.x()), number(mark.centre.y()), number(mark.size / 2), mark.colour.name());
    }
    return u"<polygon points=\"%1\" fill=\"%2\"/>"_s.arg(pointList(markCorners(mark)), mark.colour.name());
}

QString element(const Label& label) {
    // Indexed by the label's anchor, so the order here must stay that of the enum.
    static const QString anchors[] = {u"start"_s, u"middle"_s, u"end"_s};
    const QString turn =
        label.turned ? u" transform=\"rotate(-90 %1 %2)\""_s.arg(number(label.at.x()), number(label.at.y()))
                     : QString();
    // One arg() call fills every place at once, so a "%1" inside the label's own text is not taken
    // for a placeholder.
    return u"<text x=\"%1\" y=\"%2\" font-size=\"%3\" text-anchor=\"%4\"%5 fill=\"%6\"%7>%8</text>"_s.arg(
        number(label.at.x()), number(label.at.y()), number(label.size), anchors[int(label.anchor)],
        label.bold ? u" font-weight=\"bold\""_s : QString(), label.colour.name(), turn,
        escapedHtml(label.text));
}

}  // namespace

QString svgFigure(const Figure& figure, const QString& title) {
    QString svg =
        u"<svg viewBox=\"0 0 %1 %2\" width=\"%1\" height=\"%2\" role=\"img\"><title>%3</title>\n"_s.arg(
            number(figure.size.width()), number(figure.size.height()), escapedHtml(title));
    for (const Shape& shape : figure.shapes) {
        // The overload is picked at compile time: a new kind of shape needs its own element().
        // Later shapes are painted over earlier ones.
        svg += std::visit([](const auto& item) { return element(item); }, shape);
        svg += u'\n';
    }
    svg += u"</svg>"_s;
    return svg;
}

}  // namespace vexar
