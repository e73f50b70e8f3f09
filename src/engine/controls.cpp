/*
 * Builds the fonts and widgets that the screens are drawn with. Colours arrive as 0x00BBGGRR
 * numbers and pass through fromBgr where a palette, painter or canvas needs them. The button
 * paints itself and keeps its rendered picture between paints; the label sends colour and opacity
 * changes through applyPalette and measures its caption again when auto-sizing is on. The text box
 * takes characters and cursor keys through typeCharacter and editKey, while the picture widget
 * leaves its drawing to an SvgCanvas.
 */
#include "engine/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "engine/colors.h"
#include "platform/keyboard/virtual_keys.h"
#include "platform/text/cp1251.h"

namespace vexar {

QFont arialFont(double points, bool bold) {
    return designFont(QStringLiteral("Arial"), points, bold);
}

QFont designFont(const QString& family, double points, bool bold) {
    QFont font(family);
    // A point is 1/72 inch, so at 96 dpi 12 points give 16 pixels, and 10 points give 13.33,
    // rounded to 13. The lower bound of 1 matters because Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    font.setBold(bold);
    // Every text of the screens is Russian or English, which the font itself covers: looking for
    // fallback fonts for other scripts would only cost start-up time.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

Button::Button(const QString& caption, std::uint32_t bgrColor, const QFont& font, QWidget* parent)
    : QPushButton(caption, parent), backBgr_(bgrColor) {
    setFont(font);
    QPalette palette = this->palette();
    // Without a colour group named, the role is set in all of them, so the caption of a disabled
    // button is black too and only the face turns paler.
    palette.setColor(QPalette::ButtonText, Qt::black);
    setPalette(palette);
    setAutoDefault(false);
    // Qt then no longer clears the background before a paint, so paintEvent must cover every
    // pixel; its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Button::setBackColor(std::uint32_t bgr) {
    if (bgr == backBgr_) {
        return;
    }
    backBgr_ = bgr;
    // The face is the button's own: no palette change, which would reach the screen beneath as well.
    update();
}

void Button::setPicture(const QString& svgFile, QSize size) {
    pictureFile_ = svgFile;
    pictureSize_ = size;
    // Dropping the old pixmap makes picture() render the new file at the next paint, even when the
    // size stays the same.
    picture_ = QPixmap();
    update();
}

QSize Button::pictureSize() const {
    if (pictureSize_.isValid()) {
        return pictureSize_;
    }
    // A button 40 pixels high gets a 34-pixel square; one of 20 pixels gets 16, as the side never
    // goes below that.
    const int side = std::max(16, height() - 6);
    return {side, side};
}

// Rendered on first paint and again whenever the button moves to a display of another density.
const QPixmap& Button::picture() {
    const double ratio = devicePixelRatioF();
    const QSize size = pictureSize();
    if (picture_.isNull() || picture_.devicePixelRatio() != ratio ||
        picture_.deviceIndependentSize() != size) {
        const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
        picture_ = QPixmap::fromImage(renderSvg(pictureFile_, pixels));
        picture_.setDevicePixelRatio(ratio);
    }
    return picture_;
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor face = QColor(fromBgr(backBgr_));
    if (isDown()) {
        face = face.darker(120);
    } else if (!isEnabled()) {
        face = face.lighter(125);
    }
    // A one-pixel pen draws the right and bottom edges just outside the rectangle it is given, so
    // the frame is one pixel smaller to stay within the button.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), face);
    painter.setPen(face.darker(170));
    painter.drawRect(frame);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(frame.adjusted(3, 3, -3, -3));
    }
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    if (pictureFile_.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The picture and the caption beside it are centred together.
    const QSize size = pictureSize();
    const int spacing = text().isEmpty() ? 0 : 4;
    // A 34-pixel picture and a 60-pixel caption make 34 + 4 + 60 = 98; in a button 200 wide the
    // picture starts at 51 and the caption at 89.
    const int width = size.width() + spacing + fontMetrics().horizontalAdvance(text());
    const int left = (this->width() - width) / 2;
    painter.drawPixmap(QRect(QPoint(left, (height() - size.height()) / 2), size), picture());
    if (!text().isEmpty()) {
        painter.drawText(rect().adjusted(left + size.width() + spacing, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

Label::Label(const QString& caption, std::uint32_t textBgr, const QFont& font, QWidget* parent)
    : QLabel(caption, parent), textBgr_(textBgr) {
    setFont(font);
    applyPalette();
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    if (on) {
        fitCaption();
    }
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    if (autoSize_) {
        fitCaption();
    }
}

// The caption's own extent, as the label's size hint gives it for a label without frame, margin or
// word wrap (an empty caption is one average character wide), measured once rather than through the
// hint's several layouts.
void Label::fitCaption() {
    const QFontMetrics metrics = fontMetrics();
    if (text().isEmpty()) {
        resize(metrics.averageCharWidth(), metrics.height());
        return;
    }
    resize(metrics.boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::TextExpandTabs, text()).size());
}

void Label::setBackColor(std::uint32_t bgr) {
    backBgr_ = bgr;
    applyPalette();
}

void Label::setOpaque(bool opaque) {
    opaque_ = opaque;
    applyPalette();
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the label is no click, so a press can be taken back by dragging away
    // first.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

// The background colour goes into the palette even while the label is transparent, so a later
// setOpaque(true) shows the last colour set.
void Label::applyPalette() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(fromBgr(textBgr_)));
    palette.setColor(QPalette::Window, QColor(fromBgr(backBgr_)));
    setPalette(palette);
    setAutoFillBackground(opaque_);
    update();
}

TextBox::TextBox(std::uint32_t backBgr, std::uint32_t textBgr, const QFont& font, QWidget* parent)
    : QLineEdit(parent) {
    setFont(font);
    setAlignment(Qt::AlignCenter);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QColor(fromBgr(backBgr)));
    palette.setColor(QPalette::Text, QColor(fromBgr(textBgr)));
    setPalette(palette);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TextBox::typeCharacter(int code) {
    if (code == 8) {
        backspace();
    } else if (code >= 32 && code <= 255 && code != 127) {
        insert(QString(cp1251::toUnicode(code)));
    }
}

void TextBox::editKey(int virtualKey, bool shift) {
    switch (virtualKey) {
        case vk::kLeft:
            cursorBackward(shift);
            break;
        case vk::kRight:
            cursorForward(shift);
            break;
        case vk::kHome:
            home(shift);
            break;
        case vk::kEnd:
            end(shift);
            break;
        case vk::kDelete:
            del();
            break;
        default:
            break;
    }
}

// The middle button pastes the X selection into a line edit; a pupil's surname is typed, not pasted.
void TextBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) {
        QLineEdit::mousePressEvent(event);
    }
}

// QLineEdit does its middle-button paste on the release, so holding back the press alone would not
// stop it.
void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) {
        QLineEdit::mouseReleaseEvent(event);
    }
}

Picture::Picture(const QString& svgFile, QWidget* parent)
    : QWidget(parent), canvas_(new SvgCanvas(this, svgFile)) {}

void Picture::setBackColor(std::uint32_t bgr) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(fromBgr(bgr)));
    setPalette(palette);
    setAutoFillBackground(true);
    canvas_->setGround(fromBgr(bgr));
}

void Picture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    canvas_->paint(painter);
}

}  // namespace vexar
