/*
 * Holds a constant row for each level, built at compile time, that tells the shared exercise
 * screen how that level looks, takes its keys, ends and reports. Small constexpr helpers make the
 * parts that several rows share, such as grades, result lines, control places and progress bar
 * places, and the rows put them together. Two static assertions then walk the finished table, so a
 * row out of order or at odds with its own exercise stops the build. At run time levelRow() is the
 * one way in: it turns a level into an index and hands out a reference. KeyboardGuard, for one,
 * reads symbolLevel and the pointer positions from such a row.
 */
#include "engine/level_table.h"

#include <algorithm>
#include <array>

#include "engine/colors.h"

namespace vexar {
namespace {

using enum EndStep;

// What ends a run, step by step: the Results button and the time limit differ per screen.
constexpr EndStep kRussian1OnResult[] = {ShowResults, PlayClick, KeysAtRest, ClearFlag,
                                         Line,        Grade,     ShowStart,  StopTick};
// The same eight steps as Russian 1 in another order: here Grade comes before Line, and StopTick
// before ShowStart. The two lists cannot be merged without changing one level's sequence.
constexpr EndStep kEnglish1OnResult[] = {ShowResults, PlayClick, KeysAtRest, ClearFlag,
                                         Grade,       Line,      StopTick,   ShowStart};
// Shared by both first levels. Against their Results lists it drops PlayClick, puts the keys at
// rest before the results appear and adds CountFinishedRun, which stands in time-limit lists only:
// a run ended by the Results button is not counted by its list.
constexpr EndStep kLevel1OnTimeUp[] = {KeysAtRest,       ShowResults, ClearFlag, Grade,
                                       CountFinishedRun, StopTick,    Line,      ShowStart};
// Shared by Russian 2 and English 2. ShowPoorPicture comes before Grade, so anything Grade does to
// the screen comes after it; keep that order.
constexpr EndStep kLevel2OnResult[] = {ShowResults, ShowPoorPicture, EmptyTarget, StopTick, Grade,
                                       Line,        ShowStart};
// Shared by Russian 2, English 2, Russian 3 and Russian 5, so a change here reaches four levels.
// It has no EmptyTarget: the list itself does not clear the last target.
constexpr EndStep kCountedOnTimeUp[] = {ShowResults, Grade, CountFinishedRun, StopTick, Line, ShowStart};
constexpr EndStep kRussian3OnResult[] = {ShowResults, EmptyTarget, Grade, StopTick, Line, ShowStart};
// Differs from Russian 3 by ShowPoorPicture and ClearFlag, and stops the tick before the target is
// emptied.
constexpr EndStep kEnglish3OnResult[] = {ShowResults, ShowPoorPicture, StopTick, EmptyTarget,
                                         ClearFlag,   Grade,           Line,     ShowStart};
// Unlike the other counted lists of levels 2 and 3, this one empties the target, as the Results
// button does on this level.
constexpr EndStep kEnglish3OnTimeUp[] = {ShowResults, EmptyTarget, Grade,    CountFinishedRun,
                                         StopTick,    Line,        ShowStart};
// Serves both Russian 4 and Russian 5. The target is emptied first, before the results are shown.
constexpr EndStep kWordsOnResult[] = {EmptyTarget, ShowResults, Grade, StopTick, Line, ShowStart};
// For Russian 4 alone, and the one time-limit list without CountFinishedRun: DisableRussian4
// stands in it instead. Russian 5 must keep its own list, or running out of time there would carry
// out a step meant for level 4.
constexpr EndStep kRussian4OnTimeUp[] = {ShowResults, Grade, StopTick, DisableRussian4, Line, ShowStart};
// The only list with GradeHidingOther in place of Grade. English 4 also empties the typing box on
// both endings, which the Russian word levels leave out of their lists.
constexpr EndStep kEnglish4OnResult[] = {EmptyTarget,      PlayClick, EmptyTypingBox, ShowResults, ClearFlag,
                                         GradeHidingOther, StopTick,  Line,           ShowStart};
constexpr EndStep kEnglish4OnTimeUp[] = {EmptyTarget,      EmptyTypingBox, ShowResults, ClearFlag, Grade,
                                         CountFinishedRun, StopTick,       Line,        ShowStart};

// Adjacent literals are joined by the compiler into one string. The split sets the odd letter
// apart, since it looks just like its Cyrillic twin but has other bytes; retyping the word would
// change the text without any visible sign.
constexpr const char* kGoodText =
    "Неплохо, но не надо успокаиваться на до"
    "c"
    "тигнутом!";  // a Latin c
constexpr const char* kPoorText = "Неважно, надо ещё потренироваться!";
// For levels whose two thresholds are equal: grades(35) gives {35, 35} and the common texts. A row
// calls it once for each ending, so the two may differ: Russian 5 takes 5 for the Results button
// but 10 for the time limit.
constexpr Grades grades(int threshold) {
    return {threshold, threshold, kGoodText, kPoorText};
}
// English 4 is written out because its thresholds differ, 7 and 10, and it has texts of its own.
// Both of its endings use this one constant.
constexpr Grades kEnglish4Grades = {7, 10, "Неплохо, но нужно ещё поработать!",
                                    "Результат неважный. Нужно поработать ещё!"};

// The first prefix is for the Results button, the second for the time limit; only Russian 1 words
// them differently. The pieces carry their own commas and spaces, so figures fit between them with
// nothing added. The third piece, for the errors, must not be null here, while the word levels
// write their line out with nullptr in that place; agreesWithItsExercise() checks both.
constexpr ResultLine symbolLine(const char* prefix, const char* timeUpPrefix) {
    return {prefix, timeUpPrefix, ", к-во ошибок ", ", время ", " сек, скорость ", " зн/мин"};
}

// Only Russian 1 uses this set. Russian 3 writes its own in the row, with HideOnly as the Alt
// action.
constexpr StartKeys kAltClicksSpaceCancelled = {StartAlt::ClickAndHide, true, false};
// Used by English 3 as well as by both second levels, so it cannot be changed for level 2 alone.
constexpr StartKeys kLevel2StartKeys = {StartAlt::ClickAndHide, true, true};
// For Russian 4 and 5: Alt also empties the typing text, which the symbol levels have no box for.
// English 4 has a typing box too but takes kNoStartKeys.
constexpr StartKeys kWordStartKeys = {StartAlt::ClickHideAndEmptyText, true, false};
constexpr StartKeys kNoStartKeys = {StartAlt::None, false, false};

using C = Control;

// Level 1: the keyboard picture fills the middle; the figures sit under it.
constexpr std::array<ControlPlace, 9> level1Places(double startTop, Coordinate label1Top, double figuresTop) {
    // There is no TargetButton, since the target is a key of the picture and these rows leave
    // targetWidth at zero. label1Top is a Coordinate and not a number because the two callers
    // measure it differently, one with ofDisplay() and one with share(). The outer values stand
    // slightly inside their captions, at 0.27 and 0.73 against 0.25 and 0.75.
    return {{{C::StartButton, share(0.5), share(startTop)},
             {C::ResultButton, share(0.9), share(0.8)},
             {C::CapsLockWarning, share(0.5), label1Top},
             {C::SecondsCaption, share(0.25), share(0.8)},
             {C::CountCaption, share(0.5), share(0.8)},
             {C::ErrorsCaption, share(0.75), share(0.8)},
             {C::SecondsValue, share(0.27), share(figuresTop)},
             {C::CountValue, share(0.5), share(figuresTop)},
             {C::ErrorsValue, share(0.73), share(figuresTop)}}};
}
constexpr auto kRussian1Places = level1Places(0.15, ofDisplay(0.2), 0.76);
constexpr auto kEnglish1Places = level1Places(0.27, share(0.12), 0.78);

// Levels 2 and 3: the symbol in the centre, the Start button above it.
constexpr std::array<ControlPlace, 10> symbolPlaces(Coordinate label1Top, double startTop) {
    // One place more than on level 1, for the target at the exact centre. startTop must stay well
    // under 0.5 to keep the Start button clear of it; the largest value in use is 0.35, on Russian
    // 3.
    return {{{C::CapsLockWarning, share(0.5), label1Top},
             {C::StartButton, share(0.5), share(startTop)},
             {C::TargetButton, share(0.5), share(0.5)},
             {C::ResultButton, share(0.9), share(0.8)},
             {C::SecondsCaption, share(0.25), share(0.8)},
             {C::CountCaption, share(0.5), share(0.8)},
             {C::ErrorsCaption, share(0.75), share(0.8)},
             {C::SecondsValue, share(0.27), share(0.76)},
             {C::CountValue, share(0.5), share(0.76)},
             {C::ErrorsValue, share(0.73), share(0.76)}}};
}
constexpr auto kRussian2Places = symbolPlaces(share(0.1), 0.15);
// English 2 and English 3 have equal places today but separate constants, so either can be moved
// without the other.
constexpr auto kEnglish2Places = symbolPlaces(share(0.1), 0.22);
constexpr auto kRussian3Places = symbolPlaces(ofDisplay(0.2), 0.35);
constexpr auto kEnglish3Places = symbolPlaces(share(0.1), 0.22);

// Levels 4 and 5: the word above the typing box.
constexpr std::array<ControlPlace, 9> wordPlaces(double label1Top, double resultLeft) {
    // No errors caption or value, because the word levels count no errors. The target at 0.4 and
    // the box at 0.5 are given in different measures, share() and ofDisplay(), so their distance
    // is not simply 0.1 of one length.
    return {{{C::CapsLockWarning, share(0.5), ofDisplay(label1Top)},
             {C::StartButton, share(0.5), share(0.15)},
             {C::TargetButton, share(0.5), share(0.4)},
             {C::TypingBox, share(0.5), ofDisplay(0.5)},
             {C::SecondsValue, share(0.27), share(0.76)},
             {C::CountValue, share(0.5), share(0.76)},
             {C::SecondsCaption, share(0.25), share(0.8)},
             {C::CountCaption, share(0.5), share(0.8)},
             {C::ResultButton, share(resultLeft), share(0.8)}}};
}
// Russian 5 uses these places as well; only its target and typing box are wider, and those widths
// stand in its row.
constexpr auto kRussian4Places = wordPlaces(0.2, 0.9);
constexpr auto kEnglish4Places = wordPlaces(0.15, 0.92);

// Starts level with the seconds caption and takes its height from the seconds value, with an
// offset of -400 to lift it clear of the figures. fixedWidth carries a figure only together with
// FixedWidth, as on Russian 2 with 8300; the rows that pass ToResultButton give 0.
constexpr ProgressPlace aboveFigures(ProgressPlace::Width width, double fixedWidth) {
    return {ProgressPlace::OfSecondsCaption, 0, ProgressPlace::AboveSecondsValue, -400, width, fixedWidth};
}
// For the word levels, with the bar running from the seconds caption to the Results button. The
// gap is 1000 on the Russian levels and 300 on English 4.
constexpr ProgressPlace belowTypingBox(double gap) {
    return {ProgressPlace::OfSecondsCaption, 0, ProgressPlace::BelowTypingBox, gap,
            ProgressPlace::ToResultButton,   0};
}
// Below the keyboard picture's space bar.
constexpr ProgressPlace belowKeyboard(double left, double gap) {
    // BelowLevelAnchor needs a control to hang from, the one LevelContent::barAnchor() returns.
    // Only the lit-key levels may use it, and agreesWithItsExercise() holds the table to that.
    // This is also the only helper that sets the last member; the other two leave it at its
    // default.
    return {ProgressPlace::FixedLeft,
            left,
            ProgressPlace::BelowLevelAnchor,
            gap,
            ProgressPlace::FixedWidth,
            8295,
            285};
}
constexpr double kLevel1ResultHeight = 612;
constexpr double kResultHeight = 492;
constexpr FigureLabels kArialFigures = {false, false};
constexpr FigureLabels kEnglish1Figures = {true, true};

// KeyboardGuard::recover() moves the pointer to such a point and clicks there repeatedly, so
// whatever lies under it gets those clicks: no control may be placed there. Level 1 uses the
// higher point when the key came from the receiver and this one when it came from Start; the other
// levels use this one for both.
constexpr QPoint kTopOfScreen(600, 10);
constexpr QPoint kVeryTopOfScreen(600, 1);
constexpr const char* kSigns = " к-во знаков";
constexpr const char* kWords = " к-во слов";
// Windows names for keyboard layouts: eight hexadecimal digits whose lower half is the language,
// 0419 for Russian and 0409 for US English.
constexpr const char* kRu = "00000419";
constexpr const char* kEn = "00000409";

using enum Exercise;
using enum KeyReceiver;
using enum SecondsShown;
using enum TimeUpTest;
using enum ProgressMaximumAt;
using enum TypingFilter;
using namespace bgr;

// Designated initialisers must follow the order in which LevelRow declares its members, and a
// member left out takes its default. That is relied upon: the symbol levels omit typingWidth and
// the lit-key levels targetWidth, and the check below reads the resulting zero as "has none". The
// lists and places named here are shared between rows, so look for other users before editing one.
// A new level needs its row at the index equal to its number.
constexpr std::array<LevelRow, kLevelCount> kRows = {{
    {
        .level = Level::Russian1,
        .exercise = LitKey,
        .layout = kRu,
        .symbolLevel = true,
        .receiver = HiddenButton,
        .secondsShown = BeforeTick,
        .timeUp = AtLeast,
        .progressMaximumAt = Start,
        .onResult = kRussian1OnResult,
        .onTimeUp = kLevel1OnTimeUp,
        .resultGrades = grades(35),
        .timeUpGrades = grades(35),
        .line = symbolLine("Русский, 1 уровень, к-во знаков ", "Язык рус., уровень 1, к-во знаков "),
        .record = {u" Ру1: зн", u"зн / мин;", u" Ру1: зн", u"зн / мин;   "},
        .startKeys = kAltClicksSpaceCancelled,
        .refusesClose = true,
        .previewsKeys = true,
        .pointerFromReceiver = kVeryTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kSigns,
        .targetColor = kPink,
        .targetPoints = 36,
        .startPoints = 13.5,
        .places = kRussian1Places,
        .progress = belowKeyboard(2430, 150),
        .resultHeight = kLevel1ResultHeight,
        .figures = kArialFigures,
        .backgroundPicture = true,
    },
    {
        .level = Level::Russian2,
        .exercise = CentreSymbol,
        .layout = kRu,
        .symbolLevel = true,
        .receiver = HiddenButton,
        .secondsShown = AfterTick,
        .timeUp = AtLeast,
        .progressMaximumAt = Activation,
        .onResult = kLevel2OnResult,
        .onTimeUp = kCountedOnTimeUp,
        .resultGrades = grades(35),
        .timeUpGrades = grades(35),
        .line = symbolLine("Русский, 2 уровень, к-во знаков ", "Русский, 2 уровень, к-во знаков "),
        .record = {u" Ру2: зн", u"зн / мин;", u"Ру2: зн", u"зн / мин;     "},
        .startKeys = kLevel2StartKeys,
        .refusesClose = true,
        .previewsKeys = true,
        .pointerFromReceiver = kTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kSigns,
        .targetWidth = 1812,
        .targetHeight = 1452,
        .targetColor = kPink,
        .targetPoints = 36,
        .startPoints = 14.25,
        .places = kRussian2Places,
        .progress = aboveFigures(ProgressPlace::FixedWidth, 8300),
        .resultHeight = kResultHeight,
        .figures = kArialFigures,
        .backgroundPicture = true,
    },
    {
        .level = Level::Russian3,
        .exercise = DictatedSymbol,
        .layout = kRu,
        .symbolLevel = true,
        .receiver = HiddenButton,
        .secondsShown = BeforeTick,
        .timeUp = Exactly,
        .progressMaximumAt = Activation,
        .onResult = kRussian3OnResult,
        .onTimeUp = kCountedOnTimeUp,
        .resultGrades = grades(40),
        .timeUpGrades = grades(40),
        .line = symbolLine("Русский, 3 уровень, к-во знаков ", "Русский, 3 уровень, к-во знаков "),
        .record = {u" Ру3: зн", u"зн / мин;", u"Ру3: зн", u"зн / мин;   "},
        .startKeys = {StartAlt::HideOnly, true, false},
        .refusesClose = false,
        .previewsKeys = true,
        .pointerFromReceiver = kTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kSigns,
        .targetWidth = 1932,
        .targetHeight = 1692,
        .targetColor = kPalePink,
        .targetPoints = 36,
        .startPoints = 14.25,
        .places = kRussian3Places,
        .progress = aboveFigures(ProgressPlace::ToResultButton, 0),
        .resultHeight = kResultHeight,
        .figures = kArialFigures,
        .backgroundPicture = true,
    },
    {
        .level = Level::Russian4,
        .exercise = RussianWords,
        .layout = kRu,
        .symbolLevel = false,
        .receiver = TypingBox,
        .secondsShown = BeforeTick,
        .timeUp = Exactly,
        .progressMaximumAt = Start,
        .onResult = kWordsOnResult,
        .onTimeUp = kRussian4OnTimeUp,
        .resultGrades = grades(10),
        .timeUpGrades = grades(10),
        .line = {"Русский, 4 уровень, к-во слов ", "Русский, 4 уровень, к-во слов ", nullptr, ", время ",
                 " сек, скорость ", " сл/мин"},
        .record = {u" Ру4: сл", u"сл / мин;   ", u"Ру4: сл", u"сл / мин;   "},
        .startKeys = kWordStartKeys,
        .refusesClose = true,
        .previewsKeys = true,
        .pointerFromReceiver = kTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kWords,
        .targetWidth = 5955,
        .targetHeight = 1452,
        .targetColor = kPink,
        .targetPoints = 27.75,
        .startPoints = 14.25,
        .typingWidth = 5292,
        .typingColor = kWhite,
        .typingBorder = true,
        .places = kRussian4Places,
        .progress = belowTypingBox(1000),
        .resultHeight = kResultHeight,
        .figures = kArialFigures,
        .typingFilter = ByCharacter,
        .typingHidesCapsWarning = true,
        .backgroundPicture = true,
    },
    {
        .level = Level::Russian5,
        .exercise = RussianPhrases,
        .layout = kRu,
        .symbolLevel = false,
        .receiver = TypingBox,
        .secondsShown = BeforeTick,
        .timeUp = Exactly,
        .progressMaximumAt = Start,
        .onResult = kWordsOnResult,
        .onTimeUp = kCountedOnTimeUp,
        .resultGrades = grades(5),
        .timeUpGrades = grades(10),
        .line = {"Русский, 5 уровень, к-во фраз ", "Русский, 5 уровень, к-во фраз ", nullptr, ", время ",
                 " сек, скорость ", " фр/мин"},
        .record = {u" Ру5: фр", u"фр / мин;   ", u"Ру5: фр", u"фр / мин;   "},
        .startKeys = kWordStartKeys,
        .refusesClose = true,
        .previewsKeys = false,
        .pointerFromReceiver = kTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kWords,
        .targetWidth = 10995,
        .targetHeight = 1452,
        .targetColor = kPink,
        .targetPoints = 27.75,
        .startPoints = 14.25,
        .typingWidth = 8805,
        .typingColor = kWhite,
        .typingBorder = true,
        .places = kRussian4Places,
        .progress = belowTypingBox(1000),
        .resultHeight = kResultHeight,
        .figures = kArialFigures,
        .typingFilter = ByCharacter,
        .typingHidesCapsWarning = true,
        .backgroundPicture = false,
    },
    {
        .level = Level::English1,
        .exercise = LitKey,
        .layout = kEn,
        .symbolLevel = true,
        .receiver = HiddenButton,
        .secondsShown = BeforeTick,
        .timeUp = AtLeast,
        .progressMaximumAt = Start,
        .onResult = kEnglish1OnResult,
        .onTimeUp = kLevel1OnTimeUp,
        .resultGrades = grades(35),
        .timeUpGrades = grades(35),
        .line = symbolLine("English, 1 уровень, к-во знаков ", "English, 1 уровень, к-во знаков "),
        .record = {u" Ан1: зн", u"зн / мин;", u"Ан1: зн", u"зн / мин;   "},
        .startKeys = kNoStartKeys,
        .refusesClose = true,
        .previewsKeys = true,
        .pointerFromReceiver = kVeryTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kSigns,
        .targetColor = kPink,
        .targetPoints = 36,
        .startPoints = 14.25,
        .places = kEnglish1Places,
        .progress = belowKeyboard(2910, 100),
        .resultHeight = kLevel1ResultHeight,
        .figures = kEnglish1Figures,
        .backgroundPicture = true,
    },
    {
        .level = Level::English2,
        .exercise = CentreSymbol,
        .layout = kEn,
        .symbolLevel = true,
        .receiver = HiddenButton,
        .secondsShown = AfterTick,
        .timeUp = AtLeast,
        .progressMaximumAt = Activation,
        .onResult = kLevel2OnResult,
        .onTimeUp = kCountedOnTimeUp,
        .resultGrades = grades(35),
        .timeUpGrades = grades(35),
        .line = symbolLine("English, 2 уровень, к-во знаков ", "English, 2 уровень, к-во знаков "),
        .record = {u" Ан2: зн", u"зн / мин;", u"Ан2: зн", u"зн / мин; "},
        .startKeys = kLevel2StartKeys,
        .refusesClose = true,
        .previewsKeys = true,
        .pointerFromReceiver = kTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kSigns,
        .targetWidth = 1812,
        .targetHeight = 1452,
        .targetColor = kPink,
        .targetPoints = 36,
        .startPoints = 14.25,
        .places = kEnglish2Places,
        .progress = aboveFigures(ProgressPlace::ToResultButton, 0),
        .resultHeight = kResultHeight,
        .figures = kArialFigures,
        .backgroundPicture = true,
    },
    {
        .level = Level::English3,
        .exercise = DictatedSymbol,
        .layout = kEn,
        .symbolLevel = true,
        .receiver = HiddenButton,
        .secondsShown = AfterTick,
        .timeUp = AtLeast,
        .progressMaximumAt = Activation,
        .onResult = kEnglish3OnResult,
        .onTimeUp = kEnglish3OnTimeUp,
        .resultGrades = grades(35),
        .timeUpGrades = grades(35),
        .line = symbolLine("English, 3 уровень, к-во знаков ", "English, 3 уровень, к-во знаков "),
        .record = {u" Ан3: зн", u"зн / мин", u"Ан3: зн", u"зн / мин"},
        .startKeys = kLevel2StartKeys,
        .refusesClose = false,
        .previewsKeys = true,
        .pointerFromReceiver = kTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kSigns,
        .targetWidth = 1932,
        .targetHeight = 1692,
        .targetColor = kPalePink,
        .targetPoints = 36,
        .startPoints = 14.25,
        .places = kEnglish3Places,
        .progress = aboveFigures(ProgressPlace::ToResultButton, 0),
        .resultHeight = kResultHeight,
        .figures = kArialFigures,
        .backgroundPicture = true,
    },
    {
        .level = Level::English4,
        .exercise = EnglishWords,
        .layout = kEn,
        .symbolLevel = false,
        .receiver = TypingBox,
        .secondsShown = BeforeTick,
        .timeUp = AtLeast,
        .progressMaximumAt = Start,
        .onResult = kEnglish4OnResult,
        .onTimeUp = kEnglish4OnTimeUp,
        .resultGrades = kEnglish4Grades,
        .timeUpGrades = kEnglish4Grades,
        .line = {" English, 4 уровень, к-во слов: ", " English, 4 уровень, к-во слов: ", nullptr,
                 ", время: ", " сек, скорость: ", " слов/мин"},
        .record = {u" Ан4: сл", u"сл / мин;   ", u"Ан4: сл", u"сл / мин"},
        .startKeys = kNoStartKeys,
        .refusesClose = true,
        .previewsKeys = true,
        .pointerFromReceiver = kTopOfScreen,
        .pointerFromStart = kTopOfScreen,
        .countCaption = kWords,
        .targetWidth = 6525,
        .targetHeight = 1452,
        .targetColor = kPink,
        .targetPoints = 27.75,
        .startPoints = 14.25,
        .typingWidth = 5985,
        .typingColor = kLightYellow,
        .typingBorder = false,
        .places = kEnglish4Places,
        .progress = belowTypingBox(300),
        .resultHeight = kResultHeight,
        .figures = kArialFigures,
        .typingFilter = ByLastReleasedKey,
        .typingHidesCapsWarning = false,
        .backgroundPicture = true,
    },
}};

// Rows are looked up by their level's number, so row i must be level i.
constexpr bool rowsInLevelOrder() {
    for (int i = 0; i < kLevelCount; ++i) {
        // kAllLevels is held to the same order, so an index means the same level in both. For i =
        // 5 each must give English1, since the five Russian levels take 0 to 4.
        if (kRows[std::size_t(i)].level != Level(i) || kAllLevels[std::size_t(i)] != Level(i)) {
            return false;
        }
    }
    return true;
}
// levelRow() does not compare the row's level with the one asked for, so this is what keeps it
// from returning another level's row.
static_assert(rowsInLevelOrder(), "row i of the level table is not level i");

// A row's exercise decides much of the rest: the symbol exercises count errors and take their keys on
// the hidden receiver, the word exercises on the typing box; only the lit key has no big target and
// places the progress bar under its keyboard picture.
constexpr bool agreesWithItsExercise(const LevelRow& row) {
    const bool litKey = row.exercise == LitKey;
    const bool symbols = litKey || row.exercise == CentreSymbol || row.exercise == DictatedSymbol;
    // Each test is an equality of two truths, so it works both ways: a symbol level without an
    // errors piece fails, and so does a word level with one. Russian 5, for example, has both
    // flags false; its receiver is the typing box, its errors piece is null, its widths 8805 and
    // 10995 are not zero and its bar hangs below the typing box, so all six comparisons are false
    // == false and the row passes.
    return row.symbolLevel == symbols && (row.receiver == HiddenButton) == symbols &&
           (row.line.errorsPiece != nullptr) == symbols && (row.typingWidth == 0) == symbols &&
           (row.targetWidth == 0) == litKey &&
           (row.progress.top == ProgressPlace::BelowLevelAnchor) == litKey;
}
// Runs over the whole table while compiling. The message does not say which row or which test
// failed, so look first at the row edited last.
static_assert(std::ranges::all_of(kRows, agreesWithItsExercise), "a row says other than its exercise");

}  // namespace

// The reference points into the constant table, so it stays valid for the whole run and callers
// may keep it. The index is not checked: the level must be one of those in the table, not a number
// cast to Level from elsewhere.
const LevelRow& levelRow(Level level) {
    return kRows[std::size_t(level)];
}

}  // namespace vexar
