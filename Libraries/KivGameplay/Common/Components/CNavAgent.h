#pragma once
// Follows paths on a navigation mesh for one actor: a path request towards a
// destination, advance at a speed, an arrival tolerance, yaw turning towards
// the direction of travel, and the result written into the actor's
// transform. Its own update runs in world phase 5 unless a movement
// controller drives it. Coordinates: y up, ground plane x, z; the yaw runs
// from +X towards +Z in [0, 2 pi).
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/NavPath.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct NavAgentDefinition;
class CActor;

class CNavAgent : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // (actor, speed) -> speed
    using SpeedModifier = float (*)(CActor* actor, float speed);

    // mFlags
    static constexpr uint8_t kFlagActive = 0x1;
    static constexpr uint8_t kFlagPathRequested = 0x2;
    static constexpr uint8_t kFlagFollowing = 0x4;
    static constexpr uint8_t kFlagCycleTimer = 0x8;
    static constexpr uint8_t kFlagDriven = 0x10;

    // mApplyMode
    enum : uint8_t {
        kApplyNothing = 0,
        kApplyPosition = 1,
        kApplyFacing = 2,
        kApplyBoth = 3,
    };

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Keeps the settings and the modifier, binds the agent to the live
    // CNavMesh named by the settings (the path then too), and takes the
    // actor's position and forward. Answers the yaw.
    float init(const NavAgentDefinition* definition, SpeedModifier modifier);
    // Places the agent: position, direction and facing from the actor's
    // forward; a pending path request and path following are dropped.
    // Answers the yaw.
    float setPosition(const Kiv::Math::Vector3& point);
    // Taken only with settings, a live mesh and an actor, and when the point
    // lies at least the arrival tolerance away: then a path is requested.
    void setDestination(const Kiv::Math::Vector3& point);
    // Ignored for a direction not longer than 0.01. With snap the facing
    // (and the actor) turn at once.
    void setDirection(bool snap, const Kiv::Math::Vector3& direction);

    const Kiv::Math::Vector3& getPosition() const { return mPosition; }
    const Kiv::Math::Vector3& getDirection() const { return mDirection; }
    const Kiv::Math::Vector3& getFacing() const { return mFacing; }
    // The last point of the current path (the position without a path).
    Kiv::Math::Vector3 getPathEnd() const;
    // The speed through the modifier when there are both an actor and one.
    float getSpeed();
    bool isTurning() const;
    bool isMoving() const { return (mFlags & kFlagFollowing) && mPauseCount <= 0; }
    // The slot of the bound mesh, -1 without one.
    int32_t getMeshSlot();

    // Phase 5 (skipped for an agent a controller drives); the controllers
    // call step themselves.
    static void update(Component* component);
    void step(float delta);
    // A teleport of the actor: an agent no controller drives takes the
    // actor's new place, so that its next update does not put the actor
    // back. Driven agents are placed by their controller.
    static void onTeleport(Component* component, uint32_t hash, ...);

    WeakHandle mNavMesh;
    const NavAgentDefinition* mpDefinition = nullptr;
    NavPath mPath;
    Kiv::Math::Vector3 mDestination = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mPosition = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mDirection = Kiv::Math::Vector3::kUnitX;
    Kiv::Math::Vector3 mFacing = Kiv::Math::Vector3::kUnitX;
    float mYaw = 0.0f;
    float mSpeed = 1.0f;
    float mTurnSpeed = 5.0f;
    uint8_t mbSmoothTurn = 0;
    float mArrivalTolerance = 0.1f;
    SpeedModifier mpfnSpeedModifier = nullptr;
    uint8_t mApplyMode = kApplyBoth;
    int32_t mPauseCount = 0;
    int32_t mDirectionHold = 0; // while above 0 the path does not turn the direction
    uint8_t mFlags = kFlagActive | kFlagCycleTimer;

private:
    CActor* owner();
    // The live mesh, or null (a stale handle is cleared).
    Component* liveMesh();
    void takeActorFacing();
    void apply(const Kiv::Math::Vector3& position);
};

} // namespace Kiv::Gameplay
