// The dash: its end point and disable time, its activation test, and a run
// in a host world (protection by artifact, markers, the attack swap and its
// undo, the start and end positions it records).
#include "Common/Behaviors/Dash.h"
#include "Common/Helpers/AbilityAimRange.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MovableActor.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
using Kiv::Testing::TestAbility;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

// The end is the start plus 6 times the unit direction to the aim. For the aim (3, 0, 4) the
// length is 5, so the end is 6 x (0.6, 0, 0.8) = (3.6, 0, 4.8), beyond the aimed point. Height
// counts as part of the direction. An aim offset by 0.005 on x and z, about 0.007 away, gives no
// usable direction, and the dash falls back to +x: 2 + 6 = 8.
TEST(DashMath, EndPointGoesTheFullDistanceTowardTheAim)
{
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 target;
        Vector3 end;
    };
    const Case cases[] = {
        {"along z", {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 7.0f}},
        {"past the target", {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 4.0f}, {3.6f, 0.0f, 4.8f}},
        {"with height", {0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 6.0f, 0.0f}},
        {"aim on itself", {2.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 2.0f}, {8.0f, 0.0f, 2.0f}},
        {"aim within 0.01", {2.0f, 0.0f, 2.0f}, {2.005f, 0.0f, 2.005f}, {8.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        const Vector3 end = Dash::endPoint(c.start, c.target, 6.0f);
        EXPECT_NEAR(end.x, c.end.x, 1e-5f) << c.name;
        EXPECT_NEAR(end.y, c.end.y, 1e-5f) << c.name;
        EXPECT_NEAR(end.z, c.end.z, 1e-5f) << c.name;
    }
}

// The disable time is the dash's duration less 0.1 s, held at 0: 0.5 gives 0.4, while 0.05 would
// give -0.05 and becomes 0.
TEST(DashMath, TheDisableTimeNeverGoesBelowZero)
{
    // Below 0.1 s a negative time would be the buff's own, unlimited one.
    const float cases[][2] = {{0.5f, 0.4f}, {0.1f, 0.0f}, {0.05f, 0.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Dash::disableTime(c[0]), c[1], 1e-6f) << c[0];
}

// Swing and Slam sit in the two primary slots so that the attack swap has something to exchange.
// The large charge count keeps charges from limiting the repeated dashes.
TestActor dasher()
{
    TestActor hero;
    hero.name = "Dasher";
    TestAbility dash(Dash::kName, "dash");
    dash.maxCharges = 100.0f;
    hero.abilities = {dash, TestAbility("Swing", "primary"), TestAbility("Slam", "primary_2")};
    return hero;
}

// Returns -99 on each axis when the memory or the variable is missing, so an unrecorded position
// cannot pass for a real one near the origin.
Vector3 readVector(Kiv::Gameplay::BehaviorMemory* memory, uint32_t key)
{
    Vector3 value{-99.0f, -99.0f, -99.0f};
    if (const void* slot = memory ? memory->find(key, false) : nullptr)
        std::memcpy(&value, slot, sizeof value);
    return value;
}

// Spawns the dasher at (1, 0, 1) and builds its dash from fixed data: distance 6, duration 0.5 s.
// The times and positions expected by the tests follow from these numbers.
class DashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpHero = mWorld.spawn("Dasher", {1.0f, 0.0f, 1.0f});
        ASSERT_NE(mpHero, nullptr);
        // The dash records its start and end positions in script memory, which the tests read back
        // through findScriptMemory.
        ASSERT_NE(Kiv::Gameplay::getOrAddScriptMemory(mpHero), nullptr);
        mpDash = LifeCycleWorld::ability(mpHero, Dash::kName);
        ASSERT_NE(mpDash, nullptr);
        // The data a design record would give.
        Dash::Data data;
        data.mDistance = 6.0f;
        data.mDuration = 0.5f;
        data.mpStartSound = "event:/Test/DashStart";
        data.mpEndSound = "event:/Test/DashEnd";
        // The timeline is emptied before the build so that it holds only the steps made from the
        // data above.
        mpDash->mTimeline.clear();
        Kiv::Gameplay::ScratchArena scope{};
        // The build runs between open and close, with the scope tied to the ability's own arena.
        // The scope is a local, but the timeline built under it is played long after SetUp
        // returns.
        Kiv::Gameplay::ScratchArena::open(&scope, &mpDash->mArena);
        Dash::build(mpDash, data);
        Kiv::Gameplay::ScratchArena::close(&scope);
        mWorld.frame();
    }

    // Gives -99 for a buff the hero does not bear, so a missing buff fails the comparison instead
    // of dereferencing null.
    float duration(const char* buff)
    {
        Kiv::Gameplay::CBuff* found = mWorld.buffOf(mpHero, buff);
        return found ? found->mDuration : -99.0f;
    }

    // Owns the actors; the two pointers below only refer into it.
    LifeCycleWorld mWorld{{dasher()}};
    CActor* mpHero = nullptr;
    CAbility* mpDash = nullptr;
};

// Plays the dash twice in one world, the second time with the artifact, which lengthens the
// protection from 0.3 to 0.5 s and leaves the other times alone.
TEST_F(DashTest, ProtectsMarksAndSwapsForItsOwnTimes)
{
    struct Case {
        const char* name;
        bool heart;
        float invulnerable;
    };
    for (const Case& c : {Case{"plain", false, 0.3f}, Case{"heart of Oskel", true, 0.5f}}) {
        // Applied before the dash is played, because the protection's duration is checked as soon
        // as play returns.
        if (c.heart)
            mWorld.apply(mpHero, "Buff_PermaUpgrade_Artifact_011_HeartOfOskel");
        Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(mpHero);
        const uint32_t primary = hashFnv1a("primary");
        // The lookup goes by slot and the comparison by ability name. On the second pass this also
        // shows that the first dash's swap was undone.
        ASSERT_EQ(set->findOwnAbility(primary)->getId(), hashFnv1a("Swing")) << c.name;
        mpDash->setTargetPosition({1.0f, 0.0f, 5.0f});
        ASSERT_TRUE(mWorld.play(mpHero, Dash::kName)) << c.name;
        Kiv::Gameplay::CBuff* invulnerable = mWorld.buffOf(mpHero, "Buff_Invulnerability_Duration_ForDash");
        ASSERT_NE(invulnerable, nullptr) << c.name;
        EXPECT_NEAR(invulnerable->mDuration, c.invulnerable, 1e-5f) << c.name;
        EXPECT_EQ(uint32_t(invulnerable->getIntParam4()), 0xe34bf95cu) << c.name;
        EXPECT_NEAR(duration("Buff_DashMarker"), 0.4f, 1e-5f) << c.name;
        EXPECT_NEAR(duration("Buff_DashMarker_AttackSwap"), 0.3f, 1e-5f) << c.name;
        EXPECT_NEAR(duration("Buff_PlayerFacing_DisableDash"), 0.4f, 1e-5f) << c.name;
        EXPECT_EQ(mWorld.stacks(mpHero, "Buff_PlayingExclusiveAbility"), 1) << c.name;
        EXPECT_EQ(set->findOwnAbility(primary)->getId(), hashFnv1a("Slam")) << c.name << ": swapped while borne";
        EXPECT_FALSE(Dash::canActivate(mpDash, 0)) << c.name << ": a second dash waits";

        // Both passes expect the spawn point: the hero is not made movable in this test, so the
        // first dash has not shifted it.
        const Vector3 start = readVector(Kiv::Gameplay::findScriptMemory(mpHero), Dash::kStartPositionVariable);
        EXPECT_FLOAT_EQ(start.x, 1.0f) << c.name;
        EXPECT_FLOAT_EQ(start.z, 1.0f) << c.name;

        // At 0.35 s the swap marker of 0.3 s has ended but the 0.5 s dash still runs, so the swap
        // back is seen apart from the dash's end.
        mWorld.run(0.35f);
        EXPECT_EQ(mWorld.stacks(mpHero, "Buff_DashMarker_AttackSwap"), 0) << c.name;
        EXPECT_EQ(set->findOwnAbility(primary)->getId(), hashFnv1a("Swing")) << c.name << ": swapped back";
        // Brings the total to 0.55 s, just past the dash's duration.
        mWorld.run(0.2f);
        EXPECT_FALSE(mpDash->isRunning()) << c.name;
        EXPECT_EQ(mWorld.stacks(mpHero, "Buff_PlayingExclusiveAbility"), 0) << c.name << ": taken back at idle";
        EXPECT_TRUE(Dash::canActivate(mpDash, 0)) << c.name;
        // Compared with where the hero stands, not with the computed end point, since it does not
        // move here.
        const Vector3 end = readVector(Kiv::Gameplay::findScriptMemory(mpHero), Dash::kEndPositionVariable);
        const Vector3 now = mpHero->getPosition();
        EXPECT_FLOAT_EQ(end.x, now.x) << c.name;
        EXPECT_FLOAT_EQ(end.z, now.z) << c.name;
        // Lets the timed buffs of this pass run out before the next one begins.
        mWorld.run(0.5f);
    }
    // Two passes, so each sound must have been shown exactly twice.
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_Sound3D", "event:/Test/DashStart").size(), 2u);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_Sound3D", "event:/Test/DashEnd").size(), 2u);
}

TEST_F(DashTest, GoesTheDataDistanceTowardTheAimAndNoFurther)
{
    // The dash reads its distance from its ability record, as the game's does.
    alignas(8) uint8_t record[144] = {};
    // The local buffer stands in for a design record, so its 144 bytes must match the size of the
    // registered type.
    ASSERT_EQ(DesignTypes::gMobilityVariables.value.size(), sizeof record);
    const float distance = 6.0f;
    const float duration = 0.5f;
    std::memcpy(record + Dash::DataLayout::kDistance, &distance, 4);
    std::memcpy(record + Dash::DataLayout::kDuration, &duration, 4);
    mpDash->mpDataRecord = record;
    // Names the record's type; readData gives no dash data when this is another type.
    mpDash->mpDataAux = &DesignTypes::gMobilityVariables.value;
    // Drops the timeline made in SetUp, so that the dash run below comes from the record alone.
    mpDash->mTimeline.clear();
    {
        Kiv::Gameplay::ScratchArena scope{};
        Kiv::Gameplay::ScratchArena::open(&scope, &mpDash->mArena);
        Dash::build(mpDash, Dash::readData(mpDash));
        Kiv::Gameplay::ScratchArena::close(&scope);
    }
    // Needed before the first play, or the hero would stay where it is.
    ASSERT_TRUE(Kiv::Testing::makeMovable(mpHero));

    struct Case {
        const char* name;
        Vector3 aim;
        Vector3 end;
    };
    // From (1, 0, 1), each dash from where the one before ended: 6 along the
    // aim, however near or far the aimed point.
    const Case cases[] = {
        {"near aim", {1.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 7.0f}},
        {"far aim", {1.0f, 0.0f, -19.0f}, {1.0f, 0.0f, 1.0f}},
    };
    // The near aim is 4 away and is overshot by 2, from z 1 to z 7. The far aim is 26 away, and
    // the dash stops after 6, back at z 1.
    for (const Case& c : cases) {
        mpDash->setTargetPosition(c.aim);
        ASSERT_TRUE(mWorld.play(mpHero, Dash::kName)) << c.name;
        mWorld.run(0.7f);
        EXPECT_FALSE(mpDash->isRunning()) << c.name;
        const Vector3 now = mpHero->getPosition();
        EXPECT_NEAR(now.x, c.end.x, 1e-2f) << c.name;
        EXPECT_NEAR(now.z, c.end.z, 1e-2f) << c.name;
    }
    // The record is a local, so the ability must let go of it before the function returns.
    mpDash->mpDataRecord = nullptr;
    mpDash->mpDataAux = nullptr;
    // Reached by a static call and not through the world, so the test ends it itself.
    Kiv::Gameplay::NavigationManager::destroy();
}

// Without a record, with a null ability or with a record of another type, readData returns zeros
// and null texts.
TEST_F(DashTest, WithoutDataTheDashBuildsWithZeroValues)
{
    const Dash::Data data = Dash::readData(mpDash);
    EXPECT_EQ(data.mDistance, 0.0f);
    EXPECT_EQ(data.mDuration, 0.0f);
    EXPECT_EQ(data.mpStartSound, nullptr);
    EXPECT_EQ(Dash::readData(nullptr).mDistance, 0.0f);

    // A record of another type is no dash data: its bytes where the dash
    // keeps its sounds are floats, not texts.
    alignas(8) uint8_t weapon[536];
    // Nonzero bytes throughout make a wrong read visible: as a float they would give a distance of
    // about 12.08, and as pointers they would not be null.
    std::memset(weapon, 0x41, sizeof weapon);
    mpDash->mpDataRecord = weapon;
    mpDash->mpDataAux = &DesignTypes::gWeaponVariables.value;
    const Dash::Data other = Dash::readData(mpDash);
    EXPECT_EQ(other.mDistance, 0.0f);
    EXPECT_EQ(other.mpStartSound, nullptr);
    EXPECT_EQ(other.mpEndSound, nullptr);
    mpDash->mpDataRecord = nullptr;
    mpDash->mpDataAux = nullptr;
}

// The data distance wins only when the record is of the dash's type. Otherwise the ability's own
// range is used, and a null ability gives 0.
TEST_F(DashTest, TheAimReachesTheDashsDataDistanceElseTheAbilitysRange)
{
    EXPECT_EQ(getAbilityAimRange(nullptr), 0.0f);
    const float own = mpDash->getRange();
    EXPECT_EQ(getAbilityAimRange(mpDash), own); // no data record
    alignas(8) uint8_t record[144] = {};
    const float distance = 6.5f;
    std::memcpy(record + Dash::DataLayout::kDistance, &distance, 4);
    mpDash->mpDataRecord = record;
    mpDash->mpDataAux = &DesignTypes::gMobilityVariables.value;
    EXPECT_EQ(getAbilityAimRange(mpDash), distance);
    // A record of another type has no distance there.
    alignas(8) uint8_t weapon[536] = {};
    // Holds the same 6.5 at the same offset as the dash record above, so only the type can make
    // the result differ.
    std::memcpy(weapon + Dash::DataLayout::kDistance, &distance, 4);
    mpDash->mpDataRecord = weapon;
    mpDash->mpDataAux = &DesignTypes::gWeaponVariables.value;
    EXPECT_EQ(getAbilityAimRange(mpDash), own);
    mpDash->mpDataRecord = nullptr;
    mpDash->mpDataAux = nullptr;
}

} // namespace
} // namespace Kiv::Solvane
