/*
 * Exercises typed values, the conditions built on them, record copying and the buff checks that
 * gate ability slots. The fixture spawns one level and one actor and binds an evaluation context
 * to that actor, so owner callbacks and level variables have something to resolve against. Values
 * are built by setters that also choose their kind; the evaluators then dispatch on that kind. The
 * free callbacks return distinct numbers and count their calls, so a test can tell both which form
 * ran and whether it ran at all.
 */
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// Shared by the named callbacks below. SetUp zeroes it for each test, and Conditions zeroes it
// again halfway to prove that a callback was not run.
int gCalls = 0;

// The three callbacks return 7, 3 and 4, so the result alone shows which signature the evaluator
// dispatched to.
ValueWord answerSeven(EvalContext&, CActor*)
{
    ++gCalls;
    return ValueWord::ofInt(7);
}
// The sign reports whether an owner arrived: a null actor would give -3, so the expected 3 proves
// that the context's actor was handed over.
ValueWord answerOwner(CActor* owner)
{
    ++gCalls;
    return ValueWord::ofInt(owner ? 3 : -3);
}
ValueWord answerContext(EvalContext&)
{
    ++gCalls;
    return ValueWord::ofInt(4);
}

// Answers which of its two context arguments it got: 1 first, 2 second.
int32_t whichArguments(LevelLogicRunContext* first, LevelLogicRunContext* second, const void* arguments)
{
    ++gCalls;
    // A non-null pointer is read as one int32_t, so callers must pass the address of exactly that
    // type; null counts as 0. With both contexts and a ten the sum is 1 + 2 + 10 = 13.
    const int32_t offset = arguments ? *static_cast<const int32_t*>(arguments) : 0;
    return (first ? 1 : 0) + (second ? 2 : 0) + offset;
}

class ValueConditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        gCalls = 0;
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        mpActor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
        ASSERT_TRUE(mpLevel && mpActor);
        // Binding the context to the actor is what makes answerOwner return 3 and gives the
        // CallbackCondition test a non-null mpOwner.
        mContext.init(mpActor);
        Kiv::Base::setErrorText("");
    }

    // Passing true to find must yield a slot even for a hash that was not set before; the value
    // then goes in as four raw bytes. A failed assertion only leaves this helper, and the calling
    // test runs on.
    void setLevelInt(uint32_t hash, int32_t value)
    {
        void* slot = mpLevel->mVariables.find(hash, true);
        ASSERT_NE(slot, nullptr);
        std::memcpy(slot, &value, sizeof(value));
    }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    CLevel* mpLevel = nullptr;
    CActor* mpActor = nullptr;
    // Large (its selection holds 144 handles): kept off the stack frame.
    std::unique_ptr<EvalContext> mpContext = std::make_unique<EvalContext>();
    // A reference into the object above, so it must stay declared after mpContext: members are
    // initialised in declaration order.
    EvalContext& mContext = *mpContext;
};

} // namespace

TEST_F(ValueConditionsTest, EvaluateIntByKind)
{
    // The "missing scope" row reuses this hash with scope 99, so its 0 can only come from the
    // scope and not from an absent variable.
    setLevelInt(0x1234, 42);
    struct Case {
        const char* name;
        TypedValue32 value;
        int32_t expected;
        bool inconsistent;
    };
    // Builds a value in place through its setters, so that each table row can stay a single
    // initialiser.
    auto make = [](auto setup) {
        TypedValue32 value;
        setup(value);
        return value;
    };
    const Case cases[] = {
        {"none", TypedValue32(), 0, false},
        {"constant", makeIntValue(-9), -9, false},
        {"plain", make([](TypedValue32& v) { v.setCallback(+[]() { return ValueWord::ofInt(8); }); }), 8, false},
        {"owner", make([](TypedValue32& v) { v.setCallback(&answerOwner); }), 3, false},
        {"context", make([](TypedValue32& v) { v.setCallback(&answerContext); }), 4, false},
        {"context and extra", make([](TypedValue32& v) { v.setCallback(&answerSeven); }), 7, false},
        {"variable", make([](TypedValue32& v) { v.setVariable(0x1234, kScopeLevel); }), 42, false},
        {"missing variable", make([](TypedValue32& v) { v.setVariable(0x9999, kScopeLevel); }), 0, false},
        {"missing scope", make([](TypedValue32& v) { v.setVariable(0x1234, 99); }), 0, false},
        {"unknown kind, nothing reported", make([](TypedValue32& v) { v.setKind(9); }), 0, false},
    };
    for (const Case& c : cases) {
        // The text outlives a single evaluation, so it is reset per row; otherwise one row's
        // report would be charged to the next.
        Kiv::Base::setErrorText("");
        EXPECT_EQ(evaluateInt(c.value, mContext, nullptr), c.expected) << c.name;
        // No row expects a report, not even kind 9: this evaluator answers 0 for an unknown kind
        // without setting the text.
        EXPECT_EQ(std::strcmp(Kiv::Base::getErrorText(), "Inconsistency") == 0, c.inconsistent) << c.name;
    }
}

TEST_F(ValueConditionsTest, ArgumentFormPassesContextsByKind)
{
    setLevelInt(0x77, 5);
    LevelLogicRunContext run;
    const int32_t ten = 10;
    struct Case {
        uint8_t kind;
        int32_t expected;
    };
    // Take away the ten to see which contexts arrived: 12 leaves 2, the second only, for plain and
    // owner; 13 leaves 3, both; 11 leaves 1, the first only.
    const Case cases[] = {{kValueCallbackPlain, 12}, {kValueCallbackOwner, 12}, {kValueCallbackContext, 13},
                          {kValueCallbackContextExtra, 11}};
    for (const Case& c : cases) {
        TypedValue32 value;
        // The kind is given explicitly because one function signature serves all four forms, so it
        // cannot be deduced from the type as setCallback does.
        setArgumentCallback(value, &whichArguments, c.kind);
        EXPECT_EQ(value.kind(), c.kind);
        EXPECT_EQ(evaluateIntWithArguments(value, run, &ten), c.expected) << int(c.kind);
    }
    TypedValue32 variable;
    variable.setVariable(0x77, kRunTargetLevel);
    EXPECT_EQ(evaluateIntWithArguments(variable, run, nullptr), 5);
    variable.setVariable(0x77, 99);
    EXPECT_EQ(evaluateIntWithArguments(variable, run, nullptr), 0);
    variable.setKind(12);
    EXPECT_EQ(evaluateIntWithArguments(variable, run, nullptr), 0);
    // Here the text must be set after the unknown kind, in contrast to evaluateInt, which stays
    // quiet for kind 9.
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
}

TEST_F(ValueConditionsTest, Conditions)
{
    LevelLogicRunContext run;
    CompareValueCondition compare;
    compare.mA = makeIntValue(3);
    compare.mB = makeIntValue(3);
    setArgumentCallback(compare.mC, &whichArguments, kValueCallbackContext);
    // A and B are both 3, so operator 0 holds and 1 does not. Operators 2 and 255 answer false
    // instead of falling back to a comparison.
    const struct {
        uint8_t op;
        bool expected;
    } ops[] = {{0, true}, {1, false}, {2, false}, {255, false}};
    for (const auto& op : ops) {
        compare.mOperator = op.op;
        EXPECT_EQ(compare.evaluate(run, nullptr), op.expected) << int(op.op);
    }
    EXPECT_EQ(gCalls, 4); // C is evaluated every time
    // With 3 against 4 operator 1 turns true, which shows that its false above came from the equal
    // operands.
    compare.mB = makeIntValue(4);
    compare.mOperator = 1;
    EXPECT_TRUE(compare.evaluate(run, nullptr));

    // The comparison above ran C a fifth time, so the count has to start again before the checks
    // that expect no call.
    gCalls = 0;
    PositiveValueCondition positive;
    EXPECT_FALSE(positive.evaluate(mContext)); // kind 0
    positive.mValue.setCallback(&answerSeven);
    // setKind changes only the kind and leaves the callback stored, so the count of 0 shows that
    // the kind decides, not the pointer.
    positive.mValue.setKind(kValueNone); // a callback left at kind 0 is not called
    EXPECT_FALSE(positive.evaluate(mContext));
    EXPECT_EQ(gCalls, 0);
    positive.mValue.setCallback(&answerSeven);
    EXPECT_TRUE(positive.evaluate(mContext));
    // Zero is the boundary: the condition is strict, so 0 does not count as positive.
    positive.mValue = makeIntValue(0);
    EXPECT_FALSE(positive.evaluate(mContext));
    positive.mValue.setVariable(0xdead, kScopeLevel); // missing: 0
    EXPECT_FALSE(positive.evaluate(mContext));

    PositiveArgValueCondition positiveArgs;
    const int32_t minusThree = -3;
    // This kind passes the first context only, giving 1. Without arguments 1 is positive; with
    // minus three the sum is -2 and the condition fails.
    setArgumentCallback(positiveArgs.mValue, &whichArguments, kValueCallbackContextExtra);
    EXPECT_TRUE(positiveArgs.evaluate(run, nullptr));
    EXPECT_FALSE(positiveArgs.evaluate(run, &minusThree));

    CallbackCondition callback;
    // A condition with no function set answers false and does not attempt the call.
    EXPECT_FALSE(callback.evaluate(mContext));
    callback.mpFunction = [](EvalContext& context) { return context.mpOwner != nullptr; };
    EXPECT_TRUE(callback.evaluate(mContext));
}

TEST_F(ValueConditionsTest, RecordsCopyByKind)
{
    TypedParamRecord source;
    source.mSlots[0] = makeIntValue(11);
    source.mSlots[1].setVariable(0xabc, 3);
    source.mSlots[2].setCallback(&answerSeven);
    source.mFlags = 0x5;
    source.mBytes[3] = 9;
    source.mBlock[31] = 0xee;
    TypedParamRecord destination;
    destination.mSlots[3] = makeIntValue(99); // kind 0 in the source: the payload stays
    destination.mSlots[3].setKind(kValueConstant);
    TypedParamRecord sourceCopy;
    TypedParamRecord::copy(&sourceCopy, &source);
    EXPECT_EQ(TypedParamRecord::copy(&destination, &source), &destination);
    EXPECT_EQ(destination.mSlots[0].constant(), 11u);
    EXPECT_EQ(destination.mSlots[1].variableHash(), 0xabcu);
    EXPECT_EQ(destination.mSlots[1].variableScope(), 3);
    EXPECT_EQ(destination.mSlots[2].kind(), kValueCallbackContextExtra);
    // The kind is always copied, but the payload only as far as the kind calls for it, so slot 3
    // becomes none while its old 99 remains.
    EXPECT_EQ(destination.mSlots[3].kind(), kValueNone);
    EXPECT_EQ(destination.mSlots[3].constant(), 99u);
    EXPECT_EQ(destination.mFlags, 0x5u);
    EXPECT_EQ(destination.mBytes[3], 9);
    EXPECT_EQ(destination.mBlock[31], 0xee);

    FloatPair pair{1.0f, 2.0f, {3, 4}};
    // Each setter returns the pointer it was given, which allows the nesting. The innermost call
    // runs first, so reset zeroes the pair before 5, 6 and 7 are written; run last, it would wipe
    // the 5.
    EXPECT_EQ(FloatPair::setTail(FloatPair::setSecond(FloatPair::reset(&pair), 5.0f), 6, 7), &pair);
    EXPECT_EQ(pair.mFirst, 0.0f);
    EXPECT_EQ(pair.mSecond, 5.0f);
    EXPECT_EQ(pair.mTail[0], 6u);
    EXPECT_EQ(pair.mTail[1], 7u);
}

TEST_F(ValueConditionsTest, DisablingBuffsBlockTheirSlot)
{
    // Set and ability hang under the same actor: the predicates start from the timeline's ability
    // and have to reach the buffs through its owner.
    auto* buffs = static_cast<CBuffSet*>(createComponent(mpActor, CBuffSet::sTypeIndex));
    auto* ability = static_cast<CAbility*>(createComponent(mpActor, CAbility::sTypeIndex));
    ASSERT_TRUE(buffs && ability);
    TimelineContext timeline;
    timeline.init(ability, 0.0f);

    struct Case {
        const char* buff;
        bool (*predicate)(TimelineContext&);
    };
    const Case cases[] = {{"Buff_PlayerFacing_DisableDash", &isDashAllowed},
                          {"Buff_PlayerFacing_DisablePrimary", &isPrimaryAllowed},
                          {"Buff_PlayerFacing_DisableSpecial", &isSpecialAllowed},
                          {"Buff_PlayerFacing_DisableTool", &isToolAllowed}};
    for (const Case& c : cases) {
        EXPECT_TRUE(c.predicate(timeline)) << c.buff;
        auto* buff = static_cast<CBuff*>(createComponent(buffs, CBuff::sTypeIndex));
        ASSERT_NE(buff, nullptr);
        buff->init(0, c.buff, nullptr, 0, 1, -1.0f);
        buffs->appendBuff(buff);
        EXPECT_FALSE(c.predicate(timeline)) << c.buff;
        // Checks the three other predicates as well, so a buff that blocked more than its own slot
        // would be caught.
        for (const Case& other : cases) {
            if (other.predicate != c.predicate) {
                EXPECT_TRUE(other.predicate(timeline)) << c.buff << " blocks " << other.buff;
            }
        }
        // Ending the buff must reopen the slot. The next rounds rely on it too, since they expect
        // this predicate to allow again while another buff is active.
        buff->end();
        EXPECT_TRUE(c.predicate(timeline)) << c.buff;
    }

    // No buff set, and no actor: allowed.
    auto* bare = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    auto* bareAbility = static_cast<CAbility*>(createComponent(bare, CAbility::sTypeIndex));
    timeline.init(bareAbility, 0.0f);
    EXPECT_TRUE(isDashAllowed(timeline));
    // Spawned without a parent, so the ability has no actor above it. The last step goes further
    // and gives the timeline no ability at all.
    auto* orphan = static_cast<CAbility*>(spawnComponent(CAbility::sTypeIndex, nullptr));
    timeline.init(orphan, 0.0f);
    EXPECT_TRUE(isToolAllowed(timeline));
    timeline.init(nullptr, 0.0f);
    EXPECT_TRUE(isPrimaryAllowed(timeline));
}
