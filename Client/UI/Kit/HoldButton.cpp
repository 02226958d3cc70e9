#include "Client/UI/Kit/HoldButton.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

HoldButton::Styles& HoldButton::styles()
{
    static Styles sStyles;
    return sStyles;
}

HoldButton::HoldButton()
{
    mHoldRing.setWinding(true);
    mHoldRing.setWindingRange(0.0f, 0.0f);
    addChild(&mHoldRing, true);
}

HoldButton::~HoldButton() { mHoldRing.removeFromParent(false); }

void HoldButton::setEnabled(bool on)
{
    Kiv::UI::Button::setEnabled(on);
    setColor(on ? mNormalColor.mValue : mDisabledColor.mValue);
}

void HoldButton::onUpdate(float dt)
{
    Kiv::UI::Button::onUpdate(dt);
    const bool pressed = isPressed();
    if (mbHeld) {
        mHoldRing.C::Node::setFlag(C::kNodeVisible, false);
    } else {
        const float before = mElapsed;
        mElapsed = pressed ? mElapsed + dt : 0.0f;
        const float wound = mHoldTime > 0.0f ? std::min(mElapsed / mHoldTime, 1.0f) : 0.0f;
        mHoldRing.setWindingRange(0.0f, wound);
        if (before < mHoldTime && mElapsed >= mHoldTime) {
            mbHeld = true;
            C::ValueEvent held(Kiv::UI::EVENT_COMMAND_HELD, 0);
            sendEvent(held, true);
        }
        mHoldRing.C::Node::setFlag(C::kNodeVisible, true);
    }
    if (!pressed) {
        mbHeld = false;
        mElapsed = 0.0f;
    }
}

} // namespace Kiv::Solvane
