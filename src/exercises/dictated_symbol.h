#pragma once

#include "engine/level_content.h"

namespace vexar {

class ExerciseForm;

// Level 3: level 2's random symbol, dictated by playing its recording as it is chosen, so the pupil
// can type by ear. The big button shows it too until the pupil types a correct symbol while the Start
// button has the focus: from then on the symbols are only heard.
class DictatedSymbol : public LevelContent {
  public:
    explicit DictatedSymbol(ExerciseForm& form);

    void showNext() override;  // choose the next symbol, dictate it and write it on the big button

  private:
    void judgeOnReceiver(int& character);
    void judgeOnStart(int character);
    void countError();

    ExerciseForm& form_;
    bool russian_;
    int target_ = 0;
    int previous_ = 0;  // survives from one run to the next: no run starts with the symbol last dictated
};

}  // namespace vexar
