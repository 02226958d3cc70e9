#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Tests/BuffTestSupport.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Gameplay::TestSupport::parameterBits;
using Kiv::Base::hashFnv1a;

namespace {

// What a block saw of the context it ran in.
struct BlockCall {
    std::string operation;
    float time;
    Component* owner;
    void* eventArgument;
    CActor* firstActor;
    CActor* secondActor;
    uint32_t eventWord;
    const void* damage;
    int32_t eventInteger;
    float eventFloat;
    uint64_t authority;
};
std::vector<BlockCall> gCalls;

class RecordingBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        record("execute", context);
        return 1;
    }
    void apply(EvalContext& context) override { record("apply", context); }
    void remove(EvalContext& context) override { record("remove", context); }
    void update(EvalContext& context) override { record("update", context); }

private:
    static void record(const char* operation, const EvalContext& context)
    {
        gCalls.push_back({operation, getWorldTime(), context.mpOwner, context.mpEventArgument, context.mpFirstActor,
                          context.mpSecondActor, context.mEventWord, context.mpDamageRecord, context.mEventInteger,
                          context.mEventFloat, context.getAuthorityActorId()});
    }
};

std::vector<std::string> operations()
{
    std::vector<std::string> result;
    for (const BlockCall& call : gCalls)
        result.push_back(call.operation);
    return result;
}

std::vector<std::string> ops(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

void buildNothing(CBuff*) {}
BuffDefinitionLink gTestBuff("BuffScriptTests_Buff", &buildNothing);

Kiv::Testing::TestActor actorNamed(const char* name, std::vector<Kiv::Testing::TestAbility> abilities = {})
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    actor.abilities = std::move(abilities);
    return actor;
}

class BuffScriptTest : public ::testing::Test {
protected:
    BuffScriptTest()
    {
        gCalls.clear();
        foldBuffDefinitions();
        ScratchArena::open(&mScope, &mArena);
        mpHero = mScene.spawnStandard("BuffHero");
        mpFoe = mScene.spawnStandard("BuffFoe", {3.0f, 0.0f, 0.0f});
        if (mpHero && mpFoe) {
            BuffApplication application;
            application.mSourceActorId = getWorldId(mpFoe);
            mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        }
    }
    ~BuffScriptTest() override
    {
        for (BuffScript* script : mScripts)
            script->~BuffScript();
        ScratchArena::close(&mScope);
        mArena.reset(false);
        clearBuffDefinitions();
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpFoe, nullptr);
        ASSERT_NE(mpBuff, nullptr);
    }

    // A script of the buff with one recording block.
    BuffScript* newScript()
    {
        BuffScript* script = BuffScript::create(mpBuff);
        EXPECT_NE(script, nullptr);
        void* memory = ScratchArena::allocate(&mScope, sizeof(RecordingBlock), alignof(RecordingBlock));
        BuildingBlockList blocks;
        blocks.append(new (memory) RecordingBlock());
        script->addBlocks(std::move(blocks));
        mScripts.push_back(script);
        return script;
    }
    template <class Trigger>
    Trigger* scriptWith(const Trigger& trigger)
    {
        return newScript()->addTrigger(trigger);
    }

    void raise(uint32_t hash, uint64_t word = 0) { mpBuff->raiseEvent(hash, word, true); }
    void raiseRecord(uint32_t hash, const void* record) { raise(hash, reinterpret_cast<uintptr_t>(record)); }

    // World frames of the step until the time has passed, each with its
    // component phases (timers, update delegates).
    void runFor(float seconds, float step)
    {
        const int frames = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < frames; ++i) {
            mScene.advance(step);
            updateWorld();
        }
    }
    // The times of the recorded calls, relative to the start.
    std::vector<float> callTimes(float start) const
    {
        std::vector<float> times;
        for (const BlockCall& call : gCalls)
            times.push_back(call.time - start);
        return times;
    }
    static void expectTimes(const std::vector<float>& actual, const std::vector<float>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-4f) << i;
    }

    Kiv::Testing::ActorScene mScene{{actorNamed("BuffHero", {{"Strike", ""}, {"Guard", ""}}), actorNamed("BuffFoe")}};
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4096};
    ScratchArena mScope{};
    std::vector<BuffScript*> mScripts;
    CActor* mpHero = nullptr;
    CActor* mpFoe = nullptr;
    CBuff* mpBuff = nullptr;
};

const uint32_t kPeerInfoChanged = hashFnv1a("onPeerInfoChanged");

} // namespace

// ------------------------------------------------------------ script

TEST_F(BuffScriptTest, ScriptRunsItsBlocksByWhetherItIsLasting)
{
    BuffScript* plain = newScript();
    EvalContext context;
    context.init(mpBuff);
    plain->fire(context);
    plain->removeBlocks(context); // nothing applied
    EXPECT_EQ(operations(), ops({"execute"}));

    gCalls.clear();
    BuffScript* lasting = newScript();
    lasting->addTrigger(WhileActiveTrigger());
    EXPECT_TRUE(lasting->mbLasting);
    lasting->fire(context); // not applied: nothing
    lasting->applyBlocks(context);
    lasting->fire(context);
    lasting->removeBlocks(context);
    lasting->removeBlocks(context);
    lasting->fire(context);
    EXPECT_EQ(operations(), ops({"apply", "update", "remove"}));
}

TEST_F(BuffScriptTest, AddedTriggersAreCopiedLinkedAndBound)
{
    BuffScript* script = newScript();
    OnApplyTrigger original;
    OnApplyTrigger* first = script->addTrigger(original);
    OnEndTrigger* second = script->addTrigger(OnEndTrigger());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &original);
    EXPECT_EQ(original.mpScript, nullptr);
    EXPECT_EQ(first->mpScript, script);
    EXPECT_EQ(script->mpFirstTrigger, first);
    EXPECT_EQ(first->mpNext, second);
    EXPECT_EQ(script->mTriggerCount, 2u);
    EXPECT_FALSE(script->mbLasting);
    raise(BuffEvents::kOnEnd);
    EXPECT_EQ(operations(), ops({"execute"}));
}

// ------------------------------------------------------------ event kinds

TEST_F(BuffScriptTest, EachPlainTriggerFiresOnItsOwnEvents)
{
    const uint32_t events[] = {BuffEvents::kOnApply,  BuffEvents::kOnReapply,    BuffEvents::kOnTimeOut,
                               BuffEvents::kOnCancel, BuffEvents::kOnBuffSignal, kPeerInfoChanged,
                               BuffEvents::kOnEnd};
    struct Kind {
        const char* name;
        void (*attach)(BuffScript* script);
        std::vector<uint32_t> fireOn;
    };
    const Kind kinds[] = {
        {"apply", [](BuffScript* s) { s->addTrigger(OnApplyTrigger()); }, {BuffEvents::kOnApply}},
        {"reapply", [](BuffScript* s) { s->addTrigger(OnReapplyTrigger()); }, {BuffEvents::kOnReapply}},
        {"apply or reapply", [](BuffScript* s) { s->addTrigger(OnApplyOrReapplyTrigger()); },
         {BuffEvents::kOnApply, BuffEvents::kOnReapply}},
        {"time-out", [](BuffScript* s) { s->addTrigger(OnTimeOutTrigger()); }, {BuffEvents::kOnTimeOut}},
        {"cancel", [](BuffScript* s) { s->addTrigger(OnCancelTrigger()); }, {BuffEvents::kOnCancel}},
        {"end", [](BuffScript* s) { s->addTrigger(OnEndTrigger()); }, {BuffEvents::kOnEnd}},
        {"signal", [](BuffScript* s) { s->addTrigger(OnBuffSignalTrigger()); }, {BuffEvents::kOnBuffSignal}},
        {"peer info", [](BuffScript* s) { s->addTrigger(OnPeerInfoChangedTrigger()); }, {kPeerInfoChanged}},
    };
    for (const Kind& kind : kinds) {
        // A fresh buff per kind, so earlier subscriptions stay out.
        BuffApplication application;
        mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        ASSERT_NE(mpBuff, nullptr);
        kind.attach(newScript());
        for (uint32_t event : events) {
            gCalls.clear();
            raise(event);
            const bool expected = std::find(kind.fireOn.begin(), kind.fireOn.end(), event) != kind.fireOn.end();
            EXPECT_EQ(operations(), expected ? ops({"execute"}) : ops({})) << kind.name << " on " << event;
        }
    }
}

TEST_F(BuffScriptTest, ReapplyHandsTheRecordToTheBlocks)
{
    scriptWith(OnReapplyTrigger());
    int record = 0;
    raiseRecord(BuffEvents::kOnReapply, &record);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].eventArgument, &record);
    EXPECT_EQ(gCalls[0].owner, mpBuff);
}

TEST_F(BuffScriptTest, WhileActiveWithRestartAppliesRemovesAndAppliesOnReapply)
{
    WhileActiveTrigger trigger;
    trigger.setRestartOnChange();
    scriptWith(trigger);
    raise(BuffEvents::kOnApply);
    EXPECT_EQ(operations(), ops({"apply"}));
    raise(BuffEvents::kOnReapply);
    EXPECT_EQ(operations(), ops({"apply", "remove", "apply"}));
    raise(BuffEvents::kOnEnd);
    raise(BuffEvents::kOnEnd);
    EXPECT_EQ(operations(), ops({"apply", "remove", "apply", "remove"}));
}

TEST_F(BuffScriptTest, WhileActiveWithoutRestartIgnoresReapply)
{
    scriptWith(WhileActiveTrigger());
    raise(BuffEvents::kOnApply);
    raise(BuffEvents::kOnReapply);
    raise(BuffEvents::kOnEnd);
    EXPECT_EQ(operations(), ops({"apply", "remove"}));
}

TEST_F(BuffScriptTest, StacksTriggerFiresWithTheSignedChange)
{
    scriptWith(StacksTrigger());
    raise(BuffEvents::kOnApply);
    raise(BuffEvents::kOnStacksChanged, 2);
    raise(BuffEvents::kOnStacksChanged, static_cast<uint64_t>(int64_t(-3)));
    raise(BuffEvents::kOnEnd);
    ASSERT_EQ(operations(), ops({"execute", "execute"}));
    EXPECT_EQ(gCalls[0].eventInteger, 2);
    EXPECT_EQ(gCalls[1].eventInteger, -3);
}

TEST_F(BuffScriptTest, StacksTriggerWithRestartAppliesWithTheCount)
{
    mpBuff->mStacks = (mpBuff->mStacks & ~uint64_t(0xffff)) | 4;
    StacksTrigger trigger;
    trigger.setRestartOnChange();
    BuffScript* script = newScript();
    script->addTrigger(trigger);
    EXPECT_TRUE(script->mbLasting);

    raise(BuffEvents::kOnApply);
    raise(BuffEvents::kOnStacksChanged, static_cast<uint64_t>(int64_t(-1)));
    raise(BuffEvents::kOnEnd);
    ASSERT_EQ(operations(), ops({"apply", "remove", "apply", "remove"}));
    EXPECT_EQ(gCalls[0].eventInteger, 4);
    EXPECT_EQ(gCalls[2].eventInteger, -1);
}

// ------------------------------------------------------------ abilities and custom events

TEST_F(BuffScriptTest, AbilityTriggersFollowOnlyTheirAbility)
{
    CAbilitySet* set = findChild<CAbilitySet>(mpHero);
    ASSERT_NE(set, nullptr);
    CAbility* strike = set->findAbility(hashFnv1a("Strike"));
    CAbility* guard = set->findAbility(hashFnv1a("Guard"));
    ASSERT_TRUE(strike && guard);
    strike->setSourceActorGuid(0x1234);

    struct Case {
        const char* name;
        uint32_t event;
        void (*attach)(BuffScript* script);
        std::vector<uint64_t> authorities; // the firings for Strike, then Guard
    };
    const Case cases[] = {
        {"activate Strike", BuffEvents::kOnAbilityActivate,
         [](BuffScript* s) { s->addTrigger(AbilityActivateTrigger("Strike")); }, {0x1234}},
        {"any activation", BuffEvents::kOnAbilityActivate,
         [](BuffScript* s) { s->addTrigger(AbilityActivateTrigger::fromHash(0)); }, {0, 0}},
        {"not held", BuffEvents::kOnAbilityActivate,
         [](BuffScript* s) { s->addTrigger(AbilityActivateTrigger("Missing")); }, {}},
        {"event of Strike", BuffEvents::kOnAbilityEvent,
         [](BuffScript* s) { s->addTrigger(AbilityEventTrigger("Strike")); }, {0x1234}},
        {"charge gained by Strike", BuffEvents::kOnAbilityChargeGained,
         [](BuffScript* s) { s->addTrigger(AbilityChargeTrigger("Strike")); }, {0x1234}},
    };
    for (const Case& c : cases) {
        BuffApplication application;
        mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        ASSERT_NE(mpBuff, nullptr);
        c.attach(newScript());
        gCalls.clear();
        raiseRecord(c.event, strike);
        raiseRecord(c.event, guard);
        // The other event does not reach the trigger.
        raiseRecord(c.event == BuffEvents::kOnAbilityEvent ? BuffEvents::kOnAbilityActivate
                                                           : BuffEvents::kOnAbilityEvent,
                    strike);
        std::vector<uint64_t> authorities;
        for (const BlockCall& call : gCalls)
            authorities.push_back(call.authority);
        // Without an ability to ask, the authority stays the buff's own.
        for (uint64_t& authority : authorities) {
            if (authority == getWorldId(mpBuff))
                authority = 0;
        }
        EXPECT_EQ(authorities, c.authorities) << c.name;
    }
}

TEST_F(BuffScriptTest, CustomEventCopiesTheCarriedValuesIntoTheBuff)
{
    scriptWith(CustomEventTrigger("onDoorOpened"));
    const uint32_t event = hashFnv1a("onDoorOpened");
    raise(event); // no record: the buff's own authority
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].authority, getWorldId(mpBuff));

    CustomEventRecord record;
    record.mAuthorityActorId = 77;
    record.mWord1 = 11;
    record.mWord2 = 22;
    record.mFloat1 = 1.5f;
    record.mFloat2 = -2.5f;
    record.mWord3 = 33;
    raiseRecord(event, &record); // values not carried
    EXPECT_EQ(parameterBits(mpBuff, 3), 0u);
    record.mbCarriesValues = 1;
    raiseRecord(event, &record);
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[2].authority, 77u);
    float float1;
    float float2;
    const uint32_t bits1 = parameterBits(mpBuff, 0);
    const uint32_t bits2 = parameterBits(mpBuff, 1);
    std::memcpy(&float1, &bits1, 4);
    std::memcpy(&float2, &bits2, 4);
    EXPECT_EQ(float1, 1.5f);
    EXPECT_EQ(float2, -2.5f);
    EXPECT_EQ(parameterBits(mpBuff, 3), 11u);
    EXPECT_EQ(parameterBits(mpBuff, 4), 22u);
    EXPECT_EQ(parameterBits(mpBuff, 5), 33u);
    EXPECT_EQ(parameterBits(mpBuff, 6), 0u);

    raise(hashFnv1a("onWindowOpened"));
    EXPECT_EQ(gCalls.size(), 3u);
}

// ------------------------------------------------------------ timers

TEST_F(BuffScriptTest, RepeatingTimerFiresEachIntervalAndAtItsEnds)
{
    struct Case {
        uint32_t mode;
        std::vector<float> times;
        std::vector<float> floats;
    };
    const Case cases[] = {
        {0, {1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}},
        {kTimerFireAtStart | kTimerFireAtEnd, {0.0f, 1.0f, 2.0f, 3.0f, 3.4f}, {1.0f, 1.0f, 1.0f, 1.0f, 0.4f}},
    };
    for (const Case& c : cases) {
        BuffApplication application;
        mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        ASSERT_NE(mpBuff, nullptr);
        auto* trigger = scriptWith(RepeatingTimerTrigger(makeFloatValue(1.0f), c.mode));
        gCalls.clear();
        const float start = getWorldTime();
        raise(BuffEvents::kOnApply);
        ASSERT_NE(trigger->mTimer.resolve(), nullptr);
        runFor(3.4f, 0.2f);
        raise(BuffEvents::kOnEnd);
        expectTimes(callTimes(start), c.times);
        for (size_t i = 0; i < gCalls.size() && i < c.floats.size(); ++i)
            EXPECT_NEAR(gCalls[i].eventFloat, c.floats[i], 1e-4f) << c.mode << " " << i;
        runFor(0.2f, 0.2f);
        EXPECT_EQ(trigger->mTimer.resolve(), nullptr);
        EXPECT_EQ(gCalls.size(), c.times.size()); // nothing after the end
    }
}

TEST_F(BuffScriptTest, DelayedRepeatingTimerStartsAfterItsDelay)
{
    struct Case {
        DelayCallback callback;
        std::vector<float> times;
    };
    const Case cases[] = {
        {nullptr, {2.0f, 3.0f, 4.0f}},
        {[](Component*, float* delay, float) { *delay = 1.0f; }, {1.0f, 2.0f, 3.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        BuffApplication application;
        mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        ASSERT_NE(mpBuff, nullptr);
        DelayedRepeatingTrigger trigger(kTimerFireAtStart, 1.0f, 2.0f);
        trigger.mpfnDelayCallback = c.callback;
        auto* bound = scriptWith(trigger);
        gCalls.clear();
        const float start = getWorldTime();
        raise(BuffEvents::kOnApply);
        runFor(4.4f, 0.2f);
        raise(BuffEvents::kOnEnd);
        expectTimes(callTimes(start), c.times);
        for (const BlockCall& call : gCalls)
            EXPECT_EQ(call.eventFloat, 1.0f);
        EXPECT_EQ(bound->mInitialDelay, 2.0f);
        runFor(1.0f, 0.2f);
        EXPECT_EQ(gCalls.size(), c.times.size());
        EXPECT_EQ(bound->mRepeatTimer.resolve(), nullptr);
        EXPECT_EQ(bound->mDelayTimer.resolve(), nullptr);
    }
}

TEST_F(BuffScriptTest, DelayedRepeatingEndingInTheDelayFiresNothing)
{
    auto* trigger = scriptWith(DelayedRepeatingTrigger(kTimerFireAtStart, 1.0f, 2.0f, true));
    raise(BuffEvents::kOnApply);
    runFor(1.0f, 0.25f);
    raise(BuffEvents::kOnEnd);
    runFor(2.0f, 0.25f);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(trigger->mDelayTimer.resolve(), nullptr);
}

TEST_F(BuffScriptTest, ChainedDelayedFiresFollowEachOther)
{
    BuffScript* script = newScript();
    DelayedFireTrigger* first = script->addTrigger(DelayedFireTrigger(1.0f));
    DelayedFireTrigger* second = script->addTrigger(DelayedFireTrigger(0.5f));
    first->setNext(second);
    const float start = getWorldTime();
    raise(BuffEvents::kOnApply);
    runFor(3.0f, 0.25f);
    expectTimes(callTimes(start), {1.0f, 1.5f});
    EXPECT_EQ(first->mTimer.resolve(), nullptr);
    EXPECT_EQ(second->mTimer.resolve(), nullptr);
}

TEST_F(BuffScriptTest, DelayedFireEndedEarlyNeverFires)
{
    auto* trigger = scriptWith(DelayedFireTrigger(1.0f));
    raise(BuffEvents::kOnApply);
    runFor(0.5f, 0.25f);
    raise(BuffEvents::kOnEnd);
    runFor(1.0f, 0.25f);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(trigger->mTimer.resolve(), nullptr);
}

TEST_F(BuffScriptTest, DelayedApplyAppliesAfterTheDelayAndRemovesAtTheEnd)
{
    struct Case {
        float endAfter;
        std::vector<std::string> operations;
    };
    const Case cases[] = {
        {2.0f, {"apply", "remove"}},
        {0.5f, {}}, // ended before the delay: nothing applied, nothing removed
    };
    for (const Case& c : cases) {
        BuffApplication application;
        mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        ASSERT_NE(mpBuff, nullptr);
        BuffScript* script = newScript();
        script->addTrigger(DelayedApplyTrigger(1.0f));
        EXPECT_TRUE(script->mbLasting);
        gCalls.clear();
        const float start = getWorldTime();
        raise(BuffEvents::kOnApply);
        runFor(c.endAfter, 0.25f);
        raise(BuffEvents::kOnEnd);
        runFor(1.0f, 0.25f);
        EXPECT_EQ(operations(), c.operations) << c.endAfter;
        if (!gCalls.empty()) {
            EXPECT_NEAR(gCalls[0].time - start, 1.0f, 1e-4f);
        }
        EXPECT_FALSE(script->mbApplied);
    }
}

// A reapply restarts the applied blocks only when the trigger restarts on
// change, and never before the delay has run out.
TEST_F(BuffScriptTest, DelayedApplyRestartsOnReapplyOnlyWhenAskedAndOnceApplied)
{
    struct Case {
        bool restart;
        std::vector<std::string> operations;
    };
    const Case cases[] = {
        {false, {"apply", "remove"}},
        {true, {"apply", "remove", "apply", "remove"}},
    };
    for (const Case& c : cases) {
        BuffApplication application;
        mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        ASSERT_NE(mpBuff, nullptr);
        BuffScript* script = newScript();
        DelayedApplyTrigger trigger(1.0f);
        if (c.restart)
            trigger.setRestartOnChange();
        script->addTrigger(trigger);
        gCalls.clear();
        raise(BuffEvents::kOnApply);
        raise(BuffEvents::kOnReapply); // before the delay: the timer still applies once
        runFor(1.5f, 0.25f);
        raise(BuffEvents::kOnReapply);
        raise(BuffEvents::kOnEnd);
        runFor(1.0f, 0.25f);
        EXPECT_EQ(operations(), c.operations) << c.restart;
    }
}

TEST_F(BuffScriptTest, EveryFrameTriggerFiresWithTheFrameDeltaUntilTheEnd)
{
    scriptWith(EveryFrameTrigger());
    raise(BuffEvents::kOnApply);
    mScene.advance(0.25f);
    updateWorld();
    mScene.advance(0.5f);
    updateWorld();
    raise(BuffEvents::kOnEnd);
    runFor(1.0f, 0.25f);
    ASSERT_EQ(operations(), ops({"execute", "execute"}));
    EXPECT_EQ(gCalls[0].eventFloat, 0.25f);
    EXPECT_EQ(gCalls[1].eventFloat, 0.5f);
    EXPECT_EQ(gCalls[0].owner, mpBuff);
}

// ------------------------------------------------------------ damage and deaths

namespace {

DamageRecord damageOf(CActor* attacker, CActor* victim, float amount, uint64_t flags = 0)
{
    DamageRecord record;
    record.mSource.set(attacker);
    record.mTarget.set(victim);
    record.mResult[0] = amount;
    record.mFlags = flags;
    record.mSourceGuid = 99;
    return record;
}

} // namespace

TEST_F(BuffScriptTest, DealDamageTriggerIgnoresNothingDealt)
{
    auto* trigger = scriptWith(DealDamageTrigger());
    trigger->mExcludedFlags = 0x4;

    struct Case {
        float amount;
        uint64_t flags;
        bool fires;
    };
    const Case cases[] = {{0.0f, 0, false}, {-3.0f, 0, false}, {5.0f, 0x4, false}, {5.0f, 0x1, true}};
    for (const Case& c : cases) {
        gCalls.clear();
        DamageRecord record = damageOf(mpHero, mpFoe, c.amount, c.flags);
        record.mSourceAbilityId = 7;
        raiseRecord(BuffEvents::kOnDealDamage, &record);
        ASSERT_EQ(gCalls.size(), c.fires ? 1u : 0u) << c.amount;
        if (!c.fires)
            continue;
        EXPECT_EQ(gCalls[0].firstActor, mpFoe);
        EXPECT_EQ(gCalls[0].damage, &record);
        EXPECT_EQ(gCalls[0].authority, 99u);
    }
    raise(BuffEvents::kOnDealDamage); // no record at all
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(BuffScriptTest, DamageFilterConditionsTableAndTheOtherParty)
{
    // A third actor that is neither the bearer nor the buff's source.
    CActor* stranger = mScene.spawnStandard("BuffFoe", {6.0f, 0.0f, 0.0f});
    ASSERT_NE(stranger, nullptr);
    stranger->mTeam = 1;

    struct Case {
        const char* name;
        void (*setup)(DamageFilter& filter);
        CActor* attacker;
        CActor* victim;
        uint64_t flags;
        bool fires;
        CActor* first;
    };
    CActor* hero = mpHero;
    CActor* foe = mpFoe;
    const Case cases[] = {
        {"no condition, bearer attacks", [](DamageFilter&) {}, hero, foe, 0, true, foe},
        {"no condition, bearer hit", [](DamageFilter&) {}, foe, hero, 0, true, foe},
        {"no condition, others", [](DamageFilter&) {}, foe, stranger, 0, true, nullptr},
        {"required missing", [](DamageFilter& f) { f.mRequiredFlags = 0x3; }, hero, foe, 0x1, false, nullptr},
        {"required present", [](DamageFilter& f) { f.mRequiredFlags = 0x3; }, hero, foe, 0x7, true, foe},
        {"any missing", [](DamageFilter& f) { f.mAnyFlags = 0x6; }, hero, foe, 0x1, false, nullptr},
        {"excluded", [](DamageFilter& f) { f.mExcludedFlags = 0x8; }, hero, foe, 0x9, false, nullptr},
        {"name differs", [](DamageFilter& f) { f.mpName = "Fire"; }, hero, foe, 0, false, nullptr},
        {"source ability differs", [](DamageFilter& f) { f.mSourceAbilityId = 8; }, hero, foe, 0, false, nullptr},
        {"attacker is bearer", [](DamageFilter& f) { f.mbAttackerIsBearer = 1; }, foe, hero, 0, false, nullptr},
        {"victim is bearer", [](DamageFilter& f) { f.mbVictimIsBearer = 1; }, foe, hero, 0, true, foe},
        {"attacker is source", [](DamageFilter& f) { f.mbAttackerIsSource = 1; }, foe, hero, 0, true, foe},
        {"victim is source", [](DamageFilter& f) { f.mbVictimIsSource = 1; }, hero, stranger, 0, false, nullptr},
        {"team-1 victim", [](DamageFilter& f) { f.mbIgnoreTeam1Victims = 1; }, hero, stranger, 0, false, nullptr},
        {"team-1 attacker", [](DamageFilter& f) { f.mbIgnoreTeam1Attackers = 1; }, hero, stranger, 0, true,
         stranger},
        {"unknown slot", [](DamageFilter& f) { f.mAbilitySlot = 5; }, hero, foe, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        BuffApplication application;
        application.mSourceActorId = getWorldId(mpFoe);
        mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        ASSERT_NE(mpBuff, nullptr);
        PreDamageTrigger trigger;
        c.setup(trigger.mFilter);
        scriptWith(trigger);
        gCalls.clear();
        DamageRecord record = damageOf(c.attacker, c.victim, 1.0f, c.flags);
        record.mpName = "Frost";
        record.mSourceAbilityId = 7;
        raiseRecord(BuffEvents::kOnPreCalculateDamage, &record);
        ASSERT_EQ(gCalls.size(), c.fires ? 1u : 0u) << c.name;
        if (c.fires) {
            EXPECT_EQ(gCalls[0].firstActor, c.first) << c.name;
            EXPECT_EQ(gCalls[0].authority, 99u) << c.name;
        }
    }
}

TEST_F(BuffScriptTest, StaleDamagePartiesFailTheirChecks)
{
    PreDamageTrigger trigger;
    trigger.mFilter.mbAttackerIsSource = 1;
    scriptWith(trigger);
    DamageRecord record = damageOf(mpFoe, mpHero, 1.0f);
    freeComponentNow(mpFoe);
    raiseRecord(BuffEvents::kOnPreCalculateDamage, &record);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(BuffScriptTest, PostDamageTriggerSkipsWhileTheBearerIsFlagged)
{
    scriptWith(PostDamageTrigger());
    DamageRecord record = damageOf(mpFoe, mpHero, 1.0f);
    for (uint64_t flag : {uint64_t(1) << 13, uint64_t(1) << 14}) {
        changeWorldFlags(mpHero, flag, true);
        raiseRecord(BuffEvents::kOnPostCalculateDamage, &record);
        changeWorldFlags(mpHero, flag, false);
    }
    raiseRecord(BuffEvents::kOnPreCalculateDamage, &record); // not its event
    EXPECT_TRUE(gCalls.empty());
    raiseRecord(BuffEvents::kOnPostCalculateDamage, &record);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].firstActor, mpFoe);
}

TEST_F(BuffScriptTest, ReceiveTriggersMakeTheAttackerTheFirstActor)
{
    scriptWith(ReceiveDamageTrigger());
    scriptWith(PostReceiveDamageTrigger());
    DamageRecord record = damageOf(mpFoe, mpHero, 0.0f);
    raiseRecord(BuffEvents::kOnReceiveDamage, &record);
    raiseRecord(BuffEvents::kOnPostReceiveDamage, &record);
    ASSERT_EQ(gCalls.size(), 2u);
    for (const BlockCall& call : gCalls) {
        EXPECT_EQ(call.firstActor, mpFoe);
        EXPECT_EQ(call.damage, &record);
        EXPECT_EQ(call.authority, 99u);
    }
}

namespace {

// A block that selects its run's first actor, then deals damage again
// through the same buff (nested runs, deeper than a few levels), and
// notes what its own context holds once the nested run has returned.
struct NestedRun {
    const void* damage;
    uint32_t selectedOnEntry;
    uint32_t selectedAfter;
    bool sameDamageAfter;
    bool sameFirstActorAfter;
};
std::vector<NestedRun> gNestedRuns;
CBuff* gNestingBuff = nullptr;
CActor* gNestingVictim = nullptr;
uint32_t gNestingDepth = 0;
constexpr uint32_t kNestingDepth = 7;

class NestingBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext& context) override
    {
        const void* damage = context.mpDamageRecord;
        CActor* first = context.mpFirstActor;
        const uint32_t onEntry = context.mSelection.count();
        context.mSelection.add(first);
        const size_t index = gNestedRuns.size();
        gNestedRuns.push_back({damage, onEntry, 0, false, false});
        if (gNestingDepth + 1 < kNestingDepth) {
            ++gNestingDepth;
            DamageRecord inner = damageOf(nullptr, gNestingVictim, 1.0f);
            gNestingBuff->raiseEvent(BuffEvents::kOnDealDamage, reinterpret_cast<uintptr_t>(&inner), true);
            --gNestingDepth;
        }
        NestedRun& run = gNestedRuns[index];
        run.selectedAfter = context.mSelection.count();
        run.sameDamageAfter = context.mpDamageRecord == damage;
        run.sameFirstActorAfter = context.mpFirstActor == first;
        return 1;
    }
};

} // namespace

TEST_F(BuffScriptTest, NestedDamageRunsKeepEachRunsOwnContext)
{
    gNestedRuns.clear();
    gNestingBuff = mpBuff;
    gNestingVictim = mpFoe;
    gNestingDepth = 0;
    BuffScript* script = BuffScript::create(mpBuff);
    ASSERT_NE(script, nullptr);
    void* memory = ScratchArena::allocate(&mScope, sizeof(NestingBlock), alignof(NestingBlock));
    BuildingBlockList blocks;
    blocks.append(new (memory) NestingBlock());
    script->addBlocks(std::move(blocks));
    mScripts.push_back(script);
    script->addTrigger(DealDamageTrigger());

    // Twice: the second hit's runs must start as clean as the first's.
    for (int hit = 0; hit < 2; ++hit) {
        gNestedRuns.clear();
        DamageRecord outer = damageOf(mpHero, mpFoe, 5.0f);
        raiseRecord(BuffEvents::kOnDealDamage, &outer);
        ASSERT_EQ(gNestedRuns.size(), kNestingDepth) << hit;
        EXPECT_EQ(gNestedRuns[0].damage, &outer);
        for (size_t i = 0; i < gNestedRuns.size(); ++i) {
            const NestedRun& run = gNestedRuns[i];
            EXPECT_NE(run.damage, nullptr) << hit << " " << i;
            EXPECT_EQ(run.selectedOnEntry, 0u) << hit << " " << i;
            EXPECT_EQ(run.selectedAfter, 1u) << hit << " " << i;
            EXPECT_TRUE(run.sameDamageAfter) << hit << " " << i;
            EXPECT_TRUE(run.sameFirstActorAfter) << hit << " " << i;
        }
    }
}

TEST_F(BuffScriptTest, DeathFilterRejectsAVictimWithoutBuffSet)
{
    DeathTrigger trigger;
    trigger.mFilter.mVictimBuff = hashFnv1a("BuffScriptTests_Buff");
    scriptWith(trigger);

    freeComponentNow(findChild<CBuffSet>(mpFoe));
    DeathRecord death{mpFoe, mpHero, 5};
    raiseRecord(BuffEvents::kOnActorDeath, &death);
    EXPECT_TRUE(gCalls.empty());

    // A victim that carries the buff passes.
    DeathRecord own{mpHero, mpFoe, 6};
    raiseRecord(BuffEvents::kOnActorDeath, &own);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].firstActor, mpHero);
    EXPECT_EQ(gCalls[0].secondActor, mpFoe);
    EXPECT_EQ(gCalls[0].eventWord, 6u);
}

TEST_F(BuffScriptTest, DeathFilterConditionsTable)
{
    auto* combat = static_cast<CCombatable*>(createComponent(mpFoe, CCombatable::sTypeIndex));
    ASSERT_NE(combat, nullptr);
    combat->setGroup(hashFnv1a("Strike"));
    changeWorldFlags(mpFoe, uint64_t(1) << 18, true);

    struct Case {
        const char* name;
        void (*setup)(DeathTrigger& trigger);
        bool heroKills; // else nobody killed the foe
        bool heroDamagedFoe;
        bool fires;
    };
    const Case cases[] = {
        {"killer is bearer", [](DeathTrigger& t) { t.requireKillerIsBearer(); }, true, false, true},
        {"killer is bearer, no killer", [](DeathTrigger& t) { t.requireKillerIsBearer(); }, false, false, false},
        {"victim is bearer", [](DeathTrigger& t) { t.mFilter.mbVictimIsBearer = 1; }, true, false, false},
        {"victim flag 0", [](DeathTrigger& t) { t.requireVictimFlag0(); }, true, false, false},
        {"victim flag 18", [](DeathTrigger& t) { t.mFilter.mbVictimFlag18 = 1; }, true, false, true},
        {"killer flag 0, no killer", [](DeathTrigger& t) { t.mFilter.mbKillerFlag0 = 1; }, false, false, false},
        {"victim tag", [](DeathTrigger& t) { t.mFilter.mVictimTag = 1; }, true, false, false},
        {"combat group", [](DeathTrigger& t) { t.mFilter.mVictimCombatGroup = hashFnv1a("Strike"); }, true, false,
         true},
        {"other combat group", [](DeathTrigger& t) { t.mFilter.mVictimCombatGroup = 3; }, true, false, false},
        {"killer ability", [](DeathTrigger& t) { t.setKillerAbility(hashFnv1a("Strike")); }, true, false, true},
        {"killer ability, none", [](DeathTrigger& t) { t.setKillerAbility(hashFnv1a("Strike")); }, false, false,
         false},
        {"assist", [](DeathTrigger& t) { t.mFilter.mbAssist = 1; }, false, true, true},
        {"assist without damage", [](DeathTrigger& t) { t.mFilter.mbAssist = 1; }, false, false, false},
        {"assist by the killer", [](DeathTrigger& t) { t.mFilter.mbAssist = 1; }, true, true, false},
    };
    for (const Case& c : cases) {
        BuffApplication application;
        mpBuff = applyBuffByName(mpHero, "BuffScriptTests_Buff", application);
        ASSERT_NE(mpBuff, nullptr);
        DeathTrigger trigger;
        c.setup(trigger);
        scriptWith(trigger);
        combat->mLogCount = 0;
        if (c.heroDamagedFoe)
            combat->logEntry(0, getWorldId(mpHero), 1, 10.0f);
        gCalls.clear();
        DeathRecord death{mpFoe, c.heroKills ? mpHero : nullptr, 0};
        raiseRecord(BuffEvents::kOnActorDeath, &death);
        EXPECT_EQ(gCalls.size(), c.fires ? 1u : 0u) << c.name;
    }
}
