/*
 * Builds one button per table entry and keeps buttons_ in the table's order, so place() can pair
 * button i with entry i. The constructor gives each key its final size at position 0, 0, and
 * place() afterwards only moves it, so extent() describes the laid-out keyboard only once place()
 * has run. key() finds a button by the object name set at construction.
 */
#include "exercises/keyboard_picture.h"

#include "engine/controls.h"
#include "engine/placement.h"
#include "platform/files/assets.h"

namespace vexar {

KeyboardPicture::KeyboardPicture(std::span<const PictureKey> keys, QWidget* screen) : table_(keys) {
    buttons_.reserve(qsizetype(keys.size()));
    for (const PictureKey& entry : keys) {
        const QFont font =
            designFont(QString::fromUtf8(entry.font.family), entry.font.points, entry.font.bold);
        auto* button = new Button(QString::fromUtf8(entry.caption), kRestColor, font, screen);
        button->setObjectName(QString::fromUtf8(entry.name));
        // A key takes the focus only from the mouse, so Tab does not wander through the picture.
        button->setFocusPolicy(Qt::ClickFocus);
        setTwipsGeometry(button, 0, 0, entry.width, entry.height);
        if (entry.picture) {
            button->setPicture(assetPath(QString::fromUtf8(entry.picture->file)),
                               QSize(entry.picture->width, entry.picture->height));
        }
        buttons_ << button;
    }
}

void KeyboardPicture::place(QSizeF display, double lift) {
    // A display 15360 twips wide gives x0 = 2496; one 9600 wide gives -384, so the left keys start
    // off the screen.
    const double x0 = (display.width() - keyboard::kWidth) * 0.5;
    const double y0 = display.height() * keyboard::kTopShare - lift;
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        const PictureKey& entry = table_[std::size_t(i)];
        moveTwips(buttons_[i], x0 + entry.offset, y0 + entry.row * keyboard::kRowPitch + entry.down);
    }
}

QRectF KeyboardPicture::extent() const {
    // A null rectangle adds nothing to a union, so the area starts from the first key, not from
    // the screen's corner.
    QRect covered;
    for (const Button* button : buttons_) {
        covered |= button->geometry();
    }
    return {toTwips(covered.x()), toTwips(covered.y()), toTwips(covered.width()), toTwips(covered.height())};
}

Button* KeyboardPicture::key(const QString& name) const {
    for (Button* button : buttons_) {
        if (button->objectName() == name) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace vexar
