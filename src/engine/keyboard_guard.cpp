#include "engine/keyboard_guard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "engine/exercise_form.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/sound/sound_names.h"

namespace vexar {
namespace {

constexpr int kRecoveryTicks = 10;
// However the fast timer fares, a recovery never holds the screen longer than this.
constexpr int kRecoveryLimitMilliseconds = 500;

bool isWindowsKey(int keyCode) {
    return keyCode >= vk::kLeftWindows && keyCode <= vk::kApplications;
}

// Keys that would leave or disturb a symbol exercise: Enter, Backspace, Delete and the arrows.
bool leavesSymbolExercise(int keyCode) {
    return keyCode == vk::kEnter || keyCode == vk::kBackspace || keyCode == vk::kDelete ||
           (keyCode >= vk::kLeft && keyCode <= vk::kDown);
}

}  // namespace

KeyboardGuard::KeyboardGuard(ExerciseForm& form) : form_(form) {}

void KeyboardGuard::keyUp(int keyCode, bool fromReceiver) {
    const bool symbols = form_.row().symbolLevel;
    if (symbols && (keyCode == vk::kKeyRightOfFullStop || keyCode == vk::kNumLock)) {
        keyCode = 0;
    }
    lastReleasedKey_ = keyCode;
    form_.record().lastReleasedKey = Int16(keyCode);
    if (keyCode == vk::kCapsLock) {
        capsLock();
    }
    if (isWindowsKey(keyCode)) {
        recover(fromReceiver);
    }
    if (symbols && leavesSymbolExercise(keyCode)) {
        form_.platform().sounds.play(sound::kError);
        countError();
    }
}

// The guard does not read the real Caps Lock state: each release flips the warning.
void KeyboardGuard::capsLock() {
    const bool wasOdd = capsLockCount_ % 2 != 0;
    capsLockCount_ = (capsLockCount_ + 1) % 2;
    if (wasOdd) {
        form_.capsLockWarning->hide();
        form_.platform().sounds.play(sound::kClick);
    } else {
        form_.capsLockWarning->show();
        form_.platform().sounds.play(sound::kError);
        countError();
    }
}

// A Windows key may have opened the desktop's menu over the exercise: the pointer goes to the top
// of the screen, which the exercise covers, and clicks there until the fast timer has ticked ten
// times. A further Windows key while this runs is not a recovery of its own.
void KeyboardGuard::recover(bool fromReceiver) {
    if (recovering_) {
        return;
    }
    recovering_ = true;
    Platform& platform = form_.platform();
    const LevelRow& row = form_.row();
    const QPoint point = fromReceiver ? row.pointerFromReceiver : row.pointerFromStart;
    platform.pointer.moveTo(point.x(), point.y());
    form_.recoveryTimer->setInterval(1);
    platform.sounds.play(sound::kError);
    QPointer<ExerciseForm> alive(&form_);
    // Waiting for the next event paces the clicks by the fast timer; the deadline also wakes the wait.
    bool pastDeadline = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&pastDeadline] { pastDeadline = true; });
    deadline.start(kRecoveryLimitMilliseconds);
    while (alive && recoveryDone_ != 1 && !pastDeadline) {
        platform.pointer.leftClick(form_.record().clickData, form_.record().clickExtraInfo);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (!alive) {
        return;
    }
    countError();
    recovering_ = false;
    resetRecovery();
    // Where the desktop took the window away (no keyboard grab), it is taken back.
    if (QWidget* window = form_.window(); !window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
    }
}

void KeyboardGuard::fastTick() {
    if (++recoveryCount_ >= kRecoveryTicks) {
        recoveryDone_ = 1;
    }
}

// Start resets the recovery too; one that is running keeps its count and its fast timer, or a correct
// key typed meanwhile would hold the screen until the recovery's deadline.
void KeyboardGuard::resetRecovery() {
    if (recovering_) {
        return;
    }
    recoveryCount_ = 0;
    recoveryDone_ = 0;
    form_.recoveryTimer->setInterval(0);
}

void KeyboardGuard::countError() {
    if (form_.row().symbolLevel) {
        form_.countError();
    }
}

}  // namespace vexar
