#pragma once

#include "engine/level_content.h"
#include "trainee/trainee_record.h"

namespace vexar {
struct Platform;
}

namespace vexar {

class ExerciseForm;
struct Platform;

// Level 2: one random symbol at a time in the centre of the screen. A correct character brings the
// next symbol at once; a wrong one sounds an error and is counted.
class CentreSymbol : public LevelContent {
  public:
    explicit CentreSymbol(ExerciseForm& form);

    void showNext() override;

  private:
    void judge(int& character);

    ExerciseForm& form_;
    bool russian_;
    int target_ = 0;
    int previous_ = 0;  // survives from one run to the next: no run starts with the symbol last shown
};

// The symbols of the symbol levels and how they are drawn.
namespace symbols {
// The next symbol of the Russian or the English set: the generator is seeded from the time of day, then
// drawn from until a symbol of the set comes that is not the previous one.
int draw(Platform& platform, bool russian, int previous);
// draw() for an exercise screen: the symbol drawn becomes its target, counted on the key that types it.
int drawTarget(ExerciseForm& form, bool russian, int previous);
bool isDigitKey(int keyCode);
bool isRussianTarget(int code);
bool isEnglishTarget(int code);
// After one of these keys was let go, the next character is not judged as typed.
bool cancelsNextRussian(int lastReleasedKey);
bool cancelsNextEnglish(int lastReleasedKey);
int russianCandidate(double r);
int englishCandidate(double r);
}  // namespace symbols

}  // namespace vexar
