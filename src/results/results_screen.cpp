/*
 * Builds the last screen and takes the pupil back to the title screen, or through the log and an
 * optional printout to the end of the program. leave() hands the record to the background log and
 * asks about printing at once, so the log works while the pupil answers. "Нет" and print() both
 * lead to endOnceLogged(), which ends the program or leaves that to the log's progressed signal.
 * These callbacks share ending_ and the two notes, from which showNotes() draws the box afresh
 * each time.
 */
#include "results/results_screen.h"

#include <QTimer>
#include <string>

#include "engine/colors.h"
#include "engine/design_names.h"
#include "engine/placement.h"
#include "engine/screens.h"
#include "platform/files/assets.h"
#include "platform/sound/sound_names.h"
#include "results/background_log.h"
#include "results/greeting.h"
#include "results/key_tally_file.h"
#include "results/record_format.h"

namespace vexar {
namespace {

// Blue, green, red from the high byte down, as with the bgr colours: blue at 0x40, the other two
// at none.
constexpr std::uint32_t kDarkBlue = 0x00400000;

// In twips, as setTwipsGeometry() takes them. The left edge holds only until arrange() puts all
// the lines at one share of the display's width.
struct ResultLabelFrame {
    double left, top, width, height;
};

// Ру1 … Ру5, Ан1 … Ан4 as designed, in the order of the levels.
constexpr std::array<ResultLabelFrame, kLevelCount> kResultLabelFrames = {{{3600, 3120, 10392, 276},
                                                                           {3480, 3360, 10512, 276},
                                                                           {3480, 3600, 10512, 276},
                                                                           {3720, 3840, 10272, 276},
                                                                           {3690, 4140, 10275, 270},
                                                                           {3150, 4590, 10755, 270},
                                                                           {3630, 4830, 10275, 270},
                                                                           {3510, 5070, 10395, 270},
                                                                           {3510, 5340, 8175, 375}}};

// After a printout went to a PDF, the pupil has this long to read where it went.
constexpr int kFarewellMilliseconds = 6000;
// What became of a record the pupil waited for, when it did not reach the log, stays this long.
constexpr int kNewsMilliseconds = 3000;

}  // namespace

ResultsScreen::ResultsScreen(Context& context, BackgroundLog& log, QWidget* parent)
    : Form(context, parent), log_(log) {
    setBackground(bgr::kGreen, assetPath("pictures/background_results.svg"));
    // Must come before the connections: the control pointers have no value until this has run.
    buildControls();
    connect(backToStartButton, &QPushButton::clicked, this, [this] { backToStart(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { leave(); });
    connect(noButton, &QPushButton::clicked, this, [this] {
        platform().sounds.play(sound::kClick);
        // With both buttons gone the question cannot be answered a second time while the log is
        // awaited.
        yesButton->hide();
        noButton->hide();
        endOnceLogged();
    });
    connect(yesButton, &QPushButton::clicked, this, [this] {
        platform().sounds.play(sound::kClick);
        print();
    });
}

// The form is the parent of each control and so deletes it; the pointers kept here own nothing.
// Controls that belong to a later step start hidden.
void ResultsScreen::buildControls() {
    const QFont font = arialFont(9.75, true);
    // Gives a label its place but no size: the callers below either let it size itself or set its
    // whole geometry afterwards.
    const auto label = [&](const QString& caption, std::uint32_t textColor, double left, double top) {
        auto* made = new Label(caption, textColor, font, this);
        moveTwips(made, left, top);
        return made;
    };
    greetingLabel = label(QString(), kDarkBlue, 7575, 1680);
    greetingLabel->setAlignment(Qt::AlignCenter);
    greetingLabel->setAutoSize(true);
    heading = label(QStringLiteral("Результаты работы"), bgr::kNavy, 5880, 2520);
    heading->setAlignment(Qt::AlignCenter);
    setTwipsGeometry(heading, 5880, 2520, 3852, 372);
    // The level's number picks both the frame and the slot, so kResultLabelFrames must keep the
    // order of the levels. The lines stay empty until a caption is written through resultLabel().
    for (Level level : kAllLevels) {
        const ResultLabelFrame& frame = kResultLabelFrames[std::size_t(level)];
        Label* line = label(QString(), bgr::kNavy, frame.left, frame.top);
        setTwipsGeometry(line, frame.left, frame.top, frame.width, frame.height);
        resultLabels_[std::size_t(level)] = line;
    }
    gradeText = label(QString(), bgr::kNavy, 7890, 5760);
    gradeText->setAlignment(Qt::AlignCenter);
    gradeText->setAutoSize(true);

    goodGradePicture = new Picture(assetPath("pictures/child_laughing.svg"), this);
    setTwipsGeometry(goodGradePicture, 1200, 3960, 1788, 1812);
    goodGradePicture->hide();
    poorGradePicture = new Picture(assetPath("pictures/child_puzzled.svg"), this);
    setTwipsGeometry(poorGradePicture, 1080, 3600, 1908, 2160);
    poorGradePicture->hide();

    printQuestion = label(QStringLiteral("Хотите напечатать результаты?"), kDarkBlue, 5640, 7080);
    printQuestion->setAlignment(Qt::AlignCenter);
    printQuestion->setBackColor(0x0080FFFF);
    printQuestion->setOpaque(true);
    setTwipsGeometry(printQuestion, 5640, 7080, 4815, 315);
    printQuestion->hide();
    yesButton = new Button(QStringLiteral("Да"), 0x000080FF, font, this);
    setTwipsGeometry(yesButton, 5880, 7440, 732, 492);
    yesButton->hide();
    noButton = new Button(QStringLiteral("Нет"), bgr::kYellow, font, this);
    setTwipsGeometry(noButton, 9750, 7440, 612, 492);
    noButton->hide();
    backToStartButton = new Button(QStringLiteral("В начало"), bgr::kYellow, font, this);
    setTwipsGeometry(backToStartButton, 3840, 9480, 1692, 372);
    exitButton = new Button(QStringLiteral("Выход"), 0x0000C0C0, font, this);
    setTwipsGeometry(exitButton, 11160, 9360, 1092, 372);
    exitButton->setPicture(assetPath("pictures/exit.svg"));

    // Gets no geometry here; arrange() gives it one from the display's size.
    notesLabel = new Label(QString(), bgr::kNavy, font, this);
    notesLabel->setAlignment(Qt::AlignCenter);
    notesLabel->setWordWrap(true);
    notesLabel->setBackColor(bgr::kYellow);
    notesLabel->hide();
    design::nameControls(design::kResultsScreen, {{"greetingLabel", greetingLabel},
                                                  {"heading", heading},
                                                  {"gradeText", gradeText},
                                                  {"goodGradePicture", goodGradePicture},
                                                  {"poorGradePicture", poorGradePicture},
                                                  {"printQuestion", printQuestion},
                                                  {"yesButton", yesButton},
                                                  {"noButton", noButton},
                                                  {"backToStartButton", backToStartButton},
                                                  {"exitButton", exitButton},
                                                  {"notesLabel", notesLabel}});
    // The names count from 0, so the first level's line is resultLabel(0).
    for (std::size_t i = 0; i < resultLabels_.size(); ++i) {
        const std::string role = "resultLabel(" + std::to_string(i) + ")";
        design::nameControls(design::kResultsScreen, {{role, resultLabels_[i]}});
    }
}

void ResultsScreen::load() {
    arrange();
    greetingLabel->setCaption(greeting(record().surname));
}

// Fits the design to the display. Tops that keep their designed value are read back and written
// unchanged, so calling this again does not shift them. On a display 20000 twips wide the level
// lines start at 4600, and the notes box starts at 3000 and is 14000 wide, which leaves 3000 on
// its right as well.
void ResultsScreen::arrange() {
    fillDisplay();
    const QSizeF display = displayTwips();
    moveTwips(greetingLabel, freeShareLeft(greetingLabel, display, 0.5), twipsTop(greetingLabel));
    moveTwips(heading, freeShareLeft(heading, display, 0.5), twipsTop(heading));
    moveTwips(exitButton, display.width() * 0.8, display.height() * 0.9);
    moveTwips(backToStartButton, twipsLeft(backToStartButton), display.height() * 0.9);
    moveTwips(goodGradePicture, freeShareLeft(goodGradePicture, display, 0.1), twipsTop(goodGradePicture));
    moveTwips(poorGradePicture, freeShareLeft(poorGradePicture, display, 0.1), twipsTop(poorGradePicture));
    place(gradeText, display, 0.5, 0.5);
    for (Label* line : resultLabels_) {
        moveTwips(line, display.width() * 0.23, twipsTop(line));
    }
    setTwipsGeometry(notesLabel, display.width() * 0.15, 7980, display.width() * 0.7, 900);
}

void ResultsScreen::backToStart() {
    platform().sounds.play(sound::kClick);
    screens().show(ScreenId::Title);
    // The form is used again after the next exercise, so the old grade and picture must not
    // linger. The level lines keep their text.
    gradeText->setCaption(QString());
    goodGradePicture->hide();
    poorGradePicture->hide();
}

// Meant to run once: a second run would connect the slot below again as well as append the record
// again. Hiding both buttons leaves the pupil only the print question.
void ResultsScreen::leave() {
    platform().sounds.play(sound::kClick);
    exitButton->hide();
    backToStartButton->hide();
    // The question comes at once; what became of the record is told once the log has answered.
    connect(&log_, &BackgroundLog::progressed, this, [this] {
        // Read anew at each signal, so a later message replaces the earlier one and an empty one
        // clears it.
        logNote_ = log_.message();
        showNotes();
        // While the question is still open ending_ is false, and a log that settles then only
        // updates the note; endOnceLogged() finds it settled later and ends the program itself.
        if (ending_ && log_.settled()) {
            // The pupil waited for the log: news of the record kept on this computer is read first.
            if (logNote_.isEmpty()) {
                screens().endProgram();
            } else {
                QTimer::singleShot(kNewsMilliseconds, this, [this] { screens().endProgram(); });
            }
        }
    });
    // The key tallies' record carries the log record's first line, so that the two are matched.
    const QString dateTime = dateTimeItem(platform().clock.now());
    // The slot is connected before this call, so that a signal sent while append() is still
    // running is not missed.
    log_.append(logRecord(record(), dateTime), keyTallyRecord(record().keys, dateTime, record().surname));
    printQuestion->show();
    yesButton->show();
    noButton->show();
}

// Has three endings. A sheet sent without error leads straight to the end; an error is shown as a
// problem; otherwise the note says why nothing was printed and which file holds the results. The
// last two stay up for kFarewellMilliseconds.
void ResultsScreen::print() {
    printQuestion->setCaption(QStringLiteral("Вставьте в принтер лист А5 и подтвердите печать"));
    // The request is longer than the question was: the box widens about its centre to show it whole.
    const int width = std::max(printQuestion->width(), printQuestion->sizeHint().width() + 16);
    // A box at x 100 and 300 pixels wide has its centre at 249; if the text needs 400, it moves to
    // 49 and gains about 50 on either side. A shorter text never narrows it.
    printQuestion->setGeometry(printQuestion->geometry().center().x() - width / 2, printQuestion->y(), width,
                               printQuestion->height());
    // Hidden before printing starts, so that no second printout can be asked for during the
    // farewell.
    yesButton->hide();
    noButton->hide();
    Printer& printer = platform().printer;
    // The clock is read again here, so the sheet can bear a later time than the log's record.
    printRecord(record(), dateTimeItem(platform().clock.now()), printer);
    const PrintOutcome outcome = printer.finish();
    // An error counts even when the sheet was sent, and then the pupil gets to read it.
    if (outcome.sentToPrinter && outcome.error.isEmpty()) {
        endOnceLogged();
        return;
    }
    if (!outcome.error.isEmpty()) {
        printNote_ = outcome.error;
        printNoteIsProblem_ = true;
    } else {
        // An empty refusal is taken to mean that there is no printer. That is not marked as a
        // problem, so the box stays yellow unless the log has a message; a refusal colours it.
        const QString why =
            outcome.refusal.isEmpty() ? QStringLiteral("Принтер не найден.") : outcome.refusal;
        printNote_ = why + QStringLiteral(" Результаты сохранены в файл %1").arg(outcome.where);
        printNoteIsProblem_ = !outcome.refusal.isEmpty();
    }
    showNotes();
    // ending_ stays false until the timer fires, so a log that settles meanwhile cannot cut the
    // reading short.
    QTimer::singleShot(kFarewellMilliseconds, this, [this] { endOnceLogged(); });
}

void ResultsScreen::endOnceLogged() {
    // Set before anything else, because showNotes() and the slot in leave() both go by it. From
    // here on, a log not yet settled ends the program through that slot.
    ending_ = true;
    if (log_.settled()) {
        screens().endProgram();
        return;
    }
    showNotes();
}

void ResultsScreen::showNotes() {
    QStringList notes;
    // A record still on its way when the pupil has done is waited for, within the log's time limit.
    const bool waiting = ending_ && !log_.settled();
    if (!logNote_.isEmpty() || waiting) {
        // The waiting line stands in for the log's message until the log settles; the next signal
        // then brings the message itself.
        notes << (waiting ? QStringLiteral("Результаты записываются…") : logNote_);
    }
    if (!printNote_.isEmpty()) {
        notes << printNote_;
    }
    if (notes.isEmpty()) {
        notesLabel->hide();
        return;
    }
    // Any message from the log counts as a problem, even while the waiting line is shown in its
    // place. The waiting line alone leaves the box yellow.
    const bool problem = !logNote_.isEmpty() || printNoteIsProblem_;
    notesLabel->setBackColor(problem ? 0x008080FF : bgr::kYellow);
    notesLabel->setOpaque(true);
    notesLabel->setCaption(notes.join(u' '));
    notesLabel->show();
}

}  // namespace vexar
