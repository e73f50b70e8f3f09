#include "engine/media_error_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

namespace vexar {
namespace {

// The box's window is mapped a little after it is shown; until then the display refuses it the keyboard.
constexpr int kGrabRetryMilliseconds = 20;
constexpr int kGrabAttempts = 100;

bool closesTheBox(int qtKey) {
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Space ||
           qtKey == Qt::Key_Escape;
}

quint32 keyOf(const QKeyEvent& event) {
    return event.nativeScanCode() != 0 ? event.nativeScanCode() : quint32(event.key()) | 0x80000000u;
}

}  // namespace

MediaErrorBox::MediaErrorBox(QWidget* window) : window_(window) {}

MediaErrorBox::~MediaErrorBox() {
    delete box_;
}

void MediaErrorBox::show(const QString& message) {
    if (box_ && box_->isVisible()) {
        box_->setText(message);
        return;
    }
    box_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Вексар"), message, QMessageBox::Ok, window_);
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setEscapeButton(QMessageBox::Ok);
    connect(box_, &QMessageBox::finished, this, [this] { closed(); });
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    keyboardHolder_ = QWidget::keyboardGrabber();
    box_->show();
    if (keyboardHolder_) {
        grabAttempts_ = 0;
        holdKeyboardInBox();
    }
}

void MediaErrorBox::holdKeyboardInBox() {
    if (!box_ || !box_->isVisible()) {
        return;
    }
    box_->grabKeyboard();
    if (QWidget::keyboardGrabber() != box_ && ++grabAttempts_ < kGrabAttempts) {
        QTimer::singleShot(kGrabRetryMilliseconds, box_, [this] { holdKeyboardInBox(); });
    }
}

void MediaErrorBox::closed() {
    if (box_ && QWidget::keyboardGrabber() == box_) {
        box_->releaseKeyboard();
    }
    if (keyboardHolder_) {
        keyboardHolder_->grabKeyboard();
    }
    keyboardHolder_ = nullptr;
    box_ = nullptr;  // it deletes itself
    // Without a window manager nobody hands the keyboard focus back to the program's window; it is
    // asked for once the box has gone.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (window_) {
                window_->activateWindow();
            }
        },
        Qt::QueuedConnection);
}

bool MediaErrorBox::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const quint32 id = keyOf(key);
    // While the box is up every key is the box's, wherever the toolkit would deliver it (to the box, its
    // button, or the window it holds the keyboard for): Enter, Space and Esc close it, nothing else does.
    if (box_ && box_->isVisible()) {
        if (type == QEvent::KeyPress) {
            keysInBox_.insert(id);
            if (!key.isAutoRepeat() && closesTheBox(key.key())) {
                box_->done(QMessageBox::Ok);
            }
        } else if (!key.isAutoRepeat()) {
            keysInBox_.remove(id);
        }
        return true;
    }
    // The box is gone, but a key that went into it is still held: its repeats and its release stay
    // away from the screens.
    if (!keysInBox_.contains(id)) {
        return false;
    }
    if (type == QEvent::KeyRelease && !key.isAutoRepeat()) {
        keysInBox_.remove(id);
    }
    if (!box_ && keysInBox_.isEmpty()) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    return true;
}

}  // namespace vexar
