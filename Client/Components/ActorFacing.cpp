/*
 * Turns an actor towards the direction given by the strongest of its CFacingOverride children.
 * applyActorFacing() has resolveFacingOverride() pick the override, then snaps, spins, turns at a
 * bounded rate or smooths, and writes the result to the actor's transform. Unforced calls work
 * once a frame, kept by the mLastFrame stamp on the overrides; forced calls neither check nor set
 * it. All turning is done in the ground plane, x and z.
 */
#include "Client/Components/ActorFacing.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector3;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegreesToRadians = kPi / 180.0f;
constexpr float kRadiansToDegrees = 180.0f / kPi;
// Share of the remaining angle closed per second: a frame of 1/60 s closes a sixth of it, and one
// of 0.1 s or more closes all.
constexpr float kSmoothingRate = 10.0f;
constexpr float kEpsilon = 1.1920929e-7f;
// Squared lengths below which a vector is unusable.
constexpr float kUsableLengthSq = 1e-4f;
constexpr float kUsableTurnLengthSq = 1.1920929e-6f;

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The vector normalised, (1, 0, 0) when unusable.
Vector3 normalisedOrX(const Vector3& v)
{
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    // NaN fails every comparison, so the length test alone would let it pass.
    if (!std::isfinite(lengthSq) || lengthSq < kUsableLengthSq)
        return Vector3::kUnitX;
    const float length = std::sqrt(lengthSq);
    if (length < kEpsilon)
        return Vector3::kUnitX;
    return {v.x / length, v.y / length, v.z / length};
}

// The ground part (x, z) normalised, (1, 0) when its squared length is
// below the threshold.
void groundDirection(const Vector3& v, float threshold, float& x, float& z)
{
    const float lengthSq = v.x * v.x + v.z * v.z;
    if (!std::isfinite(lengthSq) || lengthSq < threshold) {
        x = 1.0f;
        z = 0.0f;
        return;
    }
    const float length = std::sqrt(lengthSq);
    x = v.x / length;
    z = v.z / length;
}

// The ground facing (x, z) turned by the angle in degrees.
Vector3 rotated(float x, float z, float degrees)
{
    // A positive angle turns x towards z: (1, 0) by 90 degrees becomes (0, 1).
    const float angle = degrees * kDegreesToRadians;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {x * c - z * s, 0.0f, x * s + z * c};
}

bool nonNegative(float value) { return value >= 0.0f; }

Vector3 smoothed(const Vector3& current, const Vector3& target, float dt)
{
    const float thetaC = std::atan2(current.z, current.x);
    float thetaT = std::atan2(target.z, target.x);
    if (thetaT - thetaC > kPi)
        thetaT -= 2.0f * kPi;
    // Both corrections choose the shorter way round. From 170 to -170 degrees the target becomes
    // 190, a turn of 20 degrees instead of 340.
    if (thetaC - thetaT > kPi)
        thetaT += 2.0f * kPi;
    float theta = thetaC - kSmoothingRate * dt * (thetaC - thetaT);
    // No overshoot: past the target lands on it.
    if (nonNegative(theta - thetaT) != nonNegative(thetaC - thetaT))
        theta = thetaT;
    return {std::cos(theta), target.y, std::sin(theta)};
}

// Turns by at most rate times dt degrees. The rate must not be negative, or the clamp's bounds
// would be reversed; the caller checks this.
Vector3 boundedTurn(const Vector3& current, const Vector3& target, float rate, float dt)
{
    float cx, cz, tx, tz;
    groundDirection(current, kUsableLengthSq, cx, cz);
    groundDirection(target, kUsableLengthSq, tx, tz);
    // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN.
    float delta = std::acos(std::clamp(cx * tx + cz * tz, -1.0f, 1.0f)) * kRadiansToDegrees;
    if (cz * tx - cx * tz < 0.0f)
        delta = -delta;
    delta = std::fmod(delta, 360.0f);
    if (std::fabs(delta) < kEpsilon)
        return target;
    const float limit = rate * dt;
    // The last step lands on the target itself.
    if (std::fabs(delta) <= limit)
        return {tx, 0.0f, tz};
    const float step = std::clamp(delta, -limit, limit);
    // The sign of delta runs against rotated(), hence the minus. From (1, 0) to (0, 1) delta is
    // -90; at 180 degrees per second and 1/60 s the step is -3, and turning by +3 goes towards the
    // target.
    return rotated(cx, cz, -step);
}

} // namespace

bool resolveFacingOverride(CActor* actor, const Vector3& position, bool force, ResolvedFacing& out)
{
    if (!actor)
        return false;
    // An actor has a few overrides among many children.
    constexpr uint32_t kInline = 8;
    Component* inlineOverrides[kInline];
    Component** overrides = inlineOverrides;
    std::vector<Component*> more;
    uint32_t count = childrenOfType(actor, CFacingOverride::sTypeIndex, inlineOverrides, kInline);
    // The count may exceed the inline array. All children are then fetched again into the vector,
    // and the minimum keeps the loop within both the buffer and the second answer.
    if (count > kInline) {
        more.resize(count);
        count = std::min(count, childrenOfType(actor, CFacingOverride::sTypeIndex, more.data(), count));
        overrides = more.data();
    }
    if (count == 0)
        return false;
    const uint64_t frame = getFrameNumber();
    // The first override's stamp speaks for all, because the loop below stamps each one, disabled
    // ones included.
    if (!force && static_cast<CFacingOverride*>(overrides[0])->mLastFrame == frame)
        return false;

    CFacingOverride* best = nullptr;
    Vector3 direction = Vector3::kUnitX;
    for (uint32_t i = 0; i < count; ++i) {
        auto* facing = static_cast<CFacingOverride*>(overrides[i]);
        if (!force)
            facing->mLastFrame = frame;
        // One marked for destruction goes at the frame's sweep; it must not
        // turn the actor back for the rest of its last frame.
        if (!facing->mbEnabled || facing->isPendingDestroy())
            continue;
        // On equal priority the earlier child stays.
        if (best && facing->mPriority <= best->mPriority)
            continue;
        if (facing->mSourceKind == CFacingOverride::kSourceNone)
            continue;
        Vector3 candidate;
        if (!facing->getFacing(position, candidate))
            continue;
        // Set only once a direction was obtained, so a high priority source without an answer
        // leaves the field to a lower one.
        best = facing;
        direction = candidate;
    }
    if (!best)
        return false;
    if (best->mbInvert)
        direction = {-direction.x, -direction.y, -direction.z};
    out.mDirection = direction;
    out.mbSnap = best->mbSnap;
    out.mTurnRate = best->mTurnRate;
    out.mbSpin = best->mbSpin;
    return true;
}

void applyActorFacing(CActor* actor, bool force)
{
    if (!actor)
        return;
    const Vector3 position = actor->getPosition();
    ResolvedFacing resolved;
    if (!resolveFacingOverride(actor, position, force, resolved))
        return;
    // A source that answers with no number turns nothing.
    const Vector3 target = resolved.mDirection;
    if (!finite(target))
        return;
    const Vector3 current = normalisedOrX(actor->getForward());
    const float dt = getFrameDelta();
    Vector3 facing = target;
    // Without elapsed time, or with a NaN delta, the actor takes the target direction at once.
    if (!(dt > 0.0f)) {
        facing = target;
    } else if (resolved.mbSpin) {
        // A spin turns on from the current facing and ignores the target: 90 degrees per second
        // gives 1.5 in 1/60 s. At rate zero the target set above stands.
        if (resolved.mTurnRate != 0.0f) {
            float x, z;
            groundDirection(current, kUsableTurnLengthSq, x, z);
            facing = rotated(x, z, resolved.mTurnRate * dt);
        }
    } else if (resolved.mTurnRate >= 0.0f) {
        // A rate of zero or more takes precedence over mbSnap, and zero holds the actor's ground
        // facing. Only a negative rate leaves the choice between snapping and smoothing.
        facing = boundedTurn(current, target, resolved.mTurnRate, dt);
    } else if (!resolved.mbSnap) {
        facing = smoothed(current, target, dt);
    }
    if (!finite(facing))
        return;
    actor->setTransformFromFacing(position, facing);
}

void installActorFacingUpdate() { CFacingOverride::setActorFacingUpdate(&applyActorFacing); }

} // namespace Kiv::Gameplay
