#pragma once

#include <QColor>
#include <cstdint>

namespace vexar {

// Colours are written as the screens were designed: 0x00BBGGRR, blue in the high byte.
constexpr QRgb fromBgr(std::uint32_t bgr) {
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace bgr {
inline constexpr std::uint32_t kRed = 0x000000FF;
inline constexpr std::uint32_t kYellow = 0x0000FFFF;
inline constexpr std::uint32_t kNavy = 0x00800000;
inline constexpr std::uint32_t kGreen = 0x0000C000;
inline constexpr std::uint32_t kBlack = 0x00000000;
inline constexpr std::uint32_t kWhite = 0x00FFFFFF;
inline constexpr std::uint32_t kPink = 0x00FF80FF;         // the big targets
inline constexpr std::uint32_t kPalePink = 0x00FFC0FF;     // the dictated symbol's target
inline constexpr std::uint32_t kLightYellow = 0x0080FFFF;  // the English word level's typing box
inline constexpr std::uint32_t kPaleBlue = 0x00FFE0C8;     // the exercise screens
inline constexpr std::uint32_t kPaleGreen = 0x0080FF80;    // the about screen
}  // namespace bgr

}  // namespace vexar
