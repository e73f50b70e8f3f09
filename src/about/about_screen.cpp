#include "about/about_screen.h"

#include "about/about_text.h"
#include "engine/colors.h"
#include "engine/placement.h"
#include "engine/screens.h"
#include "platform/files/assets.h"
#include "platform/sound/sound_names.h"

namespace vexar {

Справка::Справка(Context& context, const QString& logPath, QWidget* parent) : Form(context, parent) {
    setBackground(bgr::kPaleGreen, assetPath("pictures/background_about.svg"));
    // The label shows each CR LF as one line break.
    Label1 = new Label(aboutText(logPath).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), bgr::kBlack,
                       arialFont(9.75, false), this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTwipsGeometry(Label1, 0, 0, 11175, 5100);
    Command1 = new Button(QStringLiteral("Меню"), 0x00FFFFC0, arialFont(9.75, true), this);
    setTwipsGeometry(Command1, 0, 0, 1572, 492);
    connect(Command1, &QPushButton::clicked, this, [this] {
        platform().sounds.play(sound::kClick);
        screens().show(ScreenId::Титул);
    });
}

void Справка::load() {
    arrange();
}

void Справка::arrange() {
    fillDisplay();
    const QSizeF display = displayTwips();
    moveTwips(Label1, freeShareLeft(Label1, display, 0.5), display.height() * 0.1);
    moveTwips(Command1, freeShareLeft(Command1, display, 0.5), display.height() * 0.9);
}

}  // namespace vexar
