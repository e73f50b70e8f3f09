#include "engine/level_table.h"

#include <array>

namespace vexar {
namespace {

using enum EndStep;

// What ends a run, step by step: the Results button and the time limit differ per screen.
constexpr EndStep kРус1OnResult[] = {ShowResults, PlayClick, KeysAtRest, ClearFlag,
                                     Line,        Grade,     ShowStart,  StopTick};
constexpr EndStep kАнг1OnResult[] = {ShowResults, PlayClick, KeysAtRest, ClearFlag,
                                     Grade,       Line,      StopTick,   ShowStart};
constexpr EndStep kLevel1OnTimeUp[] = {KeysAtRest,       ShowResults, ClearFlag, Grade,
                                       CountFinishedRun, StopTick,    Line,      ShowStart};
constexpr EndStep kLevel2OnResult[] = {ShowResults, ShowPoorPicture, EmptyTarget, StopTick, Grade,
                                       Line,        ShowStart};
constexpr EndStep kCountedOnTimeUp[] = {ShowResults, Grade, CountFinishedRun, StopTick, Line, ShowStart};
constexpr EndStep kРус3OnResult[] = {ShowResults, EmptyTarget, Grade, StopTick, Line, ShowStart};
constexpr EndStep kАнг3OnResult[] = {ShowResults, ShowPoorPicture, StopTick, EmptyTarget,
                                     ClearFlag,   Grade,           Line,     ShowStart};
constexpr EndStep kАнг3OnTimeUp[] = {ShowResults, EmptyTarget, Grade,    CountFinishedRun,
                                     StopTick,    Line,        ShowStart};
constexpr EndStep kWordsOnResult[] = {EmptyTarget, ShowResults, Grade, StopTick, Line, ShowStart};
constexpr EndStep kРус4OnTimeUp[] = {ShowResults, Grade, StopTick, DisableРусск4, Line, ShowStart};
constexpr EndStep kАнг4OnResult[] = {EmptyTarget,      PlayClick, EmptyText1, ShowResults, ClearFlag,
                                     GradeHidingOther, StopTick,  Line,       ShowStart};
constexpr EndStep kАнг4OnTimeUp[] = {EmptyTarget,      EmptyText1, ShowResults, ClearFlag, Grade,
                                     CountFinishedRun, StopTick,   Line,        ShowStart};

constexpr const char* kGoodText =
    "Неплохо, но не надо успокаиваться на до"
    "c"
    "тигнутом!";  // a Latin c
constexpr const char* kPoorText = "Неважно, надо ещё потренироваться!";
constexpr Grades grades(int threshold) {
    return {threshold, threshold, kGoodText, kPoorText};
}
constexpr Grades kАнг4Grades = {7, 10, "Неплохо, но нужно ещё поработать!",
                                "Результат неважный. Нужно поработать ещё!"};

constexpr ResultLine symbolLine(const char* prefix, const char* timeUpPrefix) {
    return {prefix, timeUpPrefix, ", к-во ошибок ", ", время ", " сек, скорость ", " зн/мин"};
}

constexpr StartKeys kAltClicksSpaceCancelled = {StartAlt::ClickAndHide, true, false};
constexpr StartKeys kLevel2StartKeys = {StartAlt::ClickAndHide, true, true};
constexpr StartKeys kWordStartKeys = {StartAlt::ClickHideAndEmptyText, true, false};
constexpr StartKeys kNoStartKeys = {StartAlt::None, false, false};

using C = Control;

// Level 1: the keyboard picture fills the middle; the figures sit under it.
constexpr std::array<ControlPlace, 9> level1Places(double startTop, Coordinate label1Top, double figuresTop) {
    return {{{C::Command22, share(0.5), share(startTop)},
             {C::Command1, share(0.9), share(0.8)},
             {C::Label1, share(0.5), label1Top},
             {C::Label11, share(0.25), share(0.8)},
             {C::Label12, share(0.5), share(0.8)},
             {C::Label13, share(0.75), share(0.8)},
             {C::Label8, share(0.27), share(figuresTop)},
             {C::Label9, share(0.5), share(figuresTop)},
             {C::Label10, share(0.73), share(figuresTop)}}};
}
constexpr auto kРус1Places = level1Places(0.15, ofDisplay(0.2), 0.76);
constexpr auto kАнг1Places = level1Places(0.27, share(0.12), 0.78);

// Levels 2 and 3: the symbol in the centre, the Start button above it.
constexpr std::array<ControlPlace, 10> symbolPlaces(Coordinate label1Top, double startTop) {
    return {{{C::Label1, share(0.5), label1Top},
             {C::Command22, share(0.5), share(startTop)},
             {C::Command2, share(0.5), share(0.5)},
             {C::Command1, share(0.9), share(0.8)},
             {C::Label11, share(0.25), share(0.8)},
             {C::Label12, share(0.5), share(0.8)},
             {C::Label13, share(0.75), share(0.8)},
             {C::Label8, share(0.27), share(0.76)},
             {C::Label9, share(0.5), share(0.76)},
             {C::Label10, share(0.73), share(0.76)}}};
}
constexpr auto kРус2Places = symbolPlaces(share(0.1), 0.15);
constexpr auto kАнг2Places = symbolPlaces(share(0.1), 0.22);
constexpr auto kРус3Places = symbolPlaces(ofDisplay(0.2), 0.35);
constexpr auto kАнг3Places = symbolPlaces(share(0.1), 0.22);

// Levels 4 and 5: the word above the typing box.
constexpr std::array<ControlPlace, 9> wordPlaces(double label1Top, double resultLeft) {
    return {{{C::Label1, share(0.5), ofDisplay(label1Top)},
             {C::Command22, share(0.5), share(0.15)},
             {C::Command2, share(0.5), share(0.4)},
             {C::Text1, share(0.5), ofDisplay(0.5)},
             {C::Label8, share(0.27), share(0.76)},
             {C::Label9, share(0.5), share(0.76)},
             {C::Label11, share(0.25), share(0.8)},
             {C::Label12, share(0.5), share(0.8)},
             {C::Command1, share(resultLeft), share(0.8)}}};
}
constexpr auto kРус4Places = wordPlaces(0.2, 0.9);
constexpr auto kАнг4Places = wordPlaces(0.15, 0.92);

constexpr ProgressPlace aboveFigures(ProgressPlace::Width width, double fixedWidth) {
    return {ProgressPlace::OfLabel11, 0, ProgressPlace::AboveLabel8, -400, width, fixedWidth};
}
constexpr ProgressPlace belowTypingBox(double gap) {
    return {ProgressPlace::OfLabel11, 0, ProgressPlace::BelowText1, gap, ProgressPlace::ToCommand1, 0};
}
// Below the keyboard picture's space bar.
constexpr ProgressPlace belowKeyboard(double left, double gap) {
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
constexpr FigureLabels kАнг1Figures = {true, true};

constexpr QPoint kTopOfScreen(600, 10);
constexpr QPoint kVeryTopOfScreen(600, 1);
constexpr std::uint32_t kPink = 0x00FF80FF;
constexpr std::uint32_t kPalePink = 0x00FFC0FF;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kLightYellow = 0x0080FFFF;
constexpr const char* kSigns = " к-во знаков";
constexpr const char* kWords = " к-во слов";

constexpr SecondsShown kAfter = SecondsShown::AfterTick;
constexpr SecondsShown kBefore = SecondsShown::BeforeTick;
constexpr TimeUpTest kAtLeast = TimeUpTest::AtLeast;
constexpr TimeUpTest kExactly = TimeUpTest::Exactly;
constexpr ProgressMaximumAt kAtActivation = ProgressMaximumAt::Activation;
constexpr ProgressMaximumAt kAtStart = ProgressMaximumAt::Start;
constexpr KeyReceiver kButton = KeyReceiver::HiddenButton;
constexpr KeyReceiver kBox = KeyReceiver::TypingBox;
constexpr const char* kRu = "00000419";
constexpr const char* kEn = "00000409";
constexpr TypingFilter kByCharacter = TypingFilter::ByCharacter;
constexpr TypingFilter kByLastReleasedKey = TypingFilter::ByLastReleasedKey;
constexpr TypingFilter kNoFilter = TypingFilter::None;

// clang-format off
const std::array<LevelRow, kLevelCount> kRows = {{
    // level, layout, symbols, receiver, seconds shown, time up, progress maximum,
    // on Результат, on time up, grades on Результат, grades on time up, result line,
    // Start keys, refuses close, previews keys, pointer from receiver, from Start, count caption,
    // target w, h, colour, points, Start points, typing box w, colour, border, places, progress,
    // Результат's height, figure labels, typing filter, typing hides the Caps Lock warning,
    // background picture
    {Level::Рус1, kRu, true, kButton, kBefore, kAtLeast, kAtStart, kРус1OnResult, kLevel1OnTimeUp,
     grades(35), grades(35),
     symbolLine("Русский, 1 уровень, к-во знаков ", "Язык рус., уровень 1, к-во знаков "),
     kAltClicksSpaceCancelled, true, true, kVeryTopOfScreen, kTopOfScreen, kSigns,
     0, 0, kPink, 36, 13.5, 0, 0, false, kРус1Places, belowKeyboard(2430, 150),
     kLevel1ResultHeight, kArialFigures, kNoFilter, false, true},
    {Level::Рус2, kRu, true, kButton, kAfter, kAtLeast, kAtActivation, kLevel2OnResult, kCountedOnTimeUp,
     grades(35), grades(35),
     symbolLine("Русский, 2 уровень, к-во знаков ", "Русский, 2 уровень, к-во знаков "),
     kLevel2StartKeys, true, true, kTopOfScreen, kTopOfScreen, kSigns,
     1812, 1452, kPink, 36, 14.25, 0, 0, false, kРус2Places, aboveFigures(ProgressPlace::FixedWidth, 8300),
     kResultHeight, kArialFigures, kNoFilter, false, true},
    {Level::Рус3, kRu, true, kButton, kBefore, kExactly, kAtActivation, kРус3OnResult, kCountedOnTimeUp,
     grades(40), grades(40),
     symbolLine("Русский, 3 уровень, к-во знаков ", "Русский, 3 уровень, к-во знаков "),
     {StartAlt::HideOnly, true, false}, false, true, kTopOfScreen, kTopOfScreen, kSigns,
     1932, 1692, kPalePink, 36, 14.25, 0, 0, false, kРус3Places, aboveFigures(ProgressPlace::ToCommand1, 0),
     kResultHeight, kArialFigures, kNoFilter, false, true},
    {Level::Рус4, kRu, false, kBox, kBefore, kExactly, kAtStart, kWordsOnResult, kРус4OnTimeUp,
     grades(10), grades(10),
     {"Русский, 4 уровень, к-во слов ", "Русский, 4 уровень, к-во слов ", nullptr, ", время ", " сек, скорость ", " сл/мин"},
     kWordStartKeys, true, true, kTopOfScreen, kTopOfScreen, kWords,
     5955, 1452, kPink, 27.75, 14.25, 5292, kWhite, true, kРус4Places, belowTypingBox(1000),
     kResultHeight, kArialFigures, kByCharacter, true, true},
    {Level::Рус5, kRu, false, kBox, kBefore, kExactly, kAtStart, kWordsOnResult, kCountedOnTimeUp,
     grades(5), grades(10),
     {"Русский, 5 уровень, к-во фраз ", "Русский, 5 уровень, к-во фраз ", nullptr, ", время ", " сек, скорость ", " фр/мин"},
     kWordStartKeys, true, false, kTopOfScreen, kTopOfScreen, kWords,
     10995, 1452, kPink, 27.75, 14.25, 8805, kWhite, true, kРус4Places, belowTypingBox(1000),
     kResultHeight, kArialFigures, kByCharacter, true, false},
    {Level::Анг1, kEn, true, kButton, kBefore, kAtLeast, kAtStart, kАнг1OnResult, kLevel1OnTimeUp,
     grades(35), grades(35),
     symbolLine("English, 1 уровень, к-во знаков ", "English, 1 уровень, к-во знаков "),
     kNoStartKeys, true, true, kVeryTopOfScreen, kTopOfScreen, kSigns,
     0, 0, kPink, 36, 14.25, 0, 0, false, kАнг1Places, belowKeyboard(2910, 100),
     kLevel1ResultHeight, kАнг1Figures, kNoFilter, false, true},
    {Level::Анг2, kEn, true, kButton, kAfter, kAtLeast, kAtActivation, kLevel2OnResult, kCountedOnTimeUp,
     grades(35), grades(35),
     symbolLine("English, 2 уровень, к-во знаков ", "English, 2 уровень, к-во знаков "),
     kLevel2StartKeys, true, true, kTopOfScreen, kTopOfScreen, kSigns,
     1812, 1452, kPink, 36, 14.25, 0, 0, false, kАнг2Places, aboveFigures(ProgressPlace::ToCommand1, 0),
     kResultHeight, kArialFigures, kNoFilter, false, true},
    {Level::Анг3, kEn, true, kButton, kAfter, kAtLeast, kAtActivation, kАнг3OnResult, kАнг3OnTimeUp,
     grades(35), grades(35),
     symbolLine("English, 3 уровень, к-во знаков ", "English, 3 уровень, к-во знаков "),
     kLevel2StartKeys, false, true, kTopOfScreen, kTopOfScreen, kSigns,
     1932, 1692, kPalePink, 36, 14.25, 0, 0, false, kАнг3Places, aboveFigures(ProgressPlace::ToCommand1, 0),
     kResultHeight, kArialFigures, kNoFilter, false, true},
    {Level::Анг4, kEn, false, kBox, kBefore, kAtLeast, kAtStart, kАнг4OnResult, kАнг4OnTimeUp,
     kАнг4Grades, kАнг4Grades,
     {" English, 4 уровень, к-во слов: ", " English, 4 уровень, к-во слов: ", nullptr, ", время: ", " сек, скорость: ", " слов/мин"},
     kNoStartKeys, true, true, kTopOfScreen, kTopOfScreen, kWords,
     6525, 1452, kPink, 27.75, 14.25, 5985, kLightYellow, false, kАнг4Places, belowTypingBox(300),
     kResultHeight, kArialFigures, kByLastReleasedKey, false, true},
}};
// clang-format on

}  // namespace

const LevelRow& levelRow(Level level) {
    return kRows[std::size_t(level)];
}

}  // namespace vexar
