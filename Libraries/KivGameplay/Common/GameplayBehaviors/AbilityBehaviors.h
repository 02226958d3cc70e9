#pragma once
// Behaviours that act on an actor's abilities: change a charge count, change
// an ability's maximum charges, cooldowns or range for as long as a buff
// lasts, exchange two ability keys, grant an ability, queue an ability to be
// played later (for instance at the nearest enemy).
//
//   block                          hash        record
//   AB_ModifyAbilityCharge         0xc7a2ebad  ModifyAbilityChargeParams
//   BB_ModifyAbilityCharge         0xc20093e2  ModifyAbilityChargeParams
//   LB_ModifyAbilityCharge         0x5b1ba92c  ModifyAbilityChargeParams
//   SB_ModifyAbilityCharge         0x497df507  ModifyAbilityChargeParams
//   BB_ModifyAbilityMaxCharges     0x4f4d9d49  ModifyAbilityLimitParams
//   BB_ModifyAbilityMaxCooldowns   0x9997ceaa  ModifyAbilityLimitParams
//   BB_ModifyAbilityRange          0x94e27a5f  ModifyAbilityLimitParams
//   BB_SwapAbilityAlias            0xba52bf5f  AbilityKeyPairParams
//   AB_AddAbility                  0x3a620140  AddAbilityParams
//   BB_AddAbility                  0x7e506589  AddAbilityParams
//   LB_AddAbility                  0xcd435f3b  AddAbilityParams
//   AB_QueueAbility                0x502bc704  QueueAbilityBlockParams
//   BB_QueueAbility                0x66a3ce6d  QueueAbilityBlockParams
//   LB_QueueAbility                0x375c17cf  QueueAbilityBlockParams
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAbilitySet;
class CActor;

// The shot variable that marks a projectile whose launcher's charge was
// changed once.
constexpr uint32_t kChargeChangedShotVariable = 0xba578114;
// The marker buff that keeps an actor out of the queue's search.
constexpr uint32_t kDoNotTargetBuff = 0x051e106b; // "Buff_Marker_DoNotTarget"
// The queue's search radius and distance ahead when the record gives none.
constexpr float kDefaultQueueRange = 4.0f;

// What the charge and the limit records share: a leading byte (the charge
// record's mode, the limit record's kind), the rounding, the ability and the
// amount. The setters store the amount with the byte.
struct AbilityAmountParams {
    void setAbility(uint32_t ability) { mAbility = ability; }
    // 1: add charges (limits: add to the additive term).
    void setAdd(const TypedValue32& amount) { setAmount(1, amount); }
    void setAdd(float amount) { setAmount(1, makeFloatValue(amount)); }
    // 2: a fraction of the maximum (limits: add to the multiplier).
    void setFractionOfMaximum(const TypedValue32& amount) { setAmount(2, amount); }
    // 3: seconds of recharge (limits: set the override).
    void setSeconds(const TypedValue32& amount) { setAmount(3, amount); }
    void setSeconds(float amount) { setAmount(3, makeFloatValue(amount)); }
    // 4: set the count (limits: clear the override).
    void setCount(const TypedValue32& amount) { setAmount(4, amount); }
    // 5: refills.
    void setRefills(const TypedValue32& amount) { setAmount(5, amount); }
    void setAmount(uint8_t mode, const TypedValue32& amount)
    {
        mMode = mode;
        mAmount = amount;
    }

    uint8_t mMode = 0; // ActionModifyAbilityCharge mode, or AbilityModifier kind
    uint8_t mRounding = 0;
    uint32_t mAbility = 0;
    TypedValue32 mAmount;
};

struct ModifyAbilityChargeParams : AbilityAmountParams {
    void setGainedSlot(int32_t slot) { mGainedSlot = slot; }

    int32_t mGainedSlot = -1; // -1: no charge-gained notification
    uint8_t mbNotify = 0;
    uint8_t mbOncePerShot = 0; // shot form only
};

struct ModifyAbilityLimitParams : AbilityAmountParams {
    // Bit 0 every ability; bits 1 to 3 the recharge duration, the use
    // cooldown and the refill cooldown.
    static constexpr uint8_t kCooldownForm = 0x0a;

    // Kind, rounding and flags 0.
    ModifyAbilityLimitParams() = default;
    // The cooldown form: the recharge duration and the refill cooldown.
    static ModifyAbilityLimitParams cooldowns()
    {
        ModifyAbilityLimitParams params;
        params.mFlags = kCooldownForm;
        return params;
    }
    // The FNV-1a hash of the name; 0 for a null or empty name.
    void setAbilityName(const char* name);

    // Maximum charges and range: not 0 means every ability. Cooldowns: see
    // kCooldownForm.
    uint8_t mFlags = 0;
};

struct AbilityKeyPairParams {
    AbilityKeyPairParams() = default;
    // The FNV-1a hashes of the names; 0 for a null or empty name.
    AbilityKeyPairParams(const char* first, const char* second);

    uint32_t mFirst = 0;
    uint32_t mSecond = 0;
};

struct AddAbilityParams {
    // The ability set to grant into, for the target actor.
    using SetFn = CAbilitySet* (*)(CActor* actor, const BlockContextRef& context);

    uint32_t mAbility = 0;
    uint32_t mKey = 0;
    SetFn mpfnSet = nullptr; // null: the actor's own CAbilitySet
};

// The flag bytes are read differently by the ability form and by the buff
// and level-logic forms:
//
//   flag  ability form                           buff and level-logic forms
//   0     skip when running or already queued    same
//   1     the queued ability's force flag         same
//   2     use the ability's own target            requireExisting
//   3     requireExisting                         search option
//   4     search option                           search for the nearest actor
//   5     search for the nearest actor            not read
struct QueueAbilityBlockParams {
    // Writes the position to aim at for the actor; the ability and buff
    // forms ask it for the context's actor.
    using PositionFn = void (*)(const BlockContextRef& context, CActor* actor, Kiv::Math::Vector3& position);

    void clearValueKinds() { Kiv::Gameplay::clearValueKinds(mDelay, mRange); }

    uint32_t mAbility = 0;
    PositionFn mpfnPosition = nullptr;
    uint8_t mFlags[6] = {};
    // Without a found actor: 0 the actor's position, 1 the point ahead of it,
    // 2 nothing is queued, other values no target.
    uint32_t mFallback = 0;
    TypedValue32 mDelay;
    TypedValue32 mRange; // kind 0: kDefaultQueueRange
};

// ---- charges -------------------------------------------------------------

class AB_ModifyAbilityCharge : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0xc7a2ebad;
    ~AB_ModifyAbilityCharge() override;
    void update(TimelineContext& context) override;

    ModifyAbilityChargeParams mParams;
};

class BB_ModifyAbilityCharge : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xc20093e2;
    ~BB_ModifyAbilityCharge() override;
    int32_t execute(EvalContext& context) override;

    ModifyAbilityChargeParams mParams;
};

class LB_ModifyAbilityCharge : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x5b1ba92c;
    ~LB_ModifyAbilityCharge() override;
    uint32_t execute(LevelLogicRunContext& context) override;

    ModifyAbilityChargeParams mParams;
};

// Acts on the shot's launcher. Every attempt marks the shot (its variable
// kChargeChangedShotVariable); with oncePerShot a marked shot does nothing.
class SB_ModifyAbilityCharge : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x497df507;
    ~SB_ModifyAbilityCharge() override;
    uint32_t execute(ShotContext& context) override;

    ModifyAbilityChargeParams mParams;
};

// ---- limits for as long as the buff lasts --------------------------------

// start applies the modification to the bearer, stop undoes it on that
// same bearer: an override set is cleared, any other kind is applied again
// with the negated value that start applied (the amount is not evaluated
// again, so a changed amount cannot leave the limit drifted). A bearer that
// is gone by then is forgotten.
class BB_ModifyAbilityLimit : public BuffBlock {
public:
    ~BB_ModifyAbilityLimit() override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;

    ModifyAbilityLimitParams mParams;
    WeakHandle mBearer;
    float mApplied = 0.0f;

protected:
    virtual void modify(CActor* bearer, uint8_t kind, float value, uint64_t sourceGuid) = 0;
};

class BB_ModifyAbilityMaxCharges : public BB_ModifyAbilityLimit {
public:
    static constexpr uint32_t kHash = 0x4f4d9d49;

protected:
    void modify(CActor* bearer, uint8_t kind, float value, uint64_t sourceGuid) override;
};

class BB_ModifyAbilityMaxCooldowns : public BB_ModifyAbilityLimit {
public:
    static constexpr uint32_t kHash = 0x9997ceaa;

protected:
    void modify(CActor* bearer, uint8_t kind, float value, uint64_t sourceGuid) override;
};

class BB_ModifyAbilityRange : public BB_ModifyAbilityLimit {
public:
    static constexpr uint32_t kHash = 0x94e27a5f;

protected:
    void modify(CActor* bearer, uint8_t kind, float value, uint64_t sourceGuid) override;
};

// Swaps the two keys of the bearer, local-only and ungated, on execute,
// start and stop (so stop swaps them back).
class BB_SwapAbilityAlias : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xba52bf5f;
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;

    AbilityKeyPairParams mParams;
};

// ---- grants --------------------------------------------------------------

class AB_AddAbility : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x3a620140;
    void update(TimelineContext& context) override;

    AddAbilityParams mParams;
};

class BB_AddAbility : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x7e506589;
    int32_t execute(EvalContext& context) override;

    AddAbilityParams mParams;
};

class LB_AddAbility : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xcd435f3b;
    uint32_t execute(LevelLogicRunContext& context) override;

    AddAbilityParams mParams;
};

// ---- queued abilities ----------------------------------------------------

class AB_QueueAbility : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x502bc704;
    ~AB_QueueAbility() override;
    void update(TimelineContext& context) override;

    QueueAbilityBlockParams mParams;
};

class BB_QueueAbility : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x66a3ce6d;
    ~BB_QueueAbility() override;
    int32_t execute(EvalContext& context) override;

    QueueAbilityBlockParams mParams;
};

class LB_QueueAbility : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x375c17cf;
    ~LB_QueueAbility() override;
    uint32_t execute(LevelLogicRunContext& context) override;

    QueueAbilityBlockParams mParams;
};

// The nearest actor of another team within the range of the actor that does
// not carry kDoNotTargetBuff; null when none. searchOption widens the query
// as the queue records' search option does.
CActor* findQueueTarget(CActor* actor, float range, bool searchOption);

} // namespace Kiv::Gameplay
