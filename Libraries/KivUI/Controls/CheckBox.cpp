/*
 * Puts a check in front of the toggle button's setter, so a request for the value already held
 * ends here, and serves the look of each state from the class's own style table.
 */
#include "KivUI/Controls/CheckBox.h"

namespace Kiv::UI {

CheckBox::Styles& CheckBox::styles()
{
    static Styles sStyles;
    return sStyles;
}

CheckBox::CheckBox()
{
    setLayoutFlags(0x1800);
    refreshVisualState(0);
}

CheckBox::~CheckBox() = default;

const PushButtonStyle* CheckBox::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

void CheckBox::setToggled(bool toggled, bool userInitiated)
{
    if (isToggled() == toggled)
        return;
    ToggleButton::setToggled(toggled, userInitiated);
}

} // namespace Kiv::UI
