#include "app/trainer_fonts.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFont>

namespace vexar {
namespace {

// Debian installs the face in the first folder (fonts-liberation) or the second (fonts-liberation2);
// of those folders only its regular and bold files, the two the screens use, are listed. Any other
// family, the toolkit's default included, falls back on the face. Glyphs are antialiased and hinted
// in full by the font's own instructions: crisp at the screens' small sizes, and quicker to prepare
// at start-up than the automatic light hinting.
constexpr char kConfiguration[] = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont>
    <rejectfont><glob>*</glob></rejectfont>
    <acceptfont><glob>*/LiberationSans-Regular.ttf</glob></acceptfont>
    <acceptfont><glob>*/LiberationSans-Bold.ttf</glob></acceptfont>
  </selectfont>
  <alias binding="same">
    <family>Arial</family>
    <accept><family>Liberation Sans</family></accept>
  </alias>
  <alias>
    <family>sans-serif</family>
    <prefer><family>Liberation Sans</family></prefer>
  </alias>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>Liberation Sans</string></edit>
  </match>
  <match target="pattern">
    <edit name="hintstyle" mode="append"><const>hintfull</const></edit>
    <edit name="antialias" mode="append"><bool>true</bool></edit>
  </match>
</fontconfig>
)";

constexpr char kFace[] = "Liberation Sans";

bool holdsFace(FcConfig* configuration) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFace));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = FcFontList(configuration, pattern, objects);
    const bool holds = found != nullptr && found->nfont > 0;
    if (found != nullptr) {
        FcFontSetDestroy(found);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return holds;
}

bool load(FcConfig* configuration) {
    return FcConfigParseAndLoadFromMemory(configuration, reinterpret_cast<const FcChar8*>(kConfiguration),
                                          FcFalse) &&
           FcConfigBuildFonts(configuration) && holdsFace(configuration);
}

}  // namespace

void useTrainerFonts() {
    FcConfig* configuration = FcConfigCreate();
    // Once current, the configuration lives as long as the process.
    if (!load(configuration) || !FcConfigSetCurrent(configuration)) {
        FcConfigDestroy(configuration);
        FcInit();
    }
}

void useTrainerDefaultFont() {
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(font);
}

}  // namespace vexar
