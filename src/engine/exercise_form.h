#pragma once

#include <QProgressBar>
#include <memory>

#include "engine/controls.h"
#include "engine/form.h"
#include "engine/keyboard_guard.h"
#include "engine/level_content.h"
#include "engine/level_table.h"
#include "engine/timer.h"

namespace vexar {

class ResultsBoard;

// The shape all nine exercise screens share, configured by the screen's row of the level table: the
// Start button, the one-second tick with clock, speed, progress bar and time limit, the Results
// button, the grade and the result line, and the keyboard guard around the level's content.
class ExerciseForm : public Form {
    Q_OBJECT
  public:
    static constexpr Int16 kClockRuns = 5;

    ExerciseForm(Context& context, const LevelRow& row, QWidget* parent);
    ~ExerciseForm() override;

    void setContent(std::unique_ptr<LevelContent> content) { content_ = std::move(content); }

    void activate() override;
    void arrange() override;
    bool queryUnload() override { return !row_.refusesClose; }
    void formKeyUp(int keyCode, int shift) override;

    const LevelRow& row() const { return row_; }
    LevelStats& stats() const { return record()[row_.level]; }
    // The control that holds the focus while the pupil types: keyReceiver or typingBox.
    QWidget* receiver() const;
    // The last key released on this screen, as the guard stored it.
    int lastReleasedKey() const { return guard_.lastReleasedKey(); }
    Int16 clockFlag = 0;  // the tick counts time only while it holds kClockRuns
    double tickCounter = 0;
    int progressValue() const { return progressValue_; }
    // On the symbol levels: a new target, typed by the key at `key` in the keyboard picture's table
    // (-1 for none), which counts one target more and takes the errors from now on.
    void countTarget(int key);
    // An error of the symbol levels, counted on the level and on the key of the target.
    void countError();

    Button* startButton;   // "Пуск"
    Button* resultButton;  // "Результат"
    Button* targetButton;  // the big target; none on level 1
    Button* keyReceiver;   // the hidden key receiver of levels 1 to 3
    TextBox* typingBox;
    TextBox* spareBox;
    Label* capsLockWarning;  // "Нажмите клавишу Caps Lock!"
    Label* secondsValue;
    Label* countValue;
    Label* errorsValue;
    Label* secondsCaption;
    Label* countCaption;
    Label* errorsCaption;
    QProgressBar* progressBar;
    Timer* recoveryTimer;
    Timer* tickTimer;

  private:
    void buildControls();
    void connectHandlers();
    void start();
    void tick();
    void end(std::span<const EndStep> steps, const Grades& grades, bool byTimeLimit);
    void grade(const Grades& grades, bool hidesOtherPicture);
    void writeLine(bool byTimeLimit);
    void startKeyDown(int& keyCode);
    void setProgressMaximum();
    void showProgress();
    void placeProgressBar();
    void fitBelowKeyboard(QSizeF display);
    QWidget* control(Control which) const;
    std::array<KeyCounts, keyboard::kKeyCount>& keyTally() const;

    const LevelRow& row_;
    std::unique_ptr<LevelContent> content_;
    KeyboardGuard guard_;
    ResultsBoard* board_ = nullptr;
    int progressValue_ = 0;
    int targetKey_ = -1;
};

}  // namespace vexar
