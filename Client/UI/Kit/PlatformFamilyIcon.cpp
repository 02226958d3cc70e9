/*
 * Keeps the icon class's one style registry and picks the block of the applied record that belongs
 * to a visual state.
 */
#include "Client/UI/Kit/PlatformFamilyIcon.h"

namespace Kiv::Solvane {

PlatformFamilyIcon::Styles& PlatformFamilyIcon::styles()
{
    static Styles sStyles;
    return sStyles;
}

const PlatformFamilyIconStyleState* PlatformFamilyIcon::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & Kiv::UI::kStateMask];
}

} // namespace Kiv::Solvane
