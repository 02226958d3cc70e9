#pragma once
// Timed actions on the node itself: wait, move, scale, fade and shake. Each
// factory takes a slot from the action pool and answers null when none is
// free. Targets are captured on the first update, so an action can be built
// before the node's final position is known; reset captures them again.
// Changes of position, scale and alpha are written only when the value
// differs (and then mark the world transform dirty).
#include "KivBase/Math/Vector.h"
#include "KivComposite/Actions/Action.h"

namespace Kiv::Composite {

class DelayAction : public TimedAction {
public:
    static DelayAction* create(float seconds);
    explicit DelayAction(float seconds) : TimedAction(nullptr, seconds) {}
    ActionStep step(Node* node, float dt) override { return stepAs(*this, node, dt); }
};

// position = target + (start - target) x (1 - e).
class MoveToAction : public TimedAction {
public:
    static MoveToAction* create(Easing easing, float x, float y, float seconds);
    MoveToAction(Easing easing, float x, float y, float seconds) : TimedAction(easing, seconds), mTarget{x, y} {}
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setTarget(float x, float y) { mTarget = {x, y}; }

private:
    Kiv::Math::Vector2 mTarget;
    Kiv::Math::Vector2 mDelta{0.0f, 0.0f};
    uint8_t mStarted = 0;
};

// position = start + delta x e.
class MoveByAction : public TimedAction {
public:
    static MoveByAction* create(Easing easing, float dx, float dy, float seconds);
    MoveByAction(Easing easing, float dx, float dy, float seconds) : TimedAction(easing, seconds), mDelta{dx, dy} {}
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setDelta(float dx, float dy) { mDelta = {dx, dy}; }

private:
    Kiv::Math::Vector2 mStart{0.0f, 0.0f};
    Kiv::Math::Vector2 mDelta;
    uint8_t mStarted = 0;
};

// position = start + velocity x s + cubic x s^3, s the elapsed seconds; no
// easing.
class CubicMoveAction : public TimedAction {
public:
    static CubicMoveAction* create(float vx, float vy, float cx, float cy, float seconds);
    CubicMoveAction(float vx, float vy, float cx, float cy, float seconds)
        : TimedAction(nullptr, seconds), mVelocity{vx, vy}, mCubic{cx, cy}
    {
    }
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setVelocity(float vx, float vy) { mVelocity = {vx, vy}; }
    void setCubic(float cx, float cy) { mCubic = {cx, cy}; }

private:
    Kiv::Math::Vector2 mStart{0.0f, 0.0f};
    Kiv::Math::Vector2 mVelocity;
    Kiv::Math::Vector2 mCubic;
    uint8_t mStarted = 0;
};

// scale = target + (start - target) x (1 - e).
class ScaleToAction : public TimedAction {
public:
    static ScaleToAction* create(Easing easing, float sx, float sy, float seconds);
    ScaleToAction(Easing easing, float sx, float sy, float seconds) : TimedAction(easing, seconds), mTarget{sx, sy}
    {
    }
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setTarget(float sx, float sy) { mTarget = {sx, sy}; }

private:
    Kiv::Math::Vector2 mTarget{1.0f, 1.0f};
    Kiv::Math::Vector2 mDelta{1.0f, 1.0f};
    uint8_t mStarted = 0;
};

// alpha = clamp(target + (start - target) x (1 - e), 0, 1), written as
// alpha x 255 truncated.
class FadeToAction : public TimedAction {
public:
    static FadeToAction* create(Easing easing, float targetAlpha, float seconds);
    FadeToAction(Easing easing, float targetAlpha, float seconds) : TimedAction(easing, seconds), mTarget(targetAlpha)
    {
    }
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;
    void setTarget(float targetAlpha) { mTarget = targetAlpha; }

private:
    float mTarget = 1.0f;
    float mDelta = 1.0f;
    uint8_t mStarted = 0;
};

// alpha bits = e x 255 truncated.
class FadeInAction : public TimedAction {
public:
    static FadeInAction* create(Easing easing, float seconds);
    FadeInAction(Easing easing, float seconds) : TimedAction(easing, seconds) {}
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
};

// alpha bits = (1 - e) x 255 truncated.
class FadeOutAction : public TimedAction {
public:
    static FadeOutAction* create(Easing easing, float seconds);
    FadeOutAction(Easing easing, float seconds) : TimedAction(easing, seconds) {}
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
};

// Shakes the node around the position it had at the first update, along a
// path through 16 random directions shared by all shakes, with an amplitude
// going linearly from the start to the end amplitude; ends exactly at that
// position. No easing.
class ShakeAction : public TimedAction {
public:
    static ShakeAction* create(float startAmplitude, float endAmplitude, float seconds, float frequency);
    ShakeAction() = default;
    // Stores the four values and draws the phase (drawPresentationRandom() mod 16); the
    // first call in the process builds the direction table.
    void setup(float startAmplitude, float endAmplitude, float seconds, float frequency);
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;
    void reset() override;

private:
    float mFrequency = 30.0f;
    float mStartAmplitude = 5.0f;
    float mEndAmplitude = 5.0f;
    int32_t mPhase = 0;
    Kiv::Math::Vector2 mOffset{0.0f, 0.0f};
    Kiv::Math::Vector2 mBase{0.0f, 0.0f};
    uint8_t mStarted = 0;
};

} // namespace Kiv::Composite
