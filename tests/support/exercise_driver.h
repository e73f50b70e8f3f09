#pragma once

#include "engine/exercise_form.h"
#include "results/results_screen.h"
#include "trainee/title_screen.h"
#include "trainer.h"

namespace vexar::test {

// Opens exercise screens from the title screen as a pupil does, and steps their one-second tick.
class ExerciseDriver {
  public:
    explicit ExerciseDriver(Trainer& trainer) : trainer_(trainer) {}

    TitleScreen* title() const { return trainer_.screen<TitleScreen>(ScreenId::Title); }
    ResultsScreen* results() const { return trainer_.screen<ResultsScreen>(ScreenId::Results); }
    ExerciseForm* form(Level level) const { return trainer_.screen<ExerciseForm>(screenOf(level)); }

    // Fills the surname and minutes boxes and presses the level's button.
    ExerciseForm* open(Level level, const QString& minutes = QStringLiteral("1"));
    // Brings the title screen back over everything, as "В начало" does.
    void backToTitle();
    // Lets the screen's tick elapse `count` times (only while it runs).
    static void tick(ExerciseForm* form, int count = 1);
    // Start, with the clock running as it does after the first typed character.
    static void startWithClock(ExerciseForm* form);

  private:
    Trainer& trainer_;
};

}  // namespace vexar::test
