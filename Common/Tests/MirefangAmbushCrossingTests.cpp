// Mirefang's ambush on the enemy stage, as the game builds it, over a
// crossing of four locators 8, 28 and 8 apart along one line (the charge's
// time T = 28 / 28 = 1 s): the time line (moved at once, the warning at
// 1.0 s, visible at 2.0 s, the surfacing dash done at 2.8 s, the charge
// from 3.1 s for T, hidden in the far water at 4.2 s + T, the cameras given
// back at 5.2 s + T) in both modes; the charge's volume hurting the first
// opponent and ending there while the boss dashes on, his allies by the
// encounter's switch, never himself; a wall cutting the dash short but not
// T; and without the setup, the world origin and T = 0.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/BossRoomSpawns.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::give;
using Testing::StageSteps::health;
using Testing::StageSteps::holds;
using Testing::StageSteps::setBase;

// One stage frame in seconds. The tests step whole frames, so a moment at t seconds falls on frame
// t / 0.01: the warning at 1.0 s is expected around frame 100.
constexpr float kDelta = 0.01f;
constexpr float kLane = 10.0f;   // the crossing runs along z = 10
// The x positions in the order he passes them: the surfacing dash from -22 to -14, the charge from
// -14 to 14, the dive from 14 to 22. kT below is a literal and does not follow from these, so
// moving either end of the charge means changing it as well.
constexpr float kSurface = -22.0f;
constexpr float kChargeFrom = -14.0f;
constexpr float kChargeTo = 14.0f;
constexpr float kDive = 22.0f;
constexpr float kT = 1.0f;

StageOptions ambushStage(bool wall)
{
    StageOptions options;
    options.mAbilities = {"Mirefang_Ambush"};
    options.mBuffs = {Mirefang::kHardMode,
                      Mirefang::kHitboxActive,
                      Mirefang::kEndedInWater,
                      Mirefang::kWavePierce,
                      "Buff_HideMesh",
                      "Buff_AmbushWarning_Common",
                      "Buff_AmbushWarning_Hard",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_MirefangMarker_DiveIn",
                      "Buff_MirefangMarker_DiveOut",
                      "Buff_Boss_Camera_Far",
                      "Buff_Boss_Camera_Mid",
                      "Buff_Vonnel"};
    options.mHeroes = 2;
    options.mEnemiesPerTier = 1;
    options.mbMovable = true;
    options.mbShippedProps = true;
    // The wall stands at x = 5 from z = 5 to z = 15. It cuts the lane at z = 10, 19 units into the
    // charge's 28.
    if (wall)
        options.mWalls = {{5.0f, kLane - 5.0f, 5.0f, kLane + 5.0f, 4}}; // a wall of the level
    return options;
}

// Counts the live actors, on either side, that hold the buff. An actor without a buff set adds
// nothing. The callback answers false even on a match, so the search goes on and the count covers
// more than the first bearer.
uint32_t bearersOf(const char* buff)
{
    uint32_t count = 0;
    findLiveInstance<CActor>([&](const CActor& actor) {
        const CBuffSet* buffs = findBuffSet(const_cast<CActor*>(&actor));
        count += buffs && buffs->hasBuff(hashFnv1a(buff)) ? 1 : 0;
        return false;
    });
    return count;
}

// When each thing first happened during the ambush, in seconds from its
// start (-1: never).
struct Times {
    float mWarning = -1.0f;
    float mVisible = -1.0f;
    float mAtChargeStart = -1.0f;
    // Set once he has left the charge's start again, so the gap between this and mAtChargeStart is
    // his pause there.
    float mCharging = -1.0f;
    float mAtChargeEnd = -1.0f;
    float mHitboxGone = -1.0f;
    float mHidden = -1.0f;
    float mCamerasBack = -1.0f;
    float mEnded = -1.0f;
    // The boss's x in the frame his hitbox buff is found gone. It shows how far the charge got,
    // even when a wall kept him from its end.
    float mChargeEndX = 0.0f;
    // Starts true and is cleared by the first bad frame, so it says nothing unless the times show
    // that the ambush really ran.
    bool mbFarWhileRunning = true;
};

class MirefangAmbushCrossing : public ::testing::Test {
protected:
    MirefangAmbushCrossing() : mTimebase(1, 1, true) {}
    ~MirefangAmbushCrossing() override
    {
        // The stage goes first, while the variables and the server and client roles it ran with
        // are still set. The variables are static state that outlives the fixture. build() does
        // not clear them, so names left here would give the test without the setup a crossing.
        mpStage.reset();
        for (uint32_t variable : {MirefangDiveOutOfWater_Out, MirefangDiveOutOfWater_In, MirefangDiveIntoWater_In,
                                  MirefangDiveIntoWater_Out})
            LevelVariables::setName(variable, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    // Makes a fresh stage with the boss hidden and the others clear of the lane. A test may call
    // it several times. With crossing false it leaves the level variables as they are, so it
    // relies on nothing having set them before.
    void build(bool wall = false, bool crossing = true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(ambushStage(wall));
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        ASSERT_NE(mpBoss, nullptr);
        Stage::rebuild(mpBoss, "Mirefang_Ambush");
        Kiv::Testing::BossRoomSpawns::placeLocator(hashFnv1a("Test_SurfaceEdge"), kSurface, kLane, Mirefang::kWaterEdges);
        Kiv::Testing::BossRoomSpawns::placeLocator(hashFnv1a("Test_ChargeFrom"), kChargeFrom, kLane, Mirefang::kLandings);
        Kiv::Testing::BossRoomSpawns::placeLocator(hashFnv1a("Test_ChargeTo"), kChargeTo, kLane, Mirefang::kLandings);
        Kiv::Testing::BossRoomSpawns::placeLocator(hashFnv1a("Test_DiveEdge"), kDive, kLane, Mirefang::kWaterEdges);
        // The locators are placed in both cases and just the variables naming them are left out.
        // What the test without the setup takes away is the link from the level to the places, not
        // the places.
        if (crossing) {
            // Both _Out variables name water edges and both _In variables name landings. The way
            // across is therefore Out, In, In, Out, and swapping a pair would turn a dash around.
            LevelVariables::setName(MirefangDiveOutOfWater_Out, hashFnv1a("Test_SurfaceEdge"));
            LevelVariables::setName(MirefangDiveOutOfWater_In, hashFnv1a("Test_ChargeFrom"));
            LevelVariables::setName(MirefangDiveIntoWater_In, hashFnv1a("Test_ChargeTo"));
            LevelVariables::setName(MirefangDiveIntoWater_Out, hashFnv1a("Test_DiveEdge"));
        }
        float enemyX = -10.0f;
        for (CActor* actor : mpStage->enemies()) {
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(actor, attribute, 1000.0f);
            // The row at z = -25 is 35 units from the lane, so nobody stands in the charge unless
            // a test puts him there.
            Stage::place(actor, {enemyX, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
            enemyX += 3.0f;
        }
        // The heroes well off the crossing, in the middle camera.
        float x = -4.0f;
        for (CActor* actor : mpStage->heroes()) {
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(actor, attribute, 1000.0f);
            Stage::place(actor, {x, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
            give(actor, "Buff_Vonnel");
            // Both heroes need the middle camera before the ambush starts, because play() takes
            // the cameras as given back when both hold it again without the far one.
            give(actor, "Buff_Boss_Camera_Mid");
            x += 4.0f;
        }
        // The boss hidden in the water somewhere else, as a dive leaves him.
        Stage::place(mpBoss, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f});
        // play() reads the first frame without this buff as the surfacing. Were he not hidden
        // beforehand, mVisible would be recorded in the first frame.
        give(mpBoss, "Buff_HideMesh");
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Starts the ambush and samples the stage after each frame until the ability stops, for at
    // most 1199 frames (11.99 s, against 6.2 s for the longest run expected here). If the ability
    // is not found, or does not stop in time, mEnded stays -1 and the caller's check on it fails.
    Times play()
    {
        Times times;
        Stage::play(mpBoss, "Mirefang_Ambush", mpStage->hero());
        CAbility* ambush = Stage::ability(mpBoss, "Mirefang_Ambush");
        if (!ambush)
            return times;
        // Keeps the first time a condition holds and ignores later ones. A negative value means
        // not yet, which works because the first sample is already at 0.01 s.
        auto first = [](float& at, bool now, float t) {
            if (at < 0.0f && now)
                at = t;
        };
        for (uint32_t frame = 1; frame < 1200; ++frame) {
            run(1);
            const float t = float(frame) * kDelta;
            const float x = mpBoss->getPosition().x;
            first(times.mWarning,
                  bearersOf("Buff_AmbushWarning_Common") + bearersOf("Buff_AmbushWarning_Hard") > 0, t);
            first(times.mVisible, !holds(mpBoss, "Buff_HideMesh"), t);
            first(times.mAtChargeStart, std::fabs(x - kChargeFrom) < 0.05f, t);
            // Uses the same 0.05 that counts as being at the start, so standing there from 2.8 s
            // to 3.1 s is not taken for charging.
            first(times.mCharging, times.mAtChargeStart >= 0.0f && x > kChargeFrom + 0.05f, t);
            // Must come before mHitboxGone is recorded below, so that the last x kept is from the
            // very frame in which the hitbox is found gone.
            if (times.mHitboxGone < 0.0f)
                times.mChargeEndX = x;
            // The charge covers about 28 * 0.01 = 0.28 units a frame, more than this window's
            // width of 0.1. He is sure to be seen here only if he stops at the end, not if he
            // merely passes through.
            first(times.mAtChargeEnd, std::fabs(x - kChargeTo) < 0.05f, t);
            first(times.mHitboxGone, !holds(mpBoss, Mirefang::kHitboxActive), t);
            // Both buffs are needed: he starts the ambush with the mesh hidden, so that buff alone
            // would match in the first frame.
            first(times.mHidden, holds(mpBoss, Mirefang::kEndedInWater) && holds(mpBoss, "Buff_HideMesh"), t);
            const bool far = holds(mpStage->hero(0), "Buff_Boss_Camera_Far") &&
                             holds(mpStage->hero(1), "Buff_Boss_Camera_Far");
            const bool mid = holds(mpStage->hero(0), "Buff_Boss_Camera_Mid") &&
                             holds(mpStage->hero(1), "Buff_Boss_Camera_Mid");
            // The heroes begin with the middle camera, so the far one has to replace it within the
            // first frame. Otherwise this would record 0.01 s as the time the cameras came back.
            first(times.mCamerasBack, mid && !far, t);
            // Skips the first few frames. After that, a hero without the far camera, or both
            // holding the middle one beside it, clears the flag. The frame that gives the cameras
            // back is left out because mCamerasBack has just been set.
            if (times.mCamerasBack < 0.0f && t > 0.05f && (!far || mid))
                times.mbFarWhileRunning = false;
            // Checked last so that the final frame is still sampled: the cameras come back at the
            // same moment as the ability ends.
            if (!ambush->isRunning()) {
                times.mEnded = t;
                break;
            }
        }
        return times;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpBoss = nullptr;
};

// Three frames, or 0.03 s, for changes that show up a frame or so after the moment that causes
// them.
constexpr float kSlack = 3.0f * kDelta;

TEST_F(MirefangAmbushCrossing, TheCrossingRunsItsTimeLineInEitherMode)
{
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard mode" : "normal");
        build();
        if (hard)
            give(mpBoss, Mirefang::kHardMode);
        run(1);
        Stage::play(mpBoss, "Mirefang_Ambush", mpStage->hero());
        run(1);
        // Moved at once, still hidden, facing the way from where he was
        // (0, -10) to the surfacing dash's end (-14, 10).
        EXPECT_NEAR(mpBoss->getPosition().x, kSurface, 0.05f);
        EXPECT_NEAR(mpBoss->getPosition().z, kLane, 0.05f);
        // From (0, -10) to (-14, 10) is (-14, 20), of length about 24.41, so he should face about
        // (-0.57, 0.82).
        EXPECT_NEAR(mpBoss->getForward().x, -14.0f / std::sqrt(14.0f * 14.0f + 20.0f * 20.0f), 0.01f);
        EXPECT_NEAR(mpBoss->getForward().z, 20.0f / std::sqrt(14.0f * 14.0f + 20.0f * 20.0f), 0.01f);
        EXPECT_TRUE(holds(mpBoss, "Buff_HideMesh"));
        EXPECT_TRUE(holds(mpBoss, Mirefang::kHitboxActive));
        // build() constructs the new stage before its assignment would drop the old one. Resetting
        // first keeps two stages from being alive together. The second build is needed because
        // play() counts its times from the start of the ambush.
        mpStage.reset();

        build();
        if (hard)
            give(mpBoss, Mirefang::kHardMode);
        run(1);
        const float bossHealth = health(mpBoss);
        const Times times = play();
        EXPECT_NEAR(times.mWarning, 1.0f, kSlack);
        EXPECT_EQ(bearersOf(hard ? "Buff_AmbushWarning_Common" : "Buff_AmbushWarning_Hard"), 0u);
        EXPECT_NEAR(times.mVisible, 2.0f, kSlack);
        EXPECT_NEAR(times.mAtChargeStart, 2.8f, kSlack);
        EXPECT_NEAR(times.mCharging, 3.1f, kSlack);
        EXPECT_NEAR(times.mAtChargeEnd, 3.1f + kT, 0.05f);
        EXPECT_NEAR(times.mHitboxGone, 3.1f + kT, kSlack);
        EXPECT_NEAR(times.mHidden, 4.2f + kT, kSlack);
        EXPECT_NEAR(times.mCamerasBack, 5.2f + kT, kSlack);
        EXPECT_NEAR(times.mEnded, 5.2f + kT, kSlack);
        EXPECT_TRUE(times.mbFarWhileRunning) << "the heroes' far camera from the start to the end";
        EXPECT_NEAR(mpBoss->getPosition().x, kDive, 0.05f);
        EXPECT_NEAR(mpBoss->getPosition().z, kLane, 0.05f);
        EXPECT_TRUE(holds(mpBoss, Mirefang::kEndedInWater));
        EXPECT_FALSE(holds(mpBoss, Mirefang::kHitboxActive));
        EXPECT_NEAR(health(mpBoss), bossHealth, 1e-3f);
        mpStage.reset();
    }
}

// On the charge's line: one of his allies 4 into it, a hero 14 into it and
// the other hero 20 in (past the first, within the crossing).
TEST_F(MirefangAmbushCrossing, TheChargeHurtsTheFirstOpponentAndHisAlliesByTheSwitchNeverHimself)
{
    struct Case {
        bool mbAllyDamage;
        float mAllyHealth;
    };
    const Case cases[] = {{true, 1000.0f - 30.0f}, {false, 1000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mbAllyDamage ? "allies hurt" : "allies spared");
        build();
        // The flag is inverted: 0 lets the charge hurt his allies and 1 spares them.
        LevelVariables::setInt(LevelVariables::kMirefangFlagVariable, c.mbAllyDamage ? 0 : 1);
        CActor* ally = mpStage->enemy(kNonElite);
        ASSERT_NE(ally, nullptr);
        // The ally at x = -10 is met before the hero at x = 0. The hero is still hurt in both
        // cases, so an ally in the way does not end the volume.
        Stage::place(ally, {kChargeFrom + 4.0f, 0.0f, kLane}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpStage->hero(0), {kChargeFrom + 14.0f, 0.0f, kLane}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpStage->hero(1), {kChargeFrom + 20.0f, 0.0f, kLane}, {0.0f, 0.0f, -1.0f});
        run(2);
        const Times times = play();
        EXPECT_NEAR(health(mpStage->hero(0)), 1000.0f - 30.0f, 1e-3f);
        // The hit falls at 3.1 + 14 / 28 = 3.6 s and its pierce would last until 6.6 s. The ambush
        // ends at 6.2 s, so the buff is still there to be seen.
        EXPECT_TRUE(holds(mpStage->hero(0), Mirefang::kWavePierce)) << "hit at 3.6 s, pierced for 3 s";
        EXPECT_NEAR(health(mpStage->hero(1)), 1000.0f, 1e-3f) << "the volume ended on the first opponent";
        EXPECT_NEAR(health(ally), c.mAllyHealth, 1e-3f);
        EXPECT_NEAR(health(mpBoss), 1000.0f, 1e-3f) << "never himself";
        EXPECT_NEAR(times.mAtChargeEnd, 3.1f + kT, 0.05f) << "the boss dashes on to the crossing's end";
        EXPECT_NEAR(mpBoss->getPosition().x, kDive, 0.05f);
        // The fixture's destructor does not reset this flag, so the test puts it back itself.
        LevelVariables::setInt(LevelVariables::kMirefangFlagVariable, 0);
        mpStage.reset();
    }
}

TEST_F(MirefangAmbushCrossing, AWallCutsTheChargeShortButNotItsTime)
{
    build(true);
    const Times times = play();
    EXPECT_LT(times.mChargeEndX, 5.0f) << "stopped at the wall";
    // He has to get past x = -4, which rules out a charge that never really started, and then stop
    // short of the wall at x = 5.
    EXPECT_GT(times.mChargeEndX, kChargeFrom + 10.0f);
    // Still -1, the mark for never: in the whole run, the later move to the far water included, no
    // sample found him within 0.05 of x = 14.
    EXPECT_LT(times.mAtChargeEnd, 0.0f);
    EXPECT_NEAR(times.mHitboxGone, 3.1f + kT, kSlack) << "the wait follows the locators";
    EXPECT_NEAR(times.mEnded, 5.2f + kT, kSlack);
}

TEST_F(MirefangAmbushCrossing, WithoutTheSetupEveryPlaceIsTheWorldOriginAndTheChargeTakesNoTime)
{
    build(false, false);
    EXPECT_FLOAT_EQ(MirefangValues::ambushChargeTime(), 0.0f);
    const Times times = play();
    // The same time line with T = 0: the hitbox goes at 3.1 + 0 s, as soon as the charge would
    // begin, and the ambush ends at 5.2 + 0 s.
    EXPECT_NEAR(times.mHitboxGone, 3.1f, kSlack);
    EXPECT_NEAR(times.mEnded, 5.2f, kSlack);
    // Both x and z are 0, although the locators stand on the lane at z = 10, so their positions
    // were not used.
    EXPECT_NEAR(mpBoss->getPosition().x, 0.0f, 0.05f);
    EXPECT_NEAR(mpBoss->getPosition().z, 0.0f, 0.05f);
    EXPECT_TRUE(holds(mpBoss, Mirefang::kEndedInWater));
}

} // namespace
} // namespace Kiv::Solvane
