#pragma once

#include <array>
#include <memory>

#include "engine/controls.h"
#include "engine/form.h"
#include "engine/results_board.h"

namespace vexar {

class ResultsLog;

// The results screen: greets the pupil, lists one line per level worked, shows the grade of the
// level just finished, and leads back to the title screen or out of the program through the log and
// the printout.
class Рез : public Form, public ResultsBoard {
  public:
    Рез(Context& context, const QString& logPath, QWidget* parent);
    ~Рез() override;

    void load() override;
    // Closing the results screen would bring back the screen beneath after the record was written,
    // and a second "Выход" would write it again: the way out is through "Да" or "Нет".
    bool queryUnload() override { return false; }

    // The result label of a level (Ру1 … Ру5, Ан1 … Ан4), written by the exercise screens.
    Label* resultLabel(Level level) const override { return resultLabels_[std::size_t(level)]; }
    Label* gradeLabel() const override { return Оценка; }
    QWidget* goodPicture() const override { return Image1; }
    QWidget* poorPicture() const override { return Image2; }

    Label* Label1;
    Label* Label2;
    Label* Оценка;
    Picture* Image1;
    Picture* Image2;
    Label* Хотите;
    Button* Да;
    Button* Нет;
    Button* В_начало;
    Button* Выход;
    // Tells the pupil, in plain words, what became of the log and the printout.
    Label* Сообщение;

  private:
    void buildControls();
    void backToStart();
    void leave();
    void print();
    void tell(const QString& message, bool isProblem);

    std::array<Label*, kLevelCount> resultLabels_{};
    std::unique_ptr<ResultsLog> log_;
};

}  // namespace vexar
