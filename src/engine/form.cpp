#include "engine/form.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "engine/colors.h"
#include "engine/controls.h"
#include "engine/placement.h"
#include "engine/screens.h"

namespace vexar {

Form::Form(Context& context, QWidget* parent) : QWidget(parent), context_(context) {}

const ControlHandlers* Form::handlersFor(const QWidget* control) const {
    const auto found = handlers_.constFind(control);
    return found == handlers_.constEnd() ? nullptr : &found.value();
}

void Form::focusFirstControl() {
    if (!focusOrder_.isEmpty() && focusOrder_.first()) {
        focusOrder_.first()->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        focusNextChild();
    }
}

void Form::setFocusOrder(const QList<QWidget*>& controls) {
    focusOrder_.clear();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        focusOrder_ << controls[i];
        if (i > 0) {
            QWidget::setTabOrder(controls[i - 1], controls[i]);
        }
    }
}

namespace {

// A handler given replaces the one attached; one not given leaves it.
template <class Handler>
void replaceIfGiven(Handler& attached, Handler& given) {
    if (given) {
        attached = std::move(given);
    }
}

}  // namespace

void Form::on(QWidget* control, ControlHandlers handlers) {
    ControlHandlers& attached = handlers_[control];
    replaceIfGiven(attached.keyDown, handlers.keyDown);
    replaceIfGiven(attached.keyPress, handlers.keyPress);
    replaceIfGiven(attached.keyUp, handlers.keyUp);
    if (handlers.mouseDown && !attached.mouseDown) {
        control->installEventFilter(this);
    }
    replaceIfGiven(attached.mouseDown, handlers.mouseDown);
    if (handlers.change) {
        auto* box = qobject_cast<QLineEdit*>(control);
        if (box && !attached.change) {
            // The handler is looked up at each change, so a later one given here replaces it.
            connect(box, &QLineEdit::textChanged, this, [this, box] {
                if (const ControlHandlers* current = handlersFor(box); current && current->change) {
                    current->change();
                }
            });
        }
        attached.change = std::move(handlers.change);
    }
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (const ControlHandlers* handlers = handlersFor(qobject_cast<QWidget*>(watched));
            handlers && handlers->mouseDown) {
            // The press goes on to the control first (a button takes the focus on a press), then the
            // handler runs and may move the focus elsewhere.
            QMetaObject::invokeMethod(
                this,
                [guard = QPointer<QObject>(watched), handler = handlers->mouseDown] {
                    if (guard) {
                        handler();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form::setBackground(std::uint32_t bgr, const QString& svgFile) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(fromBgr(bgr)));
    setPalette(palette);
    setAutoFillBackground(true);
    // Backgrounds are soft patterns: a third of the display's resolution, drawn enlarged, looks the same
    // (at half, side by side, the faint keys are barely crisper) and takes a ninth of the memory. They
    // cover the whole screen, over the screen's colour.
    constexpr double kBackgroundResolution = 1.0 / 3.0;
    delete background_;
    background_ = svgFile.isEmpty() ? nullptr : new SvgCanvas(this, svgFile, kBackgroundResolution);
    if (background_) {
        background_->setGround(fromBgr(bgr));
    }
}

// A full-screen background takes more memory than anything else on a screen, and rendering it again
// takes about a frame's time: a screen out of sight keeps none. Its other pictures are small and stand
// out, so they are kept and never appear late.
void Form::covered() {
    if (background_) {
        background_->release();
    }
}

void Form::paintEvent(QPaintEvent*) {
    if (background_) {
        QPainter painter(this);
        background_->paint(painter);
    }
}

QSizeF Form::displayTwips() const {
    return screens().displayTwips();
}

void Form::fillDisplay() {
    const QSizeF display = displayTwips();
    arrangedFor_ = display;
    setTwipsGeometry(this, 0, 0, display.width(), display.height());
}

}  // namespace vexar
