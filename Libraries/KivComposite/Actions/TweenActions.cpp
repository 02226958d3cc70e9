/*
 * Tweens values reached through a raw pointer held by the action, not through the node passed to
 * update, so a tween works without a node but its target must outlive it. Each update runs
 * TimedAction::update, returns if the pointer is null, captures the start value if it is still
 * needed, and writes a value computed from target and eased progress. The setters do not rewind
 * the time; that takes a reset.
 */
#include "KivComposite/Actions/TweenActions.h"

#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Render/GradedViewRTNode.h"
#include "KivComposite/Render/Tintable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiv::Composite {

static_assert(sizeof(ColorToAction) <= ActionPool::kSlotSize);
static_assert(sizeof(FloatTweenAction) <= ActionPool::kSlotSize);
static_assert(sizeof(IntTweenAction) <= ActionPool::kSlotSize);
static_assert(sizeof(GradingWeightTweenAction) <= ActionPool::kSlotSize);

ColorToAction* ColorToAction::create(Tintable* tint, uint32_t colour, Easing easing, float seconds)
{
    return ActionPool::make<ColorToAction>(tint, colour, easing, seconds);
}

ColorToAction::ColorToAction(Tintable* tint, uint32_t colour, Easing easing, float seconds)
    : TimedAction(easing, seconds), mpTint(tint)
{
    // Copying the bytes keeps their memory order, so index 0 is red on any byte order of the
    // machine.
    std::memcpy(mTargetColour, &colour, sizeof(mTargetColour));
}

// Leaves mStarted alone: on a running tween the start colour captured earlier stays in use until a
// reset.
void ColorToAction::setTarget(Tintable* tint, uint32_t colour)
{
    mpTint = tint;
    std::memcpy(mTargetColour, &colour, sizeof(mTargetColour));
}

ActionStep ColorToAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void ColorToAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!mpTint)
        return;
    if (!mStarted) {
        // If the tint has no colour to give, the start stays as it was, white on a first run.
        if (const uint32_t* colour = mpTint->getColor())
            std::memcpy(mStartColour, colour, sizeof(mStartColour));
        mStarted = 1;
    }
    const float e = easedProgress();
    uint8_t result[4];
    for (int i = 0; i < 3; ++i) {
        // From 200 to 100 at e = 0.25 a channel is 200 - 25 = 175. The clamp below catches easings
        // that overshoot, as a value outside 0 to 255 has no defined conversion to a byte.
        const float value = float(mStartColour[i]) + (float(mTargetColour[i]) - float(mStartColour[i])) * e;
        result[i] = uint8_t(std::clamp(value, 0.0f, 255.0f));
    }
    result[3] = 255;
    uint32_t rgba;
    std::memcpy(&rgba, result, sizeof(rgba));
    mpTint->setColor(rgba);
}

void ColorToAction::reset()
{
    TimedAction::reset();
    mStarted = 0;
}

FloatTweenAction* FloatTweenAction::create(Easing easing, float seconds)
{
    return ActionPool::make<FloatTweenAction>(easing, seconds);
}

void FloatTweenAction::setVariableTo(float* variable, float target)
{
    mpVariable = variable;
    mTarget = target;
    // Plain assignment also clears the has-start bit, so the next update reads the start from the
    // new variable.
    mMode = kTweenToMode;
}

void FloatTweenAction::setVariableFromTo(float* variable, float start, float target)
{
    mpVariable = variable;
    mTarget = target;
    // From 2 to 10 the delta is -8, and at e = 0.25 the variable becomes 10 - 8 x 0.75 = 4.
    // Without the to-mode bit, update never replaces this delta with one read from the variable.
    mDelta = start - target;
    mMode = kTweenHasStart;
}

ActionStep FloatTweenAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void FloatTweenAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!mpVariable)
        return;
    if ((mMode & kTweenToMode) && !(mMode & kTweenHasStart)) {
        mDelta = *mpVariable - mTarget;
        mMode |= kTweenHasStart;
    }
    *mpVariable = mTarget + mDelta * (1.0f - easedProgress());
}

void FloatTweenAction::reset()
{
    TimedAction::reset();
    // A to-mode tween reads its start again; a from-to tween keeps its delta.
    mMode &= uint8_t(~kTweenHasStart);
}

IntTweenAction* IntTweenAction::create(Easing easing, float seconds)
{
    return ActionPool::make<IntTweenAction>(easing, seconds);
}

void IntTweenAction::setVariableTo(int32_t* variable, int32_t target)
{
    mpVariable = variable;
    mTarget = target;
    mMode = kTweenToMode;
}

ActionStep IntTweenAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void IntTweenAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!mpVariable)
        return;
    if ((mMode & kTweenToMode) && !(mMode & kTweenHasStart)) {
        // Both sides become float before the subtraction, so distant values cannot overflow
        // int32_t. From 5 to 10 the delta is -5; at e = 0.5 the result is 7.5, rounded to 8.
        mDelta = float(*mpVariable) - float(mTarget);
        mMode |= kTweenHasStart;
    }
    // std::round rounds halves away from zero; the clamp keeps the
    // conversion defined.
    const double value = std::round(double(mTarget) + double(mDelta) * double(1.0f - easedProgress()));
    // The clamp would let a NaN through to the integer conversion, which is undefined, so the
    // variable keeps its last value instead.
    if (std::isnan(value))
        return;
    *mpVariable = int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

void IntTweenAction::reset()
{
    TimedAction::reset();
    mMode &= uint8_t(~kTweenHasStart);
}

GradingWeightTweenAction* GradingWeightTweenAction::create(Easing easing, float seconds)
{
    return ActionPool::make<GradingWeightTweenAction>(easing, seconds);
}

// Meant to come before the first update or together with a reset: once started, the tween keeps
// the delta measured for the earlier view, table and target.
void GradingWeightTweenAction::setWeight(GradedViewRTNode* view, uint32_t lookupTableId, float target)
{
    mpView = view;
    mLookupTableId = lookupTableId;
    mTarget = target;
}

ActionStep GradingWeightTweenAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void GradingWeightTweenAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!mpView)
        return;
    if (!mStarted) {
        // From weight 0.5 to 1 the delta is -0.5, so at e = 0.5 the view gets 1 - 0.25 = 0.75.
        mDelta = mpView->getWeight(mLookupTableId) - mTarget;
        mStarted = 1;
    }
    mpView->setWeight(mLookupTableId, mTarget + mDelta * (1.0f - easedProgress()));
}

void GradingWeightTweenAction::reset()
{
    TimedAction::reset();
    mStarted = 0;
}

} // namespace Kiv::Composite
