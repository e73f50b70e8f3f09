#pragma once

#include <QRectF>
#include <QSizeF>

class QWidget;

namespace vexar {

// What a level puts into its exercise screen: its targets, and the judging of what is typed, which it
// attaches to the screen's controls itself (Form::on) when it is made.
class LevelContent {
  public:
    virtual ~LevelContent() = default;
    virtual void activate() {}  // the level's own steps when the screen comes to the front
    // Places the level's own controls (the keyboard picture) for a display of this size, `lift` twips
    // above their designed place; at every arranging of the screen.
    virtual void arrange(QSizeF /*display*/, double /*lift*/) {}
    // The area those controls cover, in twips; empty where the level has none.
    virtual QRectF extent() const { return {}; }
    virtual void showNext() = 0;     // choose the next target and show it
    virtual void putKeysAtRest() {}  // the keyboard picture's keys back to their resting colour
    // A control of the level's own that the progress bar is placed below (the keyboard picture's space
    // bar), or none.
    virtual const QWidget* barAnchor() const { return nullptr; }
};

}  // namespace vexar
