#include "exercises/level_contents.h"

#include "exercises/centre_symbol.h"
#include "exercises/dictated_symbol.h"

namespace vexar {

std::unique_ptr<LevelContent> makeLevelContent(Level level, ExerciseForm& form) {
    switch (level) {
        case Level::Рус2:
        case Level::Анг2:
            return std::make_unique<CentreSymbol>(form);
        case Level::Рус3:
        case Level::Анг3:
            return std::make_unique<DictatedSymbol>(form);
        default:
            return nullptr;
    }
}

}  // namespace vexar
