#include "engine/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "engine/colors.h"
#include "platform/cp1251.h"
#include "platform/virtual_keys.h"

namespace vexar {

QFont arialFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    // Every text of the screens is Russian or English, which the font itself covers: looking for
    // fallback fonts for other scripts would only cost start-up time.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

Button::Button(const QString& caption, std::uint32_t bgrColor, const QFont& font, QWidget* parent)
    : QPushButton(caption, parent) {
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, QColor(fromBgr(bgrColor)));
    palette.setColor(QPalette::ButtonText, Qt::black);
    setPalette(palette);
    setAutoDefault(false);
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor face = palette().color(QPalette::Button);
    if (isDown()) {
        face = face.darker(120);
    } else if (!isEnabled()) {
        face = face.lighter(125);
    }
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), face);
    painter.setPen(face.darker(170));
    painter.drawRect(frame);
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(frame.adjusted(3, 3, -3, -3));
    }
    QRect textArea = rect();
    if (!icon().isNull()) {
        const QSize picture = iconSize();
        const int spacing = 4;
        const int width = picture.width() + spacing + fontMetrics().horizontalAdvance(text());
        const int left = (this->width() - width) / 2;
        icon().paint(&painter, QRect(QPoint(left, (height() - picture.height()) / 2), picture));
        textArea.setLeft(left + picture.width() + spacing);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text());
        return;
    }
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignCenter, text());
}

void Button::setPicture(const QString& svgFile) {
    const int side = std::max(16, height() - 6);
    setIcon(QIcon(QPixmap::fromImage(renderSvg(svgFile, QSize(side, side)))));
    setIconSize(QSize(side, side));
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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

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
}

void Picture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    canvas_->paint(painter);
}

}  // namespace vexar
