// The area-effect carriers: the blocks and triggers each builds from its
// seven arguments, the team of the effect actor, the hand-over of the
// arguments, the jitter draw and the refusal of an unknown area buff.
#include "Common/Behaviors/AreaEffectBuffs/Carriers.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using namespace AreaEffectBuffs;

// Puts recording stubs in place of the buff block factories, runs one carrier builder on a newly
// applied host buff and compares what was requested. Each stub appends a Created entry to the
// shared created() list and returns a bare block, so the builder can go on linking blocks as
// usual. The order of entries is thus the order in which blocks were made. CarriersTest::build()
// empties the list just before the builder runs, so entries must be read before the next build.
// Triggers are not recorded but read from the buff itself. A team of -99 marks an entry whose stub
// set none.
struct Created {
    std::string name;
    Kiv::Gameplay::ApplyBuffParams apply;
    int32_t team = -99;
    int32_t placement = 0;
    uint32_t ability = 0;
};
// The stubs are plain functions and can't carry any state, so they reach the list through this
// function. The static is created on first use.
std::vector<Created>& created()
{
    static std::vector<Created> records;
    return records;
}

Kiv::Gameplay::BuildingBlock* plain() { return Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BuildingBlock>(nullptr); }
// Reads the stored word as signed without looking at the value's kind, so the result means
// something only for a constant.
int32_t intOf(const Kiv::Gameplay::TypedValue32& value) { return static_cast<int32_t>(value.constant()); }
float floatOf(const Kiv::Gameplay::TypedValue32& value) { return Kiv::Gameplay::ValueWord{value.constant(), 0}.asFloat(); }

Kiv::Gameplay::BuildingBlock* recordApply(const void* params)
{
    Created c;
    c.name = "apply";
    // Copies the whole record, because the checks read it after the builder has returned.
    c.apply = *static_cast<const Kiv::Gameplay::ApplyBuffParams*>(params);
    created().push_back(c);
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordSpawn(const void* params)
{
    // The factory gets an untyped pointer. The cast is right only while this stub is registered
    // for BB_SpawnActor, whose record type it names.
    const auto& spawn = *static_cast<const Kiv::Gameplay::BuffSpawnActorParams*>(params);
    Created c;
    c.name = "spawn";
    c.team = intOf(spawn.mTeam);
    c.placement = spawn.mPlacement;
    created().push_back(c);
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordQueue(const void* params)
{
    Created c;
    c.name = "queue";
    c.ability = static_cast<const Kiv::Gameplay::QueueAbilityBlockParams*>(params)->mAbility;
    created().push_back(c);
    return plain();
}
Kiv::Gameplay::BuildingBlock* recordCancelThis(const void*)
{
    // This block has no parameters to record. The values follow the field order of Created, so a
    // field added in the middle has to be added here too.
    created().push_back({"cancel this", {}, -99, 0, 0});
    return plain();
}

void buildNothing(Kiv::Gameplay::CBuff*) {}
// Both links are constructed before main() runs, which lets SetUp fold them in. gPlaced has to
// exist because the builders refuse to place a buff without a definition, and the empty build
// function leaves the host with no operations of its own.
Kiv::Gameplay::BuffDefinitionLink gHost("Test_CarrierHost", &buildNothing);
Kiv::Gameplay::BuffDefinitionLink gPlaced("Buff_AOE_Test_Placed", &buildNothing);

class CarriersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Gameplay::clearBuildingBlockFactories();
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_ApplyBuff"), &recordApply);
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_SpawnActor"), &recordSpawn);
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_QueueAbility"), &recordQueue);
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_CancelThisBuff"), &recordCancelThis);
        // Has to run before build(), which applies the host buff and lets a builder look up the
        // placed one.
        Kiv::Gameplay::foldBuffDefinitions();
        mpActor = mWorld.addActor(0, {1.0f, 0.0f, 2.0f}, 3);
        created().clear();
    }
    void TearDown() override { Kiv::Gameplay::clearBuildingBlockFactories(); }

    // A bare buff with the seven area arguments, then the builder.
    Kiv::Gameplay::CBuff* build(void (*builder)(Kiv::Gameplay::CBuff*), uint32_t placed)
    {
        static const Kiv::Gameplay::BuffDescriptor host{"Test_CarrierHost", 0, 1, 0, 0, {}, 0};
        // A fresh bearer each time: the host buff holds one instance.
        mpActor = mWorld.addActor(0, {1.0f, 0.0f, 2.0f}, 3);
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = &host;
        bool made = false;
        Kiv::Gameplay::CBuff* buff = Kiv::Gameplay::findBuffSet(mpActor)->applyBuff(made, args);
        // The callers assert on the result, so a refused buff ends the test before anything is
        // read through it.
        if (!buff)
            return nullptr;
        // The arguments must be in place before the builder runs, since it reads them from the
        // buff. expectHandedOn() repeats these numbers, so change both together.
        buff->setFloatParam1(1.0f);
        buff->setFloatParam2(12.5f);
        buff->setFloatParam3(0.3f);
        buff->setIntParam1(30);
        buff->setIntParam2(25);
        // The integer slots are signed, so the hash is cast in and cast back when checked. Its
        // bits stay the same.
        buff->setIntParam3(static_cast<int32_t>(hashFnv1a("*AOE_Test*")));
        buff->setIntParam4(static_cast<int32_t>(placed));
        // Cleared only now, so that blocks made while the host was being applied don't count.
        created().clear();
        Kiv::Gameplay::ScratchArena scope{};
        // The builder's triggers and blocks are to live in the buff's arena, so the scope must be
        // open around the call.
        Kiv::Gameplay::ScratchArena::open(&scope, &buff->mArena);
        builder(buff);
        Kiv::Gameplay::ScratchArena::close(&scope);
        return buff;
    }

    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const Created& c : created())
            out.push_back(c.name);
        return out;
    }

    Testing::ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpActor = nullptr;
};

// Checks that the placed buff receives the same seven arguments the carrier was given, its own
// hash in the last one included. The duration is not one of the seven, so it is compared with a
// small tolerance, while the float parameters must arrive unchanged.
void expectHandedOn(const Kiv::Gameplay::ApplyBuffParams& apply, uint8_t target)
{
    EXPECT_EQ(apply.mBuff.constant(), hashFnv1a("Buff_AOE_Test_Placed"));
    EXPECT_EQ(apply.mTarget, target);
    EXPECT_FLOAT_EQ(floatOf(apply.mDuration), 2.5f);
    EXPECT_EQ(floatOf(apply.mFloatParam1), 1.0f);
    EXPECT_EQ(floatOf(apply.mFloatParam2), 12.5f);
    EXPECT_EQ(floatOf(apply.mFloatParam3), 0.3f);
    EXPECT_EQ(intOf(apply.mIntParam1), 30);
    EXPECT_EQ(intOf(apply.mIntParam2), 25);
    EXPECT_EQ(static_cast<uint32_t>(intOf(apply.mIntParam3)), hashFnv1a("*AOE_Test*"));
    EXPECT_EQ(static_cast<uint32_t>(intOf(apply.mIntParam4)), hashFnv1a("Buff_AOE_Test_Placed"));
}

TEST_F(CarriersTest, EachFormPlacesItsBuffWithTheArgumentsHandedOn)
{
    const uint32_t placed = hashFnv1a("Buff_AOE_Test_Placed");
    // The lambdas capture nothing and so convert to plain function pointers, each fixing the extra
    // arguments of its builder. A team of 0 is expected back as 0, and kBearerTeam as the bearer's
    // 3.
    struct Case {
        const char* what;
        void (*builder)(Kiv::Gameplay::CBuff*);
        std::vector<std::string> blocks;
        int32_t team;
    } cases[] = {
        {"neutral on apply", [](Kiv::Gameplay::CBuff* b) { buildSpawnOnApply(b, 0); },
         {"spawn", "apply", "queue"}, 0},
        {"friendly on apply", [](Kiv::Gameplay::CBuff* b) { buildSpawnOnApply(b, kBearerTeam); },
         {"spawn", "apply", "queue"}, 3},
        {"neutral on timeout", [](Kiv::Gameplay::CBuff* b) { buildSpawnOnTimeout(b, 0); },
         {"spawn", "apply", "cancel this"}, 0},
        {"friendly jitter", [](Kiv::Gameplay::CBuff* b) { buildJitterSpawn(b, 1.0f, kBearerTeam); },
         {"spawn", "apply", "cancel this"}, 3},
        {"in range", [](Kiv::Gameplay::CBuff* b) { buildJitterSpawnInRange(b, 2.0f, 3.0f); },
         {"spawn", "apply", "cancel this"}, 0},
    };
    for (const Case& c : cases) {
        Kiv::Gameplay::CBuff* buff = build(c.builder, placed);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(names(), c.blocks) << c.what;
        // Stops the test before the second entry is read from a list that is too short.
        ASSERT_GE(created().size(), 2u);
        EXPECT_EQ(created()[0].team, c.team) << c.what;
        expectHandedOn(created()[1].apply, Kiv::Gameplay::kTargetsSelection);
        // The three blocks are spread over two operations.
        EXPECT_EQ(buff->mOperationCount, 2u) << c.what;
    }
    // The list still holds the entries of the last case in the loop.
    EXPECT_EQ(created().size(), 3u);

    // Built again because the last case in the loop queues no ability. The queue entry is the last
    // of the three, hence back().
    build([](Kiv::Gameplay::CBuff* b) { buildSpawnOnApply(b, 0); }, placed);
    EXPECT_EQ(created().back().ability, hashFnv1a("DeathAbility"));

    Kiv::Gameplay::CBuff* pre = build(&buildPreSpawn, placed);
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(names(), std::vector<std::string>{"apply"});
    // The pre-spawn form makes no effect actor, so its only entry is the apply, aimed at the
    // buff's owner instead of a selection.
    expectHandedOn(created()[0].apply, Kiv::Gameplay::kTargetsOwner);
    ASSERT_NE(pre->mpFirstOperation, nullptr);
    EXPECT_NE(dynamic_cast<Kiv::Gameplay::OnTimeOutTrigger*>(pre->mpFirstOperation->mpFirstTrigger), nullptr);
}

// The jitter varies the spawn time, but the end is fixed: with a range of 1.0 the latest spawn is
// at 1 second, so the end timer is 2.0 for every seed.
TEST_F(CarriersTest, JitterDrawsOnceAndEndsOneSecondAfterTheLatestSpawn)
{
    for (unsigned seed : {1u, 7u, 12345u}) {
        // Takes the first draw itself and then seeds again, so the builder meets the same number.
        // A draw of 1073741824 gives 0.5. Code that drew inside build() ahead of the builder would
        // break the match.
        std::srand(seed);
        const float r = static_cast<float>(std::rand()) / 2147483648.0f;
        std::srand(seed);
        Kiv::Gameplay::CBuff* buff = build([](Kiv::Gameplay::CBuff* b) { buildJitterSpawn(b, 1.0f, 0); },
                                           hashFnv1a("Buff_AOE_Test_Placed"));
        ASSERT_NE(buff, nullptr);
        auto* spawn = dynamic_cast<Kiv::Gameplay::DelayedFireTrigger*>(buff->mpFirstOperation->mpFirstTrigger);
        ASSERT_NE(spawn, nullptr);
        EXPECT_EQ(spawn->mDelay, r);
        EXPECT_GE(spawn->mDelay, 0.0f);
        EXPECT_LT(spawn->mDelay, 1.0f);
        Kiv::Gameplay::BuffScript* end = buff->mpFirstOperation->mpNext;
        ASSERT_NE(end, nullptr);
        // The second operation can be set off in two ways, by the timer or by the buff ending
        // early. The count is asserted first because the second trigger is reached through mpNext.
        ASSERT_EQ(end->mTriggerCount, 2u);
        auto* timer = dynamic_cast<Kiv::Gameplay::DelayedFireTrigger*>(end->mpFirstTrigger);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->mDelay, 2.0f);
        EXPECT_NE(dynamic_cast<Kiv::Gameplay::OnEndTrigger*>(end->mpFirstTrigger->mpNext), nullptr);
    }
}

TEST_F(CarriersTest, UnknownPlacedBuffSpawnsNothing)
{
    // Must exist before build(), as the message is logged while the builder runs.
    Kiv::Testing::LogCapture capture;
    Kiv::Gameplay::CBuff* buff =
        build([](Kiv::Gameplay::CBuff* b) { buildSpawnOnApply(b, 0); }, hashFnv1a("Buff_AOE_Never_Defined"));
    ASSERT_NE(buff, nullptr);
    // The death ability is still queued at the end.
    EXPECT_EQ(names(), std::vector<std::string>{"queue"});
    EXPECT_TRUE(capture.contains("places unknown buff"));
}

// Needs no world or factories, so it is a plain test. It therefore has to fold the definitions
// itself, which CarriersTest does in SetUp.
TEST(AreaEffectCarrierLinks, EveryCarrierIsRegistered)
{
    Kiv::Gameplay::foldBuffDefinitions();
    for (const char* name :
         {"Buff_AreaEffect_PreSpawn", "Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnApply",
          "Buff_AreaEffect_SpawnBeneathBearer_Neutral_OnTimeout", "Buff_AreaEffect_SpawnBeneathBearer_Neutral_Jitter",
          "Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnApply",
          "Buff_AreaEffect_SpawnBeneathBearer_Friendly_OnTimeout",
          "Buff_AreaEffect_SpawnBeneathBearer_Friendly_Jitter"})
        EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(hashFnv1a(name))) << name;
}

} // namespace
} // namespace Kiv::Solvane
