#pragma once

#include <span>

namespace vexar {

// How a key of the keyboard picture writes its caption.
struct KeyFont {
    const char* family;
    double points;
    bool bold;
};

// A picture on a key, drawn at a fixed size in pixels.
struct KeyPicture {
    const char* file;  // under the assets folder
    int width;
    int height;
};

// One key of a level-1 screen's keyboard picture. The keyboard is placed from an origin (x0, y0) at
// every activation; a key lies at x0 + offset and y0 + its row's top + down (down is the lower half of a
// split key), at its own size in twips, which never changes.
struct PictureKey {
    const char* name;     // the control's name on its screen
    const char* caption;  // UTF-8; empty for the keys that show only a picture
    int row;              // 0 (digits) to 4 (space bar)
    double offset;
    double width;
    double height;
    KeyFont font;
    const KeyPicture* picture = nullptr;
    double down = 0;
};

namespace keyboard {
inline constexpr double kWidth = 10368;    // the right edge of the top two rows
inline constexpr double kRowPitch = 732;   // from one row's top to the next
inline constexpr double kTopShare = 0.36;  // the top row's upper edge, as a share of the display height
inline constexpr int kKeyCount = 63;
inline constexpr const char* kSpaceBar = "Command24";
inline constexpr const char* kCapsLock = "Command21";

// The 63 keys of each screen, with that screen's captions.
std::span<const PictureKey> russianKeys();
std::span<const PictureKey> englishKeys();
}  // namespace keyboard

}  // namespace vexar
