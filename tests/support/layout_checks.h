#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace vexar::test {

// A control as a failure message names it: its class, its caption and where it is.
QString describe(const QWidget* control);
// Fails the running test unless each control is shown and lies whole inside `area`.
void verifyWhollyInside(const QList<QWidget*>& controls, const QRect& area);
// Fails the running test unless no control of `first` overlaps another of `first` or one of `second`.
void verifyClear(const QList<QWidget*>& first, const QList<QWidget*>& second = {});
// The places of a screen's controls, in the order the screen made them.
QList<QRect> placesOf(const QWidget* screen, const QList<const QWidget*>& except = {});

}  // namespace vexar::test
