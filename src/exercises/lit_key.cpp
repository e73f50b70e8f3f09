#include "exercises/lit_key.h"

#include "engine/exercise_form.h"
#include "engine/screens.h"
#include "exercises/centre_symbol.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/sound/sound_names.h"
#include "platform/text/cp1251.h"

namespace vexar {
namespace {

const QString kYa = QStringLiteral("я");

}  // namespace

LitKey::LitKey(ExerciseForm& form)
    : form_(form),
      russian_(form.row().layout == std::string_view(KeyboardLayouts::kRussian)),
      keyboard_(russian_ ? keyboard::russianKeys() : keyboard::englishKeys(), &form),
      yaKey_(russian_ ? keyboard_.key(kYa) : nullptr),
      spaceBar_(keyboard_.key(QString::fromLatin1(keyboard::kSpaceBar))) {
    const auto inSet = russian_ ? symbols::isRussianTarget : symbols::isEnglishTarget;
    labelYaKey();
    for (Button* key : keyboard_.keys()) {
        const QString caption = key->text();
        if (caption.size() == 1 && inSet(cp1251::fromUnicode(caption.front()))) {
            lightable_ << key;
        }
        form.on(key, {.mouseDown = [this, key] { keyPressed(key); }});
    }
    form.on(form.keyReceiver, {.keyPress = [this](int& character) { judge(character); }});
    form.setFocusOrder(
        {form.startButton, form.resultButton, form.keyReceiver, form.typingBox, form.spareBox});
}

void LitKey::labelYaKey() {
    if (yaKey_) {
        yaKey_->setText(kYa);
    }
}

void LitKey::activate() {
    labelYaKey();
}

const QWidget* LitKey::barAnchor() const {
    return spaceBar_;
}

void LitKey::showNext() {
    labelYaKey();
    f3();
    F2();
    f1();
}

void LitKey::F2() {
    target_ = symbols::drawTarget(form_, russian_, previous_);
    previous_ = target_;
    targetText_ = QString(cp1251::toUnicode(target_));
}

void LitKey::f1() {
    for (Button* key : lightable_) {
        if (key->text() == targetText_) {
            key->setBackColor(KeyboardPicture::kLitColor);
        }
    }
}

void LitKey::f3() {
    for (Button* key : lightable_) {
        key->setBackColor(KeyboardPicture::kRestColor);
    }
}

void LitKey::f4() {
    form_.tickTimer->setInterval(1000);
    f3();
    F2();
    f1();
    form_.keyReceiver->setFocus(Qt::OtherFocusReason);
}

// A character typed right after a digit key was let go is not the one the pupil meant: it is judged
// wrong. So is every character before the first target, which is 0.
void LitKey::judge(int& character) {
    if (symbols::isDigitKey(form_.lastReleasedKey())) {
        character = 0;
    }
    form_.clockFlag = ExerciseForm::kClockRuns;
    LevelStats& stats = form_.stats();
    if (character != 0 && character == target_) {
        f4();
        increment(stats.count);
    } else {
        form_.platform().sounds.play(sound::kError);
        form_.countError();
        form_.keyReceiver->setFocus(Qt::OtherFocusReason);
    }
}

// The keys of the picture are not pressed with the mouse: the focus goes straight back to the key
// receiver. Right after the real Caps Lock was let go, the picture's Caps Lock keeps it.
void LitKey::keyPressed(const Button* key) {
    if (key->objectName() == QLatin1String(keyboard::kCapsLock) &&
        form_.record().lastReleasedKey == vk::kCapsLock) {
        return;
    }
    form_.keyReceiver->setFocus(Qt::MouseFocusReason);
}

}  // namespace vexar
