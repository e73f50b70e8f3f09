#pragma once

namespace vexar::sound {

// The cue names the screens play.
inline constexpr const char* kClick = "click2";  // a button or a good change of state
inline constexpr const char* kError = "error";   // a counted error or a guarded key
inline constexpr const char* kGoodGrade = "SUCCESS";
inline constexpr const char* kPoorGrade = "FANFAR08";
inline constexpr const char* kStartUp = "J0074827";  // the title screen comes to the front
inline constexpr const char* kAlert = "Windows XP";  // a missing entry, on the first English level
inline constexpr const char* kStandardAlert = "Windows XP - стандартный звук";

}  // namespace vexar::sound
