// The thrown stars on the enemy stage, with the shipped tuning rows: the
// damage words by the owner's markers, the damage by the storm and tool
// levels, the lifetimes of plain stars and chakrams, a star through three
// enemies, the chakram's wall turn and return, and the ricochet's bounces.
#include "Common/Behaviors/Powers/Powers_Ninja.h"
#include "Common/Tests/PowerStage.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// The tuning row that the cases read their expected numbers from, so changed tuning moves the
// expectation along with the game. Word 4 is used as the range, word 16 as the speed and words 9
// to 11 as the damage steps.
constexpr const char* kStarRecord = "*Shot_Shuriken*";

// Describes the stage before it is built: the buffs the cases give or take, the documents the
// tuning comes from and, on request, one wall.
StageOptions starStage(bool wall)
{
    StageOptions options;
    options.mBuffs = {"BuffMarker_Ability_Zhelk_001_ElectricShurikens",
                      "BuffMarker_Ability_Ooze_001_OozeShurikens",
                      "BuffMarker_Ability_Ninja_002_ShurikenStorm",
                      "BuffMarker_Ability_Common_001_Shuriken",
                      "Buff_Ninja_010_ThrowingArtsChakram",
                      "Buff_Ninja_014_ThrowingArtsRicochet",
                      "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_2",
                      "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_1",
                      "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_2",
                      "Buff_Ninja_014_ThrowingArtsRicochet_Ricochet_Ability_1",
                      "Buff_Ooze_DoT",
                      "Buff_Marker_DoNotTarget"};
    options.mBuffs.push_back("Buff_PowerCountTracker_Ninja");
    options.mShippedDocuments = {"build://Definitions/Abilities/Tools.def", "build://Definitions/Powers/Ninja.def",
                                 "build://Definitions/Powers/Ooze.def"};
    // Movable fighters: a teleport also moves their bodies, which the stars
    // strike.
    options.mbMovable = true;
    // The wall runs from x = -5 to x = 5 at z = 6, straight across a throw along +z from the hero
    // at the origin.
    if (wall)
        options.mWalls = {{-5.0f, 6.0f, 5.0f, 6.0f}};
    return options;
}

// Returns the shots that exist at this moment, at most 256. The static array is overwritten by
// each call, but the pointers are copied into the vector. Ask again after running frames, since a
// shot in an older list may have ended.
std::vector<CShot*> liveShots()
{
    static Component* all[256];
    const uint32_t count = enumerateComponents(all, 256, CShot::sTypeIndex, false);
    std::vector<CShot*> shots;
    for (uint32_t i = 0; i < count; ++i)
        shots.push_back(static_cast<CShot*>(all[i]));
    return shots;
}

// Puts the hero at the origin facing +z and parks the enemies far off, so a case moves in just
// those it needs. Throws are fired as actions straight from the hero, and damage is read as health
// lost.
class ShurikenStars : public StageTest {
protected:
    explicit ShurikenStars(bool wall = false) : StageTest(starStage(wall)) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the stage is used.
        if (HasFatalFailure())
            return;
        // Besides showing that the row was loaded, this keeps the speed from being zero, which the
        // lifetime case divides by.
        ASSERT_GT(word(kStarRecord, 16), 0.0f) << "the shipped star row";
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // Out of the way unless a case places them.
        for (size_t i = 0; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {30.0f + 3.0f * float(i), 0.0f, 30.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
    }
    // The hero throws the star at the actor.
    void throwAt(const char* shot, CActor* target)
    {
        ActionFireProjectile(getWorldId(mpHero), getWorldId(mpHero), getWorldId(target), hashFnv1a(shot), 0, 0, 0,
                             nullptr, 0, 0.0f, 0.0f, 0.0f)
            .execute(false);
    }
    // The hero throws the star towards the point.
    void throwTo(const char* shot, const Vector3& point)
    {
        ActionFireProjectile action(getWorldId(mpHero), getWorldId(mpHero), hashFnv1a(shot), 0, 0, 0, nullptr, 0, 0.0f,
                                    0.0f);
        // This form of the action is built without a target actor, so the point has to be set
        // before it is executed.
        action.setTargetLocation(point);
        action.execute(false);
    }
    // Removes a buff from the hero and runs one frame. The table cases call it at the top of each
    // round, so it is also used on buffs the hero doesn't have yet.
    void take(const char* buff)
    {
        CancelBuffParams cancel;
        cancel.mBuff = hashFnv1a(buff);
        cancel.mMode = 1;
        cancel.cancelOn(mpHero, false, 0);
        run(1);
    }
};

class ChakramWall : public ShurikenStars {
protected:
    // The stage options go to the base constructor, before a case body runs, so a stage with a
    // wall needs a fixture of its own.
    ChakramWall() : ShurikenStars(true) {}
};

TEST_F(ShurikenStars, TheDamageWordFollowsTheOwnersMarkersElectricFirst)
{
    struct Case {
        bool electric;
        bool ooze;
        uint64_t plain;
    };
    // With both markers the word is the electric one, 0x2064000, the same as with electric alone;
    // the two words are not combined.
    const Case cases[] = {{false, false, 0x824000}, {true, false, 0x2064000}, {false, true, 0x4064000},
                          {true, true, 0x2064000}};
    for (const Case& c : cases) {
        // Markers given in the round before are still on the hero, so both are taken away before
        // the ones for this row are given.
        take("BuffMarker_Ability_Zhelk_001_ElectricShurikens");
        take("BuffMarker_Ability_Ooze_001_OozeShurikens");
        if (c.electric)
            givePower("BuffMarker_Ability_Zhelk_001_ElectricShurikens", 1);
        if (c.ooze)
            givePower("BuffMarker_Ability_Ooze_001_OozeShurikens", 1);
        EXPECT_EQ(NinjaPowers::shurikenDamageFlags(mpHero, false), c.plain) << c.electric << c.ooze;
        // An ability star has the same word with bit 0x8 added, for example 0x824008 for a hero
        // without markers.
        EXPECT_EQ(NinjaPowers::shurikenDamageFlags(mpHero, true), c.plain | 0x8) << c.electric << c.ooze;
    }
    // Without an owner there are no markers to look at, and the plain word is the answer.
    EXPECT_EQ(NinjaPowers::shurikenDamageFlags(nullptr, false), 0x824000u);
}

TEST_F(ShurikenStars, APlainStarsDamageFollowsTheStormAndToolLevels)
{
    struct Case {
        int32_t storm;
        int32_t tool;
        // An index into the star row and not an amount of damage.
        uint32_t word;
    };
    // The higher of the two levels decides, and levels 0 and 1 share a step: the index is 8 +
    // max(1, storm, tool). Storm 1 with tool 3 gives 11, as does storm 3 with tool 1; the levels
    // are not added up.
    const Case cases[] = {{0, 0, 9}, {0, 1, 9}, {2, 0, 10}, {0, 2, 10}, {1, 3, 11}, {3, 1, 11}};
    CActor* enemy = mEnemies[0];
    Stage::place(enemy, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    for (const Case& c : cases) {
        take("BuffMarker_Ability_Ninja_002_ShurikenStorm");
        take("BuffMarker_Ability_Common_001_Shuriken");
        if (c.storm)
            givePower("BuffMarker_Ability_Ninja_002_ShurikenStorm", c.storm);
        if (c.tool)
            givePower("BuffMarker_Ability_Common_001_Shuriken", c.tool);
        // The enemy is not healed between rounds, so the damage is measured as a difference from
        // the health just before each throw.
        const float before = health(enemy);
        throwAt("Shot_Shuriken", enemy);
        runFor(0.7f);
        EXPECT_NEAR(before - health(enemy), word(kStarRecord, c.word), 1e-2f)
            << "storm " << c.storm << " tool " << c.tool;
    }
}

TEST_F(ShurikenStars, APlainStarLivesRangeOverSpeedAndAChakramTwiceItsRangeOverItsSpeedPlusTwenty)
{
    const float range = word(kStarRecord, 4);
    const float speed = word(kStarRecord, 16);
    throwTo("Shot_Shuriken", {0.0f, 0.0f, 5.0f});
    run(1);
    std::vector<CShot*> shots = liveShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->mLifetime, range / speed + 0.1f, 1e-4f);
    EXPECT_NEAR(shots[0]->getRadius(), 0.15f, 1e-6f);
    // One frame has passed already, so this ends more than 0.1 s after the lifetime of range /
    // speed + 0.1.
    runFor(range / speed + 0.2f);
    EXPECT_TRUE(liveShots().empty());

    givePower("Buff_Ninja_010_ThrowingArtsChakram", 1);
    throwTo("Shot_Shuriken_Ability", {0.0f, 0.0f, 5.0f});
    run(1);
    shots = liveShots();
    ASSERT_EQ(shots.size(), 1u);
    // A chakram travels at four fifths of the plain star's speed, which lengthens both its way out
    // and its lifetime.
    const float returnSpeed = 0.8f * speed;
    EXPECT_NEAR(shots[0]->mLifetime, 2.0f * range / returnSpeed + 20.0f, 1e-3f);
    EXPECT_NEAR(shots[0]->getRadius(), 1.0f, 1e-6f);
    auto* motion = dynamic_cast<ReturningShotMotion*>(shots[0]->mpMotion);
    ASSERT_NE(motion, nullptr);
    // R / S' + half the ramp, less the frame it flew.
    EXPECT_NEAR(motion->mTimeLeft + kDelta, range / returnSpeed + 0.5f, 1e-3f);
    // Out and back: it ends at its thrower long before its lifetime.
    runFor(2.0f * (range / returnSpeed + 0.5f) + 1.0f);
    EXPECT_TRUE(liveShots().empty());
}

TEST_F(ShurikenStars, APlainStarDamagesThreeEnemiesInARowOnceEach)
{
    // The enemies stand at z = 2, 4 and 6 on the line of the throw, which is aimed beyond them at
    // z = 9. Exactly one star's damage on each shows that the star goes through and doesn't strike
    // anyone twice.
    for (size_t i = 0; i < 3; ++i)
        Stage::place(mEnemies[i], {0.0f, 0.0f, 2.0f + 2.0f * float(i)}, {0.0f, 0.0f, -1.0f});
    run(1);
    float before[3];
    for (size_t i = 0; i < 3; ++i)
        before[i] = health(mEnemies[i]);
    throwTo("Shot_Shuriken", {0.0f, 0.0f, 9.0f});
    runFor(0.8f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(before[i] - health(mEnemies[i]), word(kStarRecord, 9), 1e-2f) << "enemy " << i;
}

TEST_F(ShurikenStars, TheRicochetBouncesTwiceToTheNearestAndTheLastBouncePierces)
{
    givePower("Buff_Ninja_014_ThrowingArtsRicochet", 1);
    // Enemy 0 first; enemy 1 is nearest to it; enemy 2 nearest to enemy 1;
    // enemy 3 stands behind enemy 2 in the last star's line.
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    // Seen from here, enemy 2 is 2 away, enemy 0 is 3 and enemy 3 is 3.5. Moving one of them can
    // change which is nearest, and with it the bounce the checks expect.
    Stage::place(mEnemies[1], {3.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[2], {5.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[3], {6.5f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    float before[4];
    for (size_t i = 0; i < 4; ++i)
        before[i] = health(mEnemies[i]);
    // Started after the stage is set and before the throw, so entry 0 is the hero's own star and
    // the bounces follow from entry 1.
    FireWatch fired;
    throwAt("Shot_Shuriken", mEnemies[0]);
    runFor(1.5f);
    // Makes sure entries 1 and 2 can be read. The exact count is tested further down, after the
    // definitions and targets have been compared.
    ASSERT_GE(fired.mShots.size(), 3u);
    EXPECT_EQ(fired.mShots[1].mDefinition, hashFnv1a("Shot_Shuriken_Ricochet_1"));
    // The struck enemy is the launcher of the next star, while the hero remains its owner.
    EXPECT_EQ(fired.mShots[1].mLauncher, getWorldId(mEnemies[0]));
    EXPECT_EQ(fired.mShots[1].mTarget, getWorldId(mEnemies[1]));
    EXPECT_EQ(fired.mShots[1].mOwner, getWorldId(mpHero));
    EXPECT_EQ(fired.mShots[2].mDefinition, hashFnv1a("Shot_Shuriken_Ricochet_0"));
    EXPECT_EQ(fired.mShots[2].mLauncher, getWorldId(mEnemies[1]));
    EXPECT_EQ(fired.mShots[2].mTarget, getWorldId(mEnemies[2]));
    EXPECT_EQ(fired.mShots.size(), 3u) << "the last bounce throws nothing more";
    // With the ricochet power's own star bonus (level 1).
    const float star = word(kStarRecord, 9) * (1.0f + word("*Buff_Ninja_014_ThrowingArtsRicochet*", 17));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(before[i] - health(mEnemies[i]), star, 1e-2f) << "enemy " << i << " hit once";
}

TEST_F(ShurikenStars, AbilityStarsBounceAsAbilityStarsAndNoneWithoutASecondEnemy)
{
    givePower("Buff_Ninja_014_ThrowingArtsRicochet", 1);
    Stage::place(mEnemies[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[1], {2.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    {
        // The block ends this watch before the second one below is made, so the two throws are
        // counted apart.
        FireWatch fired;
        throwAt("Shot_Shuriken_Ability", mEnemies[0]);
        runFor(1.0f);
        ASSERT_GE(fired.mShots.size(), 2u);
        EXPECT_EQ(fired.mShots[1].mDefinition, hashFnv1a("Shot_Shuriken_Ricochet_Ability_1"));
        EXPECT_EQ(NinjaPowers::shurikenDamageFlags(mpHero, true) & 0x8, 0x8u);
    }
    // Alone, the enemy throws nothing on.
    Stage::place(mEnemies[1], {30.0f, 0.0f, 30.0f}, {0.0f, 0.0f, -1.0f});
    // Gives the moved enemy and the first throw's stars thirty frames to settle before the next
    // count begins.
    run(30);
    FireWatch fired;
    const float before = health(mEnemies[0]);
    throwAt("Shot_Shuriken", mEnemies[0]);
    runFor(1.0f);
    // The nearest other enemy is now about 40 away, from (0, 3) to (30, 30) in x and z, so the
    // hero's throw is the one shot seen.
    EXPECT_EQ(fired.mShots.size(), 1u);
    EXPECT_NEAR(before - health(mEnemies[0]),
                word(kStarRecord, 9) * (1.0f + word("*Buff_Ninja_014_ThrowingArtsRicochet*", 17)), 1e-2f);
}

TEST_F(ChakramWall, AChakramTurnsAtOnceOnAWallAndHitsAgainOnTheWayBack)
{
    givePower("Buff_Ninja_010_ThrowingArtsChakram", 1);
    CActor* enemy = mEnemies[0];
    Stage::place(enemy, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    const float before = health(enemy);
    throwTo("Shot_Shuriken", {0.0f, 0.0f, 9.0f});
    // Out 3 to the enemy, on to the wall at 6 (well short of its range),
    // back through the enemy to the hero.
    float furthest = 0.0f;
    // Stops as soon as no shot is left. The limit of 400 frames turns a chakram that never comes
    // back into a failed check below instead of an endless loop.
    for (uint32_t i = 0; i < 400 && !liveShots().empty(); ++i) {
        // Samples the position before each frame and keeps the largest z, since the turn at the
        // wall can't be read from where the shot ends.
        for (CShot* shot : liveShots())
            furthest = std::max(furthest, shot->getPosition().z);
        run(1);
    }
    EXPECT_TRUE(liveShots().empty()) << "back at the thrower";
    EXPECT_LT(furthest, 6.5f) << "turned at the wall";
    // With the chakram power's own star bonus (level 1).
    const float star = word(kStarRecord, 9) * (1.0f + word("*Buff_Ninja_010_ThrowingArtsChakram*", 17));
    EXPECT_NEAR(before - health(enemy), 2.0f * star, 1e-2f) << "out and back";
}

} // namespace
} // namespace Kiv::Solvane
