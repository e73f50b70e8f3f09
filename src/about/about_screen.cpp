/*
 * Shows a page of plain text with one button low on the screen. The constructor creates both
 * controls and gives them their sizes; load() and arrange() then place them by shares of the
 * display, so their positions mean nothing until arrange() has run. Pressing the button plays the
 * click and shows the title screen.
 */
#include "about/about_screen.h"

#include "about/about_text.h"
#include "engine/colors.h"
#include "engine/design_names.h"
#include "engine/placement.h"
#include "engine/screens.h"
#include "platform/files/assets.h"
#include "platform/sound/sound_names.h"

namespace vexar {

AboutScreen::AboutScreen(Context& context, const QString& logPath, QWidget* parent) : Form(context, parent) {
    setBackground(bgr::kPaleGreen, assetPath("pictures/background_about.svg"));
    // The label shows each CR LF as one line break.
    textLabel = new Label(aboutText(logPath).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                          bgr::kBlack, arialFont(9.75, false), this);
    // The text holds a log path, and a label left to guess the format could take tag-like
    // characters in it for markup.
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTwipsGeometry(textLabel, 0, 0, 11175, 5100);
    menuButton = new Button(QStringLiteral("Меню"), 0x00FFFFC0, arialFont(9.75, true), this);
    setTwipsGeometry(menuButton, 0, 0, 1572, 492);
    connect(menuButton, &QPushButton::clicked, this, [this] {
        platform().sounds.play(sound::kClick);
        screens().show(ScreenId::Title);
    });
    design::nameControls(design::kAboutScreen, {{"textLabel", textLabel}, {"menuButton", menuButton}});
}

void AboutScreen::load() {
    arrange();
}

void AboutScreen::arrange() {
    fillDisplay();
    const QSizeF display = displayTwips();
    moveTwips(textLabel, freeShareLeft(textLabel, display, 0.5), display.height() * 0.1);
    moveTwips(menuButton, freeShareLeft(menuButton, display, 0.5), display.height() * 0.9);
}

}  // namespace vexar
