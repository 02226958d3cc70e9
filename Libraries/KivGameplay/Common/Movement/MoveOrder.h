#pragma once
// The move orders a movement state runs: each moves the state's position and
// facing every frame and reports when it has ended. Orders are built in the
// state's own storage (MovementState::begin) and destroyed by it.
//
//   hold        stays at its position; a duration below -0.5 never ends
//   path        the agent's path from a start to a destination
//   timed path  the same path, at the speed that covers it in `value` seconds
//   follow      the agent's path toward an actor, re-aimed every frame, at
//               speed `value` (the agent's own without one); ends when the
//               actor is gone or reached
//   stop-at     places position and facing (flag 1: projected onto the mesh)
//   steer       from -> to at speed `value` (at once without a speed),
//               facing along the second vector (a direction)
//   chase       toward an actor at speed `value`
//   locator     toward an actor's "CenterBody" locator at speed `value`
//   jump        a parabola from the start through the apex height to the
//               landing point under the apex; holds the actor until it lands
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CNavAgent;
class MovementState;

class MoveOrder {
public:
    enum Flags : uint8_t {
        kFlagMoving = 0x1,
        kFlagHolding = 0x2,
    };

    virtual ~MoveOrder() = default;
    // False refuses the order (the state destroys it).
    virtual bool start(MovementState& state) = 0;
    // Moves the state by one frame; true when the order has ended.
    virtual bool advance(MovementState& state, float delta) = 0;
    // Where the order is heading, seen from the position.
    virtual Kiv::Math::Vector3 info(const Kiv::Math::Vector3& position) const { return position; }

    uint8_t mFlags = kFlagMoving;
};

class HoldOrder : public MoveOrder {
public:
    HoldOrder(const Kiv::Math::Vector3& position, float duration);
    bool start(MovementState& state) override;
    bool advance(MovementState& state, float delta) override;

    Kiv::Math::Vector3 mPosition;
    float mDuration;
    float mElapsed = 0.0f;
};

// Drives a CNavAgent's path; the agent must outlive the order or be a weak
// handle's target (the order ends when the agent is gone).
class PathOrder : public MoveOrder {
public:
    // A timed path walks at the agent's speed for at most timeLimit seconds;
    // a limit not above -0.5 is none.
    PathOrder(CNavAgent* agent, const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to,
              float timeLimit = -1.0f);
    bool start(MovementState& state) override;
    bool advance(MovementState& state, float delta) override;
    Kiv::Math::Vector3 info(const Kiv::Math::Vector3&) const override { return mTo; }

    WeakHandle mAgent;
    Kiv::Math::Vector3 mFrom;
    Kiv::Math::Vector3 mTo;
    float mTimeLeft; // counts down by the frame's delta while limited
};

class FollowOrder : public MoveOrder {
public:
    FollowOrder(CNavAgent* agent, const Kiv::Math::Vector3& from, CActor* actor, int32_t mode, float speed);
    ~FollowOrder() override;
    bool start(MovementState& state) override;
    bool advance(MovementState& state, float delta) override;

    WeakHandle mAgent;
    WeakHandle mActor;
    Kiv::Math::Vector3 mFrom;
    Kiv::Math::Vector3 mAim; // the actor's position the path was last aimed at
    int32_t mMode;
    float mSpeed;              // above 0: the agent walks at it
    float mSavedSpeed = -1.0f; // the agent's own speed while the order runs
};

class StopAtOrder : public MoveOrder {
public:
    StopAtOrder(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing, CNavAgent* agent,
                int32_t project);
    bool start(MovementState& state) override;
    bool advance(MovementState& state, float delta) override;
    Kiv::Math::Vector3 info(const Kiv::Math::Vector3&) const override { return mPosition; }

    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mFacing;
    WeakHandle mAgent;
    int32_t mProject;
};

class SteerOrder : public MoveOrder {
public:
    SteerOrder(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to, const Kiv::Math::Vector3& facing,
               float speed);
    bool start(MovementState& state) override;
    bool advance(MovementState& state, float delta) override;
    Kiv::Math::Vector3 info(const Kiv::Math::Vector3&) const override { return mTo; }

    Kiv::Math::Vector3 mFrom;
    Kiv::Math::Vector3 mTo;
    Kiv::Math::Vector3 mFacing;
    float mSpeed;
    float mElapsed = 0.0f;
};

// Chase (no locator) and locator orders: toward an actor, or toward one of
// its locators, at a speed.
class ChaseOrder : public MoveOrder {
public:
    ChaseOrder(const Kiv::Math::Vector3& from, CActor* actor, uint32_t locatorHash, float speed);
    bool start(MovementState& state) override;
    bool advance(MovementState& state, float delta) override;
    Kiv::Math::Vector3 info(const Kiv::Math::Vector3& position) const override;

    Kiv::Math::Vector3 mFrom;
    WeakHandle mActor;
    uint32_t mLocatorHash; // 0: the actor's own position
    float mSpeed;
    bool mbUseFrom;
};

class JumpOrder : public MoveOrder {
public:
    static constexpr float kGravity = 9.8f;

    JumpOrder(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& apex, int32_t meshSlot);
    bool start(MovementState& state) override;
    bool advance(MovementState& state, float delta) override;
    Kiv::Math::Vector3 info(const Kiv::Math::Vector3&) const override { return mLanding; }

    Kiv::Math::Vector3 mFrom;
    Kiv::Math::Vector3 mApex;
    Kiv::Math::Vector3 mLanding;
    int32_t mMeshSlot;
    float mRiseTime = 0.0f;
    float mTotalTime = 0.0f;
    float mElapsed = 0.0f;
};

// The "CenterBody" locator the locator order aims at.
inline constexpr uint32_t kLocatorCenterBody = 0x3e3270a0;

} // namespace Kiv::Gameplay
