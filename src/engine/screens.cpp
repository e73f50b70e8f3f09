/*
 * Runs the program's screens as child forms of one full-display window. A form is built from its
 * factory when first shown, then kept in loaded_ by id and in zOrder_ by stacking, the last living
 * entry being the active one. Closing a form uncovers the one beneath it. Once ending_ is set, no
 * screen is built, raised or closed singly.
 */
#include "engine/screens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "engine/form.h"
#include "engine/placement.h"
#include "engine/svg_canvas.h"
#include "platform/desktop/full_screen.h"

namespace vexar {

Screens::Screens(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Вексар"));
}

Screens::~Screens() {
    ending_ = true;
}

void Screens::showOnWholeDisplay() {
    showFullScreenWherePupilIs(this);
    activateWindow();
    if (QWindow* window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &Screens::followDisplay, Qt::UniqueConnection);
        // The signal reports only later changes, so the present display is taken up here.
        followDisplay(window->screen());
    }
}

void Screens::followDisplay(QScreen* display) {
    // Only one display is followed at a time; with a null display the last known geometry stays in
    // use.
    disconnect(displayResize_);
    if (display) {
        displayResize_ = connect(display, &QScreen::geometryChanged, this, &Screens::displayResized);
        display_ = display->geometry();
    }
}

// Whether or not the window manager resizes the window too, and whichever comes first, the screens
// are arranged once for the new size.
void Screens::displayResized(const QRect& geometry) {
    // Stored before the window is resized, because resizeEvent arranges the forms by displayTwips,
    // which reads it.
    display_ = geometry;
    if (geometry != this->geometry()) {
        setGeometry(geometry);
    }
    arrangeLoaded();
}

void Screens::arrangeLoaded() {
    const QSizeF display = displayTwips();
    for (const auto& [id, form] : loaded_) {
        if (form && form->arrangedFor() != display) {
            form->arrange();
        }
    }
}

void Screens::define(ScreenId id, Factory factory) {
    factories_[id] = std::move(factory);
}

Form* Screens::find(ScreenId id) const {
    const auto found = loaded_.find(id);
    // The entry's pointer is null if the form was deleted elsewhere, and show then builds a new
    // one.
    return found == loaded_.end() ? nullptr : found->second.data();
}

Form* Screens::active() const {
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        if (*it) {
            return it->data();
        }
    }
    return nullptr;
}

Form* Screens::show(ScreenId id) {
    if (ending_) {
        return find(id);
    }
    Form* form = find(id);
    if (!form) {
        const auto factory = factories_.find(id);
        if (factory == factories_.end()) {
            return nullptr;
        }
        form = factory->second(this);
        // Entered before load runs, so a show of the same id from within load finds this form
        // instead of building a second.
        loaded_[id] = form;
        form->setGeometry(rect());
        form->load();
        form->show();
    }
    bringToFront(form);
    return form;
}

void Screens::bringToFront(Form* form) {
    // The active form must be asked for before zOrder_ changes. After a close the form beneath is
    // already the active one, so nothing is told that it is covered.
    if (Form* previous = active(); previous && previous != form) {
        previous->covered();
    }
    zOrder_.erase(std::remove_if(zOrder_.begin(), zOrder_.end(),
                                 [form](const QPointer<Form>& f) { return f.isNull() || f == form; }),
                  zOrder_.end());
    zOrder_.push_back(form);
    form->raise();
    form->activate();
    // Its pictures are on their way while the frame that shows it is made.
    preparePictures(form);
    // The screen's last focused control gets the focus back; a new screen starts at its first one.
    if (QWidget* last = form->focusWidget(); last && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::ActiveWindowFocusReason);
    } else if (!form->isAncestorOf(QApplication::focusWidget())) {
        form->setFocus(Qt::ActiveWindowFocusReason);
        form->focusFirstControl();
    }
}

void Screens::requestClose(Form* form) {
    if (!form || ending_ || !form->queryUnload()) {
        return;
    }
    // Forgotten here, the screen is built afresh the next time it is shown.
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
        if (it->second == form) {
            loaded_.erase(it);
            break;
        }
    }
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), QPointer<Form>(form)), zOrder_.end());
    form->hide();
    // Deletion waits for the event loop, since the request may come from the form's own code,
    // still running.
    form->deleteLater();
    if (Form* beneath = active()) {
        bringToFront(beneath);
    }
}

void Screens::endProgram() {
    if (ending_) {
        return;
    }
    // Set before close, so that closeEvent accepts instead of closing just the top screen.
    ending_ = true;
    close();
    QApplication::quit();
}

QSizeF Screens::displayTwips() const {
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    // The followed display comes first, then the window's screen, then the window itself; 1920
    // pixels give 28800 twips.
    const QSize size = display_.isValid() ? display_.size() : display ? display->size() : this->size();
    return {toTwips(size.width()), toTwips(size.height())};
}

void Screens::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    // Closing the window from outside asks only the active form to close, and that form can
    // refuse.
    event->ignore();
    requestClose(active());
}

void Screens::resizeEvent(QResizeEvent*) {
    for (const auto& [id, form] : loaded_) {
        if (form) {
            form->setGeometry(rect());
        }
    }
    arrangeLoaded();
}

}  // namespace vexar
