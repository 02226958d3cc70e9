/*
 * Builds pool-held actions that each write one property of a node: position, scale or alpha. Where
 * an override of update exists, it first runs TimedAction::update, then returns if there is no
 * node, and otherwise computes the value afresh from the start, the target or delta and the
 * progress, so rounding errors do not pile up from frame to frame. Actions that depend on the
 * node's start value capture it on their first update with a node, guarded by mStarted. Two
 * actions writing the same property of one node do not add up: the later write wins.
 */
#include "KivComposite/Actions/NodeActions.h"

#include "KivBase/Math/Random.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Node/Node.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

using Kiv::Math::Vector2;

// ActionPool slots have a fixed size. A class that outgrows its slot stops the build here instead
// of overrunning memory at run time.
static_assert(sizeof(DelayAction) <= ActionPool::kSlotSize);
static_assert(sizeof(MoveToAction) <= ActionPool::kSlotSize);
static_assert(sizeof(MoveByAction) <= ActionPool::kSlotSize);
static_assert(sizeof(CubicMoveAction) <= ActionPool::kSlotSize);
static_assert(sizeof(ScaleToAction) <= ActionPool::kSlotSize);
static_assert(sizeof(FadeToAction) <= ActionPool::kSlotSize);
static_assert(sizeof(FadeInAction) <= ActionPool::kSlotSize);
static_assert(sizeof(FadeOutAction) <= ActionPool::kSlotSize);
static_assert(sizeof(ShakeAction) <= ActionPool::kSlotSize);

namespace {

Vector2 add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 sub(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 mul(Vector2 a, float s) { return {a.x * s, a.y * s}; }

// The clamp comes before the conversion because an easing may leave 0 to 1, and a float outside
// the range of uint8_t has no defined conversion. The cast truncates: 0.5 gives 127.5 and so 127.
uint8_t alphaBits(float alpha) { return uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f); }

// The 16 shake directions: each step turns by 0.25 pi to 1.25 pi.
struct ShakeDirections {
    Vector2 mDirection[16];
    ShakeDirections()
    {
        constexpr double kPi = 3.14159265358979323846;
        // The factor is 2 pi / 2^31, so a draw of 2^30 gives a first angle of pi.
        double angle = double(Kiv::Base::drawPresentationRandom()) * 2.9258362e-9;
        for (Vector2& direction : mDirection) {
            direction = {float(std::cos(angle)), float(std::sin(angle))};
            // A draw of 2^30 turns by 0.25 + 0.5 = 0.75 pi. The fixed quarter keeps neighbouring
            // entries clearly apart, except for the last and first, whose angle is left to chance.
            // Building the table takes 17 draws: one for the first angle and one after each
            // direction.
            angle += kPi * (0.25 + double(Kiv::Base::drawPresentationRandom()) * (1.0 / 2147483648.0));
        }
    }
};

const ShakeDirections& shakeDirections()
{
    // A local static is built once, on the first call, and C++ makes that construction
    // thread-safe. Later calls draw no random numbers.
    static const ShakeDirections directions;
    return directions;
}

} // namespace

DelayAction* DelayAction::create(float seconds) { return ActionPool::make<DelayAction>(seconds); }

MoveToAction* MoveToAction::create(Easing easing, float x, float y, float seconds)
{
    return ActionPool::make<MoveToAction>(easing, x, y, seconds);
}

ActionStep MoveToAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void MoveToAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!node)
        return;
    if (!mStarted) {
        // Keeps the offset from the target, not the start. From 10 to 30 the offset is -20, and at
        // e = 0.25 the position is 30 - 20 x 0.75 = 15. At e = 1 the offset drops out and the node
        // lands on the target. A setTarget after this point shifts the whole remaining path, as
        // the offset is not taken again until a reset.
        mDelta = sub(node->mPosition, mTarget);
        mStarted = 1;
    }
    const float rest = 1.0f - easedProgress();
    node->setPosition(add(mTarget, mul(mDelta, rest)));
}

void MoveToAction::reset()
{
    TimedAction::reset();
    mStarted = 0;
}

MoveByAction* MoveByAction::create(Easing easing, float dx, float dy, float seconds)
{
    return ActionPool::make<MoveByAction>(easing, dx, dy, seconds);
}

ActionStep MoveByAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void MoveByAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!node)
        return;
    if (!mStarted) {
        // The start is kept because the delta is relative. After a reset the node's current
        // position becomes the start, so a repeated move by 10 from 0 ends at 10, then at 20.
        mStart = node->mPosition;
        mStarted = 1;
    }
    node->setPosition(add(mStart, mul(mDelta, easedProgress())));
}

void MoveByAction::reset()
{
    TimedAction::reset();
    mStarted = 0;
}

CubicMoveAction* CubicMoveAction::create(float vx, float vy, float cx, float cy, float seconds)
{
    return ActionPool::make<CubicMoveAction>(vx, vy, cx, cy, seconds);
}

ActionStep CubicMoveAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void CubicMoveAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!node)
        return;
    if (!mStarted) {
        mStart = node->mPosition;
        mStarted = 1;
    }
    // The raw elapsed seconds drive this path, not a progress from 0 to 1, so the duration only
    // decides where it ends. With start 0, velocity 100 and cubic -4, the position at 2 seconds is
    // 200 - 4 x 8 = 168.
    const float s = mElapsed;
    node->setPosition(add(add(mStart, mul(mVelocity, s)), mul(mCubic, s * s * s)));
}

void CubicMoveAction::reset()
{
    TimedAction::reset();
    mStarted = 0;
}

ScaleToAction* ScaleToAction::create(Easing easing, float sx, float sy, float seconds)
{
    return ActionPool::make<ScaleToAction>(easing, sx, sy, seconds);
}

ActionStep ScaleToAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void ScaleToAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!node)
        return;
    if (!mStarted) {
        // Same scheme as the move to a target, per axis: from scale 1 to 3 the offset is -2, and
        // at e = 0.5 the scale is 3 - 2 x 0.5 = 2.
        mDelta = sub(node->mScale, mTarget);
        mStarted = 1;
    }
    node->setScale(add(mTarget, mul(mDelta, 1.0f - easedProgress())));
}

void ScaleToAction::reset()
{
    TimedAction::reset();
    mStarted = 0;
}

FadeToAction* FadeToAction::create(Easing easing, float targetAlpha, float seconds)
{
    return ActionPool::make<FadeToAction>(easing, targetAlpha, seconds);
}

ActionStep FadeToAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void FadeToAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!node)
        return;
    if (!mStarted) {
        // The node holds alpha as 0 to 255 while the target is 0 to 1, hence the division. From
        // 255 to a target of 0.5 the offset is 0.5; at e = 0.5 the alpha is 0.75, written as 191.
        mDelta = float(node->getAlpha()) / 255.0f - mTarget;
        mStarted = 1;
    }
    node->setAlpha(alphaBits(mTarget + mDelta * (1.0f - easedProgress())));
}

void FadeToAction::reset()
{
    TimedAction::reset();
    mStarted = 0;
}

FadeInAction* FadeInAction::create(Easing easing, float seconds) { return ActionPool::make<FadeInAction>(easing, seconds); }

ActionStep FadeInAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void FadeInAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    // Nothing is captured from the node: the alpha it had before is overwritten on the first
    // update, and no reset override is needed.
    if (node)
        node->setAlpha(alphaBits(easedProgress()));
}

FadeOutAction* FadeOutAction::create(Easing easing, float seconds)
{
    return ActionPool::make<FadeOutAction>(easing, seconds);
}

ActionStep FadeOutAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void FadeOutAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (node)
        node->setAlpha(alphaBits(1.0f - easedProgress()));
}

ShakeAction* ShakeAction::create(float startAmplitude, float endAmplitude, float seconds, float frequency)
{
    // The pool may have no free slot, so setup runs only on a real object and the caller receives
    // the null.
    ShakeAction* shake = ActionPool::make<ShakeAction>();
    if (shake)
        shake->setup(startAmplitude, endAmplitude, seconds, frequency);
    return shake;
}

void ShakeAction::setup(float startAmplitude, float endAmplitude, float seconds, float frequency)
{
    mStartAmplitude = startAmplitude;
    mEndAmplitude = endAmplitude;
    setDuration(seconds);
    mFrequency = frequency;
    // The cast to unsigned before the modulo keeps the phase in 0 to 15 even for a negative draw.
    mPhase = int32_t(uint32_t(Kiv::Base::drawPresentationRandom()) % 16);
    // Called only for its side effect: the table is built now, after the phase draw, so the first
    // update takes no random numbers.
    shakeDirections();
}

ActionStep ShakeAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void ShakeAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    if (!node)
        return;
    if (!mStarted) {
        // The undisturbed position. Each update writes base plus a new offset, so the offsets
        // never accumulate and the node can return exactly.
        mBase = node->mPosition;
        mStarted = 1;
    }
    // This exit also covers a zero duration, which would otherwise be the divisor in the amplitude
    // below.
    if (mElapsed >= mDuration) {
        node->setPosition(mBase);
        return;
    }
    const Vector2* direction = shakeDirections().mDirection;
    const float d = mFrequency * mElapsed;
    // An infinite or NaN frequency would reach the integer conversion below, which is undefined
    // for such values.
    if (!std::isfinite(d)) {
        node->setPosition(mBase);
        return;
    }
    // The whole part picks the table entry and the fraction blends towards the next one. With
    // frequency 5 at 0.5 seconds, d is 2.5; with phase 15 the index is (2 + 15) mod 16 = 1, so the
    // direction lies halfway between entries 1 and 2.
    const float whole = std::floor(d);
    const float f = d - whole;
    // Only the whole part modulo 16 matters, so huge or negative values stay
    // in the table.
    const int k = ((int(std::fmod(whole, 16.0f)) + mPhase) % 16 + 16) % 16;
    const Vector2 from = direction[k];
    // Entry 15 is followed by entry 0, which keeps the path continuous when the index wraps.
    const Vector2 to = direction[(k + 1) % 16];
    // From 10 to 0 over 2 seconds, the amplitude at 0.5 seconds is 7.5. It is an upper bound:
    // blending two unit vectors gives a vector no longer than 1, often shorter.
    const float amplitude = mStartAmplitude + (mEndAmplitude - mStartAmplitude) * mElapsed / mDuration;
    mOffset = mul(add(from, mul(sub(to, from), f)), amplitude);
    node->setPosition(add(mBase, mOffset));
}

void ShakeAction::reset()
{
    TimedAction::reset();
    mStarted = 0;
}

} // namespace Kiv::Composite
