#pragma once

#include <memory>

#include "engine/level_content.h"
#include "trainee/trainee_record.h"

#ifndef Q_MOC_RUN
namespace vexar {

class ExerciseForm;

// The content of a level's exercise screen; null for a level whose targets are not there yet.
std::unique_ptr<LevelContent> makeLevelContent(Level level, ExerciseForm& form);

}  // namespace vexar
#endif  // Q_MOC_RUN
