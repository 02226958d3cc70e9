// The hero's spawn, death, dead idle and intercepted death as they run in a
// host world: the tool slot and its marker, the buffs held for the ability,
// the locks, the spawn effect's rules and the revive's events.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CActor;
using Kiv::Testing::TestAbility;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

// Builds a hero that owns the four lifecycle abilities under their definition names, with charges
// enough to play one repeatedly in a test. The empty tool is declared with the tool slot, while
// the shuriken is merely owned, so a test has to bind it before it counts as the equipped tool.
TestActor heroDefinition()
{
    TestActor hero;
    hero.name = "LifeHero";
    for (const char* name : {"Hero_Spawn", "Hero_Death", "Hero_DeathAnimLoop", "Hero_DeathIntercept"}) {
        TestAbility ability(name);
        ability.maxCharges = 100.0f;
        ability.usableWhileDisabled = true;
        hero.abilities.push_back(ability);
    }
    hero.abilities.push_back(TestAbility("Ability_Common_000_Empty", "tool"));
    hero.abilities.push_back(TestAbility("Ability_Common_001_Shuriken"));
    return hero;
}

uint32_t abilityLocks(CActor* actor)
{
    Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(actor);
    // The 99 keeps a missing ability set from reading as unlocked, which the tests express as a
    // count of 0.
    return set ? uint32_t(set->mBlockCount) : 99;
}

// Gives each test its own world and hero. The frame after the spawn lets the world advance once
// before the test body plays anything.
class HeroLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpHero = mWorld.spawn("LifeHero");
        ASSERT_NE(mpHero, nullptr);
        mWorld.frame();
    }

    LifeCycleWorld mWorld{{heroDefinition()}};
    CActor* mpHero = nullptr;
};

TEST_F(HeroLifecycleTest, SpawnWithTheEmptyToolBindsItAgainAndMarksTheDefaultTool)
{
    mWorld.apply(mpHero, "Buff_Zevrakin_LifetimeBuff");
    Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(mpHero);
    // Something else in the slot: the spawn must rebind it.
    ASSERT_TRUE(set->bindKey(CommonAbilities::kToolSlot, hashFnv1a("Ability_Common_001_Shuriken")));
    // The slot passes through the shuriken and ends on the empty tool, so the empty tool is what
    // the spawn finds bound.
    ASSERT_TRUE(set->bindKey(CommonAbilities::kToolSlot, CommonAbilities::kEmptyTool));
    ASSERT_TRUE(mWorld.play(mpHero, "Hero_Spawn"));
    mWorld.frame();

    CAbility* tool = set->findOwnAbility(CommonAbilities::kToolSlot);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->getId(), CommonAbilities::kEmptyTool);
    // The marker names the shuriken although the empty tool stays in the slot: it marks the
    // default tool, not the bound one. The hook's count of 0 shows that other tools are left
    // unmarked.
    Kiv::Gameplay::CBuff* marker = mWorld.buffOf(mpHero, "BuffMarker_Ability_Common_001_Shuriken");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getId(), 0x61f65240u);
    EXPECT_EQ(mWorld.stacks(mpHero, "BuffMarker_Ability_Common_002_Hook"), 0);
    for (const char* held : {"Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
                             "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisablePrimary", "Buff_HidePlaque"})
        EXPECT_EQ(mWorld.stacks(mpHero, held), 1) << held;
    EXPECT_EQ(mWorld.stacks(mpHero, "Buff_IJustSpawnedNoNarrative"), 1);
    EXPECT_GT(abilityLocks(mpHero), 0u);

    // One frame has already run, so this check falls just after 0.8 s. The next 0.15 s carries the
    // total past 0.95 s, which puts the release between the two checks.
    mWorld.run(0.8f);
    EXPECT_GT(abilityLocks(mpHero), 0u) << "still locked before 0.9 s";
    mWorld.run(0.15f);
    EXPECT_EQ(abilityLocks(mpHero), 0u);
    CAbility* spawn = LifeCycleWorld::ability(mpHero, "Hero_Spawn");
    EXPECT_FALSE(spawn->isRunning());
    for (const char* held : {"Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
                             "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisablePrimary", "Buff_HidePlaque"})
        EXPECT_EQ(mWorld.stacks(mpHero, held), 0) << held << " is taken back at idle";
}

// The lifetime buff is present here as in the test before, so the missing marker is down to the
// real tool in the slot and not to a missing buff.
TEST_F(HeroLifecycleTest, SpawnWithARealToolKeepsItAndMarksNothing)
{
    mWorld.apply(mpHero, "Buff_Zevrakin_LifetimeBuff");
    Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(mpHero);
    ASSERT_TRUE(set->bindKey(CommonAbilities::kToolSlot, hashFnv1a("Ability_Common_001_Shuriken")));
    ASSERT_TRUE(mWorld.play(mpHero, "Hero_Spawn"));
    mWorld.frame();
    EXPECT_EQ(set->findOwnAbility(CommonAbilities::kToolSlot)->getId(), hashFnv1a("Ability_Common_001_Shuriken"));
    EXPECT_EQ(mWorld.stacks(mpHero, "BuffMarker_Ability_Common_001_Shuriken"), 0);
}

// The slot still holds the empty tool from the definition, the state that earns a marker when the
// lifetime buff is there. Without that buff, none of the six tools may be marked.
TEST_F(HeroLifecycleTest, AHeroWithoutALifetimeBuffGetsNoMarker)
{
    ASSERT_TRUE(mWorld.play(mpHero, "Hero_Spawn"));
    mWorld.frame();
    for (const char* marker : {"BuffMarker_Ability_Common_001_Shuriken", "BuffMarker_Ability_Common_002_Hook",
                               "BuffMarker_Ability_Common_003_Invulnerability", "BuffMarker_Ability_Common_004_Taunt",
                               "BuffMarker_Ability_Common_005_Heckle", "BuffMarker_Ability_Common_006_Landmines"})
        EXPECT_EQ(mWorld.stacks(mpHero, marker), 0) << marker;
}

TEST(HeroSpawnEffect, OnlyInTheHomeLairAndNeverQuietOrNarrated)
{
    struct Case {
        const char* name;
        bool homeLair;
        bool noEffect;
        int32_t narrative; // the level variable; -1: not set
        bool effect;
    };
    // The last two rows show that the value of the narrative variable decides, not its presence: 1
    // suppresses the effect, while 0 behaves like a variable that was not set.
    const Case cases[] = {
        {"home lair", true, false, -1, true},
        {"away", false, false, -1, false},
        {"home lair, no effect marker", true, true, -1, false},
        {"home lair, narrative scene", true, false, 1, false},
        {"home lair, narrative variable 0", true, false, 0, true},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps buffs and level variables of one row from reaching the
        // next.
        LifeCycleWorld world({heroDefinition()});
        ASSERT_TRUE(world.ready());
        CActor* hero = world.spawn("LifeHero");
        ASSERT_NE(hero, nullptr);
        // The level has to exist before findLiveMemory is called, since the narrative variable is
        // kept in its memory.
        auto* level = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
        world.frame();
        if (c.narrative >= 0) {
            Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
            ASSERT_NE(memory, nullptr) << c.name;
            // The result goes straight into memcpy, so find must return storage for four bytes
            // even though the variable was not written before.
            std::memcpy(memory->find(CommonAbilities::kNarrativeSpawnVariable, true), &c.narrative, 4);
        }
        static_cast<void>(level);
        if (c.homeLair)
            world.apply(hero, "Buff_InHomeLair");
        if (c.noEffect)
            world.apply(hero, "Buff_Hero_NoEffectSpawn");
        // Taken before the play call, so the sound's delay is measured from the request and not
        // from the first frame.
        const float start = Kiv::Gameplay::getWorldTime();
        ASSERT_TRUE(world.play(hero, "Hero_Spawn"));
        world.run(0.2f);
        const auto sounds = LifeCycleWorld::shownOf("AB_Sound2D", "event:/PC/Character_Spawn_2D");
        EXPECT_EQ(sounds.size(), c.effect ? 1u : 0u) << c.name;
        EXPECT_EQ(world.stacks(hero, "Buff_VonnelPortal_Out_FX"), c.effect ? 1 : 0) << c.name;
        // The size check above doesn't end the test when it fails, so the list is tested again
        // before its first entry is read.
        if (c.effect && !sounds.empty()) {
            // The sound is due 0.1 s in and can only appear on a frame, so it must fall within one
            // frame after that moment. The 1e-4 absorbs float rounding.
            EXPECT_GE(sounds[0].mTime - start, 0.1f - 1e-4f) << c.name;
            EXPECT_LT(sounds[0].mTime - start, 0.1f + LifeCycleWorld::kFrame) << c.name;
        }
    }
}

// ---- the intercepted death

std::vector<float>& reviveEvents()
{
    // Static because the callback is a plain function with no place for a test's own list. The
    // times survive from test to test, so the test that reads them clears them first.
    static std::vector<float> times;
    return times;
}
void onRevive(Kiv::Gameplay::EvalContext&) { reviveEvents().push_back(Kiv::Gameplay::getWorldTime()); }
// Builds a buff that does nothing but listen: when the revive event reaches its owner, onRevive
// stores the world time.
void buildReviveListener(Kiv::Gameplay::CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    script->addTrigger(Kiv::Gameplay::CustomEventTrigger::fromHash(CommonAbilities::kReviveBuffEvent));
    Kiv::Gameplay::CallbackBlockParams record{&onRevive};
    script->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_Callback"), &record));
}
// Constructed before the tests run, so that the buff can be applied by this name.
Kiv::Gameplay::BuffDefinitionLink gReviveListener("Test_ReviveListener", &buildReviveListener);

std::vector<float>& levelEvents()
{
    static std::vector<float> times;
    return times;
}
void onLevelEvent(Kiv::Gameplay::LocalEventHandler*, Kiv::Gameplay::Component*, uint32_t*, void*)
{
    levelEvents().push_back(Kiv::Gameplay::getWorldTime());
}

TEST_F(HeroLifecycleTest, DeathInterceptProtectsAnnouncesAndUnlocksInSteps)
{
    reviveEvents().clear();
    levelEvents().clear();
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevelLogic::sTypeIndex, nullptr));
    ASSERT_NE(logic, nullptr);
    // Subscribed before the ability is played, because the event is already expected in its first
    // frame.
    logic->mEvents.subscribe(CommonAbilities::kDeathInterceptedEvent,
                             Kiv::Gameplay::LocalEventHandler::make(nullptr, 0, &onLevelEvent));
    ASSERT_NE(mWorld.apply(mpHero, "Test_ReviveListener"), nullptr);
    mWorld.frame();

    const float start = Kiv::Gameplay::getWorldTime();
    ASSERT_TRUE(mWorld.play(mpHero, "Hero_DeathIntercept"));
    mWorld.frame();
    Kiv::Gameplay::CBuff* intangible = mWorld.buffOf(mpHero, "Buff_Intangibility_Duration");
    ASSERT_NE(intangible, nullptr);
    // One stack after two applications means that the second refreshed the buff instead of
    // stacking it.
    EXPECT_EQ(mWorld.stacks(mpHero, "Buff_Intangibility_Duration"), 1) << "the second application renews";
    EXPECT_EQ(mWorld.stacks(mpHero, "Buff_Invulnerability_Duration"), 1);
    EXPECT_EQ(mWorld.stacks(mpHero, "Buff_Invulnerability_Duration_ForDeathIntercept"), 1);
    Kiv::Gameplay::CBuff* invulnerable = mWorld.buffOf(mpHero, "Buff_Invulnerability_Duration");
    ASSERT_NE(invulnerable, nullptr);
    EXPECT_EQ(uint32_t(invulnerable->getIntParam4()), 0xbd7ec28eu);
    EXPECT_NEAR(intangible->mDuration, 2.0f, 1e-5f);
    ASSERT_EQ(levelEvents().size(), 1u);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayPfx", "build://Effects/UI/Revive/Revive.pfx").size(), 1u);

    EXPECT_GT(abilityLocks(mpHero), 0u);
    EXPECT_TRUE(reviveEvents().empty());
    // With the frame before it, this reaches just past 0.3 s, enough for the revive event but not
    // for the unlock. The event must lie within one frame after 0.3 s.
    mWorld.run(0.3f);
    ASSERT_EQ(reviveEvents().size(), 1u);
    EXPECT_GE(reviveEvents()[0] - start, 0.3f - 1e-4f);
    EXPECT_LT(reviveEvents()[0] - start, 0.3f + LifeCycleWorld::kFrame);
    // Brings the total to a little over 0.8 s, where the locks must still hold. The 0.65 s after
    // it ends past 1.45 s, so the release lies between those two points.
    mWorld.run(0.5f);
    EXPECT_GT(abilityLocks(mpHero), 0u);
    mWorld.run(0.65f);
    EXPECT_EQ(abilityLocks(mpHero), 0u);
}

TEST_F(HeroLifecycleTest, DeathWithoutATuningRowHidesTheMeshOneSecondAfterTheFlash)
{
    const float start = Kiv::Gameplay::getWorldTime();
    ASSERT_TRUE(mWorld.play(mpHero, "Hero_Death"));
    // Long enough for both steps: the flash at 0 and the hide one second later.
    mWorld.run(1.3f);
    const auto flashes = LifeCycleWorld::shownOf("AB_ShaderFlash");
    const auto hides = LifeCycleWorld::shownOf("AB_HideMesh", "hide");
    // These counts must hold before the first entries are read below.
    ASSERT_EQ(flashes.size(), 1u);
    ASSERT_EQ(hides.size(), 1u);
    EXPECT_NEAR(flashes[0].mTime - start, 0.0f, 1e-4f) << "a death wait of 0 without a row";
    // Measured from the flash and not from the start, so it checks the gap between the two steps.
    // A gap from 0.949 to 1.051 s passes.
    EXPECT_NEAR(hides[0].mTime - flashes[0].mTime, 1.0f, 0.051f);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation", "bd28bd4d").size(), 1u);
}

TEST_F(HeroLifecycleTest, DeadIdleHidesEveryoneButZevrakin)
{
    ASSERT_TRUE(mWorld.play(mpHero, "Hero_DeathAnimLoop"));
    mWorld.frame();
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_HideMesh", "hide").size(), 1u);
    EXPECT_TRUE(LifeCycleWorld::shownOf("AB_PlayAnimation").empty());

    // Removes what the first play showed. As this happens before the 1.1 s run, the later check
    // for no AB_HideMesh covers that stretch as well as the second play.
    Testing::shown().clear();
    mWorld.run(1.1f);
    // The shipped Zevrakin, by his data symbol.
    mpHero->mDefinitionId = Kiv::Base::hashFnv1a("*Zevrakin*");
    // The same actor with the same abilities plays again. The definition id is the only thing the
    // test changed, so it must be what selects the animation and sound in place of the hidden
    // mesh.
    ASSERT_TRUE(mWorld.play(mpHero, "Hero_DeathAnimLoop"));
    mWorld.frame();
    EXPECT_TRUE(LifeCycleWorld::shownOf("AB_HideMesh").empty());
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation", "36fa7cec").size(), 1u);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_Sound3D", "event:/PC/Character_Spawn_01").size(), 1u);
}

} // namespace
} // namespace Kiv::Solvane
