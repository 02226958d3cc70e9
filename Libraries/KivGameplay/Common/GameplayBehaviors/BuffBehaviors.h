#pragma once
// Behaviours that put buffs on actors and take them off: apply a buff, cancel
// buffs, change a buff's remaining time or stack count, raise a custom event
// on the buffs an actor carries. Each builds the buff system's action and
// executes it at once (replicated unless said otherwise); custom events are
// raised directly on the target's buffs unless the record asks for a posted
// ActionSignalBuffEvent.
//
//   block                       hash        record
//   AB_ApplyBuff                0x5c7895a0  ApplyBuffParams
//   AB_ApplyBuffLocal           0xeec79cd5  ApplyBuffParams   no gate, local-only, source GUID 0
//   AB_ApplyBuffUngated         0xca8ecc51  ApplyBuffParams   no gate, source GUID 0
//   BB_ApplyBuff                0xb74036a3  ApplyBuffParams
//   LB_ApplyBuff                0xc3074731  ApplyBuffParams
//   SB_ApplyBuff                0x9003d3fe  ApplyBuffParams
//   BB_ApplyNamedBuffToSource   0xe8f730c7  ApplyNamedBuffParams
//   AB_CancelBuff               0xf127c1e8  CancelBuffParams
//   BB_CancelBuff               0xadcde12d  CancelBuffParams
//   LB_CancelBuff               0x8fe36eab  CancelBuffParams
//   BB_CancelThisBuff           0xa7a66d61  none
//   AB_ModifyBuffDuration       0x91104f34  ModifyBuffDurationParams
//   BB_ModifyBuffDuration       0x5e438ff5  ModifyBuffDurationParams
//   BB_ModifyBuffStacks         0x19e9fcac  ModifyBuffStacksParams
//   AB_CustomBuffEvent          0x909dd4df  CustomBuffEventParams
//   BB_CustomBuffEvent          0x44ba3ae4  CustomBuffEventParams
//   LB_CustomBuffEvent          0x496c92f6  CustomBuffEventParams
//   SB_CustomBuffEvent          0x6b3112b1  CustomBuffEventParams
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

#include "KivBase/Components/WeakHandle.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {

class CActor;

struct ApplyBuffParams {
    // May change the instigator's world id.
    using AdjustSourceFn = void (*)(const BlockContextRef& context, CActor* target, uint64_t& source);
    // May rewrite the seven buff parameters: three floats, the two integers,
    // the two words.
    using AdjustValuesFn = void (*)(const BlockContextRef& context, CActor* target, float (&floats)[3],
                                    int32_t (&integers)[2], uint32_t (&words)[2]);
    // False skips the target.
    using FilterFn = bool (*)(const BlockContextRef& context, CActor* target);

    // No buff (constant 0), infinite, one stack added.
    ApplyBuffParams();
    explicit ApplyBuffParams(uint32_t buffHash);
    // The FNV-1a hash of the name; 0 for a null or empty name.
    explicit ApplyBuffParams(const char* buffName);
    ApplyBuffParams(const TypedValue32& buff, uint8_t target);
    // The shot builders' form: the hash and the defaults, nothing tracked.
    static ApplyBuffParams forShot(uint32_t buffHash);

    // One application on the target, evaluated in the context (see
    // BuffBehaviors.cpp for the steps). sourceId and originId are the
    // caller's instigator and origin; outBuffId (when given) receives the
    // world id of the buff the action made or renewed. False when nothing
    // was tried (no buff value while one is required, or the filter said no).
    bool applyTo(TimelineContext& context, CActor* target, uint64_t sourceId, uint32_t originId,
                 uint64_t* outBuffId, bool replicate, uint64_t sourceGuid) const;
    bool applyTo(EvalContext& context, CActor* target, uint64_t sourceId, uint32_t originId, uint64_t* outBuffId,
                 bool replicate, uint64_t sourceGuid) const;
    bool applyTo(LevelLogicRunContext& context, CActor* target, uint64_t sourceId, uint32_t originId,
                 uint64_t* outBuffId, bool replicate, uint64_t sourceGuid) const;
    bool applyTo(ShotContext& context, CActor* target, uint64_t sourceId, uint32_t originId, uint64_t* outBuffId,
                 bool replicate, uint64_t sourceGuid) const;

    void clearValueKinds();

    TypedValue32 mBuff;          // hash of the buff definition's name
    TypedValue32 mDuration;      // seconds; negative: infinite
    TypedValue32 mDurationScale; // the action gets duration times this
    TypedValue32 mStacks;        // signed
    uint8_t mbAddStacks = 1;     // 0: top up to mStacks
    AdjustSourceFn mpfnAdjustSource = nullptr;
    AdjustValuesFn mpfnAdjustValues = nullptr;
    FilterFn mpfnFilter = nullptr;
    uint64_t mSourceId = 0; // 0: the caller's instigator
    TypedValue32 mFloatParam1;
    TypedValue32 mFloatParam2;
    TypedValue32 mFloatParam3;
    TypedValue32 mIntParam1;
    TypedValue32 mIntParam2;
    TypedValue32 mIntParam3;
    TypedValue32 mIntParam4;
    uint32_t mDataKey = 0;
    uint32_t mOriginId = 0; // 0: the caller's origin
    uint8_t mbRequireBuff = 0;
    uint8_t mTarget = 0;
    uint8_t mbTrackApplied = 0;
};

struct CancelBuffParams {
    // Cancels on the actor (only with mode 1): one instance of the buff by
    // its world id, two or more by hash, none: nothing.
    void cancelOn(CActor* actor, bool replicate, uint64_t sourceGuid) const;

    uint32_t mBuff = 0;
    uint8_t mMode = 0;
    uint8_t mTarget = 0;
};

struct ModifyBuffDurationParams {
    void clearValueKinds() { Kiv::Gameplay::clearValueKinds(mTime); }

    uint32_t mBuff = 0;
    uint8_t mbAbsolute = 0; // 0 adds to the remaining time, 1 sets it
    TypedValue32 mTime;
    uint8_t mTarget = 0;
};

struct ModifyBuffStacksParams {
    void clearValueKinds() { Kiv::Gameplay::clearValueKinds(mAmount); }

    uint32_t mBuff = 0;
    TypedValue32 mAmount;
    uint8_t mbSet = 0;      // 1 sets the count, 0 adds
    uint64_t mBuffId = 0;   // 0: the buff by hash
    uint8_t mTarget = 0;
    uint8_t mbThisBuff = 0; // 1: the context's own buff at each run
};

struct CustomBuffEventParams {
    uint32_t mEvent = 0;
    uint8_t mFlag = 0;
    uint64_t mValue1 = 0;
    uint64_t mValue2 = 0;
    uint32_t mValue3 = 0;
    uint8_t mTarget = 0; // the level-logic form reads it as its post flag
    uint8_t mbPostAsAction = 0;
};

// Gives, for a context and a selected actor, the world id of the actor that
// receives the named buff.
class BuffRecipientSource {
public:
    BuffRecipientSource() = default;
    virtual ~BuffRecipientSource();
    BuffRecipientSource(const BuffRecipientSource&) = delete;
    BuffRecipientSource& operator=(const BuffRecipientSource&) = delete;

    virtual uint64_t evaluate(EvalContext& context, CActor* actor) = 0;
};

struct ApplyNamedBuffParams {
    using ValuesFn = void (*)(EvalContext& context, float (&floats)[3], int32_t (&integers)[2],
                              uint32_t (&words)[2]);

    void clearValueKinds() { Kiv::Gameplay::clearValueKinds(mDuration); }

    std::string mName;
    BuffRecipientSource* mpSource = nullptr; // owned by the content
    TypedValue32 mDuration;
    ValuesFn mpfnValues = nullptr;
    uint32_t mDataKey = 0;
    uint8_t mTarget = 0;
};

// ---- apply ---------------------------------------------------------------

class AB_ApplyBuff : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x5c7895a0;
    ~AB_ApplyBuff() override;
    void update(TimelineContext& context) override;
    // Removes the stacks of the remembered buff.
    void reset(TimelineContext& context) override;

    ApplyBuffParams mParams;
    WeakHandle mLastTarget;
    uint64_t mLastBuffId = 0;

protected:
    void applyAll(TimelineContext& context, bool replicate, uint64_t sourceGuid);
    void removeTracked(TimelineContext& context, bool replicate, uint64_t sourceGuid);
};

// As AB_ApplyBuff without the gate: local-only actions, source GUID 0.
class AB_ApplyBuffLocal : public AB_ApplyBuff {
public:
    static constexpr uint32_t kHash = 0xeec79cd5;
    void update(TimelineContext& context) override;
    void reset(TimelineContext& context) override;
};

// As AB_ApplyBuff without the gate, source GUID 0; the removal is
// local-only.
class AB_ApplyBuffUngated : public AB_ApplyBuff {
public:
    static constexpr uint32_t kHash = 0xca8ecc51;
    void update(TimelineContext& context) override;
    void reset(TimelineContext& context) override;
};

class BB_ApplyBuff : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xb74036a3;
    ~BB_ApplyBuff() override;
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;

    ApplyBuffParams mParams;
    uint64_t mAppliedBuffId = 0;
};

class LB_ApplyBuff : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xc3074731;
    ~LB_ApplyBuff() override;
    uint32_t execute(LevelLogicRunContext& context) override;

    ApplyBuffParams mParams;
};

class SB_ApplyBuff : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x9003d3fe;
    ~SB_ApplyBuff() override;
    uint32_t execute(ShotContext& context) override;

    ApplyBuffParams mParams;
};

class BB_ApplyNamedBuffToSource : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xe8f730c7;
    ~BB_ApplyNamedBuffToSource() override;
    int32_t execute(EvalContext& context) override;

    ApplyNamedBuffParams mParams;
};

// ---- cancel --------------------------------------------------------------

class AB_CancelBuff : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0xf127c1e8;
    void update(TimelineContext& context) override;

    CancelBuffParams mParams;
};

class BB_CancelBuff : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xadcde12d;
    int32_t execute(EvalContext& context) override;

    CancelBuffParams mParams;
};

class LB_CancelBuff : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x8fe36eab;
    uint32_t execute(LevelLogicRunContext& context) override;

    CancelBuffParams mParams;
};

class BB_CancelThisBuff : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0xa7a66d61;
    int32_t execute(EvalContext& context) override;
};

// ---- duration and stacks -------------------------------------------------

class AB_ModifyBuffDuration : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x91104f34;
    ~AB_ModifyBuffDuration() override;
    void update(TimelineContext& context) override;

    ModifyBuffDurationParams mParams;
};

class BB_ModifyBuffDuration : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x5e438ff5;
    ~BB_ModifyBuffDuration() override;
    int32_t execute(EvalContext& context) override;

    ModifyBuffDurationParams mParams;
};

class BB_ModifyBuffStacks : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x19e9fcac;
    ~BB_ModifyBuffStacks() override;
    int32_t execute(EvalContext& context) override;

    ModifyBuffStacksParams mParams;
};

// ---- custom events -------------------------------------------------------

class AB_CustomBuffEvent : public AbilityBlock {
public:
    static constexpr uint32_t kHash = 0x909dd4df;
    void update(TimelineContext& context) override;

    CustomBuffEventParams mParams;
};

class BB_CustomBuffEvent : public BuffBlock {
public:
    static constexpr uint32_t kHash = 0x44ba3ae4;
    int32_t execute(EvalContext& context) override;

    CustomBuffEventParams mParams;
};

class LB_CustomBuffEvent : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0x496c92f6;
    uint32_t execute(LevelLogicRunContext& context) override;

    CustomBuffEventParams mParams;
};

class SB_CustomBuffEvent : public ShotBlock {
public:
    static constexpr uint32_t kHash = 0x6b3112b1;
    uint32_t execute(ShotContext& context) override;

    CustomBuffEventParams mParams;
};

} // namespace Kiv::Gameplay
