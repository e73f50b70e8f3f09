#pragma once

#include <array>

#include "engine/controls.h"
#include "engine/form.h"
#include "engine/results_board.h"

namespace vexar {

class BackgroundLog;

// The results screen: greets the pupil, lists one line per level worked, shows the grade of the
// level just finished, and leads back to the title screen or out of the program through the log and
// the printout.
class ResultsScreen : public Form, public ResultsBoard {
    Q_OBJECT
  public:
    ResultsScreen(Context& context, BackgroundLog& log, QWidget* parent);

    void load() override;
    void arrange() override;
    // Closing the results screen would bring back the screen beneath after the record was written,
    // and a second "Выход" would write it again: the way out is through "Да" or "Нет".
    bool queryUnload() override { return false; }

    // The result label of a level (Ру1 … Ру5, Ан1 … Ан4), written by the exercise screens.
    Label* resultLabel(Level level) const override { return resultLabels_[std::size_t(level)]; }
    Label* gradeLabel() const override { return gradeText; }
    QWidget* goodPicture() const override { return goodGradePicture; }
    QWidget* poorPicture() const override { return poorGradePicture; }

    Label* greetingLabel;
    Label* heading;
    Label* gradeText;
    Picture* goodGradePicture;
    Picture* poorGradePicture;
    Label* printQuestion;
    Button* yesButton;
    Button* noButton;
    Button* backToStartButton;
    Button* exitButton;
    // Tells the pupil, in plain words, what became of the log and the printout.
    Label* notesLabel;

  private:
    void buildControls();
    void backToStart();
    void leave();
    void print();
    // Ends the program once the log has the record or its time limit has passed.
    void endOnceLogged();
    // What became of the log and of the printout, in one box.
    void showNotes();

    std::array<Label*, kLevelCount> resultLabels_{};
    BackgroundLog& log_;
    QString logNote_;
    QString printNote_;
    bool printNoteIsProblem_ = false;
    bool ending_ = false;
};

}  // namespace vexar
