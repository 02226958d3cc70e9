// The tools unit: the tool level and tuning words, the markers' slot
// exchange and damage relay, the empty tool, the voice element, the
// shuriken's and the barrier's timelines.
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/ToolsStage.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Testing::LifeCycleWorld;

TEST(ToolLevel, TriplePicksByLevelAndZeroOtherwise)
{
    // Covers the three valid levels and the values just outside them: 0 and 4 border the range,
    // and -1 stands for negative levels.
    const struct {
        int32_t level;
        float value;
    } cases[] = {{1, 10.0f}, {2, 20.0f}, {3, 30.0f}, {0, 0.0f}, {4, 0.0f}, {-1, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Tools::perLevel(c.level, 10.0f, 20.0f, 30.0f), c.value) << c.level;
}

// Runs without the world fixture, so this test sets up no tuning or actor. Each lookup has to fall
// back to zero: a missing word, a missing word by level, an entry that belongs to no marker, and
// the stacks of a null actor.
TEST(ToolTuning, MissingEntryReadsZero)
{
    EXPECT_FLOAT_EQ(Tools::tuningWord(Tools::TuningKey::kBarrier, 4), 0.0f);
    EXPECT_FLOAT_EQ(Tools::levelWord(Tools::TuningKey::kBarrier, 13, 2), 0.0f);
    EXPECT_FLOAT_EQ(Tools::levelWord(Tools::TuningKey::kBarrier, 13, 0), 0.0f);
    EXPECT_EQ(Tools::markerOfEntry(0x83abffa6), 0u);
    EXPECT_EQ(Tools::markerStacks(nullptr, Tools::Marker::kHook), 0);
}

// The second argument is the name an ability is found and played by. The empty ability sits under
// "tool", the slot the markers exchange; the other two keep names of their own, so they can be
// played without a marker.
Kiv::Testing::TestActor hero()
{
    Kiv::Testing::TestActor actor;
    actor.name = "Hero";
    actor.abilities.push_back(Kiv::Testing::TestAbility("Ability_Common_000_Empty", "tool"));
    actor.abilities.push_back(Kiv::Testing::TestAbility("Ability_Common_001_Shuriken", "tool_common_1"));
    actor.abilities.push_back(Kiv::Testing::TestAbility("Ability_Common_003_Invulnerability", "tool_common_3"));
    return actor;
}

// Falls back to an empty string, so a missing ability shows up as a failed string comparison and
// not as a null dereference.
const char* definitionOf(Kiv::Gameplay::CAbility* ability)
{
    return ability && ability->mpDefinition ? ability->mpDefinition->mpName : "";
}

// Gives each test a fresh world with one spawned hero who owns the three tool abilities.
class ToolWorld : public ::testing::Test {
protected:
    // A failed ASSERT here makes the framework skip the test body, so the tests can use mpHero
    // without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpHero = mWorld.spawn("Hero", {0.0f, 0.0f, 0.0f}, 1);
        ASSERT_NE(mpHero, nullptr);
    }
    // Looked up anew on each call, because a marker changes what is bound to the slot while a test
    // runs.
    Kiv::Gameplay::CAbility* toolSlot()
    {
        Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(mpHero);
        return set ? set->findOwnAbility(hashFnv1a("tool")) : nullptr;
    }

    LifeCycleWorld mWorld{{hero()},
                          {"Buff_Ability_Common_003_Invulnerability_Payload", "Buff_Invulnerability_ForCommon003"}};
    CActor* mpHero = nullptr;
};

TEST_F(ToolWorld, MarkerRebindsTheToolSlotAndItsEndRestoresIt)
{
    EXPECT_STREQ(definitionOf(toolSlot()), "Ability_Common_000_Empty");
    ASSERT_NE(mWorld.apply(mpHero, "BuffMarker_Ability_Common_001_Shuriken", 1.0f), nullptr);
    mWorld.frame();
    EXPECT_STREQ(definitionOf(toolSlot()), "Ability_Common_001_Shuriken");
    // Outlasts the marker's 1 s, so it has ended and the slot must hold the empty tool again.
    mWorld.run(1.5f);
    EXPECT_EQ(Tools::markerStacks(mpHero, Tools::Marker::kShuriken), 0);
    EXPECT_STREQ(definitionOf(toolSlot()), "Ability_Common_000_Empty");
    // A further application does not exchange again.
    mWorld.apply(mpHero, "BuffMarker_Ability_Common_001_Shuriken");
    // Applied while the first one is still on: the stack count must stay at 1 and the slot must
    // keep the shuriken.
    mWorld.apply(mpHero, "BuffMarker_Ability_Common_001_Shuriken");
    mWorld.frame();
    EXPECT_EQ(Tools::markerStacks(mpHero, Tools::Marker::kShuriken), 1);
    EXPECT_STREQ(definitionOf(toolSlot()), "Ability_Common_001_Shuriken");
}

// Inspects the operations each marker was built with; no damage is dealt here.
TEST_F(ToolWorld, RelayHearsOnlyQualifyingHitsOfTheTauntHeckleAndLandmineMarkers)
{
    struct Case {
        const char* marker;
        bool relays;
        uint32_t blocks;
    } const cases[] = {
        {"BuffMarker_Ability_Common_001_Shuriken", false, 0},
        {"BuffMarker_Ability_Common_004_Taunt", true, 3},
        {"BuffMarker_Ability_Common_005_Heckle", true, 3},
        {"BuffMarker_Ability_Common_006_Landmines", true, 2},
    };
    for (const Case& c : cases) {
        CBuff* marker = mWorld.apply(mpHero, c.marker);
        ASSERT_NE(marker, nullptr) << c.marker;
        const Kiv::Gameplay::DealDamageTrigger* relay = nullptr;
        uint32_t blocks = 0;
        // Searches the marker's operations for one whose first trigger is a damage trigger, and
        // keeps that operation's block count. Shuriken must have none, while the others differ in
        // how many blocks answer a hit.
        for (auto* op = marker->mpFirstOperation; op; op = op->mpNext)
            if (auto* trigger = dynamic_cast<const Kiv::Gameplay::DealDamageTrigger*>(op->mpFirstTrigger)) {
                relay = trigger;
                blocks = op->mBlocks.mCount;
            }
        EXPECT_EQ(relay != nullptr, c.relays) << c.marker;
        // The shuriken row ends here, as there is no trigger whose flags could be read.
        if (!relay)
            continue;
        // A hit needs at least one of the bits in 0xD, which are bits 0, 2 and 3, and must not
        // carry bit 30. No bit is required on its own.
        EXPECT_EQ(relay->mAnyFlags, 0xDu);
        EXPECT_EQ(relay->mExcludedFlags, 0x40000000u);
        EXPECT_EQ(relay->mRequiredFlags, 0u);
        EXPECT_EQ(blocks, c.blocks) << c.marker;
    }
}

TEST_F(ToolWorld, EmptyToolLocksAndUnlocksAtOnce)
{
    Kiv::Gameplay::CAbility* empty = toolSlot();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mTimeline.mCount, 2u);
    EXPECT_TRUE(LifeCycleWorld::play(mpHero, "tool"));
    // Gives the two-element timeline time to play through. If the lock were still held, the second
    // play below would be refused.
    mWorld.frame();
    mWorld.frame();
    EXPECT_TRUE(LifeCycleWorld::play(mpHero, "tool")) << "the abilities are unlocked again";
}

TEST_F(ToolWorld, ShurikenAndBarrierTimelines)
{
    Kiv::Gameplay::CAbility* shuriken = LifeCycleWorld::ability(mpHero, "Ability_Common_001_Shuriken");
    ASSERT_NE(shuriken, nullptr);
    // These counts pin the size of the built timelines: adding or removing an element in a builder
    // means updating the number here.
    EXPECT_EQ(shuriken->mTimeline.mCount, 15u);
    Kiv::Gameplay::CAbility* barrier = LifeCycleWorld::ability(mpHero, "Ability_Common_003_Invulnerability");
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(barrier->mTimeline.mCount, 11u);
}

// Without tuning the search radius is 0: the fan goes along the facing.
TEST_F(ToolWorld, ShurikenWithoutQuickHandsThrowsThreeOverATenthEach)
{
    // The log of shown effects is shared, so it is emptied first; otherwise sounds from earlier
    // plays could be counted in the last check.
    Testing::shown().clear();
    Testing::ToolsStage::ShotWatch watch;
    // Taken before the ability starts, so that the first shot's delay includes the whole wind-up.
    const float start = Kiv::Gameplay::getWorldTime();
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "Ability_Common_001_Shuriken"));
    // Long enough for the full throw: 0.2 s of wind-up and two gaps of 0.1 s put the last shot at
    // about 0.4 s.
    mWorld.run(1.0f);
    const std::vector<Testing::ToolsStage::ThrownShot> shots = watch.fresh();
    // Has to be fatal, as the checks below index all three shots.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_GE(shots[0].mTime - start, 0.19f) << "the wind-up of 0.2 s";
    // Shots can only leave on a frame, so a gap may stray from 0.1 s; anything from 0.04 to 0.16 s
    // passes.
    EXPECT_NEAR(shots[1].mTime - shots[0].mTime, 0.1f, 0.06f);
    EXPECT_NEAR(shots[2].mTime - shots[1].mTime, 0.1f, 0.06f);
    for (const auto& shot : shots)
        EXPECT_EQ(shot.mTarget, 0u) << "nobody selected";
    // No hero lifetime buff: no exertion sound.
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_Sound3D", "event:/Combat/VONNELS/JEX/Exertion_Jex_Shuriken").size(), 0u);
}

TEST_F(ToolWorld, BarrierAtLevelZeroGivesAZeroLongShellAndItsReapplyExpands)
{
    Kiv::Testing::LogCapture log;
    ASSERT_TRUE(LifeCycleWorld::play(mpHero, "tool_common_3"));
    mWorld.run(0.3f);
    // Without a marker or tuning the shell lasts 0 s: it was applied and
    // is gone, and the burst still played.
    EXPECT_EQ(LifeCycleWorld::stacks(mpHero, "Buff_Ability_Common_003_Invulnerability_Payload"), 0);
    EXPECT_FALSE(LifeCycleWorld::shownOf("AB_PlayPfx",
                                         "build://Effects/Characters/Vonnels/Tools/Vonnel_Barrier/"
                                         "Vonnel_Barrier_Explosion.pfx")
                     .empty());
    // Applied by other content, the payload is the same shell: the shell
    // effect and the invulnerability held, an expand on reapply, the
    // collapse at the end.
    Testing::shown().clear();
    // Applied directly with a duration of 2 s, so the shell stays up long enough to be examined,
    // unlike the one from the ability above.
    CBuff* shell = mWorld.apply(mpHero, "Buff_Ability_Common_003_Invulnerability_Payload", 2.0f);
    ASSERT_NE(shell, nullptr);
    std::vector<uint32_t> blocks;
    for (auto* op = shell->mpFirstOperation; op; op = op->mpNext)
        blocks.push_back(op->mBlocks.mCount);
    // The order matters as well as the counts: the operation with two blocks comes first, followed
    // by two with one block each.
    EXPECT_EQ(blocks, (std::vector<uint32_t>{2, 1, 1}));
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx",
                                      "build://Effects/Characters/Vonnels/Tools/Vonnel_Barrier/Vonnel_Barrier.pfx start")
                  .size(),
              1u);
    // Together with the frame already run this passes the 2 s duration, so the shell has ended and
    // its collapse must have played exactly once.
    mWorld.run(2.1f);
    EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx",
                                      "build://Effects/Characters/Vonnels/Tools/Vonnel_Barrier/"
                                      "Vonnel_Barrier_Collapse.pfx")
                  .size(),
              1u);
}

} // namespace
} // namespace Kiv::Solvane
