/*
 * Converts between twips and Qt's whole pixels and places widgets by their share of the free
 * space. A control's size is read back from the widget, so it must have its final size before it
 * is placed.
 */
#include "engine/placement.h"

#include <QWidget>
#include <cmath>

namespace vexar {

int toPixels(double twips) {
    // Rounds to the nearest pixel, so a round trip can shift a value: 100 twips become 7 pixels,
    // which read back as 105.
    return int(std::lround(twips / kTwipsPerPixel));
}
double toTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

QSizeF twipsSize(const QWidget* widget) {
    return {toTwips(widget->width()), toTwips(widget->height())};
}
double twipsLeft(const QWidget* widget) {
    return toTwips(widget->x());
}
double twipsTop(const QWidget* widget) {
    return toTwips(widget->y());
}

void setTwipsGeometry(QWidget* widget, double left, double top, double width, double height) {
    widget->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

void moveTwips(QWidget* widget, double left, double top) {
    widget->move(toPixels(left), toPixels(top));
}

double freeShareLeft(const QWidget* control, QSizeF display, double f) {
    // A display 15360 wide, a control 1500 wide and f = 0.5 give 6930 twips, pixel 462.
    return (display.width() - twipsSize(control).width()) * f;
}

double freeShareTop(const QWidget* control, QSizeF display, double g) {
    return (display.height() - twipsSize(control).height()) * g;
}

void place(QWidget* control, QSizeF display, double f, double g) {
    moveTwips(control, freeShareLeft(control, display, f), freeShareTop(control, display, g));
}

bool belowDesignedSize(QSizeF display) {
    // One short side is enough: 1920 × 720 counts as small, exactly 1024 × 768 does not.
    return display.width() < kDesignedWidth || display.height() < kDesignedHeight;
}

}  // namespace vexar
