/*
 * Builds and runs the trainer's first screen, where a surname and a number of minutes are entered
 * and a level is chosen. The constructor creates the controls and then connects them; activate()
 * lays them out for the current display and puts the prompt back. Key handlers filter what may be
 * typed, while the boxes' change handlers copy the text into the shared trainee record.
 * openLevel() checks that both boxes are filled, works out the level's time budget from that
 * record and shows the level's screen.
 */
#include "trainee/title_screen.h"

#include "engine/colors.h"
#include "engine/design_names.h"
#include "engine/placement.h"
#include "engine/screens.h"
#include "platform/files/assets.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/sound/sound_names.h"

namespace vexar {
namespace {

// Characters, as Windows-1251 codes.
constexpr int kBackspace = 8;
constexpr int kSpace = 32;

// The number the minutes box holds: its leading digits, 0 for none. Long strings of digits stay at
// the 16-bit edge instead of overflowing.
int minutesIn(const QString& text) {
    // The cap is applied after every digit, so the value never grows past 327679 before it is cut
    // back. "12a3" gives 12, and "40000" goes 4, 40, 400, 4000 and ends at 32767.
    long long value = 0;
    for (QChar ch : text) {
        if (!ch.isDigit()) {
            break;
        }
        value = std::min<long long>(value * 10 + ch.digitValue(), kInt16Max);
    }
    return int(value);
}

// The characters the Latin layout types on the keys of Russian letters: a pupil typing them has
// the wrong layout on.
bool isLatinOnRussianKey(int code) {
    switch (code) {
        case 34:
        case 39:
        case 44:
        case 46:
        case 58:
        case 59:
        case 60:
        case 62:
            return true;
        default:
            // Besides the Latin letters this range takes in the signs between the two cases, such
            // as "[" and "]", and "{" at 123.
            return code >= 65 && code <= 123;
    }
}

// A level with the designed place of its button, in twips, and the button's colour.
struct LevelButton {
    Level level;
    double left;
    double top;
    std::uint32_t color;
};

// The entries must follow the order of Level: the click handlers take the level from this table,
// but levelButton() finds the button by the level's number. With two entries swapped,
// disableLevel() would disable the wrong button.
constexpr std::array<LevelButton, 5> kRussianButtons = {{{Level::Russian1, 3600, 8250, 0x00FFFFC0},
                                                         {Level::Russian2, 4440, 8250, 0x00FFFF80},
                                                         {Level::Russian3, 5280, 8250, 0x00FFFF00},
                                                         {Level::Russian4, 6120, 8250, 0x00C0C000},
                                                         {Level::Russian5, 6990, 8250, 0x00C0C000}}};
constexpr std::array<LevelButton, 4> kEnglishButtons = {{{Level::English1, 8520, 8280, 0x00FFC0FF},
                                                         {Level::English2, 9360, 8280, 0x00FF80FF},
                                                         {Level::English3, 10200, 8280, 0x00FF00FF},
                                                         {Level::English4, 11040, 8280, 0x00C000C0}}};
// This checks the number of buttons, not their order or that each level appears once.
static_assert(kRussianButtons.size() + kEnglishButtons.size() == kLevelCount, "a level without a button");
constexpr double kLevelButtonSide = 612;

// On a display below the designed size the rows under the boxes move up together until the lowest,
// that of "О программе", ends a margin above the bottom edge.
constexpr double kAboutRowTop = 9600;
constexpr double kMinutesLabelWidth = 5316;

}  // namespace

// The handlers are connected to the controls themselves, so buildControls() must run first.
TitleScreen::TitleScreen(Context& context, QWidget* parent) : Form(context, parent) {
    setBackground(bgr::kGreen, assetPath("pictures/background_title.svg"));
    buildControls();
    connectHandlers();
}

// Places everything at its designed position in twips. arrange() later moves the pictures, boxes,
// prompt and results button to shares of the display; the level rows and "О программе" keep these
// tops unless the display is small.
void TitleScreen::buildControls() {
    const QFont labelFont = arialFont(9.75, true);
    const QFont boxFont = arialFont(16.5, false);
    const auto label = [&](const QString& caption, double left, double top) {
        auto* made = new Label(caption, bgr::kNavy, labelFont, this);
        made->setAlignment(Qt::AlignCenter);
        made->setAutoSize(true);
        moveTwips(made, left, top);
        return made;
    };

    banner = new Picture(assetPath("pictures/banner.svg"), this);
    setTwipsGeometry(banner, 2856, 1752, 9456, 792);
    rightPicture = new Picture(assetPath("pictures/title_right.svg"), this);
    setTwipsGeometry(rightPicture, 11760, 2670, 2535, 2655);
    leftPicture = new Picture(assetPath("pictures/title_left.svg"), this);
    leftPicture->setBackColor(bgr::kGreen);
    setTwipsGeometry(leftPicture, 1560, 4440, 2655, 2415);

    // The label starts empty; activate() gives it its text through setPrompt().
    promptLabel = label(QString(), 7725, 4470);
    promptLabel->setBackColor(bgr::kRed);
    minutesCaption = new Label(QStringLiteral("Введите время работы в минутах"), bgr::kNavy, labelFont, this);
    minutesCaption->setAlignment(Qt::AlignCenter);
    minutesCaption->setBackColor(bgr::kRed);
    setTwipsGeometry(minutesCaption, 5100, 5832, kMinutesLabelWidth, 384);

    // The surname box comes first in the focus order, so a pupil can start typing at once.
    surnameBox = new TextBox(bgr::kYellow, bgr::kNavy, boxFont, this);
    setTwipsGeometry(surnameBox, 5400, 5100, 4572, 435);
    minutesBox = new TextBox(bgr::kYellow, bgr::kBlack, boxFont, this);
    setTwipsGeometry(minutesBox, 6534, 6240, 2172, 420);

    const QFont levelFont = arialFont(14.25, true);
    for (std::size_t i = 0; i < kRussianButtons.size(); ++i) {
        const LevelButton& made = kRussianButtons[i];
        russianLevelButtons[i] = new Button(QString::number(i + 1), made.color, levelFont, this);
        setTwipsGeometry(russianLevelButtons[i], made.left, made.top, kLevelButtonSide, kLevelButtonSide);
    }
    for (std::size_t i = 0; i < kEnglishButtons.size(); ++i) {
        const LevelButton& made = kEnglishButtons[i];
        englishLevelButtons[i] = new Button(QString::number(i + 1), made.color, levelFont, this);
        setTwipsGeometry(englishLevelButtons[i], made.left, made.top, kLevelButtonSide, kLevelButtonSide);
    }
    russianCaption = label(QStringLiteral("Русский"), 4920, 7800);
    englishCaption = label(QStringLiteral("English"), 9240, 7800);
    russianLevelsCaption = label(QStringLiteral("Уровень сложности"), 4320, 9000);
    englishLevelsCaption = label(QStringLiteral("Уровень сложности"), 8520, 9000);

    resultsButton = new Button(QStringLiteral("Результат"), bgr::kRed, labelFont, this);
    setTwipsGeometry(resultsButton, 10680, 10440, 1572, 492);
    aboutLink = new Label(QStringLiteral("О программе"), bgr::kNavy, labelFont, this);
    aboutLink->setAlignment(Qt::AlignCenter);
    aboutLink->setBackColor(bgr::kYellow);
    aboutLink->setOpaque(true);
    aboutLink->setCursor(Qt::PointingHandCursor);
    setTwipsGeometry(aboutLink, 2760, kAboutRowTop, 1815, 285);

    // The tops are noted here, before any arranging, so that each lift is taken from the designed
    // place. Lifting from the current place would move the rows further up at every arranging.
    for (QWidget* row : std::initializer_list<QWidget*>{russianCaption, englishCaption, russianLevelsCaption,
                                                        englishLevelsCaption, aboutLink}) {
        designedRows_.emplace_back(row, twipsTop(row));
    }
    for (Button* button : russianLevelButtons) {
        designedRows_.emplace_back(button, twipsTop(button));
    }
    for (Button* button : englishLevelButtons) {
        designedRows_.emplace_back(button, twipsTop(button));
    }

    design::nameControls(design::kTitleScreen, {{"surnameBox", surnameBox},
                                                {"minutesBox", minutesBox},
                                                {"promptLabel", promptLabel},
                                                {"minutesCaption", minutesCaption},
                                                {"russianCaption", russianCaption},
                                                {"englishCaption", englishCaption},
                                                {"russianLevelsCaption", russianLevelsCaption},
                                                {"englishLevelsCaption", englishLevelsCaption},
                                                {"russianLevelButtons[0]", russianLevelButtons[0]},
                                                {"russianLevelButtons[1]", russianLevelButtons[1]},
                                                {"russianLevelButtons[2]", russianLevelButtons[2]},
                                                {"russianLevelButtons[3]", russianLevelButtons[3]},
                                                {"russianLevelButtons[4]", russianLevelButtons[4]},
                                                {"englishLevelButtons[0]", englishLevelButtons[0]},
                                                {"englishLevelButtons[1]", englishLevelButtons[1]},
                                                {"englishLevelButtons[2]", englishLevelButtons[2]},
                                                {"englishLevelButtons[3]", englishLevelButtons[3]},
                                                {"resultsButton", resultsButton},
                                                {"aboutLink", aboutLink},
                                                {"banner", banner},
                                                {"rightPicture", rightPicture},
                                                {"leftPicture", leftPicture}});
}

void TitleScreen::connectHandlers() {
    // The handlers get the key or character by reference, and setting it to 0 refuses it.
    on(surnameBox, {.keyDown = [this](int& keyCode, int) { surnameKeyDown(keyCode); },
                    .keyPress = [this](int& character) { surnameKeyPress(character); }});
    // Following the text rather than the keys keeps the record right for every change of the box,
    // deletions included. A change also takes away the highlight that openLevel() or a wrong
    // layout put on the prompt.
    connect(surnameBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        record().surname = text;
        promptLabel->setOpaque(false);
    });
    on(minutesBox, {.keyPress = [this](int& character) { minutesKeyPress(character); }});
    connect(minutesBox, &QLineEdit::textChanged, this, [this] { minutesChanged(); });

    for (std::size_t i = 0; i < russianLevelButtons.size(); ++i) {
        // The level is captured by value, as the loop's index is gone when the click comes.
        connect(russianLevelButtons[i], &QPushButton::clicked, this,
                [this, level = kRussianButtons[i].level] { openLevel(level, sound::kStandardAlert); });
    }
    for (std::size_t i = 0; i < englishLevelButtons.size(); ++i) {
        // The alert is heard when the surname or the minutes are missing; the first English level
        // has its own.
        const char* alert = i == 0 ? sound::kAlert : sound::kStandardAlert;
        connect(englishLevelButtons[i], &QPushButton::clicked, this,
                [this, level = kEnglishButtons[i].level, alert] { openLevel(level, alert); });
    }
    connect(resultsButton, &QPushButton::clicked, this, [this] {
        platform().sounds.play(sound::kClick);
        screens().show(ScreenId::Results);
    });
    connect(aboutLink, &Label::clicked, this, [this] {
        platform().sounds.play(sound::kClick);
        screens().show(ScreenId::About);
    });
}

// arrange() has to come before setPrompt(): it sets smallDisplay_, which decides whether the
// prompt is centred again for its new text.
void TitleScreen::activate() {
    platform().layouts.activate(KeyboardLayouts::kRussian);
    platform().sounds.play(sound::kStartUp);
    arrange();
    // The prompt was placed with the width it had before; on the first activation that is the empty
    // label's, so the prompt then starts at the middle of the screen.
    setPrompt(kPrompt);
}

void TitleScreen::arrange() {
    fillDisplay();
    const QSizeF display = displayTwips();
    // The minutes label is narrowed on a small display; each arranging starts from its designed width.
    setTwipsGeometry(minutesCaption, twipsLeft(minutesCaption), twipsTop(minutesCaption), kMinutesLabelWidth,
                     twipsSize(minutesCaption).height());
    place(banner, display, 0.5, 0.1);
    place(rightPicture, display, 0.9, 0.32);
    place(leftPicture, display, 0.08, 0.25);
    place(promptLabel, display, 0.5, 0.24);
    place(minutesCaption, display, 0.5, 0.35);
    place(surnameBox, display, 0.5, 0.29);
    place(minutesBox, display, 0.5, 0.4);
    // The left is a share of the free width, but the top is a plain share of the display's height:
    // 10000 twips high gives a top of 8500.
    moveTwips(resultsButton, freeShareLeft(resultsButton, display, 0.77), display.height() * 0.85);
    // Comes last because on a small display it overrides places set just above, those of the
    // results button and the minutes label.
    fitSmallDisplay(display);
}

// Below 1024 × 768 the designed places run off the display ("О программе" and the labels under the
// level buttons first) or into each other. There the rows under the boxes move up as one, "Результат"
// joins the row of "О программе" at its own left, the minutes label keeps only its text's width, and
// the prompt is centred on whatever it says, so nothing overlaps the pictures beside it.
void TitleScreen::fitSmallDisplay(QSizeF display) {
    smallDisplay_ = belowDesignedSize(display);
    if (!smallDisplay_) {
        // An earlier arranging on a small display may have lifted the rows, so they are put back
        // at their designed tops.
        for (const auto& [row, top] : designedRows_) {
            moveTwips(row, twipsLeft(row), top);
        }
        return;
    }
    // The results button shares the last row here and is taller than "О программе", 492 twips
    // against 285, so its height decides where the row ends: 9600 + 492 = 10092.
    const double lowest = kAboutRowTop + twipsSize(resultsButton).height();
    // With a display 9000 twips high the lift is 1092 plus the margin. A display that is too
    // narrow but high enough would give a negative lift and push the rows down, hence the 0.
    const double lift = std::max(0.0, lowest + kSmallDisplayMargin - display.height());
    for (const auto& [row, top] : designedRows_) {
        moveTwips(row, twipsLeft(row), top - lift);
    }
    moveTwips(resultsButton, twipsLeft(resultsButton), kAboutRowTop - lift);
    // The size hint is in pixels and is turned into twips before the margins, one for each side,
    // are added.
    const double minutesWidth = toTwips(minutesCaption->sizeHint().width()) + 2 * kSmallDisplayMargin;
    setTwipsGeometry(minutesCaption, (display.width() - minutesWidth) / 2, twipsTop(minutesCaption),
                     minutesWidth, twipsSize(minutesCaption).height());
}

// The caption is set before the move, because the label sizes itself to its text and centring
// needs the new width. On a display of the designed size or larger the label keeps its left edge,
// whatever the length of the text.
void TitleScreen::setPrompt(const char* caption) {
    promptLabel->setCaption(QString::fromUtf8(caption));
    if (smallDisplay_) {
        moveTwips(promptLabel, freeShareLeft(promptLabel, displayTwips(), 0.5), twipsTop(promptLabel));
    }
}

// The English levels follow the five Russian ones in Level, so English1, number 5, becomes index 0
// of the second array and English4, number 8, index 3.
Button* TitleScreen::levelButton(Level level) const {
    const auto index = std::size_t(level);
    return index < russianLevelButtons.size() ? russianLevelButtons[index]
                                              : englishLevelButtons[index - russianLevelButtons.size()];
}

// A disabled button sends no click, so openLevel() is not reached from it. Nothing in this class
// enables it again.
void TitleScreen::disableLevel(Level level) {
    levelButton(level)->setEnabled(false);
}

// Alt takes back the warning about the layout: the usual prompt returns without its highlight. Alt
// itself is passed on, whereas Caps Lock is refused.
void TitleScreen::surnameKeyDown(int& keyCode) {
    if (keyCode == vk::kAlt) {
        platform().sounds.play(sound::kClick);
        setPrompt(kPrompt);
        promptLabel->setOpaque(false);
    } else if (keyCode == vk::kCapsLock) {
        keyCode = 0;
    }
}

void TitleScreen::surnameKeyPress(int& character) {
    // This test must come before the general one below, which would drop a Latin letter without
    // telling the pupil why.
    if (isLatinOnRussianKey(character)) {
        character = 0;
        setPrompt(kSwitchLayout);
        highlight(promptLabel);
        platform().sounds.play(sound::kStandardAlert);
    }
    // Digits and most signs are refused silently here. The Russian letters of Windows-1251 lie
    // above this limit, "А" to "я" at 192 to 255, and pass; a character already set to 0 above
    // simply stays 0.
    if (character < 125 && character != kBackspace && character != kSpace) {
        character = 0;
    }
}

void TitleScreen::minutesKeyPress(int& character) {
    if (character > '9' || (character < '0' && character != kBackspace)) {
        character = 0;
        return;
    }
    // Backspace can only shorten the text, and the code below would insert it as if it were a
    // digit.
    if (character == kBackspace) {
        return;
    }
    // A budget longer than 546 minutes cannot be timed: the digit that would make one is refused.
    QString after = minutesBox->text();
    // The text is worked out as it would stand after the key, since the box has not changed yet.
    // With "546" fully selected, a 9 gives "9" and is accepted; the same 9 typed at the end would
    // give 5469 and is refused. The place in the text counts too: before "46" a 5 makes 546 and
    // passes, a 6 makes 646 and does not.
    if (minutesBox->hasSelectedText()) {
        after.remove(minutesBox->selectionStart(), minutesBox->selectedText().size());
        after.insert(minutesBox->selectionStart(), QChar(character));
    } else {
        after.insert(minutesBox->cursorPosition(), QChar(character));
    }
    if (minutesIn(after) > kMaxBudgetMinutes) {
        character = 0;
    }
}

// Gives the typed minutes to the levels at once, replacing a budget that openLevel() may have
// raised for time already worked; opening the level works it out again. Russian5 is left alone
// here and gets its budget when it is opened. An empty box counts as 0.
void TitleScreen::minutesChanged() {
    const Int16 minutes = saturated(minutesIn(minutesBox->text()));
    for (Level level : kAllLevels) {
        if (level != Level::Russian5) {
            record()[level].budget = minutes;
        }
    }
    minutesCaption->setOpaque(false);
}

// The red stays until the text of the matching box changes; for the prompt, Alt clears it as well.
void TitleScreen::highlight(Label* label) {
    label->setBackColor(bgr::kRed);
    label->setOpaque(true);
}

// The surname is asked for before the minutes. If either is missing, the alert sounds, its label
// turns red, its box gets the focus, and neither the record nor the screen changes.
void TitleScreen::openLevel(Level level, const char* alertSound) {
    if (surnameBox->text().isEmpty()) {
        platform().sounds.play(alertSound);
        highlight(promptLabel);
        surnameBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (minutesBox->text().isEmpty()) {
        platform().sounds.play(alertSound);
        highlight(minutesCaption);
        minutesBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    platform().sounds.play(sound::kClick);
    LevelStats& stats = record()[level];
    const int minutes = minutesIn(minutesBox->text());
    // A level whose time already ran out once gets the minutes typed now on top of the whole minutes
    // already worked, since its seconds go on from where they stopped.
    const int budget = stats.finishedRuns > 0 ? stats.seconds / 60 + minutes : minutes;
    // 540 minutes worked and 10 typed would make 550 and are cut to 546, whose 32760 seconds still
    // fit in 16 bits. The budget is stored before the level's screen is shown.
    stats.budget = Int16(std::min(budget, kMaxBudgetMinutes));
    screens().show(screenOf(level));
}

}  // namespace vexar
