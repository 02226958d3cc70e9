#pragma once
// The small parameter records that content and the client's block factories
// fill for the game's blocks, and the buff-stack condition content attaches
// to blocks. Setters change the record and answer it, so builders chain them.
#include "Common/Behaviors/FloatFlagParam.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivRTTI/Reflection/ArrayHeader.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class EvalContext;
struct ShotContext;
class TimelineContext;
}

namespace Kiv::Solvane {

// A value and a switch; their meaning belongs to the block that takes them.
struct Int32Param {
    // The value 0 or 1.
    Int32Param& clear() { return set(0); }
    Int32Param& setOne() { return set(1); }
    Int32Param& reset()
    {
        mValue = 0;
        mFlag = 0;
        return *this;
    }
    Int32Param& set(int32_t value)
    {
        mValue = value;
        return *this;
    }
    // Keeps the low byte of the argument.
    Int32Param& setFlag(uint32_t flag)
    {
        mFlag = static_cast<uint8_t>(flag & 0xff);
        return *this;
    }
    Int32Param& assign(uint32_t flag, int32_t value)
    {
        mFlag = static_cast<uint8_t>(flag & 0xff);
        mValue = value;
        return *this;
    }

    int32_t mValue = 0;
    uint8_t mFlag = 0;
};

// A list of 16-bit ids and four scalars.
struct IdListParams {
    // An empty list (header zeroed, nothing freed: for fresh records), a 0,
    // b -1, c 1, d 0.
    IdListParams& reset();

    Kiv::RTTI::ArrayOf<uint16_t> mIds;
    uint8_t mA = 0;
    int32_t mB = -1;
    uint8_t mC = 1;
    uint8_t mD = 0;
};

// True when the context's owner actor (a buff's bearer, an ability's owner)
// carries the buff with at least the minimum stacks (-1: at its maximum),
// negated by invert; false without an owner actor, whatever invert says.
// Built in the scratch arena (create).
class BuffStackCondition : public Kiv::Gameplay::BlockCondition {
public:
    BuffStackCondition(uint32_t buff, int32_t minimumStacks, uint8_t invert)
        : mBuff(buff), mMinimumStacks(minimumStacks), mInvert(invert)
    {
    }
    // In the open scratch scope; null without one.
    static BuffStackCondition* create(uint32_t buff, int32_t minimumStacks, uint8_t invert);

    bool test(Kiv::Gameplay::EvalContext& context);
    // The same test on an actor (the ability's owner in an ability context).
    bool testActor(Kiv::Gameplay::CActor* actor) const;
    bool evaluate(Kiv::Gameplay::EvalContext& context) override;
    bool evaluate(Kiv::Gameplay::TimelineContext& context) override;
    // In a level-logic run: the event's actor, or with mbSecondActor the
    // event's second actor (a stale handle counts as no actor).
    bool evaluate(Kiv::Gameplay::LevelLogicRunContext& context) override;
    using BlockCondition::evaluate;

    uint32_t mBuff;
    int32_t mMinimumStacks;
    uint8_t mInvert;
    uint8_t mbSecondActor = 0;
};

// The has-buff conditions of the hero powers, by the actor they test: the
// buff's bearer and the timeline's owner (the stack condition above), the
// buff's bestower (the engine's source test), and below the context's first
// actor of interest, the shot's owner and the actor the shot touched. Each
// is true when the actor carries the buff with at least the minimum stacks
// (0: at all; -1: at its maximum), negated by negate; a missing actor gives
// false whatever negate says.
using BearerHasBuffCondition = BuffStackCondition;
using OwnerHasBuffCondition = BuffStackCondition;
using BestowerHasBuffCondition = Kiv::Gameplay::SourceHasBuffCondition;

class HasBuffTest : public Kiv::Gameplay::BlockCondition {
public:
    HasBuffTest(uint32_t buff, int32_t minimumStacks, uint8_t negate)
        : mBuff(buff), mMinimumStacks(minimumStacks), mNegate(negate)
    {
    }
    bool testActor(Kiv::Gameplay::CActor* actor) const;

    uint32_t mBuff;
    int32_t mMinimumStacks;
    uint8_t mNegate;
};

class OtherActorHasBuffCondition : public HasBuffTest {
public:
    using HasBuffTest::HasBuffTest;
    // In the open scratch scope; null without one.
    static OtherActorHasBuffCondition* create(uint32_t buff, int32_t minimumStacks, uint8_t negate);
    using BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::EvalContext& context) override;
};

class ShotOwnerHasBuffCondition : public HasBuffTest {
public:
    using HasBuffTest::HasBuffTest;
    static ShotOwnerHasBuffCondition* create(uint32_t buff, int32_t minimumStacks, uint8_t negate);
    using BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::ShotContext& context) override;
};

class TouchedActorHasBuffCondition : public HasBuffTest {
public:
    using HasBuffTest::HasBuffTest;
    static TouchedActorHasBuffCondition* create(uint32_t buff, int32_t minimumStacks, uint8_t negate);
    using BlockCondition::evaluate;
    bool evaluate(Kiv::Gameplay::ShotContext& context) override;
};

} // namespace Kiv::Solvane
