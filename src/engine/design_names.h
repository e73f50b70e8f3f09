#pragma once

#include <QObject>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

namespace vexar::design {

// One control of a screen: the member that holds it in this code and its name in the screen's design.
// The control carries the design's name as its object name.
struct ControlName {
    std::string_view role;
    const char* control;
};

// The controls of one screen class and the form of the design they were drawn on.
struct FormNames {
    std::string_view screen;
    // The design's form; the nine exercise screens share one class and one set of control names over
    // the nine level forms.
    const char* form;
    std::span<const ControlName> controls;
};

extern const FormNames kTitleScreen;
extern const FormNames kResultsScreen;
extern const FormNames kAboutScreen;
extern const FormNames kExerciseForm;

// Every screen class with its controls.
std::span<const FormNames* const> allForms();

// The design's name of the control `role` of `form`; empty if the table has none.
std::string_view controlName(const FormNames& form, std::string_view role);

// Gives each control the design's name of its role on `form` as its object name; a control the screen
// does not have (null) is left out.
void nameControls(const FormNames& form,
                  std::initializer_list<std::pair<std::string_view, QObject*>> controls);

}  // namespace vexar::design
