#include "app/trainer_fonts.h"

#include <fontconfig/fontconfig.h>
#include <syslog.h>

#include <cstdio>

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

bool anyFont() {
    const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    return fonts != nullptr && fonts->nfont > 0;
}

// Without any font every text is drawn as empty boxes and a printout holds no text: the administrator
// learns it on the terminal and in the system's log.
void reportNoFonts() {
    constexpr char message[] =
        "no fonts are installed: every text shows as empty boxes and printouts hold no text "
        "(the trainer is drawn in Liberation Sans, of the package fonts-liberation)";
    std::fprintf(stderr, "vexar: %s\n", message);
    openlog("vexar", LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s", message);
    closelog();
}

// Whether the screens are drawn in the trainer's own face, set before the application starts.
bool trainerFaceInUse = false;

}  // namespace

void useTrainerFonts() {
    FcConfig* configuration = FcConfigCreate();
    // Once current, the configuration lives as long as the process.
    if (load(configuration) && FcConfigSetCurrent(configuration)) {
        trainerFaceInUse = true;
        return;
    }
    FcConfigDestroy(configuration);
    // Any font of the system's is better than none.
    FcInit();
    if (!anyFont()) {
        reportNoFonts();
    }
}

void useTrainerDefaultFont() {
    if (!trainerFaceInUse) {
        return;  // other faces may each lack letters that another one has
    }
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(font);
}

}  // namespace vexar
