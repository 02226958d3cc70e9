#pragma once
// One ability of an actor, a child of the actor's CAbilitySet: its
// definition, its target (an actor, a point, or a selection list of actors),
// the state it is in, the navigation, facing and set locks its timeline
// holds, its facing override and its script memory.
//
// States (id = index): 0 created, 1 ready, 2 running, 3 blocked, 4 stopping,
// 5 unavailable. Allowed changes: 0->1, 0->5; 1->2, 1->5, 1->3; 2->5, 2->1,
// 2->4; 3->5, 3->1; 4->5, 4->1, 4->3; 5->1, 5->3; every other is ignored.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct AbilityDefinition;
class AttributeSet;
class BehaviorMemory;
class CActor;
class CActorSet;

// How an ability's value is computed (the value definition of its record).
struct AbilityValueDefinition {
    float mBaseValue;
    uint32_t mRoundingMode; // 1 up, 2 down, 3 nearest (halves away from zero); others none
};

// The value record of an ability; an ability may have none.
struct AbilityValueRecord {
    float mFixedValue; // used when 0 or more
    const AbilityValueDefinition* mpDefinition;
    float mAddedValue;
    float mFactor;
    float mOffset;
    const AttributeSet* mpAttributeSet;
    uint8_t mAttributeIndex; // 255: none
};

class CAbility : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    enum StateId : uint32_t {
        kStateCreated = 0,
        kStateReady = 1,
        kStateRunning = 2,
        kStateBlocked = 3,
        kStateStopping = 4,
        kStateUnavailable = 5,
        kStateCount = 6,
        kNoState = 31,
    };

    // Flag word: target mode in bits 0-2, three 4-bit lock counters, the
    // 4-bit disable counter, then single flags.
    static constexpr uint32_t kTargetModeMask = 0x7;
    static constexpr uint32_t kNavigationLockShift = 3;
    static constexpr uint32_t kFacingLockShift = 7;
    static constexpr uint32_t kSetBlockShift = 11;
    static constexpr uint32_t kDisableShift = 15;
    static constexpr uint32_t kFlagYieldsToChargeLoss = 1u << 23;
    static constexpr uint32_t kFlag24 = 1u << 24;
    static constexpr uint32_t kFlagPosition = 1u << 26;

    // World flags of the owning actor that keep abilities from starting.
    static constexpr uint64_t kActorDead = 0x800;
    static constexpr uint64_t kActorDisabled = 0x400000;

    // Messages to the owning actor's direct children, with the ability.
    static constexpr uint32_t kMsgAbilityCancel = 0x355405f2;
    static constexpr uint32_t kMsgAbilityFinished = 0x43e406d6;

    CAbility();
    ~CAbility() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Keeps the definition, takes the id as its slot tag and becomes ready.
    void initFromDefinition(const AbilityDefinition* definition, uint32_t id);
    uint32_t getId() const;
    // Bit 0 of force: true. Otherwise false for a dead (world flag 0x800) or
    // disabled (0x400000) owner, while the owner's ability set is blocked,
    // while the disable counter is not 0 and outside the ready state.
    bool canActivate(uint32_t force);
    // The disable counter (bits 15-18, modulo 16): up adds one, otherwise one
    // is taken away when it is not 0.
    void addDisable(bool up);
    bool isDisabled() const { return counter(kDisableShift) != 0; }

    // The state change rule of the table above; exits and enters run.
    void changeState(uint32_t stateId);
    // 0 without a current state.
    uint32_t getStateId() const;
    bool isRunning() const { return mStateIndex == kStateRunning; }
    // Running: sends the cancel message, then stops (which finishes). False
    // when not running.
    bool cancel();
    // Sets the yields-to-charge-loss flag, sends the finished message and,
    // from running or stopping, becomes ready.
    void finish();
    void allowStopOnChargeLoss() { mFlags |= kFlagYieldsToChargeLoss; }

    // The id whose simulation decides whether the ability may change the
    // world, handed to the actions it executes.
    uint64_t getSourceActorGuid() const { return mSourceActorGuid; }
    void setSourceActorGuid(uint64_t guid) { mSourceActorGuid = guid; }

    // Target. The actor handle resolves or is cleared.
    CActor* getTargetActor();
    void setTargetActor(const WeakHandle& target);
    void setTargetPosition(const Kiv::Math::Vector3& position);
    const Kiv::Math::Vector3& getTargetPosition() const { return mTargetPosition; }
    void setTargetTime(float time) { mTargetTime = time; }
    uint32_t getTargetMode() const { return mFlags & kTargetModeMask; }
    // Mode 0: the first selected actor's position; modes 1 and 2: the target
    // position; false otherwise.
    bool getAimPoint(Kiv::Math::Vector3& out);

    // Selection list: a CActorSet child made on the first add.
    void addSelectedActor(CActor* actor);
    CActor* getSelectedActor(uint32_t index);
    uint32_t getSelectedActorCount() const;
    void clearSelection();
    CActorSet* getSelection();

    // The 4-bit lock counters (each wraps modulo 16).
    void addNavigationLock() { adjustCounter(kNavigationLockShift, 1); }
    void removeNavigationLock() { adjustCounter(kNavigationLockShift, -1); }
    void addFacingLock() { adjustCounter(kFacingLockShift, 1); }
    void removeFacingLock() { adjustCounter(kFacingLockShift, -1); }
    void addSetBlock() { adjustCounter(kSetBlockShift, 1); }
    void removeSetBlock() { adjustCounter(kSetBlockShift, -1); }
    uint32_t counter(uint32_t shift) const { return (mFlags >> shift) & 0xf; }

    // Points the owning actor's facing override (made on demand) by mode:
    // 0 the ability's targeting, 3 the actor's forward, 4 the given
    // direction; modes 1 and 2 need the player's input direction, which this
    // world does not have, and give false. See CAbility.cpp.
    bool faceTowards(uint32_t mode, const Kiv::Math::Vector3& direction, uint8_t optionA, uint8_t optionB,
                     bool keepTracking, int32_t parameter, uint8_t optionC, float duration, float extra);
    // Destroys the facing override while its handle still resolves.
    void releaseFacing();

    // The variables of the ability's CScriptMemory child: made on first use
    // (null when its pool is full), or only looked at.
    BehaviorMemory* getScriptMemory();
    BehaviorMemory* peekScriptMemory();

    // The first CAbility with that id in the root's subtree (root included,
    // pre-order), or null.
    static CAbility* findAbilityInSubtree(Component* root, uint32_t id);

    const AbilityDefinition* mpDefinition = nullptr;
    const AbilityValueRecord* mpValueRecord = nullptr;
    CActorSet* mpSelection = nullptr;
    WeakHandle mTarget;
    Kiv::Math::Vector3 mTargetPosition = Kiv::Math::Vector3::kZero;
    float mTargetTime = 0.0f;
    uint64_t mSourceActorGuid = 0;
    WeakHandle mFacingOverride;
    uint32_t mRunFrameCount = 0;
    uint32_t mFlags = 0;
    uint8_t mStateIndex = kNoState;

private:
    void adjustCounter(uint32_t shift, int32_t delta);
    void enterState(uint32_t stateIndex);
    void exitState(uint32_t stateIndex);
    void clearTargetAndSelection();
    void releaseLocks();
};

} // namespace Kiv::Gameplay
