#include "exercises/target_keys.h"

#include <QString>
#include <array>

#include "exercises/centre_symbol.h"
#include "exercises/keyboard_keys.h"
#include "platform/text/cp1251.h"

namespace vexar::keyboard {
namespace {

using Targets = std::array<int, kKeyCount>;

// What a key of the picture shows. The table leaves я's caption to the screen, which writes it at each
// activation, and names the key by its letter; the other keys without a caption show pictures and are
// named Command…, which no target is.
QString shownCaption(const PictureKey& key) {
    return QString::fromUtf8(key.caption[0] != '\0' ? key.caption : key.name);
}

// The target each key of a picture types, found once from the captions the pupil sees.
Targets targetsOf(std::span<const PictureKey> keys, bool (*isTarget)(int)) {
    Targets targets{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QString caption = shownCaption(keys[i]);
        const int code = caption.size() == 1 ? cp1251::fromUnicode(caption.front()) : -1;
        targets[i] = code > 0 && isTarget(code) ? code : 0;
    }
    return targets;
}

const Targets& targetsOf(bool russian) {
    static const Targets kRussianTargets = targetsOf(russianKeys(), symbols::isRussianTarget);
    static const Targets kEnglishTargets = targetsOf(englishKeys(), symbols::isEnglishTarget);
    return russian ? kRussianTargets : kEnglishTargets;
}

}  // namespace

int targetKey(bool russian, int code) {
    const Targets& targets = targetsOf(russian);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (code != 0 && targets[i] == code) {
            return int(i);
        }
    }
    return -1;
}

int targetOfKey(bool russian, int key) {
    return key >= 0 && key < kKeyCount ? targetsOf(russian)[std::size_t(key)] : 0;
}

}  // namespace vexar::keyboard
