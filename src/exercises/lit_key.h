#pragma once

#include <QList>

#include "engine/level_content.h"
#include "exercises/keyboard_picture.h"

namespace vexar {

class Button;
class ExerciseForm;

// Level 1: the keyboard picture with one key lit red, the key to press next. A correct character puts
// it back and lights another at once; a wrong one sounds an error, is counted, and the key stays lit.
class LitKey : public LevelContent {
  public:
    explicit LitKey(ExerciseForm& form);

    void activate() override;
    void arrange(QSizeF display, double lift) override { keyboard_.place(display, lift); }
    QRectF extent() const override { return keyboard_.extent(); }
    void showNext() override;
    void putKeysAtRest() override { f3(); }
    const QWidget* barAnchor() const override;

    const KeyboardPicture& keyboard() const { return keyboard_; }

  private:
    void F2();  // chooses the next target
    void f1();  // lights the target's key
    void f3();  // every key that can be lit back to rest
    void f4();  // the step after a correct character
    void judge(int& character);
    void keyPressed(const Button* key);
    void labelYaKey();

    ExerciseForm& form_;
    bool russian_;
    KeyboardPicture keyboard_;
    QList<Button*> lightable_;  // the keys whose caption is a character of the target set
    Button* yaKey_;             // the key whose caption is given at activation and Start; none on English1
    Button* spaceBar_;
    int target_ = 0;
    int previous_ = 0;  // survives from one run to the next
    QString targetText_;
};

}  // namespace vexar
