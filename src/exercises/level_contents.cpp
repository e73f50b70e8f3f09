#include "exercises/level_contents.h"

#include "exercises/centre_symbol.h"
#include "exercises/dictated_symbol.h"
#include "exercises/lit_key.h"
#include "exercises/word_drill.h"

namespace vexar {

std::unique_ptr<LevelContent> makeLevelContent(Level level, ExerciseForm& form) {
    switch (level) {
        case Level::Рус1:
        case Level::Анг1:
            return std::make_unique<LitKey>(form);
        case Level::Рус2:
        case Level::Анг2:
            return std::make_unique<CentreSymbol>(form);
        case Level::Рус3:
        case Level::Анг3:
            return std::make_unique<DictatedSymbol>(form);
        case Level::Рус4:
            return std::make_unique<WordDrill>(form, words::kRussianWords);
        case Level::Анг4:
            return std::make_unique<WordDrill>(form, words::kEnglishWords);
        case Level::Рус5:
            return std::make_unique<WordDrill>(form, words::kRussianPhrases);
    }
    return nullptr;
}

}  // namespace vexar
