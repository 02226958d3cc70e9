#include "Client/UI/Kit/HoldButton.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivGameEntry/Input/GamepadQueries.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// Shows or hides a part by its active flag; its focus engine is registered
// exactly while it is active.
void setPartActive(C::Node& part, bool on)
{
    part.C::Node::setFlag(C::kNodeActive, on);
    C::registerFocusEngine(part.getFocusEngine(), on);
}

} // namespace

HoldButton::Styles& HoldButton::styles()
{
    static Styles sStyles;
    return sStyles;
}

HoldButton::HoldButton()
{
    mHoldRing.setWinding(true);
    mHoldRing.setWindingRange(0.0f, 0.0f);
    if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
        mStack.setLayout(stack);
        for (C::LayoutNode* part : {static_cast<C::LayoutNode*>(&mHoldImage), static_cast<C::LayoutNode*>(&mHoldRing),
                                    static_cast<C::LayoutNode*>(&mGlyph)})
            stack->addNode(part, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    }
    if (C::LayoutBox* row = C::LayoutBox::createHorizontal()) {
        mRow.setLayout(row);
        row->addNode(&mLabel, C::ALIGN_CENTER);
        row->addNode(&mStack, C::ALIGN_CENTER);
    }
    if (mpContentLayout)
        mpContentLayout->addNode(&mRow, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    if (mRow.mpParent != mpContent && mpContent)
        mpContent->addChild(&mRow, true);
}

HoldButton::~HoldButton()
{
    // The parts are the button's own members: out of the tree before they
    // go (each clears its layout item as it goes).
    for (C::Node* part : {static_cast<C::Node*>(&mHoldImage), static_cast<C::Node*>(&mHoldRing),
                          static_cast<C::Node*>(&mGlyph), static_cast<C::Node*>(&mLabel),
                          static_cast<C::Node*>(&mStack), static_cast<C::Node*>(&mRow)})
        part->removeFromParent(false);
}

void HoldButton::setEnabled(bool on)
{
    Kiv::UI::Button::setEnabled(on);
    const uint32_t colour = on ? mNormalColor.mValue : mDisabledColor.mValue;
    setColor(colour);
    mHoldImage.setColor(colour);
    mLabel.setTextColor(colour);
}

void HoldButton::onLayoutEnd()
{
    Kiv::UI::Button::onLayoutEnd();
    // A controller the input layer takes no pad slot for (one without the
    // extended profile) is no pad: the hold image stays.
    Kiv::UI::setNodeVisible(&mHoldImage, !Kiv::Input::isGamepadConnected(Kiv::Input::kAnyPad));
    // The image and the glyph sit on the ring's centre, wherever the ring
    // was placed.
    mHoldImage.alignTo(C::ALIGN_CENTER, &mHoldRing, C::ALIGN_CENTER, 0.0f, 0.0f);
    mGlyph.alignTo(C::ALIGN_CENTER, &mHoldRing, C::ALIGN_CENTER, 0.0f, 0.0f);
}

void HoldButton::onUpdate(float dt)
{
    Kiv::UI::Button::onUpdate(dt);
    const bool pressed = isPressed();
    if (mbHeld) {
        setPartActive(mHoldRing, false);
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
        setPartActive(mHoldRing, true);
    }
    if (!pressed) {
        mbHeld = false;
        mElapsed = 0.0f;
    }
}

} // namespace Kiv::Solvane
