#pragma once
// The flag setter of the game's components: changes bits of a component's
// world flag word and announces the change (the bits and on/off) to the
// component's direct children.
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <cstdint>

namespace Kiv::Solvane {

// (uint64_t bits, int on) to the direct children.
constexpr uint32_t kMsgFlagsChanged = 0x150e0384;

inline void setComponentFlags(Kiv::Gameplay::Component* component, uint64_t bits, bool on)
{
    if (!component)
        return;
    Kiv::Gameplay::changeWorldFlags(component, bits, on);
    Kiv::Gameplay::sendToChildren(component, kMsgFlagsChanged, bits, int32_t(on ? 1 : 0));
}

} // namespace Kiv::Solvane
