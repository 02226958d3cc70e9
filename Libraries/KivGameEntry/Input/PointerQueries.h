#pragma once
// Questions about the fingers of the last poll (frame thread, no lock).
#include "KivGameEntry/Input/TouchRecord.h"

#include <cstdint>

namespace Kiv::Input {

bool hasPointer();
// 0 without the pointer device.
uint32_t getTouchCount();
// The index-th current touch in slot order; null at or above the touch count.
const TouchRecord* getTouch(uint32_t index);

} // namespace Kiv::Input
