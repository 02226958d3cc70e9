#include "Client/Helpers/ActorFacing.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kiv::Gameplay {

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float kEaseRate = 10.0f;

// Yaw of a ground direction, from +X toward +Z; a degenerate one is +X.
float yawOf(const Kiv::Math::Vector3& direction)
{
    const float lengthSq = direction.x * direction.x + direction.z * direction.z;
    if (lengthSq < 1e-4f)
        return 0.0f;
    return std::atan2(direction.z, direction.x);
}

// The angle from `from` to `to` in (-pi, pi].
float shortestTurn(float from, float to)
{
    float delta = std::remainder(to - from, 2.0f * std::numbers::pi_v<float>);
    if (delta <= -std::numbers::pi_v<float>)
        delta += 2.0f * std::numbers::pi_v<float>;
    return delta;
}

} // namespace

void updateActorFacing(CActor* actor, bool immediate)
{
    if (!actor)
        return;
    const uint64_t frame = getFrameNumber();
    const Kiv::Math::Vector3 position = actor->getPosition();
    CFacingOverride* preferred = nullptr;
    Kiv::Math::Vector3 wanted = Kiv::Math::Vector3::kUnitX;
    auto consider = [&](CFacingOverride* facing) {
        if (!facing->mbEnabled || facing->isPendingDestroy())
            return;
        facing->mLastFrame = frame;
        Kiv::Math::Vector3 direction;
        if (!facing->getFacing(position, direction))
            return;
        if (!preferred || facing->mPriority > preferred->mPriority) {
            preferred = facing;
            wanted = direction;
        }
    };
    // An actor's facing overrides are a few among many children: their list
    // is kept while the children stay the same.
    constexpr uint32_t kKept = 8;
    Component* overrides[kKept];
    const uint32_t count = childrenOfType(actor, CFacingOverride::sTypeIndex, overrides, kKept);
    if (count <= kKept) {
        for (uint32_t i = 0; i < count; ++i)
            consider(static_cast<CFacingOverride*>(overrides[i]));
    } else {
        for (Component* child = actor->firstChild(); child; child = child->nextSibling())
            if (auto* facing = componentAs<CFacingOverride>(child))
                consider(facing);
    }
    if (!preferred)
        return;
    if (preferred->mbInvert)
        wanted = {-wanted.x, -wanted.y, -wanted.z};

    const float dt = getFrameDelta();
    const float current = yawOf(actor->getForward());
    float yaw = current;
    if (preferred->mbSpin) {
        yaw = current + preferred->mTurnRate * dt * kDegreesToRadians;
    } else {
        float turn = shortestTurn(current, yawOf(wanted));
        if (preferred->mTurnRate >= 0.0f) {
            const float limit = preferred->mTurnRate * dt * kDegreesToRadians;
            turn = std::clamp(turn, -limit, limit);
        } else if (!preferred->mbSnap && !immediate) {
            turn *= std::min(1.0f, kEaseRate * dt);
        }
        yaw = current + turn;
    }
    actor->setTransformFromFacing(position, {std::cos(yaw), 0.0f, std::sin(yaw)});
}

void installActorFacingUpdate() { CFacingOverride::setActorFacingUpdate(&updateActorFacing); }

} // namespace Kiv::Gameplay
