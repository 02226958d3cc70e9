/*
 * Answers each query from the pointer device in gInputDevices and falls back to false, 0 or null
 * without one, so hasPointer need not be called first.
 */
#include "KivGameEntry/Input/PointerQueries.h"

#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/PointerManager.h"

namespace Kiv::Input {

bool hasPointer() {
    return gInputDevices.mpPointer != nullptr;
}

uint32_t getTouchCount() {
    const PointerManager* pointer = gInputDevices.mpPointer;
    return pointer != nullptr ? pointer->getTouchCount() : 0;
}

const TouchRecord* getTouch(uint32_t index) {
    const PointerManager* pointer = gInputDevices.mpPointer;
    return pointer != nullptr ? pointer->getTouch(index) : nullptr;
}

} // namespace Kiv::Input
