#pragma once
// The simulation's projectile: its transform (rows right, up, forward,
// position), direction of travel, the actors involved (owner, launcher,
// target, through weak handles), where it aims, its launch values and the
// design record it was made from. The shot archetype makes it and sets up
// its motion by one of the three launches.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class CActorSet;
class ShotMotion;
class ShotTrigger;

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
    // other things), filling the caller's presentation record when given.
    void launchToLocation(uint32_t definitionId, CActor* owner, CActor* launcher, const Kiv::Math::Vector3& start,
                          const Kiv::Math::Vector3& aimPoint, const void* payload, void* presentation = nullptr);
    void launchInDirection(uint32_t definitionId, CActor* owner, CActor* launcher, const Kiv::Math::Vector3& start,
                           const Kiv::Math::Vector3& direction, const void* payload, void* presentation = nullptr);
    void launchAtActor(uint32_t definitionId, CActor* owner, CActor* launcher, const Kiv::Math::Vector3& start,
                       CActor* target, const void* payload, void* presentation = nullptr);

    // World phase 3: the target point follows the target, then the motion
    // steps.
    static void update(Component* component);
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
    ShotTrigger* getFirstTrigger() const { return mpFirstTrigger; }
    // The shot's CRigidBody child, made when missing (null when its pool is
    // full): hit triggers need the shot in the physics world.
    Component* ensurePhysics();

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
    float getSpeedBonus() const { return mSpeedBonus; }
    float getTurnBonus() const { return mTurnBonus; }
    // The owner's team at launch, -1 for none.
    int32_t getTeam() const { return static_cast<int8_t>(mTeam); }

    // The low 31 bits of the world id, advanced twice through the engine's
    // seed generator: the same on every peer that holds the shot.
    uint32_t getSeed() const;
    int32_t getHitCount() const { return mHitCount; }
    // Forgets the actors already hit (the hit set goes), so they can be hit
    // again.
    void clearHitActors();
    void setMarked(uint8_t marked) { mbMarked = marked; }

    uint64_t mSourceActorGuid = 0;
    Kiv::Math::Matrix4 mTransform;
    Kiv::Math::Vector3 mDirection = Kiv::Math::Vector3::kUnitX;
    float mLaunchOrigin[2] = {0.0f, 0.0f};
    float mLaunchAngle = 0.0f; // degrees
    float mSpeedBonus = 0.0f; // added to the motion's speed
    float mTurnBonus = 0.0f; // added to the motion's turn rate
    float mRadius = 0.0f;
    float mRadiusScale = 1.0f;
    WeakHandle mOwner;
    WeakHandle mLauncher;
    uint32_t mSourceAbilityId = 0;
    CActorSet* mpHitActors = nullptr;
    int32_t mHitCount = 0;
    float mSpawnTime = 0.0f;
    float mLifetime = 5.0f;
    float mSettleTime = 0.0f; // world time the flight ended; 0 while it goes on
    uint8_t mbMotionResult1 = 0; // the motion answered 1: flight over
    uint8_t mbMotionResult2 = 0; // the motion answered 2: flight completed
    uint8_t mbMarked = 0;
    uint8_t mTeam = 255;
    uint32_t mMotionKind = kToLocation;
    WeakHandle mTarget;
    int32_t mTrackMode = 0;
    Kiv::Math::Vector3 mTargetPosition;
    uint8_t mPayload[16] = {};
    uint8_t mSpawnTag = 0; // the spawn record's flag byte
    int32_t mSourceCharges = 0; // the integer value the shot archetype computes
    const void* mpDefinition = nullptr;
    const void* mpDefinitionCompanion = nullptr; // the record's type
    ShotMotion* mpMotion = nullptr; // in mArena; null for a shot without motion
    ShotTrigger* mpFirstTrigger = nullptr; // in mArena
    ShotTrigger* mpLastTrigger = nullptr;
    VariableTable<5> mVariables; // the shot's own script variables
    Kiv::Base::LinearArena mArena;

private:
    void launch(uint32_t definitionId, CActor* owner, CActor* launcher, const Kiv::Math::Vector3& start,
                const void* payload, void* presentation);
};

} // namespace Kiv::Gameplay
