#pragma once

#include "trainee/trainee_record.h"

class QWidget;

namespace vexar {

class Label;

// What an exercise writes onto the results screen when it ends: its level's result line, the grade
// and one of the two grade pictures.
class ResultsBoard {
  public:
    virtual ~ResultsBoard() = default;
    virtual Label* resultLabel(Level level) const = 0;
    virtual Label* gradeLabel() const = 0;
    virtual QWidget* goodPicture() const = 0;
    virtual QWidget* poorPicture() const = 0;
};

// The title screen's level buttons, as an exercise sees them.
class LevelMenu {
  public:
    virtual ~LevelMenu() = default;
    virtual void disableLevel(Level level) = 0;
};

}  // namespace vexar
