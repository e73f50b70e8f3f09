#pragma once

#include <QString>
#include <array>

#include "engine/level_content.h"
#include "exercises/word_lists.h"
#include "trainee/trainee_record.h"

namespace vexar {

class ExerciseForm;

// Levels 4 and 5: a word or phrase drawn from the level's list stands on the big button, and the
// pupil types it into the typing box. The keystroke that completes it counts it and brings the next
// one; a mistyped entry simply does not match until it is put right, and no error is counted.
class WordDrill : public LevelContent {
  public:
    WordDrill(ExerciseForm& form, const words::List& list);

    void activate() override;
    void showNext() override;

  private:
    int draw() const;
    void filter(int& character);
    void check();

    ExerciseForm& form_;
    const words::List& source_;
    std::array<QString, words::kEntries + 1> list_;
    Int16 target_ = 0;
    Int16 previous_ = 0;  // survives from one run to the next: no run starts with the entry last shown
    QString targetText_;  // empty until the first draw
};

}  // namespace vexar
