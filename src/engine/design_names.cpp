/*
 * Maps the role a widget has in the code to its control name in the screens' design, with one
 * constant table per form. nameControls looks roles up through controlName and stores the result
 * as the widget's object name, while allForms gives access to the whole set. Control names repeat
 * between forms: Label1 is promptLabel in one table and capsLockWarning in another, so a lookup
 * needs its form.
 */
#include "engine/design_names.h"

#include <algorithm>
#include <array>

namespace vexar::design {
namespace {

// An index in brackets is plain text within the role, so callers must spell it exactly as it
// stands here.
constexpr ControlName kTitleControls[] = {
    {"surnameBox", "Text1"},
    {"minutesBox", "Text2"},
    {"promptLabel", "Label1"},
    {"minutesCaption", "Label2"},
    {"russianCaption", "Label3"},
    {"englishCaption", "Label4"},
    {"russianLevelsCaption", "Ур_сложР"},
    {"englishLevelsCaption", "Ур_слА"},
    {"russianLevelButtons[0]", "Русск1"},
    {"russianLevelButtons[1]", "Русск2"},
    {"russianLevelButtons[2]", "Русск3"},
    {"russianLevelButtons[3]", "Русск4"},
    {"russianLevelButtons[4]", "Русск5"},
    {"englishLevelButtons[0]", "А1"},
    {"englishLevelButtons[1]", "А2"},
    {"englishLevelButtons[2]", "А3"},
    {"englishLevelButtons[3]", "А4"},
    {"resultsButton", "Рез_тат"},
    {"aboutLink", "Справ"},
    {"banner", "Image1"},
    {"rightPicture", "Image2"},
    {"leftPicture", "Picture1"},
};

constexpr ControlName kResultsControls[] = {
    {"greetingLabel", "Label1"},
    // The result lines, by the level's place in Level.
    {"heading", "Label2"},
    {"resultLabel(0)", "Ру1"},
    {"resultLabel(1)", "Ру2"},
    {"resultLabel(2)", "Ру3"},
    {"resultLabel(3)", "Ру4"},
    {"resultLabel(4)", "Ру5"},
    {"resultLabel(5)", "Ан1"},
    {"resultLabel(6)", "Ан2"},
    {"resultLabel(7)", "Ан3"},
    {"resultLabel(8)", "Ан4"},
    {"gradeText", "Оценка"},
    {"goodGradePicture", "Image1"},
    {"poorGradePicture", "Image2"},
    {"printQuestion", "Хотите"},
    {"yesButton", "Да"},
    {"noButton", "Нет"},
    {"backToStartButton", "В_начало"},
    {"exitButton", "Выход"},
    {"notesLabel", "Сообщение"},
};

constexpr ControlName kAboutControls[] = {
    {"textLabel", "Label1"},
    {"menuButton", "Command1"},
};

constexpr ControlName kExerciseControls[] = {
    {"startButton", "Command22"},  {"resultButton", "Command1"},    {"targetButton", "Command2"},
    {"keyReceiver", "Command26"},  {"typingBox", "Text1"},          {"spareBox", "Text2"},
    {"capsLockWarning", "Label1"}, {"secondsValue", "Label8"},      {"countValue", "Label9"},
    {"errorsValue", "Label10"},    {"secondsCaption", "Label11"},   {"countCaption", "Label12"},
    {"errorsCaption", "Label13"},  {"progressBar", "ProgressBar1"}, {"recoveryTimer", "Timer1"},
    {"tickTimer", "Timer2"},
};

}  // namespace

const FormNames kTitleScreen = {"TitleScreen", "Титул", kTitleControls};
const FormNames kResultsScreen = {"ResultsScreen", "Рез", kResultsControls};
const FormNames kAboutScreen = {"AboutScreen", "Справка", kAboutControls};
// This single entry covers nine forms that share one table of controls, so its second string lists
// two ranges instead of one name.
const FormNames kExerciseForm = {"ExerciseForm", "Рус1 … Рус5, Анг1 … Анг4", kExerciseControls};

std::span<const FormNames* const> allForms() {
    // The returned span only points into the array, so the array is static to outlive the call.
    static constexpr std::array<const FormNames*, 4> kAll = {&kTitleScreen, &kResultsScreen, &kAboutScreen,
                                                             &kExerciseForm};
    return kAll;
}

// Compares whole role strings from the top of the form's table; a role that is not in it gives an
// empty view.
std::string_view controlName(const FormNames& form, std::string_view role) {
    const auto found = std::ranges::find(form.controls, role, &ControlName::role);
    return found == form.controls.end() ? std::string_view() : std::string_view(found->control);
}

void nameControls(const FormNames& form,
                  std::initializer_list<std::pair<std::string_view, QObject*>> controls) {
    for (const auto& [role, control] : controls) {
        // A null pointer is passed over, so a list may include a control that does not exist.
        if (control) {
            const std::string_view name = controlName(form, role);
            // A string view need not end in a zero, so its length is passed along; decoding as
            // UTF-8 keeps Cyrillic names such as "Оценка" intact.
            control->setObjectName(QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
    }
}

}  // namespace vexar::design
