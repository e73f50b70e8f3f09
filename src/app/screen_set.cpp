#include "app/screen_set.h"

#include "about/about_screen.h"
#include "engine/exercise_form.h"
#include "engine/screens.h"
#include "exercises/level_contents.h"
#include "results/background_log.h"
#include "results/results_screen.h"
#include "trainee/title_screen.h"

namespace vexar {

void defineScreens(Screens& screens, Context& context, BackgroundLog& log) {
    screens.define(ScreenId::Титул, [&context](QWidget* parent) { return new Титул(context, parent); });
    screens.define(ScreenId::Рез,
                   [&context, &log](QWidget* parent) { return new Рез(context, log, parent); });
    screens.define(ScreenId::Справка, [&context, &log](QWidget* parent) {
        return new Справка(context, log.place().path, parent);
    });
    for (Level level : kAllLevels) {
        screens.define(screenOf(level), [&context, level](QWidget* parent) {
            auto* form = new ExerciseForm(context, levelRow(level), parent);
            form->setContent(makeLevelContent(level, *form));
            return form;
        });
    }
}

}  // namespace vexar
