#include "exercises/level_contents.h"

#include "exercises/centre_symbol.h"
#include "exercises/lit_key.h"

namespace vexar {

std::unique_ptr<LevelContent> makeLevelContent(Level level, ExerciseForm& form) {
    switch (level) {
        case Level::Рус1:
        case Level::Анг1:
            return std::make_unique<LitKey>(form);
        case Level::Рус2:
        case Level::Анг2:
            return std::make_unique<CentreSymbol>(form);
        default:
            return nullptr;
    }
}

}  // namespace vexar
