/*
 * Maps symbol codes to recording file names; the full list is built through the same function as a
 * single lookup, so both follow one naming rule.
 */
#include "exercises/recording_names.h"

#include "exercises/centre_symbol.h"
#include "platform/text/cp1251.h"

namespace vexar::recordings {

QString fileName(int code) {
    if (!symbols::isRussianTarget(code) && !symbols::isEnglishTarget(code)) {
        return {};
    }
    const bool letter = (code >= 'a' && code <= 'z') || code >= 224;
    return letter ? QString(cp1251::toUnicode(code)) + QString::number(code) + QStringLiteral(".mp3")
                  : QStringLiteral("ал(%1).mp3").arg(code);
}

QStringList allFileNames() {
    QStringList names;
    // Windows-1251 holds а to я at 224 to 255 without a gap; ё lies outside at 184.
    for (int code = 224; code <= 255; ++code) {
        names << fileName(code);
    }
    for (int code = 'a'; code <= 'z'; ++code) {
        names << fileName(code);
    }
    for (int code : {34, 44, 46, 58, 59}) {
        names << fileName(code);
    }
    return names;
}

}  // namespace vexar::recordings
