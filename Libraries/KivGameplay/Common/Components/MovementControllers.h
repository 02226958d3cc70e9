#pragma once
// The two movement controllers of an actor. The authoritative one moves the
// actor where it is simulated: it turns move, stop, jump, teleport and
// automatic-move messages into move orders, advances the order every frame
// (phase 3), keeps the actor on its navigation mesh and writes the result
// into the actor's transform and its facing override. The predictive one
// shows actors whose simulation runs elsewhere, and the local player's actor
// on a client: requests are carried out at once in a predicted state (a
// CPredictiveMovement child) while they travel, and the orders that come
// back end the prediction and are blended in over one second.
//
// Both count the suspensions that stop the actor and the navigation locks
// other components ask about, and keep the slot of the actor's mesh.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Movement/MovementState.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CNavAgent;
class CPredictiveMovement;
class ComponentRegistry;
struct NavAgentDefinition;

// Component messages of movement (arguments after the hash).
inline constexpr uint32_t kMsgReviveFull = 0x0e6902e7;      // none used
inline constexpr uint32_t kMsgTeleport = 0x1ab4042d;        // none
inline constexpr uint32_t kMsgMoveToRequest = 0x2a57055e;   // const Vector3* destination, i32 sequence
inline constexpr uint32_t kMsgStopAtRequest = 0x2af3056d;   // const Vector3* position, facing, i32 sequence
inline constexpr uint32_t kMsgStopAt = 0x11f30339;          // const Vector3* position, facing, i32 sequence
inline constexpr uint32_t kMsgJump = 0x0b11027a;            // const Vector3* start, destination, double height
inline constexpr uint32_t kMsgAutoMoveTo = 0x243204d1;      // CActor*, const Vector3* A, B, double value, u32 kind
inline constexpr uint32_t kMsgMoveCorrection = 0x4bf00750;  // const Vector3* position, facing
inline constexpr uint32_t kMsgSendMoveCorrection = 0x99140a93; // none
// MsgMoveTo (0x11d10338) is kMsgMoveTo of Session/MoveRequests.h.

// The automatic-move kinds.
enum AutoMoveKind : uint32_t {
    kAutoMoveHold = 0,
    kAutoMoveTimedPath = 3,
    kAutoMoveFollow = 4,
    kAutoMoveSteer = 6,
    kAutoMoveChase = 7,
    kAutoMoveLocator = 8,
};

class MovementController : public Component {
public:
    // (actor, base speed) -> speed
    using SpeedModifier = float (*)(CActor* actor, float speed);

    // The radius movers keep from blocker zones.
    static constexpr float kMoverRadius = 0.35f;

    // Keeps the definition and the modifier, finds the mesh (the name given,
    // else the definition's), makes the controller's navigation agents (a
    // second one for a predictive controller) and the facing override.
    void init(const NavAgentDefinition* definition, SpeedModifier modifier, const char* navMeshName);

    int32_t getNavMeshSlot() const { return mNavMeshSlot; }
    void setNavMeshSlot(int32_t slot) { mNavMeshSlot = slot; }
    const Kiv::Math::Vector3& getFacing() const { return mDirection; }
    const Kiv::Math::Vector3& getNavPosition() const { return mNavPosition; }
    // The definition's speed through the modifier (when there are an actor
    // and a modifier).
    float getSpeed();
    float getBaseSpeed() const;
    // The current order's info (zero without an order).
    Kiv::Math::Vector3 getOrderInfo() const { return activeState().info(); }
    // An active move that no suspension holds.
    bool isMoving() const;
    // An active move, held by a suspension or not: the automatic moves run
    // on while an ability's movement lock suspends the controller.
    bool hasMovingOrder() const;
    bool isHolding() const { return activeState().isHolding(); }
    bool canAcceptOrders() const { return mbEnabled && mSuspendCount <= 0 && !isHolding(); }
    // Disabling also stops the actor where it stands.
    void setEnabled(bool enabled);
    // The first suspension stops a running move; each adds one.
    void suspend();
    // One less, not below 0.
    void resume();
    void lockNavigation() { ++mNavLockCount; }
    void unlockNavigation();
    bool isNavigationLocked() const { return mNavLockCount > 0; }

    // The actor's position and forward into the state; snap projects onto
    // the actor's mesh within 10.
    void resetToActor(bool snap);
    virtual void resetTo(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing, bool snap);

    CActor* owner();
    CNavAgent* navAgent();

    MovementState mState;
    WeakHandle mNavAgent;
    WeakHandle mFacingOverride;
    Kiv::Math::Vector3 mDirection = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mNavPosition = Kiv::Math::Vector3::kZero;
    float mLastMoveTime = 0.0f;
    SpeedModifier mpfnSpeedModifier = nullptr;
    const NavAgentDefinition* mpDefinition = nullptr;
    int32_t mNavMeshSlot = -1;
    int32_t mSuspendCount = 0;
    int32_t mNavLockCount = 0;
    int32_t mMoveSequence = -1; // the last request's number; -1 none
    uint8_t mApplyMode = 3;     // 1 position, 2 facing, 3 both
    uint8_t mbEnabled = 1;
    uint8_t mbMoving = 0; // a move order is running

protected:
    // The state the order queries look at.
    virtual const MovementState& activeState() const { return mState; }
    bool isOverMesh(const Kiv::Math::Vector3& point) const;
    // Clips a step against the blocker zones; false when it is refused.
    bool clip(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to, Kiv::Math::Vector3* out,
              float radius = kMoverRadius) const;
    // The orders, on a state driven by an agent.
    void orderMoveTo(MovementState& state, CNavAgent* agent, const Kiv::Math::Vector3& destination);
    void orderStopAt(MovementState& state, CNavAgent* agent, const Kiv::Math::Vector3& position,
                     const Kiv::Math::Vector3& facing, int32_t project);
    void orderJump(MovementState& state, CNavAgent* agent, const Kiv::Math::Vector3& destination, float height);
    void orderAutoMove(MovementState& state, CNavAgent* agent, CActor* actor, const Kiv::Math::Vector3& pointA,
                       const Kiv::Math::Vector3& pointB, float value, uint32_t kind);
    // Writes the position and the facing into the actor and its override.
    void apply(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing);
    CNavAgent* makeAgent();
};

class CMovementControllerAuthoritative : public MovementController {
public:
    static uint32_t sTypeIndex;

    // Phase 3.
    static void update(Component* component);
    void step(float delta);

    void moveTo(const Kiv::Math::Vector3& destination);
    void stopAt(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing);
    void jumpTo(const Kiv::Math::Vector3& destination, float height);
    void autoMove(CActor* actor, const Kiv::Math::Vector3& pointA, const Kiv::Math::Vector3& pointB, float value,
                  uint32_t kind);
};

class CMovementControllerPredictive : public MovementController {
public:
    static uint32_t sTypeIndex;
    static constexpr float kPredictionTimeout = 2.0f;
    static constexpr float kCorrectionTime = 1.0f;

    void resetTo(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing, bool snap) override;

    // Phase 3.
    static void update(Component* component);
    void step(float delta);

    void predictMoveTo(const Kiv::Math::Vector3& destination, int32_t sequence);
    void predictStopAt(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing, int32_t sequence);
    void followMoveTo(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& destination, int32_t sequence);
    void followStopAt(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing, int32_t sequence);
    void followJump(const Kiv::Math::Vector3& start, const Kiv::Math::Vector3& destination, float height);
    void followAutoMove(CActor* actor, const Kiv::Math::Vector3& pointA, const Kiv::Math::Vector3& pointB,
                        float value, uint32_t kind);
    void followCorrection(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing);
    void sendCorrection();

    // The running prediction, or null.
    CPredictiveMovement* prediction();
    CNavAgent* predictionAgent();
    void endPrediction();

    WeakHandle mPrediction;
    WeakHandle mPredictionNavAgent;
    Kiv::Math::Vector3 mDisplayPosition = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mCorrectionOffset = Kiv::Math::Vector3::kZero;
    float mCorrectionTime = 0.0f;
    float mCorrectionDuration = 0.0f;

protected:
    const MovementState& activeState() const override;

private:
    // The predicted state (made when none runs), or null when the pool is
    // exhausted.
    MovementState* beginPrediction();
    void beginCorrection(const Kiv::Math::Vector3& from);
    // The local player's actor under local prediction ignores orders.
    bool ignoresOrders();
};

// The actor's first direct child of either kind (authoritative first), or
// null.
MovementController* findMovementController(Component* actor);

// Registers both controllers and CPredictiveMovement with their phase and
// message handlers, in the engine's order.
void registerMovementControllers(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
