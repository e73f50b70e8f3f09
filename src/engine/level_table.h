#pragma once

#include <QPoint>
#include <QStringView>
#include <cstdint>
#include <span>

#include "trainee/trainee_record.h"

namespace vexar {

// One step of the sequence that ends an exercise.
enum class EndStep {
    ShowResults,       // show the results screen over the exercise
    PlayClick,         // "click2"
    KeysAtRest,        // level 1: every key of the keyboard picture back to its resting colour
    ClearFlag,         // the clock-running flag to 0
    Grade,             // the grading with the level's thresholds
    GradeHidingOther,  // the same, and the picture of the other grade is hidden
    Line,              // the level's result line onto the results screen
    StopTick,          // tickTimer's interval to 0
    ShowStart,         // startButton visible again
    ShowPoorPicture,   // the poor-grade picture visible, whatever the grade
    EmptyTarget,       // targetButton's caption empty
    EmptyTypingBox,    // the typing box emptied
    CountFinishedRun,  // finishedRuns + 1
    DisableRussian4,   // the title screen's Russian 4 button disabled for the rest of the run
};

enum class KeyReceiver { HiddenButton, TypingBox };  // keyReceiver, or typingBox
enum class TimeUpTest { AtLeast, Exactly };          // seconds ÷ 60 ≥ budget, or = budget
enum class SecondsShown { AfterTick, BeforeTick };   // secondsValue shows seconds + 1, or seconds
enum class ProgressMaximumAt { Activation, Start };
enum class StartAlt { None, ClickAndHide, HideOnly, ClickHideAndEmptyText };
// Which typed characters the typing box of levels 4 and 5 discards: marks by their own code, or
// whatever follows the release of a digit or mark key.
enum class TypingFilter { None, ByCharacter, ByLastReleasedKey };

struct Grades {
    int good;  // good when speed > good
    int poor;  // poor when speed ≤ poor
    const char* goodText;
    const char* poorText;
};

// The Start button's own keys: what Alt does and which keys are cancelled for the button.
struct StartKeys {
    StartAlt alt;
    bool cancelsSpace;
    bool cancelsCapsLockAndTab;
};

// The result line: prefix, n, [errors piece, e], seconds piece, s, speed piece, v, unit.
struct ResultLine {
    const char* prefix;
    const char* timeUpPrefix;
    const char* errorsPiece;  // null on the word and phrase levels
    const char* secondsPiece;
    const char* speedPiece;
    const char* unit;
};

// Where a control goes at activation, in twips of a display W × H.
struct Coordinate {
    enum Kind { FreeShare, OfDisplay } kind;
    double value;  // the fraction f or g
};
constexpr Coordinate share(double f) {
    return {Coordinate::FreeShare, f};
}
constexpr Coordinate ofDisplay(double f) {
    return {Coordinate::OfDisplay, f};
}

enum class Control {
    CapsLockWarning,
    StartButton,
    TargetButton,
    ResultButton,
    TypingBox,
    SecondsCaption,
    CountCaption,
    ErrorsCaption,
    SecondsValue,
    CountValue,
    ErrorsValue
};

struct ControlPlace {
    Control control;
    Coordinate left;
    Coordinate top;
};

// How the progress bar is placed last, from controls already placed.
struct ProgressPlace {
    enum Left { OfSecondsCaption, FixedLeft } left;
    double fixedLeft;
    enum Top { AboveSecondsValue, BelowTypingBox, BelowLevelAnchor } top;
    double topOffset;  // −400 above secondsValue, the gap below typingBox or below the keyboard picture
    enum Width { ToResultButton, FixedWidth } width;
    double fixedWidth;
    double height = 255;
};

// How the live figures and their captions look where a screen departs from the others.
struct FigureLabels {
    bool sansSerifValues;  // secondsValue and countValue in MS Sans Serif rather than Arial
    bool opaqueCaptions;   // secondsCaption to errorsCaption on the screen's system background colour
};

// What the level's screen shows and judges; the exercises make the content for each kind.
enum class Exercise { LitKey, CentreSymbol, DictatedSymbol, RussianWords, RussianPhrases, EnglishWords };

// Where the level's line in the results log and on the printout begins and ends. People read both, so
// each keeps its own spacing exactly; the log's prefix also names the level ("Ру2") and its unit ("зн").
struct RecordFrame {
    QStringView logPrefix;
    QStringView logSuffix;
    QStringView paperPrefix;
    QStringView paperSuffix;
};

// Every way in which the nine exercise screens differ, one row per level, in the order of Level.
// What is kept elsewhere for each level (the title screen's buttons, the results screen's lines, the
// screens' ids) is checked against this table by tests/engine/test_level_table.cpp.
struct LevelRow {
    Level level;
    Exercise exercise;
    const char* layout;
    bool symbolLevel;  // levels 1 to 3: errors counted, guard steps 1 and 5
    KeyReceiver receiver;
    SecondsShown secondsShown;
    TimeUpTest timeUp;
    ProgressMaximumAt progressMaximumAt;
    std::span<const EndStep> onResult;
    std::span<const EndStep> onTimeUp;
    Grades resultGrades;
    Grades timeUpGrades;
    ResultLine line;
    RecordFrame record;
    StartKeys startKeys;
    bool refusesClose;
    bool previewsKeys;
    QPoint pointerFromReceiver;  // where the Windows-key recovery clicks, in screen pixels
    QPoint pointerFromStart;
    const char* countCaption;  // the caption under countValue
    // targetButton, the big target (none on level 1): size in twips, colour, font size in points.
    double targetWidth = 0, targetHeight = 0;
    std::uint32_t targetColor;
    double targetPoints;
    double startPoints;  // startButton's font
    // typingBox, on levels 4 and 5: width in twips, background, border.
    double typingWidth = 0;
    std::uint32_t typingColor = 0;
    bool typingBorder = false;
    std::span<const ControlPlace> places;
    ProgressPlace progress;
    double resultHeight;  // resultButton
    FigureLabels figures;
    // Levels 4 and 5: the typing box's filter, and whether a typed character hides the Caps Lock
    // warning.
    TypingFilter typingFilter = TypingFilter::None;
    bool typingHidesCapsWarning = false;
    bool backgroundPicture;  // else the form's own colour shows
};

const LevelRow& levelRow(Level level);

}  // namespace vexar
