/*
 * Drives a row of dots with timed fades: each start queues a delayed fade-in and fade-out on every
 * dot, plus one timer on the control itself whose callback starts the next wave. Stopping clears
 * both sets of actions, so nothing restarts afterwards. The dots are members placed in the layout
 * and the node tree, and refreshing the state hands them the picture of the current state's style.
 */
#include "KivUI/Controls/WaitingSymbol.h"

#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Layout/LayoutBox.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

// Penner's ease-in-quad.
float easeInQuad(float t, float begin, float change, float duration)
{
    // A zero or negative duration gives the end value at once instead of dividing by zero; halfway
    // through a fade s is 0.5 and a quarter of the change is applied.
    const float s = duration > 0.0f ? t / duration : 1.0f;
    return change * s * s + begin;
}

void clearAlpha(C::Node& node)
{
    if (node.getAlpha() != 0)
        node.setAlpha(0);
}

} // namespace

WaitingSymbol::Styles& WaitingSymbol::styles()
{
    static Styles sStyles;
    return sStyles;
}

WaitingSymbol::WaitingSymbol()
{
    if (C::LayoutBox* box = C::LayoutBox::createHorizontal()) {
        box->setSpacing(kSpacing);
        setLayout(box);
        setLayoutFlags(0x1845);
        mMinWidth = kWidth;
        mMaxWidth = kWidth;
        for (Image& dot : mDots) {
            clearAlpha(dot);
            dot.setLayoutFlags(0x1855);
            dot.setResizeMode(ImageStyle::CONTAIN);
            box->addNode(&dot, C::ALIGN_CENTER);
            // Skips a dot that already has this control as its parent, so it is not added twice.
            if (dot.mpParent != this)
                addChild(&dot, true);
        }
    }
}

WaitingSymbol::~WaitingSymbol()
{
    stopAllActions();
    // The dots are members, destroyed after this body, so they leave the tree here first.
    for (uint32_t i = kDotCount; i-- > 0;) {
        mDots[i].stopAllActions();
        mDots[i].removeFromParent(false);
    }
}

const ImageStyleState* WaitingSymbol::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

void WaitingSymbol::refreshState()
{
    const ImageStyleState* record = currentStateStyle();
    if (!record)
        return;
    // The picture stays the style's: the dots only point at it.
    auto* picture = const_cast<ImageAsset*>(&record->mAsset);
    for (Image& dot : mDots)
        dot.setAsset(picture);
    invalidateLayout(false);
}

void WaitingSymbol::start()
{
    const float cycle = cycleSeconds();
    for (uint32_t i = 0; i < kDotCount; ++i) {
        Image& dot = mDots[i];
        clearAlpha(dot);
        dot.stopAllActions();
        const float delay = mStagger * float(i);
        // With the default times, dot 2 waits 0.2 s, fades for 0.3 s each way and rests 1.1 - 0.2
        // - 0.6 = 0.3 s.
        dot.runActions({C::DelayAction::create(delay), C::FadeToAction::create(&easeInQuad, 1.0f, mFadeTime),
                        C::DelayAction::create(mHold), C::FadeToAction::create(&easeInQuad, 0.0f, mFadeTime),
                        C::DelayAction::create(cycle - delay - 2.0f * mFadeTime)});
    }
    // Drops a pending restart before the new one is queued, so starting a running wave leaves a
    // single timer.
    stopAllActions();
    // One sequence, so that the restart follows the end of the wait within
    // the same update and the waves keep their period.
    runAction(C::makeSequence(C::SequenceAction::create(),
                              {C::DelayAction::create(cycle + mPause),
                               C::CallbackAction::create(C::Callable::fromFunction(&WaitingSymbol::onRestart, this))}));
}

void WaitingSymbol::stop()
{
    for (Image& dot : mDots) {
        dot.stopAllActions();
        clearAlpha(dot);
    }
    stopAllActions();
}

void WaitingSymbol::setStarted(bool on)
{
    if (on)
        start();
    else
        stop();
}

void WaitingSymbol::onRestart(void* target, void*)
{
    if (target)
        static_cast<WaitingSymbol*>(target)->start();
}

} // namespace Kiv::UI
