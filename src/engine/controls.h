#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <cstdint>

#include "engine/svg_canvas.h"

namespace vexar {

// Arial at a designed point size. The size is set in pixels at 96 dpi, the scale the twips of the
// screens are converted with, so text and frames keep their designed proportions.
QFont arialFont(double points, bool bold);
// The same for another face of the screens' design, such as "MS Sans Serif"; the trainer's font
// configuration gives every face it has not installed the look of Arial.
QFont designFont(const QString& family, double points, bool bold);

// A flat coloured push button, with an optional picture beside its caption. It draws itself: a face
// in its colour, darker while pressed and paler while disabled, a thin border and a dotted focus
// frame, which is all a flat button needs and much cheaper than the style's shaded bevels. The face
// covers the whole button, so a repaint of the button never repaints what lies beneath it.
class Button : public QPushButton {
    Q_OBJECT
  public:
    Button(const QString& caption, std::uint32_t bgrColor, const QFont& font, QWidget* parent);
    // A picture of a fixed size in pixels; by default a square a little smaller than the button. It is
    // drawn at the display's pixel density, so it stays sharp on a high-density display.
    void setPicture(const QString& svgFile, QSize size = QSize());
    void setBackColor(std::uint32_t bgr);
    std::uint32_t backColor() const { return backBgr_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSize pictureSize() const;
    const QPixmap& picture();

    std::uint32_t backBgr_;
    QString pictureFile_;
    QSize pictureSize_;
    QPixmap picture_;
};

// A label with a caption that can size itself to its text, a text colour, and a background that is
// either transparent or opaque in a given colour.
class Label : public QLabel {
    Q_OBJECT
  public:
    Label(const QString& caption, std::uint32_t textBgr, const QFont& font, QWidget* parent);
    void setAutoSize(bool on);
    void setCaption(const QString& caption);
    QString caption() const { return text(); }
    void setBackColor(std::uint32_t bgr);
    std::uint32_t backColor() const { return backBgr_; }
    void setOpaque(bool opaque);
    bool isOpaque() const { return opaque_; }

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void fitCaption();
    void applyPalette();
    bool autoSize_ = false;
    bool opaque_ = false;
    std::uint32_t textBgr_;
    std::uint32_t backBgr_ = 0x00FFFFFF;
};

// A text box whose every character arrives through the program's key path: the key router inserts
// what the screen's handlers let through. Pasting, dragging, input methods and the context menu are
// shut off, so nothing reaches the box past those handlers.
class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    TextBox(std::uint32_t backBgr, std::uint32_t textBgr, const QFont& font, QWidget* parent);
    // A character as a Windows-1251 code: Backspace (8) erases, codes from 32 up are inserted.
    void typeCharacter(int code);
    // Cursor and deletion keys by virtual-key code; other keys change nothing.
    void editKey(int virtualKey, bool shift);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A picture stretched to its frame, drawn from an SVG file once per size.
class Picture : public QWidget {
    Q_OBJECT
  public:
    Picture(const QString& svgFile, QWidget* parent);
    // A colour filling the frame beneath the picture, which is then rendered over it as one opaque
    // image; without one the picture shows what lies beneath its transparent parts.
    void setBackColor(std::uint32_t bgr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SvgCanvas* canvas_;
};

}  // namespace vexar
