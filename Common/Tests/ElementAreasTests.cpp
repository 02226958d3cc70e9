// The element areas: each member built on fixture records gives its suite,
// strike or zone, damage flags, fade-out, extra tick delay, ring and
// ignition event (a table written from the design, compared row by row);
// the oil zone's fixed radius and one-time hand-over to a wall; the
// lightning spawners; the unit's link order.
#include "Common/Behaviors/AreaEffectBuffs/Carriers.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementAreas.h"
#include "Common/Behaviors/AreaEffectBuffs/ElementSuites.h"
#include "Common/Behaviors/AreaEffectBuffs/Ignition.h"
#include "Common/Behaviors/AreaEffectBuffs/RainShots.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Shots/LobShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using namespace AreaEffectBuffs;

// Holds what the recording block factories saw while a builder ran. build() resets it just before
// calling the builder, so the values describe one build. The flags, event and shoot fields are
// overwritten on each call and keep the last block's value; the counters and the order list
// accumulate. A member that made two damage blocks would show just the second one's flags.
struct Seen {
    uint64_t flags = 0;
    uint32_t event = 0;
    uint32_t cancels = 0;
    uint32_t sounds = 0;
    uint32_t destroys = 0;
    // The bearer selection is listed too, as "select bearer", so the tests can check that it
    // precedes the shot.
    std::vector<std::string> order; // shots and sounds, in build order
    // Copied whole from the factory's argument, so the tests can read it after the builder has
    // returned.
    Kiv::Gameplay::ShootProjectileParams shoot;
};
// Global because the factories are plain functions and lambdas without captures, which have no way
// to reach the fixture object.
Seen gSeen;

// The recorders return this bare block so that the builder under test still gets a real block to
// attach to its operation, without any of the named block's behaviour.
Kiv::Gameplay::BuildingBlock* plain() { return Kiv::Gameplay::makeBuffBlock<Kiv::Gameplay::BuildingBlock>(nullptr); }
// The factory gets an untyped pointer, so the cast holds only while this function is registered
// under the block name whose parameters are DealDamageParams. The same pairing of name and type
// applies to the other recorders.
Kiv::Gameplay::BuildingBlock* recordDamage(const void* params)
{
    gSeen.flags = static_cast<const DealDamageParams*>(params)->mDamageFlags;
    return plain();
}
// Applications of the flame wall buff, in build order. It lives outside gSeen and is emptied in
// SetUp, not by build(), so it would add up over several builds in one test.
std::vector<Kiv::Gameplay::ApplyBuffParams> gWalls;
Kiv::Gameplay::BuildingBlock* recordApply(const void* params)
{
    const auto& apply = *static_cast<const Kiv::Gameplay::ApplyBuffParams*>(params);
    // The kind is tested first because the buff can be given by something other than a constant,
    // and constant() has meaning only for that kind. The other walls fail the hash comparison and
    // are not kept.
    if (apply.mBuff.kind() == Kiv::Gameplay::kValueConstant && apply.mBuff.constant() == hashFnv1a("Buff_AOE_Flame_Wall"))
        gWalls.push_back(apply);
    return plain();
}
// The teams the spawned locators are given (-1: none given).
std::vector<int32_t> gSpawnTeams;
Kiv::Gameplay::BuildingBlock* recordSpawn(const void* params)
{
    const auto& spawn = *static_cast<const Kiv::Gameplay::BuffSpawnActorParams*>(params);
    // A constant is stored as raw 32 bits; ValueWord reads them back as a signed integer. A team
    // that is not a constant is recorded as -1, which differs from the bearer's team 2 and so
    // makes a comparison fail visibly.
    gSpawnTeams.push_back(spawn.mTeam.kind() == Kiv::Gameplay::kValueConstant
                              ? Kiv::Gameplay::ValueWord{spawn.mTeam.constant(), 0}.asInt()
                              : -1);
    return plain();
}
// Keeps the event hash of the last such block. It stays 0 when the builder makes none, which is
// how the row test recognises a member without ignition.
Kiv::Gameplay::BuildingBlock* recordEvent(const void* params)
{
    gSeen.event = static_cast<const Kiv::Gameplay::CustomBuffEventParams*>(params)->mEvent;
    return plain();
}

void buildNothing(Kiv::Gameplay::CBuff*) {}
// A buff whose builder adds no operations. Applying it gives an empty buff, so the operations
// found later come from the builder that build() runs on it. It is a namespace-scope object, so it
// exists before SetUp folds the definitions.
Kiv::Gameplay::BuffDefinitionLink gHost("Test_ElementAreaHost", &buildNothing);

// Swaps the block factories for recorders, loads a small design image and offers build() to run
// one builder on a fresh buff. The tests then read gSeen, gWalls, gSpawnTeams and the buff itself.
class ElementAreasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(mWorld.ready());
        // The factory table is shared by the whole process, so it is emptied before the recorders
        // go in; otherwise factories registered earlier could remain beside them.
        Kiv::Gameplay::clearBuildingBlockFactories();
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_DealDamage"), &recordDamage);
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_CustomBuffEvent"), &recordEvent);
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_ApplyBuff"), &recordApply);
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_SpawnActor"), &recordSpawn);
        gWalls.clear();
        gSpawnTeams.clear();
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_CancelThisBuff"), [](const void*) {
            ++gSeen.cancels;
            return plain();
        });
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_Sound3D"), [](const void*) {
            ++gSeen.sounds;
            gSeen.order.push_back("sound");
            return plain();
        });
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_SelectBearer"), [](const void*) {
            gSeen.order.push_back("select bearer");
            return plain();
        });
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_ShootProjectile"), [](const void* params) {
            gSeen.shoot = *static_cast<const Kiv::Gameplay::ShootProjectileParams*>(params);
            gSeen.order.push_back("shoot");
            return plain();
        });
        Kiv::Gameplay::registerBuildingBlock(hashFnv1a("BB_DestroyActor"), [](const void*) {
            ++gSeen.destroys;
            return plain();
        });
        Kiv::Gameplay::foldBuffDefinitions();
        // One area record with ticks, used by every member.
        Kiv::Testing::DesignImage image;
        const uint32_t aoe = image.record(AoeLayout::kSize);
        // Must not be 0: a zone with no tick interval builds no tick operations, and then no
        // damage block would be made for the row test to read flags from.
        image.f32(aoe + AoeLayout::kTickIntervalBase, 0.5f);
        // Comes back in the oil zone test as the damage handed to the flame wall.
        image.f32(aoe + AoeLayout::kDefaultFollowUp, 6.0f);
        // Names the record; build() passes the hash of this same string as the buff's third
        // integer parameter, so the two must stay equal.
        image.symbol(aoe, "AOE", "*AOE_Fixture*");
        // The walls an oil zone hands over to.
        const std::pair<const char*, const char*> walls[] = {{"*AOE_Flame_Wall*", "Buff_AOE_Flame_Wall"},
                                                             {"*AOE_Flame_Wall_Tazlo*", "Buff_AOE_Flame_Wall_Tazlo"},
                                                             {"*AOE_ShadowFlame_Wall*", "Buff_AOE_ShadowFlame_Wall"}};
        // These records carry just the buff to apply. The radius, duration and damage of a wall
        // come from the oil zone, as its test shows.
        for (const auto& [symbol, buff] : walls) {
            const uint32_t wall = image.record(AoeLayout::kSize);
            image.text(wall + AoeLayout::kElementBuff, buff);
            image.symbol(wall, "AOE", symbol);
        }
        ASSERT_TRUE(image.load());
    }
    // Both registries outlive the fixture, so they are emptied to keep this test's recorders and
    // shot blocks from reaching the next one.
    void TearDown() override
    {
        Kiv::Gameplay::clearBuildingBlockFactories();
        Kiv::Gameplay::ShotBlockRegistry::clear();
    }

    // Runs a builder on a new buff worn by a new actor. With a builder it calls that function
    // directly; with nullptr it looks up the element member called name. Returns null if the host
    // buff could not be applied, so callers assert on the result before using it.
    Kiv::Gameplay::CBuff* build(void (*builder)(Kiv::Gameplay::CBuff*), const char* name = nullptr)
    {
        // Static, so the pointer placed in the arguments stays valid after this function returns.
        static const Kiv::Gameplay::BuffDescriptor host{"Test_ElementAreaHost", 0, 1, 0, 0, {}, 0};
        // The bearer is on team 2, the value the oil zone test expects on the locators it spawns.
        Kiv::Gameplay::CActor* actor = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = &host;
        bool made = false;
        Kiv::Gameplay::CBuff* buff = Kiv::Gameplay::findBuffSet(actor)->applyBuff(made, args);
        if (!buff)
            return nullptr;
        // Strike delay 1 s and damage 10; the integers below are tenths, so 30 is a radius of 3.0
        // and 40 a lifetime of 4.0 s.
        buff->setFloatParam1(1.0f);
        buff->setFloatParam2(10.0f);
        buff->setIntParam1(30);
        buff->setIntParam2(40);
        buff->setIntParam3(static_cast<int32_t>(hashFnv1a("*AOE_Fixture*")));
        // Loading an effect suite replaces this with the hash of the suite's symbol, which the row
        // test reads back.
        buff->setIntParam4(static_cast<int32_t>(hashFnv1a("Buff_AOE_Flame_Wall")));
        // Reset after the host buff is applied and right before the builder, so nothing from the
        // setup or an earlier build is counted.
        gSeen = Seen();
        Kiv::Gameplay::ScratchArena scope{};
        // The builder has to run between open and close, with the buff's own arena as the current
        // one. There must be no early return in between, or the scope on the stack would stay
        // open.
        Kiv::Gameplay::ScratchArena::open(&scope, &buff->mArena);
        if (builder)
            builder(buff);
        else
            buildElement(buff, name);
        Kiv::Gameplay::ScratchArena::close(&scope);
        return buff;
    }

    Testing::ContentWorld mWorld;
};

// The rows stand in the same order as elementMembers(), so adding or moving a member means
// changing the table at the same position, and also the fixed indexes used after the loop.
TEST_F(ElementAreasTest, EveryMemberBuildsItsRow)
{
    // name, suite, zone, damage flags, ignition event ("" for none); the
    // fade-out, extra tick delay and ring of the rows that differ.
    struct Row {
        const char* name;
        const char* suite;
        // Also decides the expected number of cancel blocks: 0 for a zone, 1 for a strike.
        bool zone;
        uint64_t flags;
        const char* ignition;
    } rows[] = {
        {"Buff_AOE_Flame_Strike_Default", "*VFXSuite_Flame*", false, 0x00400000, "Ignition"},
        {"Buff_AOE_Flame_Strike_Tazlo", "*VFXSuite_Flame_Tazlo*", false, 0x00400000, "Ignition_Tazlo"},
        {"Buff_AOE_Flame_Zone_Default", "*VFXSuite_Flame*", true, 0x00410000, "Ignition"},
        {"Buff_AOE_Flame_Strike_RainOfFire", "*VFXSuite_Flame*", false, 0x00400000, "Ignition_Tazlo"},
        {"Buff_AOE_Flame_Zone_RainOfFire", "*VFXSuite_Flame*", true, 0x00400000, "Ignition"},
        {"Buff_AOE_ShadowFlame_Strike_RainOfFire", "*VFXSuite_ShadowFlame*", false, 0x00210000, "Ignition_Tazlo"},
        {"Buff_AOE_ShadowFlame_Zone_RainOfFire", "*VFXSuite_ShadowFlame*", true, 0x00410000, "Ignition"},
        {"Buff_AOE_Flame_Wall", "*VFXSuite_Flame_Wall*", true, 0x00410000, "Ignition"},
        {"Buff_AOE_Flame_Wall_Tazlo", "*VFXSuite_Flame_Tazlo*", true, 0x00400000, "Ignition_Tazlo"},
        {"Buff_AOE_Flame_Zone_Expanding", "*VFXSuite_Flame*", true, 0x00400000, "Ignition"},
        {"Buff_AOE_Flame_Zone_Mech", "*VFXSuite_Flame_Mech*", true, 0x00410000, ""},
        {"Buff_AOE_Flame_Zone_Ruzz_Mortar", "*VFXSuite_Flame_Ruzz_Mortar*", true, 0x00410000, "Ignition"},
        {"Buff_AOE_ShadowFlame_Strike_Default", "*VFXSuite_ShadowFlame*", false, 0x00200000, "Ignition_Shadow"},
        {"Buff_AOE_ShadowFlame_Zone_Default", "*VFXSuite_ShadowFlame*", true, 0x00200000, "Ignition_Shadow"},
        {"Buff_AOE_ShadowFlame_Wall", "*VFXSuite_ShadowFlame_Wall*", true, 0x00210000, "Ignition_Shadow"},
        {"Buff_AOE_ShadowFlame_Nova", "*VFXSuite_ShadowFlame_Nova*", true, 0x00210000, "Ignition_Shadow"},
        {"Buff_AOE_ShadowFlame_Zone_Expanding", "*VFXSuite_ShadowFlame*", true, 0x00210000, "Ignition_Shadow"},
        {"Buff_AOE_Water_Strike_Default", "*VFXSuite_Water*", false, 0x01000000, ""},
        {"Buff_AOE_Frost_Strike_Default", "*VFXSuite_Frost*", false, 0x01000000, ""},
        {"Buff_AOE_Ooze_Strike_Default", "*VFXSuite_Ooze*", false, 0x08000000, ""},
        {"Buff_AOE_Ooze_Zone_Default", "*VFXSuite_Ooze*", true, 0x08000000, ""},
        {"Buff_AOE_Ooze_Wall", "*VFXSuite_Ooze_Wall*", true, 0x04000000, ""},
        {"Buff_AOE_Ooze_Nova", "*VFXSuite_Ooze_Nova*", true, 0x04010000, ""},
        {"Buff_AOE_Ooze_Nova_Ruzz", "*VFXSuite_Ooze_Nova_Ruzz*", true, 0x04010000, ""},
        {"Buff_AOE_GrimVelkMech_Burnout", "*VFXSuite_Ooze*", true, 0x04010000, ""},
        {"Buff_AOE_Ooze_Zone_Expanding", "*VFXSuite_Ooze*", true, 0x04000000, ""},
        {"Buff_AOE_Rat_Toxin_Strike_Default", "*VFXSuite_Toxin*", false, 0x08000000, ""},
        {"Buff_AOE_Rat_Toxin_Zone_Default", "*VFXSuite_Toxin*", true, 0x08010000, ""},
        {"Buff_AOE_Quellsyn_SelfDestruct_Default", "*VFXSuite_Lightning*", false, 0x02000000, ""},
        {"Buff_AOE_Lightning_Strike_Default", "*VFXSuite_Lightning*", false, 0x02010040, ""},
        {"Buff_AOE_Quellsyn_Mortar", "*VFXSuite_Quellsyn_Mortars*", false, 0x02000000, ""},
        {"Buff_AOE_Quellsyn_Mortar_Zone", "*VFXSuite_Quellsyn_Mortars*", true, 0x02000000, ""},
        {"Buff_AOE_Quellsyn_Mortar_Zone_Expanding", "*VFXSuite_Quellsyn_Mortars*", true, 0x02010000, ""},
        {"Buff_AOE_Quellsyn_Strike_Default", "*VFXSuite_Zhelk*", false, 0x02000000, ""},
        {"Buff_AOE_Quellsyn_Zone_Default", "*VFXSuite_Zhelk*", true, 0x02000000, ""},
        {"Buff_AOE_Quellsyn_Zone_Expanding", "*VFXSuite_Zhelk*", true, 0x02000000, ""},
        {"Buff_AOE_Quellsyn_SelfDestruct", "*VFXSuite_Quellsyn_SelfDestruct*", false, 0x02010000, ""},
        {"Buff_AOE_Quellsyn_SelfDestruct_Zone_Expanding", "*VFXSuite_Quellsyn_SelfDestruct*", true, 0x02010000, ""},
    };
    // Fatal, because the loop indexes the member list by row and would read past its end if it
    // were shorter.
    ASSERT_EQ(elementMembers().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_STREQ(elementMembers()[i].mpName, row.name);
        Kiv::Gameplay::CBuff* buff = build(nullptr, row.name);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(buff->getIntParam4()), hashFnv1a(row.suite)) << row.name;
        // Only a strike removes itself.
        EXPECT_EQ(gSeen.cancels, row.zone ? 0u : 1u) << row.name;
        EXPECT_EQ(gSeen.flags, row.flags) << row.name;
        // An empty name expects 0, the value gSeen starts with, instead of a hash. This also
        // proves that no event block was built.
        EXPECT_EQ(gSeen.event, *row.ignition ? hashFnv1a(row.ignition) : 0u) << row.name;
    }

    // Ring, fade and extra tick delay of the rows that set them.
    const ElementMember& nova = elementMembers()[15];
    EXPECT_EQ(nova.mbRingOnly, 1);
    // Longer than the 0.25 s that the area parameters hold by default.
    EXPECT_EQ(nova.mFadeOutTime, 0.5f);
    EXPECT_EQ(elementMembers()[7].mExtraTickDelay, 0.2f);
    EXPECT_EQ(elementMembers()[21].mExtraTickDelay, 0.1f);
    // Mode 2 reaches actors of the bearer's own team as well as others, but not the bearer.
    EXPECT_EQ(elementMembers()[1].mTeamMode, 2);
    EXPECT_EQ(elementMembers()[29].mTeamMode, 2);

    // The mech zone destroys its bearer when it ends; sounds where asked.
    build(nullptr, "Buff_AOE_Flame_Zone_Mech");
    EXPECT_EQ(gSeen.destroys, 1u);
    build(nullptr, "Buff_AOE_Ooze_Nova_Ruzz");
    EXPECT_EQ(gSeen.sounds, 1u);
    // A known name with a null buff is refused with false instead of being built.
    EXPECT_FALSE(buildElement(nullptr, "Buff_AOE_Ooze_Nova_Ruzz"));
}

TEST_F(ElementAreasTest, RainOfFireShootsItsFireballAtTheBearer)
{
    // Reads the raw bits of a constant; the caller picks the type with asFloat() or asInt(). It
    // does not check the kind, so it suits only values expected to be constants.
    const auto value = [](const Kiv::Gameplay::TypedValue32& v) { return Kiv::Gameplay::ValueWord{v.constant(), 0}; };
    struct Case {
        const char* name;
        // 0 marks a member that shoots nothing; for it just the empty order is checked.
        uint32_t shot;
        std::vector<std::string> order;
    } cases[] = {
        {"Buff_AOE_Flame_Strike_RainOfFire", kRainOfFireShot, {"select bearer", "shoot"}},
        {"Buff_AOE_Flame_Zone_RainOfFire", kRainOfFireShot, {"select bearer", "shoot"}},
        {"Buff_AOE_ShadowFlame_Strike_RainOfFire", kRainOfShadowFireShot, {"select bearer", "shoot", "sound"}},
        {"Buff_AOE_ShadowFlame_Zone_RainOfFire", kRainOfShadowFireShot, {"select bearer", "shoot", "sound"}},
        {"Buff_AOE_Flame_Strike_Default", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Gameplay::CBuff* buff = build(nullptr, c.name);
        ASSERT_NE(buff, nullptr);
        // The suite's own impact sound comes from the record's event (empty
        // here); only the rain's operations are listed.
        EXPECT_EQ(gSeen.order, c.order);
        if (!c.shot)
            continue;
        EXPECT_EQ(gSeen.shoot.mShot.constant(), c.shot);
        EXPECT_EQ(gSeen.shoot.mLaunchLocator.constant(), 0x3e3270a0u);
        // The shot aims at whatever is selected, which is why the expected order has "select
        // bearer" before "shoot".
        EXPECT_EQ(gSeen.shoot.mAimMode, Kiv::Gameplay::ShootProjectileParams::kAimAtSelectedActors);
        // The fallback of -1 makes a missing variable fail the comparison instead of matching a
        // zero. With this fixture the radius is 3.0 and the strike delay 1.0; the shot's height
        // field carries the delay.
        const AreaVariables vars = AreaVariables::of(buff);
        EXPECT_EQ(value(gSeen.shoot.mRadius).asFloat(), vars.get(kVarRadius, -1.0f));
        EXPECT_EQ(value(gSeen.shoot.mHeight).asFloat(), vars.get(kVarStrikeDelay, -1.0f));
    }
    // The shot ids are constants written apart from the names, so a renamed shot must have its
    // constant changed too.
    EXPECT_EQ(hashFnv1a("RainOfFire_Shot"), kRainOfFireShot);
    EXPECT_EQ(hashFnv1a("RainOfShadowFire_Shot"), kRainOfShadowFireShot);
    ASSERT_EQ(shotLinks().size(), 2u);
    // The next test picks its builder by this order: 0 for fire, 1 for shadow fire.
    EXPECT_STREQ(shotLinks()[0].mpName, "RainOfFire_Shot");
    EXPECT_STREQ(shotLinks()[1].mpName, "RainOfShadowFire_Shot");
}

// Builds a shot directly from values A and B, replays the builder's random draws to predict its
// results, then steps the motion until it lands.
TEST_F(ElementAreasTest, FireballStartsHighLandsAtValueBAndOutlivesItByHalfASecond)
{
    using Kiv::Gameplay::CShot;
    struct Case {
        const char* what;
        uint32_t link;
        uint8_t tint[4];
        unsigned seed;
    } cases[] = {
        {"fire", 0, {0xff, 0x7f, 0x26, 0xff}, 3},
        {"shadow fire", 1, {0x66, 0x33, 0xff, 0xff}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CShot* shot = Kiv::Gameplay::componentAs<CShot>(Kiv::Gameplay::spawnComponent(CShot::sTypeIndex, nullptr));
        ASSERT_NE(shot, nullptr);
        shot->setTargetPosition({2.0f, 1.0f, -3.0f});
        // The launch speed field arrives holding the radius and leaves holding a real speed. The
        // builder must read it before writing 0.5, or the impact radius of 4.0 checked below would
        // be lost.
        shot->mLaunchSpeed = 4.0f; // value A: the radius
        shot->mFlightTime = 1.2f;  // value B: the strike delay
        // Draws the two numbers the builder will use, then seeds again so it gets the same ones.
        // This fixes the order of its draws: the first sets the radius override, the second the
        // start height. An extra draw ahead of either would break both predictions.
        std::srand(c.seed);
        const float u = static_cast<float>(std::rand()) / 2147483648.0f;
        const float v = static_cast<float>(std::rand()) / 2147483648.0f;
        std::srand(c.seed);
        Kiv::Gameplay::ShotVisuals visuals;
        shotLinks()[c.link].mpBuilder(shot, &visuals); // through the unit's thunk

        EXPECT_EQ(shot->getLaunchSpeed(), 0.5f);
        // The flight time of 1.2 s plus the half second.
        EXPECT_FLOAT_EQ(shot->mLifetime, 1.7f);
        EXPECT_EQ(shot->mbMarked, 1);
        EXPECT_STREQ(visuals.mpProjectileEffect,
                     "build://Effects/Common/Fire/Fire_Shot_Directional_Default/Fire_Shot_Directional_Default.pfx");
        // Compared as int so that a failure prints numbers and not characters.
        EXPECT_EQ((std::vector<int>{visuals.mTint.r, visuals.mTint.g, visuals.mTint.b, visuals.mTint.a}),
                  (std::vector<int>{c.tint[0], c.tint[1], c.tint[2], c.tint[3]}));
        // The second colour is the same for both shots; only the tint tells them apart.
        EXPECT_EQ((std::vector<int>{visuals.mSecondColour.r, visuals.mSecondColour.g, visuals.mSecondColour.b}),
                  (std::vector<int>{0xff, 0x7f, 0x26}));
        EXPECT_EQ(visuals.mReleaseModes[0], 0);
        EXPECT_EQ(visuals.mReleaseModes[1], 0);
        // Between 0.4 and 0.55, depending on the first draw.
        EXPECT_FLOAT_EQ(visuals.mRadiusOverride, 0.4f + 0.15f * u);
        EXPECT_EQ(visuals.mImpactRadius, 4.0f);

        // Placed 10 to 12 units above the target, one unit along z.
        const Kiv::Math::Vector3 start = shot->getPosition();
        EXPECT_EQ(start.x, 2.0f);
        // The target is at height 1, so the start lies between 11 and 13.
        EXPECT_FLOAT_EQ(start.y, 1.0f + 10.0f + 2.0f * v);
        EXPECT_EQ(start.z, -2.0f);
        // One detonation on the motion's stop, which the lob never answers.
        auto* done = dynamic_cast<Kiv::Gameplay::ShotTrigger_MotionStopped*>(shot->getFirstTrigger());
        ASSERT_NE(done, nullptr);
        // No trigger follows it, so this is the shot's sole one.
        EXPECT_EQ(done->mpNext, nullptr);
        EXPECT_EQ(done->mBlocks.mCount, 1u);

        auto* motion = dynamic_cast<Kiv::Gameplay::LobShotMotion*>(shot->getMotion());
        ASSERT_NE(motion, nullptr);
        int32_t result = 0;
        int steps = 0;
        // update() gives 0 while the shot is still in flight. The limit of 100 steps ends the loop
        // if the motion never arrives, and the checks below then fail instead of the test hanging.
        while (result == 0 && steps < 100) {
            result = motion->update(shot, 0.1f);
            ++steps;
        }
        EXPECT_EQ(result, Kiv::Gameplay::LobShotMotion::kArrived);
        // 12 steps of 0.1 s make the 1.2 s flight time.
        EXPECT_EQ(steps, 12); // lands at value B
        // The shot stops 0.25 above the target's height of 1.
        EXPECT_FLOAT_EQ(shot->getPosition().y, 1.25f);
    }
}

TEST_F(ElementAreasTest, OilZoneHasAFixedRadiusAndIgnitesOnce)
{
    // A fixed seed makes any random draws in the builder repeatable.
    std::srand(5);
    Kiv::Gameplay::CBuff* oil = build(&buildOilZone);
    ASSERT_NE(oil, nullptr);
    // No radius jitter in the fixture: the base 2.5 whatever was passed.
    EXPECT_EQ(oil->getIntParam1(), 25);
    // Three success responders, the reset, three ignition listeners after
    // the zone's own operations.
    std::vector<uint32_t> events;
    // Looks at the first trigger of each operation. The cast gives null for other trigger types
    // and for an operation without triggers, so those are passed over.
    for (Kiv::Gameplay::BuffScript* op = oil->mpFirstOperation; op; op = op->mpNext)
        if (auto* custom = dynamic_cast<Kiv::Gameplay::CustomEventTrigger*>(op->mpFirstTrigger))
            events.push_back(custom->mEventHash);
    // The reset between the two groups has no entry, since it does not start from a custom event.
    const std::vector<uint32_t> expected = {hashFnv1a("IgnitionSuccess"), hashFnv1a("IgnitionSuccess_Tazlo"),
                                            hashFnv1a("IgnitionSuccess_Shadow"), hashFnv1a("Ignition"),
                                            hashFnv1a("Ignition_Tazlo"), hashFnv1a("Ignition_Shadow")};
    EXPECT_EQ(events, expected);
    // The flame wall: 8.5 s, no strike delay, the oil's follow-up value as
    // its damage, the oil's radius.
    ASSERT_EQ(gWalls.size(), 1u);
    const auto value = [](const Kiv::Gameplay::TypedValue32& v) { return Kiv::Gameplay::ValueWord{v.constant(), 0}; };
    // The 8.5 s go over twice, as the buff's duration here and as a lifetime of 85 tenths below.
    // Both have to change together.
    EXPECT_FLOAT_EQ(value(gWalls[0].mDuration).asFloat(), 8.5f);
    EXPECT_EQ(value(gWalls[0].mFloatParam1).asFloat(), 0.0f);
    // The fixture record's follow-up value, not the damage of 10 that build() set on the oil buff.
    EXPECT_EQ(value(gWalls[0].mFloatParam2).asFloat(), 6.0f);
    EXPECT_EQ(value(gWalls[0].mIntParam1).asInt(), 25);
    EXPECT_EQ(value(gWalls[0].mIntParam2).asInt(), 85);
    EXPECT_EQ(value(gWalls[0].mIntParam3).mBits, hashFnv1a("*AOE_Flame_Wall*"));
    // The three walls' locators are on the oil bearer's team (2), not left
    // without one.
    EXPECT_EQ(gSpawnTeams, (std::vector<int32_t>{2, 2, 2}));
}

TEST_F(ElementAreasTest, LightningSpawners)
{
    // The near spawner places for r below 0.25 and otherwise cancels itself
    // at 1 s.
    int placedSeeds = 0;
    int cancelledSeeds = 0;
    // Tries seeds until both outcomes have been seen, at most 39 of them.
    for (unsigned seed = 1; seed < 40 && (placedSeeds == 0 || cancelledSeeds == 0); ++seed) {
        std::srand(seed);
        // Repeats the builder's first draw to know which way it will go, then seeds again. This
        // holds only while nothing in build() draws a number before the builder does.
        const float r = static_cast<float>(std::rand()) / 2147483648.0f;
        std::srand(seed);
        Kiv::Gameplay::CBuff* buff = build(&buildLightningNearLowChance);
        ASSERT_NE(buff, nullptr);
        auto* first = dynamic_cast<Kiv::Gameplay::DelayedFireTrigger*>(buff->mpFirstOperation->mpFirstTrigger);
        ASSERT_NE(first, nullptr);
        // A draw of 0.1 places and one of 0.6 cancels; exactly 0.25 cancels too.
        if (r < 0.25f) {
            ++placedSeeds;
            EXPECT_EQ(buff->mOperationCount, 2u);
            EXPECT_LT(first->mDelay, 2.0f);
        } else {
            ++cancelledSeeds;
            // The cancelling buff has this one operation, so nothing is placed before it removes
            // itself at 1 s.
            EXPECT_EQ(buff->mOperationCount, 1u);
            EXPECT_EQ(first->mDelay, 1.0f);
            EXPECT_EQ(gSeen.cancels, 1u);
        }
    }
    // Without these two checks the test could pass having seen a single branch.
    EXPECT_GT(placedSeeds, 0);
    EXPECT_GT(cancelledSeeds, 0);
}

// Needs no fixture, since it reads the link records without building anything.
TEST(AreaEffectUnitLinks, CarriersOilElementsThenSpawnersFarLast)
{
    const auto records = AreaEffectBuffs::links();
    // Seven carriers, the oil zone, the element members and three spawners; with the 38 members of
    // the table above that is 49.
    ASSERT_EQ(records.size(), 7u + 1u + elementMembers().size() + 3u);
    EXPECT_STREQ(records[0].mpName, "Buff_AreaEffect_PreSpawn");
    // Index 7 is the first after the seven carriers, and the elements start at 8.
    EXPECT_STREQ(records[7].mpName, "Buff_AOE_Oil_Zone_Default");
    EXPECT_STREQ(records[8].mpName, "Buff_AOE_Flame_Strike_Default");
    EXPECT_STREQ(records.back().mpName, "Buff_AOE_Lightning_SpawnBeneathBearer_Neutral_Jitter_BearerFar");
    // A missing builder is reported by name, and the loop goes on to the remaining records.
    for (const auto& record : records)
        EXPECT_NE(record.mpBuilder, nullptr) << record.mpName;
}

} // namespace
} // namespace Kiv::Solvane
