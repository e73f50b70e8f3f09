#pragma once

#include <QColor>

#include "summary/report_document.h"
#include "summary/report_figure.h"

namespace vexar {

// The colour of a key by the share of its targets that went wrong: green with none, through yellow, to
// red from three wrong in ten on; grey for a key that was never a target.
QColor heatColour(int targets, int errors);

// The level-1 keyboard picture as shapes, 15 twips to a unit: each key at its place and size with its
// caption, filled with its heat colour, the share of errors written small on each key that was a target;
// under it a legend of the colours.
figure::Figure keyboardFigure(const ReportKeyboard& keyboard);

}  // namespace vexar
