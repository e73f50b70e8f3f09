#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <span>

#include "exercises/keyboard_keys.h"

class QWidget;

namespace vexar {

class Button;

// The keyboard picture of a level-1 screen: one button per key, made from the screen's table of keys
// as children of the screen, in the table's order. Keys are never scaled: on a display narrower than the
// keyboard it runs off both sides.
class KeyboardPicture {
  public:
    static constexpr std::uint32_t kRestColor = 0x00FFC0C0;  // light blue
    static constexpr std::uint32_t kLitColor = 0x000000FF;   // pure red

    KeyboardPicture(std::span<const PictureKey> keys, QWidget* screen);

    // Every key at the origin x0 = (W − keyboard width) ÷ 2, y0 = H × 0.36 − lift plus its own offsets.
    void place(QSizeF display, double lift = 0);
    // The area the keys cover, in twips.
    QRectF extent() const;
    Button* key(const QString& name) const;  // null for a name the picture does not have
    const QList<Button*>& keys() const { return buttons_; }

  private:
    std::span<const PictureKey> table_;
    QList<Button*> buttons_;
};

}  // namespace vexar
