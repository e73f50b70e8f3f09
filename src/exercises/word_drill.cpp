#include "exercises/word_drill.h"

#include <cmath>

#include "engine/exercise_form.h"
#include "platform/sound/sound_names.h"

namespace vexar {
namespace {

// A generator that keeps giving the index drawn last would hold the screen for ever; after this many
// draws the next index is taken instead.
constexpr int kMaxDraws = 1000;

// Marks the Russian boxes do not take: ! # $ % & ' ( ) * + -
bool isRefusedMark(int character) {
    return character == 33 || (character >= 35 && character <= 43) || character == 45;
}

// On the English box the character typed right after one of these keys was let go is lost: the digits
// of the main block, = - / and \.
bool isSwallowingKey(int lastReleasedKey) {
    return (lastReleasedKey >= 48 && lastReleasedKey <= 57) || lastReleasedKey == 187 ||
           lastReleasedKey == 189 || lastReleasedKey == 191 || lastReleasedKey == 220;
}

}  // namespace

WordDrill::WordDrill(ExerciseForm& form, const words::List& list) : form_(form), source_(list) {
    form.setFocusOrder({form.startButton, form.typingBox, form.resultButton, form.targetButton});
    form.on(form.typingBox,
            {.keyPress = [this](int& character) { filter(character); }, .change = [this] { check(); }});
}

// The list is written again at every activation, the same each time.
void WordDrill::activate() {
    for (int i = 0; i <= words::kEntries; ++i) {
        list_[std::size_t(i)] = QString::fromUtf8(source_[std::size_t(i)]);
    }
}

// floor(r × 100) + 1 for r in [0, 1), drawn again while it is the index shown last; a value outside
// [0, 1) from the generator is drawn again too.
int WordDrill::draw() const {
    Random& random = form_.platform().random;
    random.seed(form_.platform().clock.secondsSinceMidnight());
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        const double candidate = std::floor(random.next() * words::kEntries) + 1;
        if (candidate >= 1 && candidate <= words::kEntries && candidate != previous_) {
            return int(candidate);
        }
    }
    return previous_ % words::kEntries + 1;
}

void WordDrill::showNext() {
    target_ = Int16(draw());
    previous_ = target_;
    targetText_ = list_[std::size_t(target_)];
    form_.targetButton->setText(targetText_);
    form_.typingBox->setFocus(Qt::OtherFocusReason);
}

void WordDrill::filter(int& character) {
    const LevelRow& row = form_.row();
    if ((row.typingFilter == TypingFilter::ByCharacter && isRefusedMark(character)) ||
        (row.typingFilter == TypingFilter::ByLastReleasedKey && isSwallowingKey(form_.lastReleasedKey()))) {
        character = 0;
    }
    if (row.typingHidesCapsWarning) {
        form_.capsLockWarning->hide();
    }
    // Every character key starts the clock, also one whose character is discarded.
    form_.clockFlag = ExerciseForm::kClockRuns;
}

// The box is judged after every change of its content, typed, erased or set from here.
void WordDrill::check() {
    // Before the first draw there is no word to type: an empty box, or one holding a space, is none.
    if (targetText_.isEmpty()) {
        return;
    }
    const QString content = form_.typingBox->text();
    if (content != targetText_ && content != QLatin1Char(' ') + targetText_) {
        return;
    }
    form_.platform().sounds.play(sound::kClick);
    // Emptying the box runs this check once more; an empty box holds no word, so it ends there. Setting
    // the text, unlike clearing it, also drops the box's undo history, which would otherwise keep
    // every key of the whole session.
    form_.typingBox->setText(QString());
    // The whole Start click runs again and shows the next entry; the count rises only after it.
    form_.startButton->click();
    increment(form_.stats().count);
}

}  // namespace vexar
