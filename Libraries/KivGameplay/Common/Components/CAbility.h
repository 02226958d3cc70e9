#pragma once
// One ability of an actor, a child of the actor's CAbilitySet (or of the
// world root when a level places it): its definition, its timeline, its
// target (an actor, a point, or a selection list of actors), its charge
// (private, or shared with sibling abilities), its range, the state it is
// in, the navigation, facing and set locks its timeline holds, its facing
// override and its script memory. Every state change of note goes as a
// message (with the ability) to the owning actor's direct children.
//
// States (id = index): 0 created, 1 ready, 2 running, 3 blocked, 4 stopping,
// 5 unavailable. Allowed changes: 0->1, 0->5; 1->2, 1->5, 1->3; 2->5, 2->1,
// 2->4; 3->5, 3->1; 4->5, 4->1, 4->3; 5->1, 5->3; every other is ignored.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"

#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Gameplay {

struct AbilityDefinition;
class AttributeSet;
class TypeHandlerMap;
class BehaviorMemory;
class CAbilityCharge;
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
    static constexpr uint32_t kFlagStatus = 1u << 22; // reported as status 0x10
    static constexpr uint32_t kFlagYieldsToChargeLoss = 1u << 23;
    static constexpr uint32_t kFlag24 = 1u << 24;
    static constexpr uint32_t kFlagExclusive = 1u << 25;
    static constexpr uint32_t kFlagPosition = 1u << 26;
    static constexpr uint32_t kFlagOverrideDecides = 1u << 27;

    // World flags of the owning actor that keep abilities from starting.
    static constexpr uint64_t kActorDead = 0x800;
    static constexpr uint64_t kActorDisabled = 0x400000;

    // Messages to the owning actor's direct children, with the ability.
    static constexpr uint32_t kMsgAbilityPreActivate = 0x5b6f0804;
    static constexpr uint32_t kMsgAbilityActivate = 0x43d306dd;
    static constexpr uint32_t kMsgAbilityCancel = 0x355405f2;
    static constexpr uint32_t kMsgAbilityFinished = 0x43e406d6;
    static constexpr uint32_t kMsgAbilityChargeUnavailable = 0x95930a5a;
    static constexpr uint32_t kMsgAbilityChargeAvailable = 0x7fb10977;
    static constexpr uint32_t kMsgAbilityChargeChanged = 0x43dc06cc;
    static constexpr uint32_t kMsgAbilityMaxCharge = 0x4aa0071c;
    static constexpr uint32_t kMsgAbilityZeroCharge = 0x536b0796;
    static constexpr uint32_t kMsgAbilityChargeGained = Kiv::Base::hashFnv1a("MsgAbilityChargeGained");
    // Handled: (previous actor, new actor).
    static constexpr uint32_t kMsgReplaceTarget = 0x1b0a0423;
    // Raised on the game bus by activate with (owning actor or null, ability).
    static constexpr uint32_t kEventOnAbilityActivate = 0x64c14306;

    // Status flags of getStatusFlags.
    static constexpr uint32_t kStatusRunning = 0x2;
    static constexpr uint32_t kStatusNoCharge = 0x4;
    static constexpr uint32_t kStatusFlagged = 0x10;
    static constexpr uint32_t kStatusInactive = 0x400;

    // Hooks game code may set: the first decides alone while flag bit 27 is
    // set and is an extra check otherwise; the second is a last condition.
    using CanActivateOverride = bool (*)(CAbility* ability, uint32_t force);
    using Condition = bool (*)(CAbility* ability, CActor* owner, float a, float b, int32_t value);

    CAbility();
    ~CAbility() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Keeps the definition (and its data record), takes the id as its slot
    // tag, finds or makes its charge, builds its timeline and becomes ready,
    // or unavailable when the charge is not usable. See CAbility.cpp.
    void initFromDefinition(const AbilityDefinition* definition, uint32_t id);
    uint32_t getId() const;
    // Bit 0 of force: true. Otherwise false for a dead (world flag 0x800) or
    // disabled (0x400000) owner unless the definition allows it, while the
    // owner's ability set is blocked (unless the definition ignores it),
    // while the disable counter is not 0 and outside the ready state; then
    // the hooks.
    bool canActivate(uint32_t force);
    // Pre-activate message, running, activate message, game event.
    void activate(uint64_t sourceGuid);
    // Cancels a running ability, then becomes ready from any state.
    void resetToReady();
    // A sibling with the same charge started.
    void block() { changeState(kStateBlocked); }
    uint32_t getStatusFlags() const;
    // The disable counter (bits 15-18, modulo 16): up adds one, otherwise one
    // is taken away when it is not 0.
    void addDisable(bool up);
    bool isDisabled() const { return counter(kDisableShift) != 0; }
    // Busy while anything holds the disable counter: a request waiting for
    // such an ability is given up rather than kept.
    bool isBusy() const { return isDisabled(); }

    // The state change rule of the table above; exits and enters run.
    void changeState(uint32_t stateId);
    // 0 without a current state.
    uint32_t getStateId() const;
    bool isRunning() const { return mStateIndex == kStateRunning; }
    // Running: sends the cancel message, then stops (which finishes). False
    // when not running.
    bool cancel();
    // Sets the yields-to-charge-loss flag, sends the finished message,
    // consumes a charge and, from running or stopping, becomes ready (or
    // unavailable when the charge is no longer usable).
    void finish();
    void allowStopOnChargeLoss() { mFlags |= kFlagYieldsToChargeLoss; }
    bool isPositionFlagSet() const { return (mFlags & kFlagPosition) != 0; }

    // The charge's messages, for this ability's own charge only.
    void onChargeUnavailable(CAbilityCharge* charge);
    void onChargeAvailable(CAbilityCharge* charge);
    // While running at a target actor that is `previous`: `next` becomes
    // the target.
    void onReplaceTarget(CActor* previous, CActor* next);

    // Phase 3: the running state's step; updateAll runs it for the pool's
    // instances in slot order.
    static void update(Component* component);
    static void updateAll(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);
    // The instance handler of ability records placed by a scene or level:
    // spawns a CAbility under the world root and initialises it from the
    // record, with the FNV-1a hash of the record's name as id (0 for an
    // empty name). Registered for the ability record type.
    static void spawnFromRecord(TypeHandlerMap* map, const Kiv::RTTI::TypeInfo* type, void* record);
    static void onMessage(Component* component, uint32_t hash, ...);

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

    // Range: the override when 0 or more, else (bonus + base) x multiplier.
    float getRange() const;
    void addRangeBonus(float amount) { mRangeBonus += amount; }
    void addRangeMultiplier(float amount) { mRangeMultiplier += amount; }
    void setRangeOverride(float range) { mRangeOverride = range; }
    void clearRangeOverride() { mRangeOverride = -1.0f; }

    // The charge (each answers 0 or does nothing without one).
    CAbilityCharge* getCharge() const { return mpCharge; }
    // The charge's slot tag; the default key without a charge.
    uint32_t getChargeId() const;
    float getCharges() const;
    float getMaxCharges() const;
    float getRechargeDuration() const;
    float getUseCooldown() const;
    float getRefillCooldown() const;
    float getUseCooldownRemaining() const;
    float getRefillCooldownRemaining() const;
    // What the HUD shows of the charge: the lockout is the use cooldown
    // still to run; the second timer is the refill cooldown, its time left
    // and the length it was started with (0 while none runs).
    float getLockoutTime() const { return getUseCooldownRemaining(); }
    float getTimerRemaining() const { return getRefillCooldownRemaining(); }
    float getTimerTotal() const;
    // The seconds of gradual recharge that a charge fraction stands for
    // (fraction x recharge duration); 0 without a gradual recharge.
    float getRechargeValue(float fraction) const;
    // set: the count becomes the amount; otherwise it is added.
    void modifyCharges(bool notify, bool set, float amount);
    // Kinds: 1 add to the term, 2 add to the multiplier, 3 set the override,
    // 4 clear it.
    void modifyMaxCharges(uint32_t kind, float amount);
    void modifyCooldowns(uint32_t kind, bool rechargeDuration, bool useCooldown, bool refillCooldown, float amount);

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
    // The definition's data record in definition pool 0 and its type.
    const void* mpDataRecord = nullptr;
    const void* mpDataAux = nullptr;
    const AbilityValueRecord* mpValueRecord = nullptr;
    // Built by the definition's builder in mArena.
    Timeline mTimeline;
    CActorSet* mpSelection = nullptr;
    WeakHandle mTarget;
    Kiv::Math::Vector3 mTargetPosition = Kiv::Math::Vector3::kZero;
    float mTargetTime = 0.0f;
    uint64_t mSourceActorGuid = 0;
    CAbilityCharge* mpCharge = nullptr;
    WeakHandle mFacingOverride;
    float mRangeBonus = 0.0f;
    float mRangeBase = 0.0f;
    float mRangeOverride = -1.0f;
    float mRangeMultiplier = 1.0f;
    Kiv::Base::LinearArena mArena;
    uint32_t mRunFrameCount = 0;
    CanActivateOverride mpfnCanActivateOverride = nullptr;
    Condition mpfnCondition = nullptr;
    float mConditionA = 0.0f;
    float mConditionB = 0.0f;
    int32_t mConditionInt = -1;
    uint32_t mFlags = 0;
    uint8_t mStateIndex = kNoState;

private:
    void adjustCounter(uint32_t shift, int32_t delta);
    void enterState(uint32_t stateIndex);
    void exitState(uint32_t stateIndex);
    void clearTargetAndSelection();
    void releaseLocks();
    void setUpCharge(uint32_t id);
    void buildTimeline();
    // Runs the timeline with the frame's whole milliseconds; finishes when it
    // completes.
    void stepTimeline();
    // Sends the message with the ability to the owning actor's children.
    void tellActor(uint32_t hash);
};

} // namespace Kiv::Gameplay
