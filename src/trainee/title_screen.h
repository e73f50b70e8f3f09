#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/controls.h"
#include "engine/form.h"
#include "engine/results_board.h"

namespace vexar {

// The title screen: the pupil types a surname and minutes and picks one of the nine levels.
class TitleScreen : public Form, public LevelMenu {
    Q_OBJECT
  public:
    TitleScreen(Context& context, QWidget* parent);

    void activate() override;
    void arrange() override;
    // The title screen is left only through the results screen, so that every run leaves its record.
    bool queryUnload() override { return false; }

    // The Russian level 4 cannot be opened again once its time has run out.
    void disableLevel(Level level) override;
    // The Russian buttons 1 … 5, then the English 1 … 4, in the order of the levels.
    Button* levelButton(Level level) const;

    static constexpr const char* kPrompt = "Введите свою фамилию";
    static constexpr const char* kSwitchLayout = "Переключите клавиатуру на русский шрифт!";

    TextBox* surnameBox;
    TextBox* minutesBox;
    Label* promptLabel;
    Label* minutesCaption;
    std::array<Button*, 5> russianLevelButtons{};
    std::array<Button*, 4> englishLevelButtons{};
    Label* russianCaption;
    Label* englishCaption;
    Label* russianLevelsCaption;
    Label* englishLevelsCaption;
    Button* resultsButton;
    Label* aboutLink;
    Picture* banner;
    Picture* rightPicture;
    Picture* leftPicture;

  private:
    void buildControls();
    void connectHandlers();
    void surnameKeyDown(int& keyCode);
    void surnameKeyPress(int& character);
    void minutesKeyPress(int& character);
    void minutesChanged();
    void openLevel(Level level, const char* alertSound);
    void highlight(Label* label);
    void setPrompt(const char* caption);
    void fitSmallDisplay(QSizeF display);

    // The controls that keep their designed places, with their designed tops in twips.
    std::vector<std::pair<QWidget*, double>> designedRows_;
    bool smallDisplay_ = false;
};

}  // namespace vexar
