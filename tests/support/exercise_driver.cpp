#include "exercise_driver.h"

namespace vexar::test {

ExerciseForm* ExerciseDriver::open(Level level, const QString& minutes) {
    Титул* screen = title();
    if (screen->Text1->text().isEmpty()) {
        screen->Text1->setText(QStringLiteral("Иванов"));
    }
    screen->Text2->setText(minutes);
    screen->levelButton(level)->click();
    Trainer::settle();
    return form(level);
}

void ExerciseDriver::backToTitle() {
    trainer_.screens.show(ScreenId::Титул);
    Trainer::settle();
}

void ExerciseDriver::tick(ExerciseForm* form, int count) {
    for (int i = 0; i < count; ++i) {
        form->Timer2->elapse();
    }
}

void ExerciseDriver::startWithClock(ExerciseForm* form) {
    form->Command22->click();
    form->clockFlag = ExerciseForm::kClockRuns;
}

}  // namespace vexar::test
