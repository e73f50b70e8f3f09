/*
 * Drives an exercise screen from its row of the level table, which supplies sizes, places,
 * thresholds and the steps that end a run. The constructor builds the controls before it attaches
 * their handlers; each activation then prepares the level's content and lays everything out. A
 * click on Start draws a target and moves the focus to the typing control, after which the tick
 * adds up time and speed in the trainee record while clockFlag allows it. The Results button and
 * the time limit both lead to end(), which carries out the row's steps in order and keeps the
 * results board for the grading and writing steps.
 */
#include "engine/exercise_form.h"

#include <array>
#include <cmath>

#include "engine/colors.h"
#include "engine/design_names.h"
#include "engine/placement.h"
#include "engine/results_board.h"
#include "engine/screens.h"
#include "platform/files/assets.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/sound/sound_names.h"

namespace vexar {
namespace {

constexpr int kTickMilliseconds = 1000;
// Twips left of the display's edge. A control parked here, unlike a hidden one, can still hold the
// keyboard focus; one 1200 wide ends at -800, so nothing of it shows.
constexpr double kOffDisplay = -2000;
// Colours are written blue, green, red from the high byte down: this one has full red with half
// green and blue, and kBlue has its FF in the blue byte.
constexpr std::uint32_t kSalmon = 0x008080FF;
constexpr std::uint32_t kBlue = 0x00FF0000;
constexpr std::uint32_t kDarkBlue = 0x00C00000;
constexpr double kFigureHeight = 240;
constexpr std::uint32_t kSystemShadow = 0x00808080;  // the classic desktop's button shadow grey

// Turns a place of the level table into a left or top edge in twips. On a display 24000 wide, a
// control 4000 wide with a FreeShare of 0.5 gets (24000 - 4000) × 0.5 = 10000 and is centred;
// OfDisplay with 0.5 puts its edge at 12000 whatever its own size.
double coordinate(Coordinate c, double display, double own) {
    switch (c.kind) {
        case Coordinate::FreeShare:
            return (display - own) * c.value;
        case Coordinate::OfDisplay:
            return display * c.value;
    }
    return 0;
}

QString number(int value) {
    return QString::number(value);
}

}  // namespace

// The row is held by reference and must outlive the form. The guard receives the form before any
// control exists, since members are initialised ahead of the constructor's body.
ExerciseForm::ExerciseForm(Context& context, const LevelRow& row, QWidget* parent)
    : Form(context, parent), row_(row), guard_(*this) {
    setBackground(bgr::kPaleBlue, row.backgroundPicture
                                      ? assetPath(QStringLiteral("pictures/background_exercise.svg"))
                                      : QString());
    setPreviewsKeys(row.previewsKeys);
    // The control pointers have no initial values, so this call must come before everything that
    // reads them, connectHandlers first of all.
    buildControls();
    connectHandlers();
    // The tick runs from the moment the screen is loaded: it blinks the warning and tests the time
    // limit, but counts nothing until the clock runs.
    tickTimer->setInterval(kTickMilliseconds);
}

ExerciseForm::~ExerciseForm() = default;

void ExerciseForm::buildControls() {
    const QFont bold = arialFont(9.75, true);
    const auto figure = [&](const QString& caption, std::uint32_t color) {
        auto* made = new Label(caption, color, bold, this);
        made->setAutoSize(true);
        return made;
    };
    const bool symbols = row_.symbolLevel;

    capsLockWarning = figure(QStringLiteral("Нажмите клавишу Caps Lock!"), kDarkBlue);
    capsLockWarning->setOpaque(true);
    capsLockWarning->setBackColor(bgr::kYellow);
    capsLockWarning->hide();

    startButton = new Button(QStringLiteral("Пуск"), kSalmon, arialFont(row_.startPoints, false), this);
    setTwipsGeometry(startButton, 6774, 1654, 1812, 492);
    resultButton = new Button(QStringLiteral("Результат"), bgr::kYellow, bold, this);
    setTwipsGeometry(resultButton, 12409, 9000, 1572, row_.resultHeight);
    // Null marks a control the level lacks. It has to be assigned, as the later null tests would
    // otherwise read an indeterminate pointer.
    targetButton = nullptr;
    if (row_.targetWidth > 0) {
        targetButton = new Button(QString(), row_.targetColor, arialFont(row_.targetPoints, false), this);
        setTwipsGeometry(targetButton, 6774, 5034, row_.targetWidth, row_.targetHeight);
    }
    typingBox =
        new TextBox(symbols ? 0x00FFFFFF : row_.typingColor, bgr::kBlack, arialFont(15.75, false), this);
    setTwipsGeometry(typingBox, kOffDisplay, 0, symbols ? 1200 : row_.typingWidth, 612);
    typingBox->setFrame(symbols || row_.typingBorder);
    spareBox = nullptr;
    keyReceiver = nullptr;
    if (symbols) {
        spareBox = new TextBox(0x00FFFFFF, bgr::kBlack, bold, this);
        setTwipsGeometry(spareBox, kOffDisplay, 600, 1200, 400);
        keyReceiver = new Button(QString(), bgr::kYellow, bold, this);
        setTwipsGeometry(keyReceiver, kOffDisplay, 1200, 600, 400);
    }

    secondsValue = figure(QString(), kBlue);
    countValue = figure(QString(), kBlue);
    secondsCaption = figure(QStringLiteral("время, сек"), kBlue);
    countCaption = figure(QString::fromUtf8(row_.countCaption), kBlue);
    errorsValue = symbols ? figure(QString(), bgr::kRed) : nullptr;
    errorsCaption = symbols ? figure(QStringLiteral("к-во ошибок"), kBlue) : nullptr;
    // The values have no text until the first counted tick. The minimum height gives them a full
    // row from the start, so the layout that measures them does not depend on whether a figure is
    // shown yet.
    for (Label* value : {secondsValue, countValue, errorsValue}) {
        if (value) {
            value->setMinimumHeight(toPixels(kFigureHeight));
        }
    }
    if (row_.figures.sansSerifValues) {
        for (Label* value : {secondsValue, countValue}) {
            value->setFont(designFont(QStringLiteral("MS Sans Serif"), 9.75, true));
        }
    }
    if (row_.figures.opaqueCaptions) {
        for (Label* caption : {secondsCaption, countCaption, errorsCaption}) {
            caption->setBackColor(kSystemShadow);
            caption->setOpaque(true);
        }
    }

    progressBar = new QProgressBar(this);
    // Qt draws a range of 0 to 0 as a moving "busy" indicator, which repaints the screen for ever:
    // until the budget is known the bar is an empty one of a single step.
    progressBar->setRange(0, 1);
    progressBar->setTextVisible(false);
    setTwipsGeometry(progressBar, 2430, 8170, 8300, row_.progress.height);
    progressBar->setValue(0);

    recoveryTimer = new Timer(this);
    tickTimer = new Timer(this);
    setDefaultButton(startButton);
    design::nameControls(design::kExerciseForm, {{"startButton", startButton},
                                                 {"resultButton", resultButton},
                                                 {"targetButton", targetButton},
                                                 {"keyReceiver", keyReceiver},
                                                 {"typingBox", typingBox},
                                                 {"spareBox", spareBox},
                                                 {"capsLockWarning", capsLockWarning},
                                                 {"secondsValue", secondsValue},
                                                 {"countValue", countValue},
                                                 {"errorsValue", errorsValue},
                                                 {"secondsCaption", secondsCaption},
                                                 {"countCaption", countCaption},
                                                 {"errorsCaption", errorsCaption},
                                                 {"progressBar", progressBar},
                                                 {"recoveryTimer", recoveryTimer},
                                                 {"tickTimer", tickTimer}});
}

// Both ways of ending a run go through end(): the Results button with the row's onResult steps
// here, the time limit with onTimeUp in tick(). Handlers attached with on() are merged by event,
// so the level's content can add others to the same controls.
void ExerciseForm::connectHandlers() {
    connect(startButton, &QPushButton::clicked, this, [this] { start(); });
    connect(resultButton, &QPushButton::clicked, this,
            [this] { end(row_.onResult, row_.resultGrades, false); });
    tickTimer->onTimer([this] { tick(); });
    recoveryTimer->onTimer([this] { guard_.fastTick(); });

    // The guard's second argument tells a release on the Start button (false) from one on the
    // typing control (true).
    on(startButton, {.keyDown = [this](int& keyCode, int) { startKeyDown(keyCode); },
                     .keyUp = [this](int keyCode, int) { guard_.keyUp(keyCode, false); }});
    on(receiver(), {.keyUp = [this](int keyCode, int) { guard_.keyUp(keyCode, true); }});
    if (targetButton) {
        // A button takes the focus when pressed. The form runs this handler after the press has
        // been delivered, so the focus returns to the typing control and typing goes on.
        on(targetButton, {.mouseDown = [this] { receiver()->setFocus(Qt::MouseFocusReason); }});
    }
}

// A row that names HiddenButton has to be a symbol level, because keyReceiver is made only there,
// and callers use the result without a null test. The cast gives both branches one pointer type.
QWidget* ExerciseForm::receiver() const {
    return row_.receiver == KeyReceiver::HiddenButton ? static_cast<QWidget*>(keyReceiver) : typingBox;
}

// With key preview on, a key released anywhere on the screen brings the focus back to the typing
// control, before a run as well as during one.
void ExerciseForm::formKeyUp(int, int) {
    receiver()->setFocus(Qt::OtherFocusReason);
}

// Runs at every return to the screen, so the keyboard layout is chosen anew each time. Arranging
// comes last, once the content has been activated, because the layout measures the content.
void ExerciseForm::activate() {
    platform().layouts.activate(QString::fromLatin1(row_.layout));
    if (row_.symbolLevel) {
        for (QWidget* hidden : {static_cast<QWidget*>(keyReceiver), static_cast<QWidget*>(typingBox),
                                static_cast<QWidget*>(spareBox)}) {
            // Only the left edge is reset; each control keeps the top it was built with.
            moveTwips(hidden, kOffDisplay, twipsTop(hidden));
        }
    }
    if (content_) {
        content_->activate();
    }
    // The row decides when the time budget is read for the bar: here, at each return to the
    // screen, or in start().
    if (row_.progressMaximumAt == ProgressMaximumAt::Activation) {
        setProgressMaximum();
    }
    arrange();
}

// Gives null for a control the level was built without, such as the target button or the error
// labels; arrange() skips those places, so rows may list them.
QWidget* ExerciseForm::control(Control which) const {
    switch (which) {
        case Control::CapsLockWarning:
            return capsLockWarning;
        case Control::StartButton:
            return startButton;
        case Control::TargetButton:
            return targetButton;
        case Control::ResultButton:
            return resultButton;
        case Control::TypingBox:
            return typingBox;
        case Control::SecondsCaption:
            return secondsCaption;
        case Control::CountCaption:
            return countCaption;
        case Control::ErrorsCaption:
            return errorsCaption;
        case Control::SecondsValue:
            return secondsValue;
        case Control::CountValue:
            return countValue;
        case Control::ErrorsValue:
            return errorsValue;
    }
    return nullptr;
}

// The order matters: the content is placed first with no lift, then the row's controls, then the
// bar, which takes its position from both. Starting from the designed places each time means a
// display that grows again loses the adjustments made for a small one.
void ExerciseForm::arrange() {
    fillDisplay();
    const QSizeF display = displayTwips();
    if (content_) {
        content_->arrange(display, 0);
    }
    for (const ControlPlace& spot : row_.places) {
        if (QWidget* widget = control(spot.control)) {
            // The size is read first because a FreeShare place depends on it.
            const QSizeF own = twipsSize(widget);
            moveTwips(widget, coordinate(spot.left, display.width(), own.width()),
                      coordinate(spot.top, display.height(), own.height()));
        }
    }
    placeProgressBar();
    if (content_ && !content_->extent().isEmpty() && belowDesignedSize(display)) {
        fitBelowKeyboard(display);
    }
}

// The progress bar goes last, from controls already placed.
void ExerciseForm::placeProgressBar() {
    const ProgressPlace& bar = row_.progress;
    // Every branch below reads positions as they stand now, so the method must be called again
    // whenever the control it measures from has moved.
    const double left =
        bar.left == ProgressPlace::OfSecondsCaption ? twipsLeft(secondsCaption) : bar.fixedLeft;
    double top = 0;
    switch (bar.top) {
        case ProgressPlace::AboveSecondsValue:
            top = twipsTop(secondsValue) + bar.topOffset;
            break;
        case ProgressPlace::BelowTypingBox:
            top = twipsTop(typingBox) + twipsSize(typingBox).height() + bar.topOffset;
            break;
        case ProgressPlace::BelowLevelAnchor:
            // Without content or an anchor the top stays 0.
            if (const QWidget* anchor = content_ ? content_->barAnchor() : nullptr) {
                top = twipsTop(anchor) + twipsSize(anchor).height() + bar.topOffset;
            }
            break;
    }
    // With the bar at 2430 and the Results button at 12409 the width is 9979. If the button lies
    // left of the bar the difference is negative and is held at 0 below.
    const double width =
        bar.width == ProgressPlace::ToResultButton ? twipsLeft(resultButton) - left : bar.fixedWidth;
    setTwipsGeometry(progressBar, left, top, std::max(width, 0.0), twipsSize(progressBar).height());
}

// Below the designed size the keyboard screens' designed places pile up under the keyboard: at
// 800 × 600 the bar and the keys cover "Результат" and the figures, at 1024 × 600 the figures lie
// under the bar. There the keyboard stays whole, and under it come, one band after another, the bar
// (at the keyboard's left as designed), the figures, and their captions, with "Результат" beside
// those two rows. The keyboard and its bands move up as one until the last band ends a margin above
// the bottom edge, though never into the Start button or the Caps Lock warning above; the warning
// itself keeps clear of the Start button.
namespace {

double bottomOf(const QWidget* widget) {
    return twipsTop(widget) + twipsSize(widget).height();
}

// A row of labels, some of which a screen may lack.
using LabelRow = std::array<QWidget*, 3>;

// Missing labels count as nothing, so a row with none gives 0.
double tallest(const LabelRow& row) {
    double height = 0;
    for (const QWidget* label : row) {
        height = label ? std::max(height, twipsSize(label).height()) : height;
    }
    return height;
}

// Puts the row's labels at one top, each at the left it has; returns the right edge of the row.
double putRowAt(const LabelRow& row, double top) {
    double right = 0;
    for (QWidget* label : row) {
        if (label) {
            moveTwips(label, twipsLeft(label), top);
            right = std::max(right, twipsLeft(label) + twipsSize(label).width());
        }
    }
    return right;
}

}  // namespace

void ExerciseForm::fitBelowKeyboard(QSizeF display) {
    constexpr double gap = kSmallDisplayMargin;
    const LabelRow figures = {secondsValue, countValue, errorsValue};
    const LabelRow captions = {secondsCaption, countCaption, errorsCaption};
    // The height needed under the keyboard: the bar with its offset, a gap, then whichever is
    // taller, the two rows of labels or the Results button standing beside them.
    const double bands =
        row_.progress.topOffset + twipsSize(progressBar).height() + gap +
        std::max(tallest(figures) + gap + tallest(captions), twipsSize(resultButton).height());

    // On a low display the Caps Lock warning's share comes up to the Start button: it goes below it.
    if (capsLockWarning->geometry().intersects(startButton->geometry())) {
        moveTwips(capsLockWarning, twipsLeft(capsLockWarning), bottomOf(startButton) + gap);
    }
    const QRectF keys = content_->extent();
    // Taken after the warning may have moved down, so the limit is its final position.
    const double above = std::max(bottomOf(startButton), bottomOf(capsLockWarning)) + gap;
    const double overrun = keys.bottom() + bands + gap - display.height();
    // With a gap of 100, keys from 3000 to 7500, bands of 2000 and a display 9000 high, the
    // overrun is 600; if the controls above end so that `above` is 2700, the lift is only 300. The
    // inner maximum keeps the upper bound from going below the lower one, which std::clamp
    // requires.
    const double lift = std::clamp(overrun, 0.0, std::max(0.0, keys.top() - above));
    if (lift > 0) {
        // The content is laid out again from its designed place, with the whole lift applied once,
        // and the bar must follow because its anchor may belong to the content.
        content_->arrange(display, lift);
        placeProgressBar();
    }
    // The bar's designed left suits the keyboard's place on a display of the designed width; it moves
    // with the keyboard on a narrower one.
    moveTwips(progressBar, twipsLeft(progressBar) + (display.width() - kDesignedWidth) / 2,
              twipsTop(progressBar));
    const double figuresTop = bottomOf(progressBar) + gap;
    // The two calls also move the labels. Their order does not matter: each touches its own row,
    // and the captions' top uses only the height of the figures.
    const double rowsRight =
        std::max(putRowAt(figures, figuresTop), putRowAt(captions, figuresTop + tallest(figures) + gap));
    const double resultWidth = twipsSize(resultButton).width();
    // The button goes right of the labels unless that would push it past the right margin, and
    // then the margin wins. On a display 12000 wide, with a gap of 100 and a button of 1572, the
    // limit is 10328: labels ending at 10000 put it at 10100 at the least, labels ending at 10500
    // put it at 10328.
    const double resultLeft =
        std::min(std::max(twipsLeft(resultButton), rowsRight + gap), display.width() - resultWidth - gap);
    moveTwips(resultButton, resultLeft, figuresTop);
}

// A key of -1 clears the target, so later errors count on the level alone. Other keys must be
// below kKeyCount, as the array access is unchecked. Only the key's own tally grows here; the
// level's count is not touched.
void ExerciseForm::countTarget(int key) {
    targetKey_ = key;
    if (key >= 0) {
        ++keyTally()[std::size_t(key)].targets;
    }
}

// The target stays the one errors fall on until the next is drawn, between runs too, as the level's
// judging still compares what is typed with it.
void ExerciseForm::countError() {
    increment(stats().errors);
    if (targetKey_ >= 0) {
        ++keyTally()[std::size_t(targetKey_)].errors;
    }
}

// The reference leads into the trainee record, so the counts outlast the form. The layout is
// compared by its text, and whatever is not the Russian one is tallied as English.
std::array<KeyCounts, keyboard::kKeyCount>& ExerciseForm::keyTally() const {
    KeyTally& tally = record().keys;
    return row_.layout == std::string_view(KeyboardLayouts::kRussian) ? tally.russian : tally.english;
}

// One step stands for one second, so a budget of 10 minutes gives 600 steps. The value is set
// again afterwards because Qt resets a bar whose value falls outside a new range.
void ExerciseForm::setProgressMaximum() {
    // budget × 60 as a 16-bit product; budgets are kept to 546 minutes, so it always fits. A budget of
    // 0 keeps the bar a single step rather than the "busy" indicator.
    progressBar->setMaximum(std::max<int>(saturated(stats().budget * 60LL), 1));
    showProgress();
}

// The bar holds at its maximum: a tick counted after the time is up, or a maximum set below the time
// already worked, must not push the value out of range.
void ExerciseForm::showProgress() {
    // progressValue_ itself is not cut: at 700 seconds with a maximum of 300 the bar shows 300,
    // and a larger maximum set later shows the true time again.
    progressBar->setValue(std::clamp(progressValue_, 0, progressBar->maximum()));
}

// Neither the figures nor clockFlag are changed here, so time is not counted until the flag holds
// kClockRuns, and a run started after a stop continues from the recorded seconds.
void ExerciseForm::start() {
    guard_.resetRecovery();
    // Sets the interval again because the StopTick step puts it to 0.
    tickTimer->setInterval(kTickMilliseconds);
    if (content_) {
        content_->showNext();
    }
    startButton->hide();
    // Must follow the hiding of the button: Qt passes the focus on when the focused control is
    // hidden, and this call settles where it ends up.
    receiver()->setFocus(Qt::OtherFocusReason);
    if (row_.progressMaximumAt == ProgressMaximumAt::Start) {
        setProgressMaximum();
    }
}

// Alt silences the warning and, depending on the row, clicks or empties the typing box too, but
// its code is passed on. A code set to 0 is cancelled for the button, so a cancelled space does
// not press Start and a cancelled Tab does not move the focus.
void ExerciseForm::startKeyDown(int& keyCode) {
    const StartKeys& keys = row_.startKeys;
    if (keyCode == vk::kAlt && keys.alt != StartAlt::None) {
        if (keys.alt != StartAlt::HideOnly) {
            platform().sounds.play(sound::kClick);
        }
        capsLockWarning->hide();
        if (keys.alt == StartAlt::ClickHideAndEmptyText) {
            typingBox->clear();
            typingBox->setFocus(Qt::OtherFocusReason);
        }
    }
    if ((keyCode == vk::kSpace && keys.cancelsSpace) ||
        ((keyCode == vk::kCapsLock || keyCode == vk::kTab) && keys.cancelsCapsLockAndTab)) {
        keyCode = 0;
    }
}

// Ticks come before and between runs too, which is why the blinking and the time test stand
// outside the clock's branch.
void ExerciseForm::tick() {
    tickCounter += 1;
    // Odd ticks show red and even ones yellow; the warning is built yellow, so the first tick
    // already changes it.
    capsLockWarning->setBackColor(std::llround(tickCounter) % 2 != 0 ? bgr::kRed : bgr::kYellow);
    LevelStats& level = stats();
    if (clockFlag == kClockRuns) {
        // The captions are written before the second is added. With 29 seconds recorded, AfterTick
        // shows 30 on this tick, and the other setting shows 29.
        const int shown = row_.secondsShown == SecondsShown::AfterTick ? level.seconds + 1 : level.seconds;
        secondsValue->setCaption(number(shown));
        countValue->setCaption(number(level.count));
        if (errorsValue) {
            errorsValue->setCaption(number(level.errors));
        }
        increment(level.seconds);
        // Characters per minute are rounded down: a count of 50 after 30 seconds gives 50 / 0.5 =
        // 100. The second must be added first, or the first tick of a run would divide by zero.
        level.speed = saturated(std::llround(std::floor(level.count / (level.seconds / 60.0))));
        progressValue_ = std::min(progressValue_ + 1, kInt16Max);
        showProgress();
    }
    const double minutes = level.seconds / 60.0;
    // For a budget of 10 minutes both tests hold at 600 seconds; at 601 only AtLeast still does.
    const bool timeUp =
        row_.timeUp == TimeUpTest::AtLeast ? minutes >= level.budget : minutes == double(level.budget);
    if (timeUp) {
        end(row_.onTimeUp, row_.timeUpGrades, true);
    }
}

// The order in the row is significant: ShowResults has to precede the steps that grade, write the
// line or show the poor picture, since these do nothing while board_ is null. byTimeLimit only
// selects the prefix of the result line.
void ExerciseForm::end(std::span<const EndStep> steps, const Grades& grades, bool byTimeLimit) {
    for (EndStep step : steps) {
        switch (step) {
            case EndStep::ShowResults:
                board_ = dynamic_cast<ResultsBoard*>(screens().show(ScreenId::Results));
                break;
            case EndStep::PlayClick:
                platform().sounds.play(sound::kClick);
                break;
            case EndStep::KeysAtRest:
                if (content_) {
                    content_->putKeysAtRest();
                }
                break;
            case EndStep::ClearFlag:
                // Stops the counting of time and nothing else; the seconds, count and speed stay
                // for the steps that follow.
                clockFlag = 0;
                break;
            case EndStep::Grade:
            case EndStep::GradeHidingOther:
                grade(grades, step == EndStep::GradeHidingOther);
                break;
            case EndStep::Line:
                writeLine(byTimeLimit);
                break;
            case EndStep::StopTick:
                tickTimer->setInterval(0);
                break;
            case EndStep::ShowStart:
                startButton->show();
                break;
            case EndStep::ShowPoorPicture:
                if (board_) {
                    board_->poorPicture()->show();
                }
                break;
            case EndStep::EmptyTarget:
                if (targetButton) {
                    targetButton->setText(QString());
                }
                break;
            case EndStep::EmptyTypingBox:
                typingBox->clear();
                break;
            case EndStep::CountFinishedRun:
                increment(stats().finishedRuns);
                break;
            case EndStep::DisableRussian4:
                if (auto* menu = dynamic_cast<LevelMenu*>(screens().find(ScreenId::Title))) {
                    // The level disabled is the one of this row, whichever row lists the step.
                    menu->disableLevel(row_.level);
                }
                break;
        }
    }
}

// Runs of 20 seconds or less get no grade, so 21 is the shortest graded. With good at 100 and poor
// at 60, a speed of 101 is good, 60 is poor, and 61 to 100 changes nothing on the board. Keep poor
// no higher than good, or a speed between them would pass both tests and play both sounds.
void ExerciseForm::grade(const Grades& grades, bool hidesOtherPicture) {
    const LevelStats& level = stats();
    if (!board_ || level.seconds <= 20) {
        return;
    }
    if (level.speed > grades.good) {
        board_->gradeLabel()->setCaption(QString::fromUtf8(grades.goodText));
        board_->goodPicture()->show();
        if (hidesOtherPicture) {
            board_->poorPicture()->hide();
        }
        platform().sounds.play(sound::kGoodGrade);
    }
    if (level.speed <= grades.poor) {
        board_->gradeLabel()->setCaption(QString::fromUtf8(grades.poorText));
        board_->poorPicture()->show();
        if (hidesOtherPicture) {
            board_->goodPicture()->hide();
        }
        platform().sounds.play(sound::kPoorGrade);
    }
}

// Joins the row's text pieces and the figures in a fixed order: count, errors, seconds, speed,
// unit. A null errorsPiece leaves the errors out. The level has one label on the board, so each
// call replaces its previous line.
void ExerciseForm::writeLine(bool byTimeLimit) {
    if (!board_) {
        return;
    }
    const ResultLine& line = row_.line;
    const LevelStats& level = stats();
    QString text = QString::fromUtf8(byTimeLimit ? line.timeUpPrefix : line.prefix) + number(level.count);
    if (line.errorsPiece) {
        text += QString::fromUtf8(line.errorsPiece) + number(level.errors);
    }
    text += QString::fromUtf8(line.secondsPiece) + number(level.seconds) +
            QString::fromUtf8(line.speedPiece) + number(level.speed) + QString::fromUtf8(line.unit);
    board_->resultLabel(row_.level)->setCaption(text);
}

}  // namespace vexar
