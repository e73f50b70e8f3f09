#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "trainee/trainee_record.h"

class QScreen;

namespace vexar {

class Form;

enum class ScreenId {
    Title,
    Results,
    About,
    Russian1,
    Russian2,
    Russian3,
    Russian4,
    Russian5,
    English1,
    English2,
    English3,
    English4
};

// Each level has its own exercise screen, named as the level is.
constexpr ScreenId screenOf(Level level) {
    return ScreenId(int(ScreenId::Russian1) + int(level));
}
// A level added to the level table needs its screen's id here too.
static_assert(int(ScreenId::English4) == int(ScreenId::Russian1) + kLevelCount - 1,
              "a level without a screen id");

// The program's one frameless full-screen window and the screens inside it, kept in z-order.
// Showing a screen creates it on first use (its load), raises it over the others and runs its
// activation; a screen closed on request is destroyed and the one beneath becomes active again.
class Screens : public QWidget {
    Q_OBJECT
  public:
    using Factory = std::function<Form*(QWidget* parent)>;

    explicit Screens(QWidget* parent = nullptr);
    ~Screens() override;

    // Shows the window over the whole display where the pupil is (platform/desktop/full_screen.h), also where
    // no window manager makes it full-screen, and keeps it so when the display changes its size.
    void showOnWholeDisplay();
    void define(ScreenId id, Factory factory);
    Form* show(ScreenId id);
    Form* find(ScreenId id) const;  // the screen if it is loaded, else null
    template <class T>
    T* find(ScreenId id) const {
        return qobject_cast<T*>(find(id));
    }
    template <class T>
    T* show(ScreenId id) {
        return qobject_cast<T*>(show(id));
    }
    Form* active() const;

    // A close request (Alt+F4, the window manager's close): the active screen may refuse it.
    void requestClose(Form* form);
    // Ends the program: every screen is closed without being asked.
    void endProgram();
    bool isEnding() const { return ending_; }

    // The display's size: the window's screen's, or the one last told by displayResized.
    QSizeF displayTwips() const;
    // The display took another size (a projector plugged in, the resolution switched): the window
    // covers the display's new area, also where no window manager resizes a full-screen window, and
    // every loaded screen arranges itself for it at once.
    void displayResized(const QRect& geometry);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void bringToFront(Form* form);
    void followDisplay(QScreen* display);
    void arrangeLoaded();

    std::map<ScreenId, Factory> factories_;
    std::map<ScreenId, QPointer<Form>> loaded_;
    std::vector<QPointer<Form>> zOrder_;  // bottom first
    bool ending_ = false;
    QMetaObject::Connection displayResize_;
    QRect display_;  // invalid until the window is shown
};

}  // namespace vexar
