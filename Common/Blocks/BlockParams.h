#pragma once
// The parameter records of the game's blocks. Content builders fill them on
// their stack through the setters below and hand them to a block factory,
// which moves them into the new block. Every setter and maker answers the
// record, so builders chain them; makers overwrite every field they name,
// setters only the fields they name. Typed values are copied by the copy
// rule of TypedValue::copyTo.
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/ValueConditions.h"
#include "KivGameplay/Common/World/TypedText.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BuildingBlock;
struct BuildingBlockList;
struct CallbackBlockParams;
class EvalContext;
}

namespace Kiv::Solvane {

// The record of the deal-damage blocks (DamageBlocks.h).
struct DealDamageParams {
    // Options bits.
    static constexpr uint8_t kInterpolateDirectional = 0x01;
    static constexpr uint8_t kPerSecond = 0x02;
    static constexpr uint8_t kTimesMaximumHealth = 0x04;
    static constexpr uint8_t kTimesMissingHealth = 0x08;
    static constexpr uint8_t kDirectionModeShift = 4;
    static constexpr uint8_t kDirectionModeMask = 0x30;
    // Direction modes.
    static constexpr uint8_t kDirectionFromSource = 0;
    static constexpr uint8_t kDirectionFromSourceAlt = 1;
    static constexpr uint8_t kDirectionFacing = 2;
    static constexpr uint8_t kDirectionDefault = 3;
    // No clamp, no directional rule.
    static constexpr float kNoClamp = -1.0f;

    // Amount and multiplier none, no clamps, finalScale constant 1.0, tag,
    // flags and options 0, the directional rule off; the two choices are
    // left as they are.
    DealDamageParams& init();
    DealDamageParams& initClearingTargetChoice();
    DealDamageParams& initClearingBothChoices();
    // Three setters of the amount, one per builder family.
    DealDamageParams& setAmount(const Kiv::Gameplay::TypedValue32& amount);
    DealDamageParams& setAmount2(const Kiv::Gameplay::TypedValue32& amount) { return setAmount(amount); }
    DealDamageParams& setMultiplier(const Kiv::Gameplay::TypedValue32& multiplier);
    DealDamageParams& setMultiplier2(const Kiv::Gameplay::TypedValue32& multiplier) { return setMultiplier(multiplier); }
    DealDamageParams& setMultiplier3(const Kiv::Gameplay::TypedValue32& multiplier) { return setMultiplier(multiplier); }
    DealDamageParams& setFinalScale(const Kiv::Gameplay::TypedValue32& scale);
    DealDamageParams& setFinalScale2(const Kiv::Gameplay::TypedValue32& scale) { return setFinalScale(scale); }
    DealDamageParams& setDamageFlags(uint64_t flags);

    uint8_t directionMode() const { return (mOptions & kDirectionModeMask) >> kDirectionModeShift; }

    Kiv::Gameplay::TypedValue32 mAmount;     // float
    Kiv::Gameplay::TypedValue32 mMultiplier; // float; used when set
    float mMaximum = kNoClamp;
    float mMinimum = kNoClamp;
    Kiv::Gameplay::TypedValue32 mFinalScale = Kiv::Gameplay::makeFloatValue(1.0f);
    // The damage's name handed to damage filters; null keeps the record's.
    const char* mpSourceTag = nullptr;
    uint64_t mDamageFlags = 0;
    float mDirectionalMultiplier = 1.0f;
    float mDirectionalAngle = 0.0f; // degrees; 0 or less: no rule
    uint8_t mOptions = 0;
    // Timeline element: 1 the ability's selection, 2 its actor, 3 its
    // target. Buff block: not 0 scales by the stack count. Shot block: not
    // 0 hits the selection instead of the hit actor.
    uint8_t mTargetChoice = 0;
    // Buff block: not 0 hits the selection instead of the bearer.
    uint8_t mPerSelection = 0;
};

// The record of "BB_ModifyDamageInstance": the value added to one term of
// the damage in flight (0 bonus, 1 flat reduction, 2 power, 3 reduction).
struct ModifyValueParams {
    ModifyValueParams& clear();
    ModifyValueParams& setOp0(const Kiv::Gameplay::TypedValue32& value) { return setOperation(0, value); }
    ModifyValueParams& setOp1(const Kiv::Gameplay::TypedValue32& value) { return setOperation(1, value); }
    ModifyValueParams& setOp2(const Kiv::Gameplay::TypedValue32& value) { return setOperation(2, value); }
    ModifyValueParams& setOp3(const Kiv::Gameplay::TypedValue32& value) { return setOperation(3, value); }
    // Scale the value by the buff's stack count.
    ModifyValueParams& setFlag();

    Kiv::Gameplay::TypedValue32 mValue; // float
    int32_t mOperation = 0;
    uint8_t mbScaleByStacks = 0;

private:
    ModifyValueParams& setOperation(int32_t operation, const Kiv::Gameplay::TypedValue32& value);
};

// The record of the player statistic blocks: set a statistic to a value,
// or add an amount to it.
struct IdSourceEntry {
    // Four identical makers: the statistic, its set and key, amount
    // constant 0, value constant 0.0, set mode.
    IdSourceEntry& make(uint32_t statId, int32_t statSet, const Kiv::Gameplay::TypedValue32& key);
    IdSourceEntry& make2(uint32_t statId, int32_t statSet, const Kiv::Gameplay::TypedValue32& key)
    {
        return make(statId, statSet, key);
    }
    IdSourceEntry& make3(uint32_t statId, int32_t statSet, const Kiv::Gameplay::TypedValue32& key)
    {
        return make(statId, statSet, key);
    }
    IdSourceEntry& make4(uint32_t statId, int32_t statSet, const Kiv::Gameplay::TypedValue32& key)
    {
        return make(statId, statSet, key);
    }
    // The amount, and increment mode.
    IdSourceEntry& setSecondSource(const Kiv::Gameplay::TypedValue32& amount);
    IdSourceEntry& setSecondSource2(const Kiv::Gameplay::TypedValue32& amount) { return setSecondSource(amount); }
    // The value, and set mode.
    IdSourceEntry& setSecondSource3(const Kiv::Gameplay::TypedValue32& value);
    IdSourceEntry& setSecondSource4(const Kiv::Gameplay::TypedValue32& value) { return setSecondSource3(value); }

    uint32_t mStatId = 0;
    int32_t mStatSet = 0;
    Kiv::Gameplay::TypedValue32 mKey;    // unsigned
    Kiv::Gameplay::TypedValue32 mAmount; // signed
    Kiv::Gameplay::TypedValue32 mValue;  // float
    uint8_t mbSetMode = 1;
};

// The record of the announcement blocks.
struct AnnouncementParams {
    static constexpr uint8_t kNoSide = 255;
    // Actor sources.
    static constexpr int32_t kSourceSingleSelected = 1;
    static constexpr int32_t kSourceFirstActor = 2;
    static constexpr int32_t kSourceSecondActor = 3;

    AnnouncementParams() { init(); }
    // Id 0, side constant 255, the three values constant -1, every flag and
    // source 0.
    AnnouncementParams& init();
    AnnouncementParams& setCancel();

    uint32_t mAnnouncementId = 0;
    Kiv::Gameplay::TypedValue8 mSide;
    Kiv::Gameplay::TypedValue32 mValue1;
    Kiv::Gameplay::TypedValue32 mValue2;
    Kiv::Gameplay::TypedValue32 mValue3;
    uint8_t mbSideFromFirstActor = 0;
    uint8_t mbSideFromSecondActor = 0;
    uint8_t mbPerSelectedActor = 0;
    uint8_t mLastFlag = 0;
    uint8_t mbCancel = 0;
    int32_t mFirstActorSource = 0;
    int32_t mSecondActorSource = 0;
};

// Setters of an announcement record by what they name.
struct SymbolRef {
    // The announcement id: FNV-1a of the name; 0 for null or "".
    static AnnouncementParams& fromName(AnnouncementParams& record, const char* name);
    static AnnouncementParams& setValue(AnnouncementParams& record, const Kiv::Gameplay::TypedValue32& value);
    static AnnouncementParams& setFlagA(AnnouncementParams& record);
    static AnnouncementParams& setFlagB(AnnouncementParams& record);
};

// The record of the music control blocks.
struct MusicControlParams {
    static constexpr uint8_t kOperationTrack = 3;
    static constexpr uint8_t kOperationValue = 5;
    // Targets.
    static constexpr uint8_t kTargetAll = 0;
    static constexpr uint8_t kTargetOwner = 1;
    static constexpr uint8_t kTargetSelected = 2;

    MusicControlParams() { init(); }
    // Both floats constant -1.0, the track none, the byte constant 6,
    // operation 0; the target is left as it is.
    MusicControlParams& init();
    // The track (its old text released) and the first float; operation 3.
    MusicControlParams& setTrack(const Kiv::Gameplay::StringValue& track, const Kiv::Gameplay::TypedValue32& firstFloat);
    // The byte; operation 5.
    MusicControlParams& setValue(const Kiv::Gameplay::TypedValue8& value);
    MusicControlParams& setTargetAll();
    MusicControlParams& setTargetOwner();

    Kiv::Gameplay::TypedValue32 mFirstFloat;
    Kiv::Gameplay::TypedValue32 mSecondFloat;
    Kiv::Gameplay::StringValue mTrack;
    Kiv::Gameplay::TypedValue8 mByteValue;
    uint8_t mOperation = 0;
    uint8_t mTarget = 0;
};

// The record of the tutorial analytics block: a mode and four texts
// (category, step, status, version), kept as pointers.
struct TutorialAnalyticsParams {
    TutorialAnalyticsParams& init();
    TutorialAnalyticsParams& initWithTexts(const char* category, const char* step, const char* status,
                                           const char* version);
    TutorialAnalyticsParams& setMode2();

    int32_t mMode = 0;
    const char* mpCategory = nullptr;
    const char* mpStep = nullptr;
    const char* mpStatus = nullptr;
    const char* mpVersion = nullptr;
};

// The record of the buff-counter block: what the counter over the bearer
// counts and the style it is drawn in. A paired name counts that integer
// variable of the buff; else the first or the second counter; else the
// stacks. The icon is the counter's style name; with the owner flag the
// bearer's own players see the first icon and everyone else the second.
struct DisplayBuffCounterParams {
    const char* mpPairedName = nullptr;
    const char* mpIcon = nullptr;
    const char* mpOtherIcon = nullptr;
    uint8_t mbFirstCounter = 0;
    uint8_t mbSecondCounter = 0;
    uint8_t mbIconByOwner = 0;
};

// Three float triples.
struct ColorTriple {
    ColorTriple& clear();
    ColorTriple& setFirst(float a, float b, float c) { return setTriple(0, a, b, c); }
    ColorTriple& setSecond(float a, float b, float c) { return setTriple(1, a, b, c); }
    ColorTriple& setThird(float a, float b, float c) { return setTriple(2, a, b, c); }

    float mTriples[3][3] = {};

private:
    ColorTriple& setTriple(int index, float a, float b, float c);
};

// A typed value slot that content marks present over a payload it wrote.
struct OptionalValue {
    // Payload 0, kind 0.
    static Kiv::Gameplay::TypedValue32& reset(Kiv::Gameplay::TypedValue32& slot);
    // Kind 1 over the payload as it is.
    static Kiv::Gameplay::TypedValue32& setPresent(Kiv::Gameplay::TypedValue32& slot);
};

// An id and a value.
struct IdValue {
    IdValue& set(uint32_t id, int32_t value);

    uint32_t mId = 0;
    int32_t mValue = 0;
};

// The one-pointer record of the callback blocks (BB_Callback and the
// ability callback elements).
struct CallbackParams {
    static Kiv::Gameplay::CallbackBlockParams& make(Kiv::Gameplay::CallbackBlockParams& record,
                                                     void (*callback)(Kiv::Gameplay::EvalContext& context));
};

// A callback-block record of four 64-bit words; content sets the third and
// the fourth.
struct CallbackBlockParams {
    CallbackBlockParams& setSecondCallback(uint64_t word);
    CallbackBlockParams& setThirdCallback(uint64_t word);

    uint64_t mWords[4] = {};
};

struct BlockList {
    // The list starting at head (its last block and count follow the
    // blocks' links); answers the list.
    static Kiv::Gameplay::BuildingBlockList& setHead(Kiv::Gameplay::BuildingBlockList& list,
                                                     Kiv::Gameplay::BuildingBlock* head);
};

// Stock no-argument callbacks of kind-2 float values.
namespace ValueCallbacks {
// 1 + rand() x 9.313228e-11: a factor from 1.0 up to 1.2, from the C
// library's generator.
Kiv::Gameplay::ValueWord randomScale();
Kiv::Gameplay::ValueWord one();
} // namespace ValueCallbacks

} // namespace Kiv::Solvane
