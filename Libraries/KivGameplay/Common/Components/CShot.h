#pragma once
// The simulation's projectile: its transform (rows right, up, forward,
// position), direction of travel, the actors involved (owner, launcher,
// target, through weak handles), where it aims, its launch values and the
// design record it was made from. The shot archetype makes it and sets up
// its motion by one of the three launches. Each frame it expires or moves
// (phase 3), keeps its body in step and raises its triggers; contacts of
// its body become hits; a detonation ends the flight, and once the shot has
// settled it tells its children that it is finished (phase 6).
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CActorSet;
class CPhysicsSimShot;
class CTriggerVolume;
class ShotMotion;
class ShotTrigger;
struct ShotVisuals;
struct CollisionContactPoint;

// The shot's own script variables: five names, 16-byte values.
using ShotVariables = VariableTable<5>;

class CShot : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // Motion kinds.
    enum : uint32_t {
        kToLocation = 0,
        kInDirection = 1,
        kAtActor = 2,
    };

    // Name hash of the locator a shot tracking mode 1 aims at ("CenterBody").
    static constexpr uint32_t kCenterBodyLocator = 0x3e3270a0;

    // Messages to the shot's direct children. Detonated (flag bit 0 clear)
    // and detonated-flagged carry a pointer to a DetonationRecord and the
    // final flag (as int); finished carries nothing.
    static constexpr uint32_t kMsgShotDetonated = 0x2a700554;
    static constexpr uint32_t kMsgShotDetonatedFlagged = 0x2ffd05a3;
    static constexpr uint32_t kMsgShotFinished = 0x559e07da;
    // (previous component, new component): retarget when the first is the
    // current target.
    static constexpr uint32_t kMsgReplaceTarget = 0x1b0a0423;
    // How long a final detonation waits for a still-driven shot to settle.
    static constexpr float kSettleWait = 0.2f;

    struct DetonationRecord {
        float mTransform[16];
        Kiv::Math::Vector3 mEndPosition;
    };

    CShot();
    // The arena's blocks go back to the pool; the motion in it goes with them.
    ~CShot() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // The design record of the id in definition pool 0; nothing for id 0.
    void bindDefinition(uint32_t definitionId);
    void setSourceAbilityId(uint32_t id) { mSourceAbilityId = id; }
    uint32_t getSourceAbilityId() const { return mSourceAbilityId; }

    // The launches. Towards a point: the ground direction from the start to
    // the point, which stays the target. Along a direction: the direction
    // normalised, the target 10,000 units ahead. At an actor: the actor
    // becomes the target (tracking its "CenterBody" locator), the direction
    // points at it. Each then takes the launch time, the two actors, the
    // owner's team, the launcher's ground position, the payload (16 bytes,
    // when given), the definition id as tag, and a level frame at the start.
    // Last, the shot definition of the id builds the shot (its motion among
    // other things), filling the caller's presentation record when given;
    // else, where the process presents, the shot's own (mpPresentation, in
    // its arena), which the client's decorator hands to the presentation.
    void launchToLocation(uint32_t definitionId, CActor* owner, CActor* launcher, const Kiv::Math::Vector3& start,
                          const Kiv::Math::Vector3& aimPoint, const void* payload, void* presentation = nullptr);
    void launchInDirection(uint32_t definitionId, CActor* owner, CActor* launcher, const Kiv::Math::Vector3& start,
                           const Kiv::Math::Vector3& direction, const void* payload, void* presentation = nullptr);
    void launchAtActor(uint32_t definitionId, CActor* owner, CActor* launcher, const Kiv::Math::Vector3& start,
                       CActor* target, const void* payload, void* presentation = nullptr);

    // World phase 3: expiry (the age strictly above the lifetime raises
    // onExpire and destroys the shot), radius growth, the target point, the
    // motion step, the body, then onUpdate.
    static void update(Component* component);
    // Whether an age (world time now less the launch time) is above the
    // lifetime by more than the world clock's rounding over the frames it
    // spans (of about delta each): a lifetime of whole frames lasts exactly
    // those frames wherever the clock stands.
    static bool hasOutlived(float age, float lifetime, float now, float delta);
    // World phase 6: onStart once, the motion results, the finish message
    // once the finish is due, and the destroy of a finished final
    // detonation.
    static void lateUpdate(Component* component);
    static void onMessage(Component* component, uint32_t hash, ...);
    // One step of the motion with the frame delta, except in the frame of the
    // launch and once the flight has ended (settle time above 0). A result
    // of 1 or 2 raises its flag and ends the flight at the current time.
    void stepMotion();
    ShotMotion* getMotion() const { return mpMotion; }
    void setMotion(ShotMotion* motion) { mpMotion = motion; }
    // Where the shot definition allocates the motion and the triggers.
    Kiv::Base::LinearArena& getArena() { return mArena; }
    // Links a trigger (built in the shot's arena) behind the others; the
    // shot destroys its triggers when it dies.
    void addTrigger(ShotTrigger* trigger);
    // A trigger found its update to do nothing (ShotTrigger::onUpdate).
    void noteIdleUpdate() { ++mIdleUpdates; }
    ShotTrigger* getFirstTrigger() const { return mpFirstTrigger; }
    // The shot's body, made when missing at the shot's position with its
    // effective radius (null when its pool is full): hit triggers need it.
    CPhysicsSimShot* ensurePhysics();
    // Frees the body now, when there is one.
    void removePhysics();

    // Ends the flight at the position (see the class comment); a final one
    // raises onStop on every trigger and destroys the shot once settled.
    // After a final detonation nothing changes any more.
    void detonate(uint32_t flags, const Kiv::Math::Vector3& position, bool final);
    // From the body: an actor's body touched the shot's (onFirstHit for an
    // actor not yet hit, then onHit), or a body without owner (onWorldContact).
    void onActorContact(CActor* actor, const CollisionContactPoint* contact);
    void onObstacleContact(const CollisionContactPoint* contact);
    // From a shot volume's occupancy callbacks.
    void onEnterShotVolume(CTriggerVolume* volume);
    void onLeaveShotVolume(CTriggerVolume* volume);
    bool hasHitActor(uint64_t worldId) const;
    // The 64-bit value hit hooks carry for a contact: the contact point's x
    // (low word) and z (high word) as float bits; 0 without a contact.
    static uint64_t contactPayload(const CollisionContactPoint* contact);

    Kiv::Math::Vector3 getPosition() const { return {mTransform.m[12], mTransform.m[13], mTransform.m[14]}; }
    void setPosition(const Kiv::Math::Vector3& position);
    const Kiv::Math::Vector3& getDirection() const { return mDirection; }
    // Orientation rows and direction from a direction (normalised; unit x
    // when degenerate). A vertical direction takes (0, 0, 1) as up.
    void setHeading(const Kiv::Math::Vector3& direction);
    // (x, z) of the direction normalised; (1, 0) when degenerate.
    Kiv::Math::Vector2 getGroundDirection() const;
    void setGroundHeading(float x, float z);

    // The point the shot aims at.
    Kiv::Math::Vector3* getTargetPosition() { return &mTargetPosition; }
    // Sets the point and drops the target.
    void setTargetPosition(const Kiv::Math::Vector3& point);
    // Aims at the object from now on (mode 1: at its "CenterBody" locator
    // when it has one); the target point follows at once.
    void setTarget(CActor* target, int32_t trackMode);
    // The target, or null (a stale handle is cleared).
    CActor* getTarget();
    // Refreshes the target point from a live target; a stale one is cleared
    // and the point kept.
    void updateTargetPosition();
    uint32_t getMotionKind() const { return mMotionKind; }

    CActor* getOwner();
    CActor* getLauncher();
    float getLaunchAngle() const { return mLaunchAngle; }
    float getLaunchSpeed() const { return mLaunchSpeed; }
    float getFlightTime() const { return mFlightTime; }
    Kiv::Math::Matrix4& getTransform() { return mTransform; }
    // max(radius x scale, 0).
    float getEffectiveRadius() const;
    float getRadius() const { return mRadius; }
    void setRadius(float radius) { mRadius = radius; }
    void setRadiusScale(float scale) { mRadiusScale = scale; }
    void setLifetime(float seconds) { mLifetime = seconds; }
    // Ground distance from the launcher's position at launch.
    float getDistanceFromOrigin() const;
    void incrementCounter() { ++mCounter; }
    // The owner's team at launch, -1 for none.
    int32_t getTeam() const { return static_cast<int8_t>(mTeam); }

    // The low 31 bits of the world id, advanced twice through the engine's
    // seed generator: the same on every peer that holds the shot.
    uint32_t getSeed() const;
    // The number of actors in the hit set (0 without one).
    int32_t getHitCount() const;
    // Forgets the actors already hit (the hit set goes), so they can be hit
    // again.
    void clearHitActors();
    void setMarked(uint8_t marked) { mbMarked = marked; }

    uint64_t mSourceActorGuid = 0;
    Kiv::Math::Matrix4 mTransform;
    Kiv::Math::Vector3 mDirection = Kiv::Math::Vector3::kUnitX;
    float mLaunchOrigin[2] = {0.0f, 0.0f};
    float mLaunchAngle = 0.0f; // degrees
    float mLaunchSpeed = 0.0f; // units per second, read by motions
    float mFlightTime = 0.0f; // seconds, read by motions
    float mRadius = 0.0f;
    float mRadiusGrowth = 0.0f; // per second
    float mMaxRadius = 0.0f; // 0: no cap
    float mRadiusScale = 1.0f;
    WeakHandle mOwner;
    WeakHandle mLauncher;
    uint32_t mSourceAbilityId = 0;
    CActorSet* mpHitActors = nullptr;
    float mSpawnTime = 0.0f;
    // Set by launch: a shot launched at world time 0 ages like any other,
    // while one never launched does not age.
    uint8_t mbLaunched = 0;
    float mLifetime = 5.0f;
    float mSettleTime = 0.0f; // world time the flight ended; 0 while it goes on
    uint8_t mbMotionResult1 = 0; // the motion answered 1: flight over
    uint8_t mbMotionResult2 = 0; // the motion answered 2: flight completed
    uint8_t mbMarked = 0;
    uint8_t mTeam = 255;
    uint8_t mbFinishNotified = 0;
    Kiv::Math::Vector3 mEndPosition{0.0f, 0.0f, 0.0f};
    double mFinishTime = 0.0; // world time of the detonation; 0 in flight
    uint8_t mbDetonated = 0; // a final detonation happened
    uint32_t mMotionKind = kToLocation;
    WeakHandle mTarget;
    int32_t mTrackMode = 0;
    Kiv::Math::Vector3 mTargetPosition;
    uint8_t mPayload[16] = {};
    uint8_t mSpawnTag = 0; // the spawn record's flag byte
    int32_t mSourceCharges = 0; // the integer value the shot archetype computes
    uint32_t mCounter = 0; // raised by definitions, read by motions
    uint8_t mbStarted = 0; // onStart raised
    const void* mpDefinition = nullptr;
    const void* mpDefinitionCompanion = nullptr; // the record's type
    // What the shot definition filled at launch for the presentation; null
    // on a process that does not present.
    ShotVisuals* mpPresentation = nullptr;
    ShotMotion* mpMotion = nullptr; // in mArena; null for a shot without motion
    ShotTrigger* mpFirstTrigger = nullptr; // in mArena
    ShotTrigger* mpLastTrigger = nullptr;
    // Triggers on the list, and those whose update does nothing: when all
    // are, the update walk is left out.
    uint32_t mTriggerCount = 0;
    uint32_t mIdleUpdates = 0;
    ShotVariables mVariables;
    Kiv::Base::LinearArena mArena;

private:
    // Calls the hook on the triggers in list order; unless `all`, calls no
    // trigger once the finish time is set (before the first as well).
    template <class Hook>
    void raise(bool all, Hook hook);
    // Snaps onto the end position when the shot has reached or passed it
    // along its direction.
    void settleAtEnd(float now);
    void launch(uint32_t definitionId, CActor* owner, CActor* launcher, const Kiv::Math::Vector3& start,
                const void* payload, void* presentation);
};

} // namespace Kiv::Gameplay
