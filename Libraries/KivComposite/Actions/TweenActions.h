#pragma once
// Timed tweens of values outside the node's placement: a tint colour, a
// float or an int variable, and a look-up-table weight of a graded view.
// Each factory takes a slot from the action pool and answers null when none
// is free; a null target makes the tween do nothing but wait.
#include "KivComposite/Actions/Action.h"

#include <cstdint>

namespace Kiv::Composite {

class GradedViewRTNode;
class Tintable;

// Red, green and blue go from the target's colour at the first update to
// the given ones (truncated); alpha is always written as 255.
class ColorToAction : public TimedAction {
public:
    // colour holds the bytes red, green, blue, alpha in memory order.
    static ColorToAction* create(Tintable* tint, uint32_t colour, Easing easing, float seconds);
    ColorToAction(Tintable* tint, uint32_t colour, Easing easing, float seconds);
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setTarget(Tintable* tint, uint32_t colour);

private:
    Tintable* mpTint;
    uint8_t mTargetColour[4];
    uint8_t mStartColour[4] = {255, 255, 255, 255};
    uint8_t mStarted = 0;
};

// Mode bits of the variable tweens.
constexpr uint8_t kTweenToMode = 1u << 0;
// The start is known: given (from-to mode) or read at the first update.
constexpr uint8_t kTweenHasStart = 1u << 1;

// *variable = target + delta x (1 - e). In to-mode the delta is read at the
// first update (and again after reset); in from-to mode it was given and
// survives reset.
class FloatTweenAction : public TimedAction {
public:
    static FloatTweenAction* create(Easing easing, float seconds);
    FloatTweenAction(Easing easing, float seconds) : TimedAction(easing, seconds) {}
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setVariableTo(float* variable, float target);
    void setVariableFromTo(float* variable, float start, float target);

private:
    float* mpVariable = nullptr;
    float mTarget = 0.0f;
    float mDelta = 1.0f;
    uint8_t mMode = 0;
};

// As the float tween in to-mode; the result is rounded to the nearest
// integer, halves away from zero (and held to the int range).
class IntTweenAction : public TimedAction {
public:
    static IntTweenAction* create(Easing easing, float seconds);
    IntTweenAction(Easing easing, float seconds) : TimedAction(easing, seconds) {}
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setVariableTo(int32_t* variable, int32_t target);

private:
    int32_t* mpVariable = nullptr;
    int32_t mTarget = 0;
    float mDelta = 0.0f;
    uint8_t mMode = 0;
};

// weight(id) = target + (start - target) x (1 - e), the start read at the
// first update.
class GradingWeightTweenAction : public TimedAction {
public:
    static GradingWeightTweenAction* create(Easing easing, float seconds);
    GradingWeightTweenAction(Easing easing, float seconds) : TimedAction(easing, seconds) {}
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setWeight(GradedViewRTNode* view, uint32_t lookupTableId, float target);

private:
    GradedViewRTNode* mpView = nullptr;
    uint32_t mLookupTableId = 0;
    float mTarget = 1.0f;
    float mDelta = 0.0f;
    uint8_t mStarted = 0;
};

} // namespace Kiv::Composite
