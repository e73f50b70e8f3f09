#include "exercises/dictated_symbol.h"

#include "engine/exercise_form.h"
#include "exercises/centre_symbol.h"
#include "exercises/recording_names.h"
#include "platform/sound/sound_names.h"
#include "platform/text/cp1251.h"

namespace vexar {

DictatedSymbol::DictatedSymbol(ExerciseForm& form)
    : form_(form), russian_(form.row().layout == std::string_view(KeyboardLayouts::kRussian)) {
    if (russian_) {
        form.setFocusOrder({form.keyReceiver, form.typingBox, form.spareBox, form.targetButton,
                            form.startButton, form.resultButton});
    } else {
        form.setFocusOrder({form.startButton, form.targetButton, form.resultButton, form.typingBox,
                            form.keyReceiver, form.spareBox});
    }
    form.on(form.keyReceiver, {.keyPress = [this](int& character) { judgeOnReceiver(character); }});
    form.on(form.startButton, {.keyPress = [this](int& character) { judgeOnStart(character); }});
    // The pupil is a click or two away from the first symbol: every recording is decoded meanwhile.
    form.platform().media.prepare(recordings::allFileNames());
}

void DictatedSymbol::showNext() {
    target_ = symbols::drawTarget(form_, russian_, previous_);
    previous_ = target_;
    form_.platform().media.execute(cp1251::encode(QStringLiteral("Play ") + recordings::fileName(target_)));
    form_.targetButton->setText(QString(cp1251::toUnicode(target_)));
}

void DictatedSymbol::judgeOnReceiver(int& character) {
    // After a digit key the Russian screen judges the character as typed; the English one cancels it.
    if (!russian_ && symbols::cancelsNextEnglish(form_.lastReleasedKey())) {
        character = 0;
    }
    form_.clockFlag = ExerciseForm::kClockRuns;
    // A cancelled character is wrong even before the first symbol, whose code is still 0.
    if (character != 0 && character == target_) {
        increment(form_.stats().count);
        // Pressing Start again from code dictates the next symbol at once.
        form_.startButton->click();
    } else {
        countError();
    }
}

void DictatedSymbol::judgeOnStart(int character) {
    if (target_ != 0 && character == target_) {
        increment(form_.stats().count);
        form_.targetButton->setText(QString());
        form_.targetButton->hide();
        form_.clockFlag = ExerciseForm::kClockRuns;
        form_.startButton->click();
    } else {
        countError();
    }
}

void DictatedSymbol::countError() {
    form_.platform().sounds.play(sound::kError);
    form_.countError();
}

}  // namespace vexar
