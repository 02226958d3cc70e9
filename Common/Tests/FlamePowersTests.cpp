// The flame tools and the burn mark on the enemy stage, with the shipped
// rows: the fireball volley's fan without a target and its aim with one, the
// explosion's reach, the fireball's lifetime, the meteor storm's pulses,
// struck-lately marks and impacts, the burn mark of fire hits,
// Inferno's burn, and the flame powers' masks, bonuses and boosts.
#include "Common/Behaviors/Powers/Powers_Flame.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Tests/PowerStage.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;

// Plays the flame powers on a simulated stage and compares shots, buff stacks and health losses
// with values read from the shipped rows, so a retuned row moves the expectation too. The tools
// are held by an enemy throwing at two heroes, while the passive powers sit on the hero and are
// tried on enemies. A test places actors, gives a power or plays an ability, advances with run()
// in frames or runFor() in seconds, then reads the stage again; FireWatch gathers the shots. "Word
// n" is a position in a power's row, and by-level values stand in consecutive words, level 1
// first.
constexpr const char* kFireballRecord = "*Ability_Flame_001_Fireball*";

// The fireball tool, held by an enemy against the two heroes: the timeline
// is its owner's whatever the team.
StageOptions flameStage()
{
    StageOptions options;
    options.mAbilities = {"Ability_Flame_001_Fireball"};
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mBuffs = {"BuffMarker_Ability_Flame_001_Fireball", "Buff_Flame_OnHit_Effect_Payload",
                      "Buff_Flame_OnHit_Effect_Control", "Buff_PowerCountTracker_Flame", "Buff_Marker_DoNotTarget",
                      "Buff_PlayingExclusiveAbility"};
    options.mShippedDocuments = {"build://Definitions/Powers/Flame.def"};
    return options;
}

// The signed angle from a to b in the ground plane, in degrees. Cross and dot product go into
// atan2, so the vectors need no unit length, and height is ignored. From {0, 0, 1} to {1, 0, 0}
// the cross term is -1 and the dot term 0, which gives -90: a turn toward +x counts as negative.
float angleBetween(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& b)
{
    return std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z) * 57.29578f;
}

// Puts the thrower at the origin facing +z and moves the other enemies and both heroes tens of
// units away, so a test starts with no target in reach and brings in just the actors it needs.
class FlameTools : public StageTest {
protected:
    FlameTools() : StageTest(flameStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
        // looked for here before mEnemies[0] is touched.
        if (HasFatalFailure())
            return;
        // Word 16 divides the range in the lifetime test and the fireballs fly by it, so a row
        // without it has to stop the test here.
        ASSERT_GT(word(kFireballRecord, 16), 0.0f) << "the shipped fireball row";
        mpThrower = mEnemies[0];
        Stage::place(mpThrower, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (size_t i = 1; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {40.0f + 2.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        for (CActor* hero : mpStage->heroes()) {
            // Attribute 1 is the full health and attribute 0 the current one. The large value
            // keeps a hero from dying midway, which would cut the measured loss short.
            setBase(hero, 1, 10000.0f);
            setBase(hero, 0, 10000.0f);
            Stage::place(hero, {-40.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        }
        // Built again now that the shipped rows are in.
        ASSERT_NE(Stage::rebuild(mpThrower, "Ability_Flame_001_Fireball"), nullptr);
        run(2);
    }
    CActor* mpThrower = nullptr;
};

TEST_F(FlameTools, WithoutATargetTheFourFireballsLeaveAtMinusTenToTwentyDegrees)
{
    const std::array<float, 4> angles = FlamePowers::fireballFanAngles();
    EXPECT_EQ(angles, (std::array<float, 4>{-10.0f, 0.0f, 10.0f, 20.0f}));
    FireWatch fired;
    Stage::play(mpThrower, "Ability_Flame_001_Fireball", nullptr);
    runFor(1.0f);
    ASSERT_EQ(fired.mShots.size(), 4u);
    const Kiv::Math::Vector3 facing{0.0f, 0.0f, 1.0f};
    // Accepts a fan opening to either side, as long as the order holds. If the first shot measures
    // +10 instead of -10, sense becomes -1 and the four are expected at 10, 0, -10 and -20.
    const float sense = angleBetween(facing, fired.mShots[0].mDirection) < 0.0f ? 1.0f : -1.0f;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fired.mShots[i].mDefinition, hashFnv1a("Ability_Flame_001_Fireball_Shot_Untargeted"));
        EXPECT_NEAR(angleBetween(facing, fired.mShots[i].mDirection), sense * angles[i], 0.05f) << i;
    }
}

TEST_F(FlameTools, WithOneEnemyInReachAllFourGoAtItAndEachExplosionHurtsEveryEnemyAround)
{
    const float explosion = word(kFireballRecord, 5);
    CActor* target = mpStage->hero(0);
    CActor* beside = mpStage->hero(1);
    Stage::place(target, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    // Out of the search's reach only by being marked: still hurt by blasts.
    Stage::place(beside, {explosion - 0.5f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
    ActionApplyBuff(ActorReference(beside), ActorReference(beside), hashFnv1a("Buff_Marker_DoNotTarget"), 0, 0, 0, 0,
                    -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(2);
    // Health is read after the two frames, so nothing set off by the move or the marker is counted
    // as blast damage.
    const float before[2] = {health(target), health(beside)};
    FireWatch fired;
    Stage::play(mpThrower, "Ability_Flame_001_Fireball", nullptr);
    runFor(1.5f);
    ASSERT_EQ(fired.mShots.size(), 4u);
    for (const FireWatch::Shot& shot : fired.mShots) {
        EXPECT_EQ(shot.mDefinition, hashFnv1a("Ability_Flame_001_Fireball_Shot_Targeted"));
        EXPECT_EQ(shot.mTarget, getWorldId(target));
    }
    // No marker: the level-1 word for each of the four explosions.
    const float blast = word(kFireballRecord, 9);
    // The target and its neighbour both stand in all four blasts, so each is expected to lose the
    // same total, although no shot was aimed at the neighbour.
    EXPECT_NEAR(before[0] - health(target), 4.0f * blast, 0.05f);
    EXPECT_NEAR(before[1] - health(beside), 4.0f * blast, 0.05f);
}

TEST_F(FlameTools, AFireballLivesItsRangeOverItsSpeed)
{
    EXPECT_NEAR(FlamePowers::fireballLifetime(), word(kFireballRecord, 4) / word(kFireballRecord, 16), 1e-5f);
}

TEST_F(FlameTools, FireHitsAboveZeroMarkTheStruckActorForSixTenths)
{
    givePower("Buff_Flame_OnHit_Effect_Control", 1);
    struct Case {
        uint64_t flags;
        float amount;
        bool marks;
    };
    const Case cases[] = {{FlamePowers::kFireBit, 5.0f, true}, {FlamePowers::kFireballFlags, 5.0f, true},
                          {0x1, 5.0f, false}, {FlamePowers::kFireBit, 0.0f, false}};
    // Each case moves on to another enemy; with four of them the order is 1, 2, 3, 0. A case that
    // expects no mark so cannot find one left by an earlier case.
    size_t i = 1;
    for (const Case& c : cases) {
        CActor* enemy = mEnemies[i++ % mEnemies.size()];
        hit(enemy, c.flags, c.amount);
        EXPECT_EQ(stacksOn(enemy, "Buff_Flame_OnHit_Effect_Payload"), c.marks ? 1 : 0) << std::hex << c.flags;
        if (c.marks) {
            // The mark still stands 0.5 s after the hit and is gone at 0.7 s, which brackets its
            // 0.6 s from both sides.
            runFor(0.5f);
            EXPECT_EQ(stacksOn(enemy, "Buff_Flame_OnHit_Effect_Payload"), 1);
            runFor(0.2f);
            EXPECT_EQ(stacksOn(enemy, "Buff_Flame_OnHit_Effect_Payload"), 0);
        }
    }
}


// The meteor storm, held by an enemy against the two heroes: its heroes
// stand within the pulse's reach but out of the impact of any meteor
// scattered around the thrower.
StageOptions stormStage()
{
    StageOptions options;
    options.mAbilities = {"Ability_Flame_002_MeteorStorm"};
    options.mHeroes = 2;
    options.mbShippedProps = true;
    options.mBuffs = {"BuffMarker_Ability_Flame_002_MeteorStorm",
                      "Buff_Ability_Flame_002_MeteorStorm_Control",
                      "Buff_Ability_Flame_002_MeteorStorm_Payload",
                      "Buff_Ability_Flame_002_MeteorStorm_DestroyOnEnd",
                      "Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker",
                      "Buff_PowerCountTracker_Flame",
                      "Buff_Marker_DoNotTarget",
                      "Buff_PlayingExclusiveAbility"};
    options.mShippedDocuments = {"build://Definitions/Powers/Flame.def"};
    return options;
}

constexpr const char* kStormRecord = "*Ability_Flame_002_MeteorStorm*";

// Places the heroes on opposite sides of the thrower, at a distance worked out from the shipped
// row: near enough to be picked, too far for a meteor falling by the thrower to touch them. The
// pulse test relies on this to tell an aimed meteor from an unaimed one by the health lost.
class MeteorStorm : public StageTest {
protected:
    MeteorStorm() : StageTest(stormStage()) {}
    void SetUp() override
    {
        StageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(word(kStormRecord, 13), 0.0f) << "the shipped storm row";
        mpThrower = mEnemies[0];
        Stage::place(mpThrower, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (size_t i = 1; i < mEnemies.size(); ++i)
            Stage::place(mEnemies[i], {40.0f + 2.0f * float(i), 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        // Inside the search (word 4), beyond a thrower-side meteor's reach
        // (the scatter's corner, word 6 on both axes, plus word 5).
        const float reach = word(kStormRecord, 4);
        // A meteor scattered by up to word 6 on both axes lands at most sqrt(2) times word 6 away
        // and hurts word 5 further. If these were 2 and 3, aside would be 2.83 + 3 = 5.83, and
        // with a reach of 10 the heroes would stand at about 7.9.
        const float aside = std::sqrt(2.0f) * word(kStormRecord, 6) + word(kStormRecord, 5);
        // A gap of more than 0.2 leaves a hero placed halfway over 0.1 clear of both limits.
        ASSERT_LT(aside + 0.2f, reach) << "the shipped rows leave room between the two radii";
        const float x = 0.5f * (aside + reach);
        // The sign flips from one hero to the next, so they stand 2x apart and a meteor on one
        // does not hurt the other.
        float side = 1.0f;
        for (CActor* hero : mpStage->heroes()) {
            setBase(hero, 1, 10000.0f);
            setBase(hero, 0, 10000.0f);
            Stage::place(hero, {side * x, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            side = -side;
        }
        ASSERT_NE(Stage::rebuild(mpThrower, "Ability_Flame_002_MeteorStorm"), nullptr);
        run(2);
    }
    // Adds stacks to the marker from which the storm level is read; it does not set the level, so
    // three calls of level(1) lead to level 3. The -1 gives the marker no end, and the frame that
    // follows lets it take hold.
    void level(int32_t stacks)
    {
        ActionApplyBuff(ActorReference(mpThrower), ActorReference(mpThrower),
                        hashFnv1a("BuffMarker_Ability_Flame_002_MeteorStorm"), 0, 0, 0, 0, -1.0f, stacks, 0.0f, 0.0f,
                        0.0f, 0, 0)
            .execute(false);
        run(1);
    }
    CActor* mpThrower = nullptr;
};

TEST_F(MeteorStorm, TheDurationFollowsTheStormLevelAndIsZeroOutsideOneToThree)
{
    EXPECT_FLOAT_EQ(FlamePowers::meteorStormDuration(nullptr), 0.0f);
    EXPECT_FLOAT_EQ(FlamePowers::meteorStormDuration(mpThrower), 0.0f) << "no marker";
    for (int32_t stacks = 1; stacks <= 3; ++stacks) {
        // One more stack per round, so the loop walks through levels 1, 2 and 3 and expects words
        // 13, 14 and 15.
        level(1);
        EXPECT_FLOAT_EQ(FlamePowers::meteorStormDuration(mpThrower), word(kStormRecord, 12 + uint32_t(stacks)))
            << stacks;
    }
}

TEST_F(MeteorStorm, PulsesEverySecondPickAnEnemyNotStruckLatelyByThisStormAndTheMeteorHurtsAround)
{
    level(1);
    CActor* heroes[2] = {mpStage->hero(0), mpStage->hero(1)};
    // Another thrower's struck-lately marks keep no one from being picked.
    for (CActor* hero : heroes)
        ActionApplyBuff(ActorReference(mEnemies[1]), ActorReference(hero),
                        hashFnv1a("Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker"), 0, 0, 0, 0, 30.0f, 1,
                        0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    // The other thrower's marks last 30 s, longer than the four pulses checked below. If they
    // counted, the first meteor would fall by the thrower, neither hero would lose health and the
    // first impact check would fail.
    run(1);
    const float before[2] = {health(heroes[0]), health(heroes[1])};
    const float impact = word(kStormRecord, 9);
    // Losses are measured from the one snapshot taken before the storm, so the later checks expect
    // running totals: two impacts on a hero struck twice, still one on the other.
    auto lost = [&](int i) { return before[i] - health(heroes[i]); };
    FireWatch fired;
    Stage::play(mpThrower, "Ability_Flame_002_MeteorStorm", nullptr);
    runFor(0.5f);
    EXPECT_EQ(stacksOn(mpThrower, "Buff_Ability_Flame_002_MeteorStorm_Control"), 1);
    EXPECT_TRUE(fired.mShots.empty()) << "the first pulse comes a second after the storm starts";
    // The first pulse (1.2 s) and its meteor's fall (0.5 s).
    runFor(1.4f);
    // This check falls at 1.9 s: the first meteor landed at 1.7 s and the next pulse comes at 2.2
    // s. The one-second steps below keep that place in the cycle, with checks at 2.9, 3.9 and 4.9
    // s, so each sees exactly one more shot and its impact.
    ASSERT_EQ(fired.mShots.size(), 1u);
    EXPECT_EQ(fired.mShots[0].mDefinition, hashFnv1a("Buff_Flame_002_FlameStrike_Shot"));
    // Either hero may be picked first, so the one who lost health is taken as the first and the
    // later expectations follow from that.
    const int first = lost(0) > 0.0f ? 0 : 1;
    EXPECT_NEAR(lost(first), impact, 0.05f);
    EXPECT_FLOAT_EQ(lost(1 - first), 0.0f);
    // The second pulse takes the other hero: the first is struck lately.
    runFor(1.0f);
    ASSERT_EQ(fired.mShots.size(), 2u);
    EXPECT_NEAR(lost(first), impact, 0.05f);
    EXPECT_NEAR(lost(1 - first), impact, 0.05f);
    // The third finds both marked: its meteor falls by the thrower, on no one.
    runFor(1.0f);
    // A shot is still thrown when no one can be picked. The totals stay as they were because the
    // fixture placed both heroes beyond the reach of a meteor scattered around the thrower.
    ASSERT_EQ(fired.mShots.size(), 3u);
    EXPECT_NEAR(lost(first), impact, 0.05f);
    EXPECT_NEAR(lost(1 - first), impact, 0.05f);
    // The fourth: the first hero's mark (word 12) has run out.
    runFor(1.0f);
    ASSERT_EQ(fired.mShots.size(), 4u);
    EXPECT_NEAR(lost(first), 2.0f * impact, 0.05f);
    EXPECT_NEAR(lost(1 - first), impact, 0.05f);
    // The storm ends after word 13; the locators are gone with their impacts.
    runFor(word(kStormRecord, 13));
    EXPECT_EQ(stacksOn(mpThrower, "Buff_Ability_Flame_002_MeteorStorm_Control"), 0);
    // Two further seconds would hold two pulses, so an unchanged count shows that the throwing
    // stopped along with the control buff.
    const size_t thrown = fired.mShots.size();
    runFor(2.0f);
    EXPECT_EQ(fired.mShots.size(), thrown);
}

TEST_F(MeteorStorm, AnUnmarkedDoNotTargetCarrierIsNeverPickedButStillHurtAndAGoneMarkerDealsNothing)
{
    level(1);
    CActor* shielded = mpStage->hero(0);
    CActor* other = mpStage->hero(1);
    ActionApplyBuff(ActorReference(shielded), ActorReference(shielded), hashFnv1a("Buff_Marker_DoNotTarget"), 0, 0,
                    0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    // Beside the other hero: inside the impact of a meteor on it.
    const Kiv::Math::Vector3 at = other->getPosition();
    // A meteor aimed at the other hero lands at most sqrt(2) times word 7 from it. Keeping the
    // shielded hero closer than word 5 less that distance leaves it inside the impact wherever the
    // meteor falls, with 0.1 to spare. If words 5 and 7 were 3 and 0.5, step would be 3 - 0.71 -
    // 0.1 = 2.19.
    const float step = word(kStormRecord, 5) - std::sqrt(2.0f) * word(kStormRecord, 7) - 0.1f;
    // If the scatter were as wide as the impact, no place beside the other hero would be sure to
    // be hit, and the damage checks below would prove nothing.
    ASSERT_GT(step, 0.0f);
    Stage::place(shielded, {at.x, 0.0f, at.z + step}, {0.0f, 0.0f, 1.0f});
    run(1);
    const float before[2] = {health(shielded), health(other)};
    FireWatch fired;
    Stage::play(mpThrower, "Ability_Flame_002_MeteorStorm", nullptr);
    runFor(1.9f);
    ASSERT_EQ(fired.mShots.size(), 1u);
    EXPECT_EQ(fired.mShots[0].mTarget != getWorldId(shielded), true);
    // Being picked and being hurt are separate: both heroes lose one impact below, but the
    // struck-lately mark goes to the picked one alone.
    EXPECT_EQ(stacksOn(shielded, "Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker"), 0);
    EXPECT_EQ(stacksOn(other, "Buff_Ability_Flame_002_MeteorStorm_HasBeenHit_Marker"), 1);
    EXPECT_NEAR(before[0] - health(shielded), word(kStormRecord, 9), 0.05f);
    EXPECT_NEAR(before[1] - health(other), word(kStormRecord, 9), 0.05f);
    // Without the marker the next meteor lands and deals nothing.
    ActionCancelBuff(ActorReference(mpThrower), hashFnv1a("BuffMarker_Ability_Flame_002_MeteorStorm")).execute(false);
    // This second covers the next pulse and its fall. The shot count still grows, since cancelling
    // the marker does not stop the pulses; only the damage depends on it, so both losses stay at
    // one impact.
    runFor(1.0f);
    EXPECT_EQ(fired.mShots.size(), 2u);
    EXPECT_NEAR(before[0] - health(shielded), word(kStormRecord, 9), 0.05f);
    EXPECT_NEAR(before[1] - health(other), word(kStormRecord, 9), 0.05f);
}

TEST_F(MeteorStorm, AMeteorWithoutAnOwnerFallsOnNoOneAndHurtsNoOne)
{
    // The thrower holds the storm at its highest level, so the zero damage below cannot be put
    // down to a missing power.
    level(3);
    CActor* hero = mpStage->hero(0);
    const float before[2] = {health(mpStage->hero(0)), health(mpStage->hero(1))};
    FireWatch fired;
    // The leading 0 is the owner, as the recorded shot confirms below. The thrower and the hero
    // are still passed, so ownership is the one thing absent.
    ActionFireProjectile(0, getWorldId(mpThrower), getWorldId(hero), hashFnv1a("Buff_Flame_002_FlameStrike_Shot"), 0,
                         0, 0, nullptr, 0, 0.0f, 0.0f, 0.0f)
        .execute(false);
    // Two seconds leave ample time for the half-second fall, so unchanged health means an impact
    // without damage and not a meteor still in the air.
    runFor(2.0f);
    ASSERT_EQ(fired.mShots.size(), 1u);
    EXPECT_EQ(fired.mShots[0].mOwner, 0u);
    EXPECT_FLOAT_EQ(health(mpStage->hero(0)), before[0]);
    EXPECT_FLOAT_EQ(health(mpStage->hero(1)), before[1]);
}

// The storm on a stage whose data lacks the storm's row.
StageOptions stormWithoutRecordStage()
{
    StageOptions options = stormStage();
    options.mShippedDocuments.clear();
    return options;
}

// Builds on StageTest directly, because the SetUp of MeteorStorm asserts the storm row and would
// end the test before it began.
class MeteorStormWithoutItsRecord : public StageTest {
protected:
    MeteorStormWithoutItsRecord() : StageTest(stormWithoutRecordStage()) {}
};

TEST_F(MeteorStormWithoutItsRecord, TheStormLastsNoTimeDropsNothingAndNamesTheMissingRow)
{
    // The capture starts before the ability is rebuilt, so it holds lines logged while building as
    // well as those logged while the storm is played.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    CActor* thrower = mEnemies[0];
    ASSERT_NE(Stage::rebuild(thrower, "Ability_Flame_002_MeteorStorm"), nullptr);
    ActionApplyBuff(ActorReference(thrower), ActorReference(thrower),
                    hashFnv1a("BuffMarker_Ability_Flame_002_MeteorStorm"), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0,
                    0)
        .execute(false);
    run(1);
    // The level-1 marker is on the thrower by now, so the zero comes from the missing row and not
    // from a missing level.
    EXPECT_FLOAT_EQ(FlamePowers::meteorStormDuration(thrower), 0.0f);
    const float before[2] = {health(mpStage->hero(0)), health(mpStage->hero(1))};
    FireWatch fired;
    Stage::play(thrower, "Ability_Flame_002_MeteorStorm", nullptr);
    // Long enough for the pulses at 1.2 and 2.2 s to have thrown meteors, had the storm started.
    runFor(3.0f);
    EXPECT_EQ(stacksOn(thrower, "Buff_Ability_Flame_002_MeteorStorm_Control"), 0);
    EXPECT_TRUE(fired.mShots.empty());
    EXPECT_FLOAT_EQ(health(mpStage->hero(0)), before[0]);
    EXPECT_FLOAT_EQ(health(mpStage->hero(1)), before[1]);
    char key[16];
    // The row is looked for by the hash of its name, written as eight hex digits with leading
    // zeros: a hash of 0x1a2b would be searched as 00001a2b.
    std::snprintf(key, sizeof key, "%08x", hashFnv1a(kStormRecord));
    EXPECT_TRUE(log.contains(key)) << "the Error line names the missing row";
}


// Inferno and its burn, on the hero against the enemies.
StageOptions infernoStage()
{
    StageOptions options;
    options.mBuffs = {"Buff_Flame_006_Inferno", "Buff_Flame_006_Inferno_DoT", "Buff_Flame_007_BlazingInferno",
                      "Buff_PowerCountTracker_Flame", "Buff_Astral_021_EternalDarkness"};
    options.mShippedDocuments = {"build://Definitions/Powers/Flame.def", "build://Definitions/Powers/PowerValues.def",
                                 "build://Definitions/Economy/PermaUpgrades.def"};
    return options;
}

class Inferno : public StageTest {
protected:
    Inferno() : StageTest(infernoStage()) {}
};

TEST_F(Inferno, TheBurnLastsItsBaseGrownByBlazingInfernoAndTheBestowersFactors)
{
    const float base = word("*Buff_Flame_006_Inferno*", 12);
    ASSERT_GT(base, 0.0f);
    EXPECT_FLOAT_EQ(FlamePowers::burnDuration(nullptr), base) << "a gone bestower";
    EXPECT_FLOAT_EQ(FlamePowers::burnDuration(mpHero), base);
    // Two stacks make level 2, which reads word 14 of the row.
    givePower("Buff_Flame_007_BlazingInferno", 2);
    EXPECT_FLOAT_EQ(FlamePowers::burnDuration(mpHero), base + word("*Buff_Flame_007_BlazingInferno*", 14));
    givePower("Buff_Astral_021_EternalDarkness", 1);
    const float darkness = word("*Buff_Astral_021_EternalDarkness*", 17);
    ASSERT_GT(darkness, 0.0f);
    // The flat bonus is added before the factor applies. With a base of 4, a bonus of 2 and a
    // factor of 0.5 the result is (4 + 2) * 1.5 = 9, where the other order would give 4 * 1.5 + 2
    // = 8.
    EXPECT_FLOAT_EQ(FlamePowers::burnDuration(mpHero),
                    (base + word("*Buff_Flame_007_BlazingInferno*", 14)) * (1.0f + darkness));
}

TEST_F(Inferno, FireHitsBurnTicksNeverDoAndAReapplicationAddsAStack)
{
    givePower("Buff_Flame_006_Inferno", 1);
    const float strength = word("*Buff_Flame_006_Inferno*", 9);
    CActor* enemy = mEnemies[0];
    const float before = health(enemy);
    hit(enemy, FlamePowers::kFireBit, 10.0f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 1);
    // The hit, then the burn's first tick at once: half the strength.
    EXPECT_NEAR(before - health(enemy), 10.0f + 0.5f * strength, 0.05f);
    // Its own ticks (0x70440000) start nothing more: one stack after 0.95 s.
    runFor(0.95f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 1);
    hit(enemy, FlamePowers::kFireBit, 10.0f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 2);
    // The duration starts again at the re-application.
    runFor(FlamePowers::burnDuration(mpHero) - 0.2f);
    // The first hit lies 0.95 s further back than the second. Without the restart the burn would
    // have ended 0.75 s before this check. The next check comes 0.2 s after the full duration,
    // when both stacks are gone together.
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 2);
    runFor(0.4f);
    EXPECT_EQ(stacksOn(enemy, "Buff_Flame_006_Inferno_DoT"), 0);
    hit(mEnemies[1], 0x1, 10.0f);
    EXPECT_EQ(stacksOn(mEnemies[1], "Buff_Flame_006_Inferno_DoT"), 0) << "no fire, no burn";
}

// The remaining flame powers on the hero against the enemies.
StageOptions flamePowerStage()
{
    StageOptions options;
    options.mBuffs = {"Buff_Flame_002_FlameStrike",
                      "Buff_Flame_002_FlameStrike_TargetSelect",
                      "Buff_Flame_002_FlameStrike_Payload",
                      "Buff_Flame_002_FlameStrike_Effect",
                      "Buff_Flame_005_FocusFire",
                      "Buff_Flame_008_Rage",
                      "Buff_Flame_008_Rage_Payload",
                      "Buff_Flame_009_RapidFire",
                      "Buff_Flame_009_RapidFire_Payload",
                      "Buff_Flame_010_IncendiaryStrikes",
                      "Buff_Flame_011_Precision",
                      "Buff_Flame_013_Trailblazer",
                      "Buff_PowerCountTracker_Flame",
                      "Buff_Effect_Strike",
                      "Buff_Miniboss"};
    options.mShippedDocuments = {"build://Definitions/Powers/Flame.def",
                                 "build://Definitions/Economy/PowerStats.def"};
    return options;
}

// Adds two steps the tests repeat: dealt() gives the health lost to a single hit as the difference
// before and after it, and signal() raises an event on the hero and runs one frame so that the
// buffs can answer.
class FlamePowerStage : public StageTest {
protected:
    FlamePowerStage() : StageTest(flamePowerStage()) {}
    float dealt(CActor* enemy, uint64_t flags, float amount)
    {
        const float before = health(enemy);
        hit(enemy, flags, amount);
        return before - health(enemy);
    }
    void signal(const char* event)
    {
        ActionSignalBuffEvent(ActorReference(mpHero), hashFnv1a(event), 0, 0, 0, 0).execute(false);
        run(1);
    }
};

TEST_F(FlamePowerStage, AFlameStrikeNeedsBothStrikeBitsAndNeitherExclusionAndBurstsAroundTheStruckEnemy)
{
    const float radius = word("*Buff_Flame_002_FlameStrike*", 4);
    ASSERT_GT(radius, 1.0f);
    CActor* struck = mEnemies[0];
    CActor* near = mEnemies[1];
    CActor* far = mEnemies[2];
    Stage::place(struck, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
    // Half a unit inside the radius, while the next enemy stands 4 units outside it, so a reach
    // that is too short or far too long shows up on one of the two.
    Stage::place(near, {radius - 0.5f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(far, {radius + 4.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mEnemies[3], {-20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
    struct Case {
        int32_t level;
        uint64_t flags;
        bool bursts;
    };
    // 0x81 carries both strike bits, 0x80 and 0x1, and neither is enough alone. Adding 0x800 or
    // 0x40000000 stops the burst, adding 0x400000 does not. Levels must not fall from one row to
    // the next, because the loop can only add stacks.
    const Case cases[] = {{1, 0x81, true},        {1, 0x1, false},        {1, 0x80, false},
                          {1, 0x881, false},      {1, 0x40000081, false}, {2, 0x81 | 0x400000, true},
                          {3, 0x81, true}};
    int32_t held = 0;
    for (const Case& c : cases) {
        // givePower() adds to the stacks already held, so just the difference is given: going from
        // level 1 to level 2 adds one.
        if (c.level > held) {
            givePower("Buff_Flame_002_FlameStrike", c.level - held);
            held = c.level;
        }
        const float before[3] = {health(struck), health(near), health(far)};
        hit(struck, c.flags, 10.0f);
        // The burst follows the hit through further buffs, so a few frames pass before health is
        // read.
        run(3);
        // Levels 1 to 3 read words 9 to 11. The struck enemy loses the hit of 10 plus the blast,
        // the near one the blast alone.
        const float blast = c.bursts ? word("*Buff_Flame_002_FlameStrike*", 8 + uint32_t(c.level)) : 0.0f;
        EXPECT_NEAR(before[0] - health(struck), 10.0f + blast, 0.05f) << std::hex << c.flags;
        EXPECT_NEAR(before[1] - health(near), blast, 0.05f) << std::hex << c.flags;
        EXPECT_NEAR(before[2] - health(far), 0.0f, 0.05f) << "out of reach";
        // The mark and the payload last 0.2 s.
        runFor(0.3f);
        // Both buffs have to be gone before the next case, or a leftover could cause a burst for
        // flags that should not bring one.
        EXPECT_EQ(stacksOn(struck, "Buff_Flame_002_FlameStrike_TargetSelect"), 0);
        EXPECT_EQ(stacksOn(mpHero, "Buff_Flame_002_FlameStrike_Payload"), 0);
    }
}

TEST_F(FlamePowerStage, FocusFireNeedsAKindTwoTagOrAMinibossWithAnyTag)
{
    Kiv::Testing::DesignImage image;
    // Writes an actor record, one 4-byte record per tag value, and a list of those at the actor's
    // tag field. Without values the field is left untouched, which makes the actor without tags.
    // The image is captured by reference, so the three records gather in one image that is loaded
    // once afterwards.
    auto actorWithTags = [&image](const char* name, std::initializer_list<int32_t> values) {
        const uint32_t record = image.record(ActorLayout::kSize);
        std::vector<uint32_t> tags;
        for (int32_t tag : values) {
            tags.push_back(image.record(4));
            image.i32(tags.back(), tag);
        }
        if (!tags.empty())
            image.list(record + ActorLayout::kTags, tags);
        image.symbol(record, "Actor", name);
    };
    actorWithTags("FocusKindTwo", {2});
    actorWithTags("FocusOtherKinds", {5, 7});
    actorWithTags("FocusNoTags", {});
    ASSERT_TRUE(image.load());
    struct Case {
        const char* definition;
        bool miniboss;
        bool focused;
    };
    // Kind 2 is enough by itself, with or without the miniboss buff. Kinds 5 and 7 count just on a
    // miniboss, and a miniboss with no tags, or with a definition that was never written to the
    // image, gets nothing.
    const Case cases[] = {{"FocusKindTwo", false, true},   {"FocusKindTwo", true, true},
                          {"FocusOtherKinds", false, false}, {"FocusOtherKinds", true, true},
                          {"FocusNoTags", true, false},     {"FocusNoTags", false, false},
                          {"FocusMissing", true, false}};
    givePower("Buff_Flame_005_FocusFire", 2);
    const float bonus = word("*Buff_Flame_005_FocusFire*", 10);
    ASSERT_GT(bonus, 0.0f);
    EXPECT_FALSE(FlamePowers::focusFireApplies(nullptr));
    CActor* enemy = mEnemies[0];
    const uint32_t original = enemy->mDefinitionId;
    for (const Case& c : cases) {
        // One enemy plays all the definitions by having its id changed; the id it came with is put
        // back after the loop.
        enemy->mDefinitionId = hashFnv1a(c.definition);
        if (c.miniboss)
            bestow(enemy, "Buff_Miniboss", 1, -1.0f);
        EXPECT_EQ(FlamePowers::focusFireApplies(enemy), c.focused) << c.definition << " " << c.miniboss;
        // The bonus is a share of the hit: at 0.3 a fire hit of 100 would deal 130. The hit with
        // 0x1 after it has to stay at 100 even on a focused enemy.
        EXPECT_NEAR(dealt(enemy, FlamePowers::kFireBit, 100.0f), c.focused ? 100.0f * (1.0f + bonus) : 100.0f, 0.05f)
            << c.definition << " " << c.miniboss;
        EXPECT_NEAR(dealt(enemy, 0x1, 100.0f), 100.0f, 0.05f) << "fire only";
        // The miniboss buff was given without an end, so it would carry over from the second case
        // into the third and make an actor with kinds 5 and 7 count as focused.
        ActionCancelBuff(ActorReference(enemy), hashFnv1a("Buff_Miniboss")).execute(false);
        run(1);
    }
    enemy->mDefinitionId = original;
}

TEST_F(FlamePowerStage, RageBoostsWhileHealthIsAtOrBelowItsFraction)
{
    givePower("Buff_Flame_008_Rage", 3);
    const float threshold = word("*Buff_Flame_008_Rage*", 16);
    const float bonus = word("*Buff_Flame_008_Rage*", 11);
    ASSERT_GT(threshold, 0.0f);
    // With full health at 1000 the fraction turns straight into a health value: a threshold of 0.3
    // would put the limit at 300.
    setBase(mpHero, 1, 1000.0f);
    setBase(mpHero, 0, 1000.0f);
    // Health is checked from time to time and not at the moment it changes, so a check has to come
    // round before a missing payload means anything.
    runFor(0.6f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Flame_008_Rage_Payload"), 0);
    EXPECT_NEAR(dealt(mEnemies[0], 0x1, 100.0f), 100.0f, 0.05f);
    // Exactly at the limit, so this also pins down that equality counts as low.
    setBase(mpHero, 0, 1000.0f * threshold);
    runFor(0.6f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Flame_008_Rage_Payload"), 1);
    EXPECT_NEAR(dealt(mEnemies[0], 0x1, 100.0f), 100.0f * (1.0f + bonus), 0.05f);
    EXPECT_NEAR(dealt(mEnemies[0], 0x801, 100.0f), 100.0f, 0.05f) << "0x800 gains nothing";
    // Kept while low, gone 1.0 s after the last low check.
    runFor(2.0f);
    // Two seconds are twice the time the payload outlives a check, so it can still be here only
    // because later checks renewed it.
    EXPECT_EQ(stacksOn(mpHero, "Buff_Flame_008_Rage_Payload"), 1);
    setBase(mpHero, 0, 1000.0f);
    // Health is full again, but the payload stays for 1.0 s after the last low check; 1.6 s gets
    // past that with room for the check interval.
    runFor(1.6f);
    EXPECT_EQ(stacksOn(mpHero, "Buff_Flame_008_Rage_Payload"), 0);
}

TEST_F(FlamePowerStage, RapidFireStartsAtTheEncounterKillsStretchItWithTrailblazerAndTheEndCancelsIt)
{
    givePower("Buff_Flame_009_RapidFire", 1);
    givePower("Buff_Flame_013_Trailblazer", 1);
    const float speedBefore = getAttributeVector(mpHero, 2).x;
    signal("LevelLogic_RoomEncounter_Start");
    ASSERT_EQ(stacksOn(mpHero, "Buff_Flame_009_RapidFire_Payload"), 1);
    const CBuff* payload = findBuffSet(mpHero)->findByTag(hashFnv1a("Buff_Flame_009_RapidFire_Payload"), 0);
    ASSERT_NE(payload, nullptr);
    // Both powers are held before the start signal, so the payload begins with Rapid Fire's word
    // 13 and Trailblazer's word 12 added together.
    const float duration = word("*Buff_Flame_009_RapidFire*", 13) + word("*Buff_Flame_013_Trailblazer*", 12);
    EXPECT_NEAR(payload->getRemaining(), duration, 0.05f);
    const float bonus = word("*Buff_Flame_009_RapidFire*", 9);
    const float speed = word("*Buff_Flame_009_RapidFire*", 17);
    // mEnemies[3] serves as the damage gauge throughout, so the kill below can fall on another
    // enemy.
    EXPECT_NEAR(dealt(mEnemies[3], 0x1, 100.0f), 100.0f * (1.0f + bonus), 0.05f);
    EXPECT_GT(getAttributeVector(mpHero, 2).x, speedBefore) << "the speed bonus " << speed;
    const float boosted = getAttributeVector(mpHero, 2).x;
    // A kill: more time and more bonus, the speed as it was.
    const float remaining = payload->getRemaining();
    // Health is lowered to 5 so that the hit of 50 kills; it is the kill, not the hit, that should
    // stretch the payload.
    setBase(mEnemies[0], 0, 5.0f);
    run(1);
    hit(mEnemies[0], 0x1, 50.0f);
    run(2);
    // The one frame before the hit and the two after it are taken off before word 13 is added.
    // With 6 s left, frames of 1/60 s and an extension of 2 s, the result would be 6 - 0.05 + 2 =
    // 7.95 s.
    EXPECT_NEAR(payload->getRemaining(), remaining - 3.0f * kDelta + word("*Buff_Flame_013_Trailblazer*", 13), 0.05f);
    const float grown = bonus + word("*Buff_Flame_013_Trailblazer*", 9);
    EXPECT_NEAR(dealt(mEnemies[3], 0x1, 100.0f), 100.0f * (1.0f + grown), 0.05f);
    // The kill raises the damage bonus of the running payload, but its speed part must not be
    // added a second time.
    EXPECT_FLOAT_EQ(getAttributeVector(mpHero, 2).x, boosted);
    signal("LevelLogic_RoomEncounter_End");
    EXPECT_EQ(stacksOn(mpHero, "Buff_Flame_009_RapidFire_Payload"), 0);
    EXPECT_NEAR(dealt(mEnemies[3], 0x1, 100.0f), 100.0f, 0.05f);
    EXPECT_FLOAT_EQ(getAttributeVector(mpHero, 2).x, speedBefore);
}

TEST_F(FlamePowerStage, IncendiaryStrikesAddFireToCriticalHitsAndNeverToTheirOwn)
{
    givePower("Buff_Flame_010_IncendiaryStrikes", 2);
    const float extra = word("*Buff_Flame_010_IncendiaryStrikes*", 10);
    struct Case {
        uint64_t flags;
        float added;
    };
    // 0x100 brings the extra damage, alone or with 0x1. Without it, or with 0x10000000 or
    // 0x40000000 beside it, nothing is added. The extra is a flat amount on top of the hit of 10.
    const Case cases[] = {{0x100, extra}, {0x101, extra}, {0x1, 0.0f}, {0x10000100, 0.0f}, {0x40000100, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(dealt(mEnemies[0], c.flags, 10.0f), 10.0f + c.added, 0.05f) << std::hex << c.flags;
}

TEST_F(FlamePowerStage, PrecisionRaisesTheCriticalDamageModifierByLevel)
{
    const float before = getAttributeVector(mpHero, 36).x;
    for (int32_t level = 1; level <= 3; ++level) {
        givePower("Buff_Flame_011_Precision", 1);
        // The difference is taken from the value before the first level, so a level has to replace
        // the one below it: at level 2 word 18 alone is expected, not words 17 and 18 together.
        EXPECT_NEAR(getAttributeVector(mpHero, 36).x - before,
                    word("*Buff_Flame_011_Precision*", 16 + uint32_t(level)), 1e-4f)
            << level;
    }
}

TEST_F(FlamePowerStage, WithoutAMarkNothingExplodesAndAtLevelZeroTheExplosionTakesTheLevelOneBranch)
{
    CActor* struck = mEnemies[0];
    CActor* near = mEnemies[1];
    Stage::place(struck, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(near, {1.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    // The payload alone (the mark ran out): no enemy is chosen.
    float before[2] = {health(struck), health(near)};
    givePower("Buff_Flame_002_FlameStrike_Payload", 1);
    run(2);
    // The payload sits on the hero with no marked enemy on the stage, so no explosion buff may
    // appear on the enemy in front of it.
    EXPECT_EQ(stacksOn(struck, "Buff_Flame_002_FlameStrike_Effect"), 0);
    EXPECT_FLOAT_EQ(health(struck), before[0]);
    EXPECT_FLOAT_EQ(health(near), before[1]);
    // The explosion of a hero without the power: word 9, on every enemy around.
    const float hero = health(mpHero);
    // Puts the explosion on the enemy by hand, without the strike that normally leads to it, so it
    // runs while the hero holds the power at level 0. The snapshot from above still serves, since
    // neither enemy has lost health so far.
    bestow(struck, "Buff_Flame_002_FlameStrike_Effect", 1, 0.2f);
    run(1);
    const float blast = word("*Buff_Flame_002_FlameStrike*", 9);
    EXPECT_NEAR(before[0] - health(struck), blast, 0.05f);
    EXPECT_NEAR(before[1] - health(near), blast, 0.05f);
    EXPECT_FLOAT_EQ(health(mpHero), hero) << "never the hero";
    // Level-0 by-level values are 0: a boost without Rapid Fire held adds nothing.
    before[0] = health(struck);
    // Neither Rapid Fire nor Focus Fire was given in this test, so the encounter's start must
    // leave no payload and a fire hit must deal its plain 100.
    signal("LevelLogic_RoomEncounter_Start");
    EXPECT_EQ(stacksOn(mpHero, "Buff_Flame_009_RapidFire_Payload"), 0);
    EXPECT_NEAR(dealt(struck, FlamePowers::kFireBit, 100.0f), 100.0f, 0.05f) << "no focus fire without the power";
}

} // namespace
} // namespace Kiv::Solvane
