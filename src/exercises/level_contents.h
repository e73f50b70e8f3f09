#pragma once

#include <memory>

#include "engine/level_content.h"
#include "trainee/trainee_record.h"

namespace vexar {

class ExerciseForm;

// The content of a level's exercise screen, of the kind its row in the level table names: what it
// shows and how it judges.
std::unique_ptr<LevelContent> makeLevelContent(Level level, ExerciseForm& form);

}  // namespace vexar
