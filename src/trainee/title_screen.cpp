#include "trainee/title_screen.h"

#include "engine/colors.h"
#include "engine/placement.h"
#include "engine/screens.h"
#include "platform/files/assets.h"
#include "platform/sound/sound_names.h"
#include "platform/keyboard/virtual_keys.h"

namespace vexar {
namespace {

// Characters, as Windows-1251 codes.
constexpr int kBackspace = 8;
constexpr int kSpace = 32;

// The number the minutes box holds: its leading digits, 0 for none. Long strings of digits stay at
// the 16-bit edge instead of overflowing.
int minutesIn(const QString& text) {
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
            return code >= 65 && code <= 123;
    }
}

struct LevelButton {
    Level level;
    double left;
    double top;
    std::uint32_t color;
};

constexpr std::array<LevelButton, 5> kRussianButtons = {{{Level::Рус1, 3600, 8250, 0x00FFFFC0},
                                                         {Level::Рус2, 4440, 8250, 0x00FFFF80},
                                                         {Level::Рус3, 5280, 8250, 0x00FFFF00},
                                                         {Level::Рус4, 6120, 8250, 0x00C0C000},
                                                         {Level::Рус5, 6990, 8250, 0x00C0C000}}};
constexpr std::array<LevelButton, 4> kEnglishButtons = {{{Level::Анг1, 8520, 8280, 0x00FFC0FF},
                                                         {Level::Анг2, 9360, 8280, 0x00FF80FF},
                                                         {Level::Анг3, 10200, 8280, 0x00FF00FF},
                                                         {Level::Анг4, 11040, 8280, 0x00C000C0}}};
static_assert(kRussianButtons.size() + kEnglishButtons.size() == kLevelCount, "a level without a button");
constexpr double kLevelButtonSide = 612;

// On a display below the designed size the rows under the boxes move up together until the lowest,
// that of "О программе", ends a margin above the bottom edge.
constexpr double kAboutRowTop = 9600;
constexpr double kMinutesLabelWidth = 5316;

}  // namespace

Титул::Титул(Context& context, QWidget* parent) : Form(context, parent) {
    setBackground(bgr::kGreen, assetPath("pictures/background_title.svg"));
    buildControls();
    connectHandlers();
}

void Титул::buildControls() {
    const QFont labelFont = arialFont(9.75, true);
    const QFont boxFont = arialFont(16.5, false);
    const auto label = [&](const QString& caption, double left, double top) {
        auto* made = new Label(caption, bgr::kNavy, labelFont, this);
        made->setAlignment(Qt::AlignCenter);
        made->setAutoSize(true);
        moveTwips(made, left, top);
        return made;
    };

    Image1 = new Picture(assetPath("pictures/banner.svg"), this);
    setTwipsGeometry(Image1, 2856, 1752, 9456, 792);
    Image2 = new Picture(assetPath("pictures/title_right.svg"), this);
    setTwipsGeometry(Image2, 11760, 2670, 2535, 2655);
    Picture1 = new Picture(assetPath("pictures/title_left.svg"), this);
    Picture1->setBackColor(bgr::kGreen);
    setTwipsGeometry(Picture1, 1560, 4440, 2655, 2415);

    Label1 = label(QString(), 7725, 4470);
    Label1->setBackColor(bgr::kRed);
    Label2 = new Label(QStringLiteral("Введите время работы в минутах"), bgr::kNavy, labelFont, this);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setBackColor(bgr::kRed);
    setTwipsGeometry(Label2, 5100, 5832, kMinutesLabelWidth, 384);

    // The surname box comes first in the focus order, so a pupil can start typing at once.
    Text1 = new TextBox(bgr::kYellow, bgr::kNavy, boxFont, this);
    setTwipsGeometry(Text1, 5400, 5100, 4572, 435);
    Text2 = new TextBox(bgr::kYellow, bgr::kBlack, boxFont, this);
    setTwipsGeometry(Text2, 6534, 6240, 2172, 420);

    const QFont levelFont = arialFont(14.25, true);
    for (std::size_t i = 0; i < kRussianButtons.size(); ++i) {
        const LevelButton& made = kRussianButtons[i];
        Русск[i] = new Button(QString::number(i + 1), made.color, levelFont, this);
        setTwipsGeometry(Русск[i], made.left, made.top, kLevelButtonSide, kLevelButtonSide);
    }
    for (std::size_t i = 0; i < kEnglishButtons.size(); ++i) {
        const LevelButton& made = kEnglishButtons[i];
        А[i] = new Button(QString::number(i + 1), made.color, levelFont, this);
        setTwipsGeometry(А[i], made.left, made.top, kLevelButtonSide, kLevelButtonSide);
    }
    Label3 = label(QStringLiteral("Русский"), 4920, 7800);
    Label4 = label(QStringLiteral("English"), 9240, 7800);
    Ур_сложР = label(QStringLiteral("Уровень сложности"), 4320, 9000);
    Ур_слА = label(QStringLiteral("Уровень сложности"), 8520, 9000);

    Рез_тат = new Button(QStringLiteral("Результат"), bgr::kRed, labelFont, this);
    setTwipsGeometry(Рез_тат, 10680, 10440, 1572, 492);
    Справ = new Label(QStringLiteral("О программе"), bgr::kNavy, labelFont, this);
    Справ->setAlignment(Qt::AlignCenter);
    Справ->setBackColor(bgr::kYellow);
    Справ->setOpaque(true);
    Справ->setCursor(Qt::PointingHandCursor);
    setTwipsGeometry(Справ, 2760, kAboutRowTop, 1815, 285);

    for (QWidget* row : std::initializer_list<QWidget*>{Label3, Label4, Ур_сложР, Ур_слА, Справ}) {
        designedRows_.emplace_back(row, twipsTop(row));
    }
    for (Button* button : Русск) {
        designedRows_.emplace_back(button, twipsTop(button));
    }
    for (Button* button : А) {
        designedRows_.emplace_back(button, twipsTop(button));
    }
}

void Титул::connectHandlers() {
    on(Text1, {.keyDown = [this](int& keyCode, int) { surnameKeyDown(keyCode); },
               .keyPress = [this](int& character) { surnameKeyPress(character); }});
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        record().surname = text;
        Label1->setOpaque(false);
    });
    on(Text2, {.keyPress = [this](int& character) { minutesKeyPress(character); }});
    connect(Text2, &QLineEdit::textChanged, this, [this] { minutesChanged(); });

    for (std::size_t i = 0; i < Русск.size(); ++i) {
        connect(Русск[i], &QPushButton::clicked, this,
                [this, level = kRussianButtons[i].level] { openLevel(level, sound::kStandardAlert); });
    }
    for (std::size_t i = 0; i < А.size(); ++i) {
        const char* alert = i == 0 ? sound::kAlert : sound::kStandardAlert;
        connect(А[i], &QPushButton::clicked, this,
                [this, level = kEnglishButtons[i].level, alert] { openLevel(level, alert); });
    }
    connect(Рез_тат, &QPushButton::clicked, this, [this] {
        platform().sounds.play(sound::kClick);
        screens().show(ScreenId::Рез);
    });
    connect(Справ, &Label::clicked, this, [this] {
        platform().sounds.play(sound::kClick);
        screens().show(ScreenId::Справка);
    });
}

void Титул::activate() {
    platform().layouts.activate(KeyboardLayouts::kRussian);
    platform().sounds.play(sound::kStartUp);
    arrange();
    // The prompt was placed with the width it had before; on the first activation that is the empty
    // label's, so the prompt then starts at the middle of the screen.
    setPrompt(kPrompt);
}

void Титул::arrange() {
    fillDisplay();
    const QSizeF display = displayTwips();
    // The minutes label is narrowed on a small display; each arranging starts from its designed width.
    setTwipsGeometry(Label2, twipsLeft(Label2), twipsTop(Label2), kMinutesLabelWidth,
                     twipsSize(Label2).height());
    place(Image1, display, 0.5, 0.1);
    place(Image2, display, 0.9, 0.32);
    place(Picture1, display, 0.08, 0.25);
    place(Label1, display, 0.5, 0.24);
    place(Label2, display, 0.5, 0.35);
    place(Text1, display, 0.5, 0.29);
    place(Text2, display, 0.5, 0.4);
    moveTwips(Рез_тат, freeShareLeft(Рез_тат, display, 0.77), display.height() * 0.85);
    fitSmallDisplay(display);
}

// Below 1024 × 768 the designed places run off the display ("О программе" and the labels under the
// level buttons first) or into each other. There the rows under the boxes move up as one, "Результат"
// joins the row of "О программе" at its own left, the minutes label keeps only its text's width, and
// the prompt is centred on whatever it says, so nothing overlaps the pictures beside it.
void Титул::fitSmallDisplay(QSizeF display) {
    smallDisplay_ = belowDesignedSize(display);
    if (!smallDisplay_) {
        for (const auto& [row, top] : designedRows_) {
            moveTwips(row, twipsLeft(row), top);
        }
        return;
    }
    const double lowest = kAboutRowTop + twipsSize(Рез_тат).height();
    const double lift = std::max(0.0, lowest + kSmallDisplayMargin - display.height());
    for (const auto& [row, top] : designedRows_) {
        moveTwips(row, twipsLeft(row), top - lift);
    }
    moveTwips(Рез_тат, twipsLeft(Рез_тат), kAboutRowTop - lift);
    const double minutesWidth = toTwips(Label2->sizeHint().width()) + 2 * kSmallDisplayMargin;
    setTwipsGeometry(Label2, (display.width() - minutesWidth) / 2, twipsTop(Label2), minutesWidth,
                     twipsSize(Label2).height());
}

void Титул::setPrompt(const char* caption) {
    Label1->setCaption(QString::fromUtf8(caption));
    if (smallDisplay_) {
        moveTwips(Label1, freeShareLeft(Label1, displayTwips(), 0.5), twipsTop(Label1));
    }
}

Button* Титул::levelButton(Level level) const {
    const auto index = std::size_t(level);
    return index < Русск.size() ? Русск[index] : А[index - Русск.size()];
}

void Титул::disableLevel(Level level) {
    levelButton(level)->setEnabled(false);
}

void Титул::surnameKeyDown(int& keyCode) {
    if (keyCode == vk::kAlt) {
        platform().sounds.play(sound::kClick);
        setPrompt(kPrompt);
        Label1->setOpaque(false);
    } else if (keyCode == vk::kCapsLock) {
        keyCode = 0;
    }
}

void Титул::surnameKeyPress(int& character) {
    if (isLatinOnRussianKey(character)) {
        character = 0;
        setPrompt(kSwitchLayout);
        highlight(Label1);
        platform().sounds.play(sound::kStandardAlert);
    }
    if (character < 125 && character != kBackspace && character != kSpace) {
        character = 0;
    }
}

void Титул::minutesKeyPress(int& character) {
    if (character > '9' || (character < '0' && character != kBackspace)) {
        character = 0;
        return;
    }
    if (character == kBackspace) {
        return;
    }
    // A budget longer than 546 minutes cannot be timed: the digit that would make one is refused.
    QString after = Text2->text();
    if (Text2->hasSelectedText()) {
        after.remove(Text2->selectionStart(), Text2->selectedText().size());
        after.insert(Text2->selectionStart(), QChar(character));
    } else {
        after.insert(Text2->cursorPosition(), QChar(character));
    }
    if (minutesIn(after) > kMaxBudgetMinutes) {
        character = 0;
    }
}

void Титул::minutesChanged() {
    const Int16 minutes = saturated(minutesIn(Text2->text()));
    for (Level level : kAllLevels) {
        if (level != Level::Рус5) {
            record()[level].budget = minutes;
        }
    }
    Label2->setOpaque(false);
}

void Титул::highlight(Label* label) {
    label->setBackColor(bgr::kRed);
    label->setOpaque(true);
}

void Титул::openLevel(Level level, const char* alertSound) {
    if (Text1->text().isEmpty()) {
        platform().sounds.play(alertSound);
        highlight(Label1);
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Text2->text().isEmpty()) {
        platform().sounds.play(alertSound);
        highlight(Label2);
        Text2->setFocus(Qt::OtherFocusReason);
        return;
    }
    platform().sounds.play(sound::kClick);
    LevelStats& stats = record()[level];
    const int minutes = minutesIn(Text2->text());
    // A level whose time already ran out once gets the minutes typed now on top of the whole minutes
    // already worked, since its seconds go on from where they stopped.
    const int budget = stats.finishedRuns > 0 ? stats.seconds / 60 + minutes : minutes;
    stats.budget = Int16(std::min(budget, kMaxBudgetMinutes));
    screens().show(screenOf(level));
}

}  // namespace vexar
