#pragma once

namespace vexar::keyboard {

// The place in russianKeys() or englishKeys() of the key that types a target of the symbol levels (a
// Windows-1251 code): the key level 1 lights for it, so a mark typed with Shift is found on its digit
// key, and a mark that shares a physical key with another on its own half of the split key. -1 for a
// code that is not a target of that set.
int targetKey(bool russian, int code);

// The reverse: the target a key of the picture types, 0 for a key that is no target's.
int targetOfKey(bool russian, int key);

}  // namespace vexar::keyboard
