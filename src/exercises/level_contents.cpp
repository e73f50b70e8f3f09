/*
 * Turns a level into a new content object: the level's row gives the exercise kind, and the kind
 * selects the class. WordDrill serves three kinds, which differ here only in the list passed.
 * LitKey and WordDrill keep the reference to the form, so it must outlive them.
 */
#include "exercises/level_contents.h"

#include "engine/level_table.h"
#include "exercises/centre_symbol.h"
#include "exercises/dictated_symbol.h"
#include "exercises/lit_key.h"
#include "exercises/word_drill.h"

namespace vexar {

std::unique_ptr<LevelContent> makeLevelContent(Level level, ExerciseForm& form) {
    switch (levelRow(level).exercise) {
        case Exercise::LitKey:
            return std::make_unique<LitKey>(form);
        case Exercise::CentreSymbol:
            return std::make_unique<CentreSymbol>(form);
        case Exercise::DictatedSymbol:
            return std::make_unique<DictatedSymbol>(form);
        case Exercise::RussianWords:
            return std::make_unique<WordDrill>(form, words::kRussianWords);
        case Exercise::RussianPhrases:
            return std::make_unique<WordDrill>(form, words::kRussianPhrases);
        case Exercise::EnglishWords:
            return std::make_unique<WordDrill>(form, words::kEnglishWords);
    }
    // Reached only by a value that matches no case, so a new kind needs its own case above.
    return nullptr;
}

}  // namespace vexar
