/*
 * Looks up a panel button's style record for a state, giving null while no style is set or
 * enabled.
 */
#include "KivUI/Controls/PanelButton.h"

namespace Kiv::UI {

PanelButton::Styles& PanelButton::styles()
{
    static Styles sStyles;
    return sStyles;
}

PanelButton::~PanelButton() = default;

const ButtonStyle* PanelButton::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

} // namespace Kiv::UI
