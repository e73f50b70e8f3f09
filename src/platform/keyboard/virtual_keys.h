#pragma once

namespace vexar::vk {

// Windows virtual-key codes, in which the screens hear key downs and releases.
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kAlt = 18;
inline constexpr int kCapsLock = 20;
inline constexpr int kSpace = 32;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDelete = 46;
inline constexpr int kLeftWindows = 91;
inline constexpr int kApplications = 93;  // the menu key, right of the right Windows key
inline constexpr int kF4 = 115;
inline constexpr int kNumLock = 144;
inline constexpr int kKeyRightOfFullStop = 191;  // "/" in English, "." and "," in Russian

}  // namespace vexar::vk
