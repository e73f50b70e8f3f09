#include "exercises/centre_symbol.h"

#include <cmath>

#include "engine/exercise_form.h"
#include "exercises/target_keys.h"
#include "platform/sound/sound_names.h"
#include "platform/text/cp1251.h"

namespace vexar {
namespace symbols {
namespace {

// The five marks both sets share: double quote, comma, full stop, colon, semicolon.
bool isMark(int code) {
    return code == 34 || code == 44 || code == 46 || code == 58 || code == 59;
}

// A generator that never leaves the rejected values would hold the screen for ever; after this many
// draws the next symbol of the set is taken instead.
constexpr int kMaxDraws = 100000;

}  // namespace

bool isDigitKey(int keyCode) {
    return keyCode >= 48 && keyCode <= 57;
}

bool isRussianTarget(int code) {
    return isMark(code) || (code >= 224 && code <= 255);
}
bool isEnglishTarget(int code) {
    return isMark(code) || (code >= 97 && code <= 122);
}

bool cancelsNextRussian(int lastReleasedKey) {
    return isDigitKey(lastReleasedKey);
}
bool cancelsNextEnglish(int lastReleasedKey) {
    return isDigitKey(lastReleasedKey) || lastReleasedKey == 187 || lastReleasedKey == 189 ||
           lastReleasedKey == 220;
}

int russianCandidate(double r) {
    return int(std::floor(r * 223 + 33));
}
int englishCandidate(double r) {
    return int(std::floor(r * 89)) + 34;
}

int draw(Platform& platform, bool russian, int previous) {
    const auto inSet = russian ? isRussianTarget : isEnglishTarget;
    platform.random.seed(platform.clock.secondsSinceMidnight());
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        const double r = platform.random.next();
        const int candidate = russian ? russianCandidate(r) : englishCandidate(r);
        if (candidate != previous && inSet(candidate)) {
            return candidate;
        }
    }
    for (int code = previous + 1;; code = (code + 1) % 256) {
        if (inSet(code)) {
            return code;
        }
    }
}

int drawTarget(ExerciseForm& form, bool russian, int previous) {
    const int target = draw(form.platform(), russian, previous);
    form.countTarget(keyboard::targetKey(russian, target));
    return target;
}

}  // namespace symbols

CentreSymbol::CentreSymbol(ExerciseForm& form)
    : form_(form), russian_(form.row().layout == std::string_view(KeyboardLayouts::kRussian)) {
    if (russian_) {
        form.setFocusOrder({form.resultButton, form.startButton, form.targetButton, form.typingBox,
                            form.keyReceiver, form.spareBox});
    } else {
        form.setFocusOrder({form.startButton, form.resultButton, form.targetButton, form.spareBox,
                            form.keyReceiver, form.typingBox});
    }
    form.on(form.keyReceiver, {.keyPress = [this](int& character) { judge(character); }});
}

void CentreSymbol::showNext() {
    target_ = symbols::drawTarget(form_, russian_, previous_);
    previous_ = target_;
    form_.targetButton->setText(QString(cp1251::toUnicode(target_)));
}

void CentreSymbol::judge(int& character) {
    const int released = form_.lastReleasedKey();
    const bool cancelled =
        russian_ ? symbols::cancelsNextRussian(released) : symbols::cancelsNextEnglish(released);
    if (cancelled) {
        character = 0;
    }
    form_.clockFlag = ExerciseForm::kClockRuns;
    LevelStats& stats = form_.stats();
    // A cancelled character is wrong whatever is shown: before Start the target is unset, and 0 would
    // match it.
    if (!cancelled && character == target_) {
        increment(stats.count);
        // Pressing Start again from code brings the next symbol and keeps the tick going.
        form_.startButton->click();
    } else {
        form_.platform().sounds.play(sound::kError);
        form_.countError();
    }
}

}  // namespace vexar
