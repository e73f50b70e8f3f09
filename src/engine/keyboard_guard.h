#pragma once

namespace vexar {

class ExerciseForm;

// Keeps the pupil inside the exercise: every key release passes here. Caps Lock shows or hides the
// warning, the Windows keys send the pointer to the top of the screen and click there for ten ticks
// of the fast timer so the desktop's menu closes again, and on the symbol levels Enter, Backspace,
// Delete and the arrows count as errors.
class KeyboardGuard {
  public:
    explicit KeyboardGuard(ExerciseForm& form);

    void keyUp(int keyCode, bool fromReceiver);
    void fastTick();
    void resetRecovery();
    int lastReleasedKey() const { return lastReleasedKey_; }

  private:
    void capsLock();
    void recover(bool fromReceiver);
    void countError();

    ExerciseForm& form_;
    int capsLockCount_ = 0;
    int lastReleasedKey_ = 0;
    int recoveryCount_ = 0;
    int recoveryDone_ = 0;
    bool recovering_ = false;
};

}  // namespace vexar
