#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "engine/svg_canvas.h"
#include "platform/platform.h"
#include "trainee/trainee_record.h"

namespace vexar {

class Screens;

// What every screen is given: the platform services, the one trainee record, and the other screens.
struct Context {
    Platform& platform;
    TraineeRecord& record;
    Screens& screens;
};

// Shift state handed to key handlers: 1 Shift, 2 Ctrl, 4 Alt.
enum ShiftMask : int { kShift = 1, kCtrl = 2, kAlt = 4 };

// The handlers a screen attaches to one of its controls. Key codes are Windows virtual-key codes and
// may be set to 0 to cancel the key for the control; characters are Windows-1251 codes and may be set
// to 0 to discard the character.
struct ControlHandlers {
    std::function<void(int& keyCode, int shift)> keyDown;
    std::function<void(int& character)> keyPress;
    std::function<void(int keyCode, int shift)> keyUp;
    std::function<void()> mouseDown;
    std::function<void()> change;  // a text box's content changed, typed or set by the program
};

// A screen of the program: a full-window form written as a set of event handlers. The key router
// feeds it keys, Screens feeds it load, activation and close requests.
class Form : public QWidget {
    Q_OBJECT
  public:
    Form(Context& context, QWidget* parent);

    virtual void load() {}      // the first showing
    virtual void activate() {}  // every time the screen comes to the front
    // Places the screen over the whole display and its controls by the screen's own rule for the
    // display's present size. It runs at every activation and again, on every loaded screen, whenever
    // the display's size changes; it only moves and sizes controls, so a run, its figures, the target
    // and the focus go on as they were.
    virtual void arrange() { fillDisplay(); }
    virtual bool queryUnload() { return true; }  // false refuses a request to close the screen
    // The display's size in twips the screen was last arranged for.
    QSizeF arrangedFor() const { return arrangedFor_; }
    // Another screen has come over this one: its background picture is let go until it is shown again.
    void covered();

    // With key preview the form sees every key before the control that has the focus.
    bool previewsKeys() const { return previewsKeys_; }
    virtual void formKeyDown(int& /*keyCode*/, int /*shift*/) {}
    virtual void formKeyUp(int /*keyCode*/, int /*shift*/) {}

    Platform& platform() const { return context_.platform; }
    TraineeRecord& record() const { return context_.record; }
    Screens& screens() const { return context_.screens; }

    const ControlHandlers* handlersFor(const QWidget* control) const;
    // Attaches handlers to one of the form's controls. The screen and its level's content both attach
    // theirs this way: each handler given replaces that event's handler on the control, and the events
    // not given keep what was attached before.
    void on(QWidget* control, ControlHandlers handlers);
    // Gives the focus to the first control in the form's focus order.
    void focusFirstControl();
    // The order in which Tab visits the controls, first to last.
    void setFocusOrder(const QList<QWidget*>& controls);
    QAbstractButton* defaultButton() const { return defaultButton_; }

  protected:
    void setPreviewsKeys(bool on) { previewsKeys_ = on; }
    void setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
    // A colour, and a picture over it unless the file is empty.
    void setBackground(std::uint32_t bgr, const QString& svgFile);
    // The display's size in twips, asked afresh at every activation.
    QSizeF displayTwips() const;
    // Moves the form to the top left corner and gives it the whole display: the first step of arranging.
    void fillDisplay();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    Context& context_;
    QHash<const QWidget*, ControlHandlers> handlers_;
    QPointer<QAbstractButton> defaultButton_;
    bool previewsKeys_ = false;
    QList<QPointer<QWidget>> focusOrder_;
    SvgCanvas* background_ = nullptr;
    QSizeF arrangedFor_;
};

}  // namespace vexar
