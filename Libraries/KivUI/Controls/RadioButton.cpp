#include "KivUI/Controls/RadioButton.h"

namespace Kiv::UI {

RadioButton::Styles& RadioButton::styles()
{
    static Styles sStyles;
    return sStyles;
}

RadioButton::RadioButton()
{
    setTurnOnOnly(true);
    setLayoutFlags(0x1800);
    refreshVisualState(0);
}

RadioButton::~RadioButton() = default;

const PushButtonStyle* RadioButton::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

void RadioButton::setToggled(bool toggled, bool userInitiated)
{
    if (isToggled() == toggled)
        return;
    ToggleButton::setToggled(toggled, userInitiated);
}

} // namespace Kiv::UI
