#pragma once

#include <QSizeF>

class QWidget;

namespace vexar {

// Screens are designed in twips; 15 twips make one device-independent pixel (96 dpi), and Qt scales
// pixels for high-density displays.
inline constexpr double kTwipsPerPixel = 15.0;

int toPixels(double twips);
double toTwips(int pixels);

QSizeF twipsSize(const QWidget* widget);
double twipsLeft(const QWidget* widget);
double twipsTop(const QWidget* widget);
void setTwipsGeometry(QWidget* widget, double left, double top, double width, double height);
void moveTwips(QWidget* widget, double left, double top);

// The placement rule: a control keeps the same share of the free space on every display,
// left = (W − w) × f and top = (H − h) × g, w and h being the control's size at this moment.
double freeShareLeft(const QWidget* control, QSizeF display, double f);
double freeShareTop(const QWidget* control, QSizeF display, double g);
void place(QWidget* control, QSizeF display, double f, double g);

// The designed places suit displays from 1024 × 768 pixels up. On a smaller one a screen moves the
// controls that would run off it or into each other, keeping this margin to the edges and between them.
inline constexpr double kDesignedWidth = 1024 * kTwipsPerPixel;
inline constexpr double kDesignedHeight = 768 * kTwipsPerPixel;
inline constexpr double kSmallDisplayMargin = 90;
bool belowDesignedSize(QSizeF display);

}  // namespace vexar
