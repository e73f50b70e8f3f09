/*
 * Draws a keyboard whose key colours show how often each key went wrong. keyboardFigure sums the
 * report's counts by key number, measures the layout to find where the legend goes, then adds a
 * box and captions for each key, and the legend last. Keys and legend take their error colours
 * from the same scale in shareColour, but the percentages written in the legend are fixed texts
 * and must be kept in step with it.
 */
#include "summary/keyboard_heat.h"

#include <algorithm>
#include <array>

#include "exercises/keyboard_keys.h"

namespace vexar {
namespace {

using namespace figure;
using namespace Qt::StringLiterals;

// At 1440 twips to an inch, a unit is 1/96 inch; a key 900 twips wide becomes 60 units wide.
constexpr double kTwipsPerUnit = 15;
constexpr double kYellowShare = 0.15;
constexpr double kRedShare = 0.3;
constexpr double kShareTextSize = 9;
constexpr double kSmallestCaption = 11;
constexpr double kLegendSwatch = 14;
constexpr double kGap = 6;
constexpr double kLegendTextSize = 12;

const QColor kNoErrors(0x4C, 0xB0, 0x50);
const QColor kSomeErrors(0xF5, 0xD0, 0x2A);
const QColor kManyErrors(0xE0, 0x4A, 0x3A);
const QColor kNeverTarget(0xD4, 0xD4, 0xD4);
const QColor kKeyEdge(0x55, 0x55, 0x55);

struct KeyCounts {
    int targets = 0;
    int errors = 0;
};

QColor mixed(const QColor& from, const QColor& to, double share) {
    // Adding 0.5 before the cut to int rounds to the nearest: halfway from 76 to 245 is 160.5,
    // which gives 161. The share must lie in 0 to 1 for the channels to stay in range.
    const auto channel = [share](int a, int b) { return int(a + (b - a) * share + 0.5); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

QColor shareColour(double share) {
    // Two ramps meet at yellow: a share of 0.1 is two thirds of the way from green, 0.2 a third of
    // the way on to red.
    if (share <= kYellowShare) {
        return mixed(kNoErrors, kSomeErrors, share / kYellowShare);
    }
    // Without the min, a share of 0.6 would give 3 and push the mix far past red.
    return mixed(kSomeErrors, kManyErrors,
                 std::min(1.0, (share - kYellowShare) / (kRedShare - kYellowShare)));
}

// The caption a key shows; the letter я gets its caption on the screen itself, so the table holds none.
QString captionOf(const PictureKey& key) {
    const QString caption = QString::fromUtf8(key.caption);
    const QString name = QString::fromUtf8(key.name);
    return caption.isEmpty() && key.picture == nullptr && name.size() == 1 ? name : caption;
}

void addKey(Figure& picture, const PictureKey& key, const KeyCounts& counts) {
    const QRectF rect(key.offset / kTwipsPerUnit, (key.row * keyboard::kRowPitch + key.down) / kTwipsPerUnit,
                      key.width / kTwipsPerUnit, key.height / kTwipsPerUnit);
    picture.shapes.append(Box{rect, heatColour(counts.targets, counts.errors), kKeyEdge});
    // Captions as large as the screen's own (points at 96 dots per inch), small ones enlarged to be read.
    const double size = std::max(key.font.points * 4 / 3, kSmallestCaption);
    // The share needs room under the caption: at size 11 that is 11 + 9 + 4 = 24 units. Requiring
    // targets also keeps the percentage from dividing by zero.
    const bool shareShown = counts.targets > 0 && rect.height() >= size + kShareTextSize + 4;
    const double captionRise = shareShown ? kShareTextSize / 2 + 1 : 0;
    // y is the text's baseline: about a third of the size below the centre sets the letters in the
    // middle, and 5.5 units higher when a share stands below.
    picture.shapes.append(Label{{rect.center().x(), rect.center().y() + size * 0.35 - captionRise},
                                captionOf(key),
                                size,
                                Anchor::middle,
                                key.font.bold,
                                kInk});
    if (shareShown) {
        // One error in 8 targets is 12.5 and is shown as 13 %.
        const int percent = int(100.0 * counts.errors / counts.targets + 0.5);
        picture.shapes.append(Label{{rect.center().x(), rect.bottom() - 3},
                                    u"%1 %"_s.arg(percent),
                                    kShareTextSize,
                                    Anchor::middle,
                                    false,
                                    kInk});
    }
}

// The colours in a row under the keyboard, each with the share it stands for.
void addLegend(Figure& picture, double top) {
    const double textBase = top + kLegendSwatch / 2 + kLegendTextSize * 0.35;
    picture.shapes.append(
        Label{{0, textBase}, u"Доля ошибок:"_s, kLegendTextSize, Anchor::start, true, kInk});
    double x = textWidth(u"Доля ошибок:"_s, kLegendTextSize, true) + 2 * kGap;
    // Each entry moves x past its own swatch and text, so the calls below stand in reading order.
    const auto entry = [&](const QColor& colour, const QString& text) {
        picture.shapes.append(Box{{x, top, kLegendSwatch, kLegendSwatch}, colour, kKeyEdge});
        picture.shapes.append(
            Label{{x + kLegendSwatch + kGap, textBase}, text, kLegendTextSize, Anchor::start, false, kInk});
        x += kLegendSwatch + 2 * kGap + textWidth(text, kLegendTextSize) + kGap;
    };
    entry(shareColour(0), u"0 %"_s);
    entry(shareColour(0.1), u"10 %"_s);
    entry(shareColour(0.2), u"20 %"_s);
    entry(shareColour(kRedShare), u"30 % и больше"_s);
    entry(kNeverTarget, u"не задавалась"_s);
}

}  // namespace

QColor heatColour(int targets, int errors) {
    if (targets <= 0) {
        return kNeverTarget;
    }
    return shareColour(double(std::max(errors, 0)) / targets);
}

figure::Figure keyboardFigure(const ReportKeyboard& keyboard) {
    std::array<KeyCounts, keyboard::kKeyCount> counts{};
    for (const ReportKeyboard::Key& key : keyboard.keys) {
        // A key number outside the array is passed over; a key listed twice has its counts added
        // up.
        if (key.key >= 0 && key.key < keyboard::kKeyCount) {
            counts[std::size_t(key.key)].targets += key.targets;
            counts[std::size_t(key.key)].errors += key.errors;
        }
    }
    const std::span<const PictureKey> keys =
        keyboard.english ? keyboard::englishKeys() : keyboard::russianKeys();
    double bottom = 0;
    for (const PictureKey& key : keys) {
        bottom = std::max(bottom, (key.row * keyboard::kRowPitch + key.down + key.height) / kTwipsPerUnit);
    }
    const double legendTop = bottom + 2 * kGap;
    Figure picture{{keyboard::kWidth / kTwipsPerUnit, legendTop + kLegendSwatch + 2}, {}};
    // A key's number is its place in the layout, so both layouts must follow the numbering the
    // report uses.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        addKey(picture, keys[i], counts[i]);
    }
    addLegend(picture, legendTop);
    return picture;
}

}  // namespace vexar
