/*
 * Registers one factory per screen, and a screen is built only when its factory is called. The
 * factories hold references to the context and the log, so both must outlive them.
 */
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
    screens.define(ScreenId::Title, [&context](QWidget* parent) { return new TitleScreen(context, parent); });
    screens.define(ScreenId::Results,
                   [&context, &log](QWidget* parent) { return new ResultsScreen(context, log, parent); });
    screens.define(ScreenId::About, [&context, &log](QWidget* parent) {
        return new AboutScreen(context, log.place().path, parent);
    });
    for (Level level : kAllLevels) {
        // The level is captured by value because the loop variable is gone by the time the factory
        // runs.
        screens.define(screenOf(level), [&context, level](QWidget* parent) {
            auto* form = new ExerciseForm(context, levelRow(level), parent);
            form->setContent(makeLevelContent(level, *form));
            return form;
        });
    }
}

}  // namespace vexar
