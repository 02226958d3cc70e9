#include "KivGameplay/Common/Components/CFacingOverride.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>

namespace Kiv::Gameplay {

uint32_t CFacingOverride::sTypeIndex = kNoTypeIndex;

namespace {

ActorFacingUpdate gpfnActorFacingUpdate = nullptr;
Kiv::Math::Vector3 gCameraDirection = Kiv::Math::Vector3::kZero;

} // namespace

void CFacingOverride::setActorFacingUpdate(ActorFacingUpdate update) { gpfnActorFacingUpdate = update; }

ActorFacingUpdate CFacingOverride::getActorFacingUpdate() { return gpfnActorFacingUpdate; }

bool CFacingOverride::updateActor(CActor* actor, bool immediate)
{
    if (!gpfnActorFacingUpdate || !actor)
        return false;
    gpfnActorFacingUpdate(actor, immediate);
    return true;
}

void CFacingOverride::setCameraDirection(const Kiv::Math::Vector3& direction) { gCameraDirection = direction; }

Kiv::Math::Vector3 CFacingOverride::getCameraDirection() { return gCameraDirection; }

void CFacingOverride::faceCamera()
{
    mSourceKind = kSourceCamera;
    mSourceAbility.reset();
}

void CFacingOverride::setDirection(float x, float z)
{
    mSourceKind = kSourceFixed;
    mSourceDirection[0] = x;
    mSourceDirection[1] = z;
    mSourceAbility.reset();
}

void CFacingOverride::faceAbility(CAbility* ability)
{
    mSourceKind = kSourceAbilityAim;
    mSourceAbility.set(ability);
}

bool CFacingOverride::getFacing(const Kiv::Math::Vector3& position, Kiv::Math::Vector3& outDirection)
{
    if (mSourceKind == kSourceFixed) {
        outDirection = {mSourceDirection[0], 0.0f, mSourceDirection[1]};
        return true;
    }
    if (mSourceKind == kSourceCamera) {
        const Kiv::Math::Vector3 camera = gCameraDirection;
        if (camera.x == 0.0f && camera.y == 0.0f && camera.z == 0.0f)
            return false;
        outDirection = {-camera.x, -camera.y, -camera.z};
        return true;
    }
    if (mSourceKind != kSourceAbilityAim)
        return false;
    CAbility* ability = componentAs<CAbility>(mSourceAbility.resolve());
    Kiv::Math::Vector3 aim;
    if (!ability || !ability->isRunning() || !ability->getAimPoint(aim))
        return false;
    const float x = aim.x - position.x;
    const float z = aim.z - position.z;
    const float length = std::sqrt(x * x + z * z);
    outDirection = length < 1.1920929e-7f ? Kiv::Math::Vector3::kUnitX
                                          : Kiv::Math::Vector3{x / length, 0.0f, z / length};
    return true;
}

void CFacingOverride::update(Component* component)
{
    auto* facing = static_cast<CFacingOverride*>(component);
    if (facing->mLifetime > 0.0f) {
        facing->mLifetime -= getFrameDelta();
        if (facing->mLifetime <= 0.0f) {
            facing->destroy(0);
            return;
        }
    }
    if (facing->mLastFrame != getFrameNumber())
        updateActor(findActor(facing), false);
}

} // namespace Kiv::Gameplay
