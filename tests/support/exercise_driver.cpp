/*
 * Drives the trainer through its own widgets, so a test reaches an exercise by filling in and
 * clicking the title screen.
 */
#include "exercise_driver.h"

namespace vexar::test {

ExerciseForm* ExerciseDriver::open(Level level, const QString& minutes) {
    TitleScreen* screen = title();
    // A surname already in the box is kept.
    if (screen->surnameBox->text().isEmpty()) {
        screen->surnameBox->setText(QStringLiteral("Иванов"));
    }
    screen->minutesBox->setText(minutes);
    screen->levelButton(level)->click();
    Trainer::settle();
    return form(level);
}

void ExerciseDriver::backToTitle() {
    trainer_.screens.show(ScreenId::Title);
    Trainer::settle();
}

void ExerciseDriver::tick(ExerciseForm* form, int count) {
    for (int i = 0; i < count; ++i) {
        form->tickTimer->elapse();
    }
}

void ExerciseDriver::startWithClock(ExerciseForm* form) {
    form->startButton->click();
    // Set directly, so ticks can follow without a character being typed first.
    form->clockFlag = ExerciseForm::kClockRuns;
}

}  // namespace vexar::test
