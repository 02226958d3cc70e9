// Mirefang's ambush pieces on the enemy stage, as the game builds them: the
// set-up's one event in its first frame, the clearing of both end markers,
// and the waves his launchers fire: each lane's reach, an opponent hit once
// for 6 and an ally of the launcher for 18 (never the launcher), each with
// the pierce, the wave going on through what it hits.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/LevelEventRecorder.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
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

constexpr float kDelta = 0.01f;

// Called once for the stage and again for the list of abilities to rebuild, so it has to return
// the same options each time.
StageOptions ambushStage()
{
    StageOptions options;
    options.mAbilities = {"Mirefang_Ambush_Setup", "Mire_Ambush_ClearStateBuffs"};
    options.mBuffs = {"Buff_Wave_Common", "Buff_AbilityWarningIndicator_Line", Mirefang::kWavePierce,
                      Mirefang::kEndedInWater, Mirefang::kEndedInCollision};
    options.mHeroes = 2;
    // Two of each tier, because the wave test takes a new launcher and a new ally for each of its
    // two cases.
    options.mEnemiesPerTier = 2;
    options.mbMovable = true;
    return options;
}

class MirefangAmbushKit : public ::testing::Test {
protected:
    MirefangAmbushKit() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(ambushStage());
        mpRecorder = std::make_unique<Testing::ScopedLevelEventRecorder>();
        // Fatal assertions cannot be used in a constructor, so a missing boss is passed over here
        // and reported by SetUp(). The loop's range is a member of a temporary, and binding to it
        // keeps the whole options object alive until the loop ends.
        if (CActor* boss = mpStage->enemy(kPlain))
            for (const std::string& ability : ambushStage().mAbilities)
                Stage::rebuild(boss, ability.c_str());
    }
    ~MirefangAmbushKit() override
    {
        // The stage is torn down while the recorder still exists. Left to the members' own order,
        // the recorder, declared later, would go first.
        mpStage.reset();
        mpRecorder.reset();
        // The wave test ends with this set to 1, and the value would carry over into whichever
        // test runs next.
        LevelVariables::setInt(kScriptVar_MirefangWaveIsEastWest, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        ASSERT_NE(mpBoss, nullptr);
        for (CActor* actor : mpStage->enemies())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(actor, attribute, 1000.0f);
        for (CActor* actor : mpStage->heroes())
            for (uint8_t attribute : {uint8_t(1), uint8_t(0)})
                setBase(actor, attribute, 1000.0f);
        // Everyone off the lanes the waves run along (+z from x = 0).
        float x = 20.0f;
        for (CActor* actor : mpStage->enemies()) {
            // At z = -25 they stand 5 units behind the launcher's place at z = -20, and the waves
            // run away from them. The heroes' loop below goes on from the same x, so no two actors
            // share a spot.
            Stage::place(actor, {x, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
            x -= 3.0f;
        }
        for (CActor* actor : mpStage->heroes()) {
            Stage::place(actor, {x, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
            x -= 3.0f;
        }
        run(2);
    }
    // Moves the recorder's frame counter along with the stage. Stepping the stage directly would
    // leave the counter behind.
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            mpStage->frame(kDelta);
            ++Testing::levelEventFrame();
        }
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    std::unique_ptr<Testing::ScopedLevelEventRecorder> mpRecorder;
    CActor* mpBoss = nullptr;
};

TEST_F(MirefangAmbushKit, TheSetupRaisesItsEventOnceAndEndsInItsFirstFrame)
{
    // Drops whatever was recorded while the stage was being built and settled, so the count below
    // starts from this play.
    Testing::raisedLevelEvents().clear();
    Stage::play(mpBoss, "Mirefang_Ambush_Setup", mpStage->hero());
    const CAbility* setup = Stage::ability(mpBoss, "Mirefang_Ambush_Setup");
    ASSERT_NE(setup, nullptr);
    run(1);
    EXPECT_FALSE(setup->isRunning());
    int raised = 0;
    // Counts just the set-up's own event, so other events raised in the same frame do not matter.
    for (const Testing::RaisedLevelEvent& event : Testing::raisedLevelEvents())
        raised += event.mEvent == MirefangEncounter::kAmbushSetup ? 1 : 0;
    EXPECT_EQ(raised, 1);
}

TEST_F(MirefangAmbushKit, TheClearingRemovesBothEndMarkers)
{
    give(mpBoss, Mirefang::kEndedInWater);
    give(mpBoss, Mirefang::kEndedInCollision);
    run(1);
    // Both markers must really be there first, or the checks after the clearing would pass without
    // it having done anything.
    ASSERT_TRUE(holds(mpBoss, Mirefang::kEndedInWater));
    ASSERT_TRUE(holds(mpBoss, Mirefang::kEndedInCollision));
    Stage::play(mpBoss, "Mire_Ambush_ClearStateBuffs", mpStage->hero());
    run(2);
    EXPECT_FALSE(holds(mpBoss, Mirefang::kEndedInWater));
    EXPECT_FALSE(holds(mpBoss, Mirefang::kEndedInCollision));
}

// A launcher at the origin facing +z fires at once (lead 0): a hero 8
// ahead, one of the launcher's allies 14 ahead behind him, and a second
// hero 33 ahead, past the north-south lane's end but within the east-west
// one's.
TEST_F(MirefangAmbushKit, AWaveHitsEachOnceByTeamGoesThroughAndEndsAtItsLanesLength)
{
    struct Case {
        int32_t mEastWest;
        // Whether the hero 33 ahead is hit: he is beyond the lane for 0 and within the lane for 1.
        bool mbFarHit;
    };
    const Case cases[] = {{0, false}, {1, true}};
    uint32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mEastWest);
        // The index moves on with each case, so the second wave comes from an enemy that has not
        // been given the wave buff before.
        CActor* launcher = mpStage->enemy(kNonElite, n);
        CActor* ally = mpStage->enemy(kElite1, n);
        ++n;
        CActor* near = mpStage->hero(0);
        CActor* far = mpStage->hero(1);
        ASSERT_NE(launcher, nullptr);
        ASSERT_NE(ally, nullptr);
        // The heroes serve in both cases. Without this the near one would start the second at 994
        // and end at 988 instead of 994.
        for (CActor* actor : {launcher, ally, near, far})
            setBase(actor, 0, 1000.0f);
        // Distances count from z = -20: the near hero at -12 is 8 ahead, the ally at -6 is 14
        // ahead and the far hero at 13 is 33 ahead.
        Stage::place(launcher, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(near, {0.0f, 0.0f, -12.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(ally, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(far, {0.0f, 0.0f, 13.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
        // Chosen before the buff is applied, so that the wave is launched with this case's lane.
        LevelVariables::setInt(kScriptVar_MirefangWaveIsEastWest, c.mEastWest);
        ActionApplyBuff(ActorReference(mpBoss), ActorReference(launcher), hashFnv1a("Buff_Wave_Common"), 0, 0, 0, 0,
                        -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        // At roughly 28 units a second, 0.8 s takes the wave about 22 units: past the ally at 14
        // but not yet at the far hero at 33. His health is therefore checked after the next run,
        // at 2.8 s.
        run(80); // the wave reaches 14 ahead in about 0.5 s
        EXPECT_NEAR(health(near), 1000.0f - 6.0f, 1e-3f);
        EXPECT_TRUE(holds(near, Mirefang::kWavePierce));
        EXPECT_NEAR(health(ally), 1000.0f - 18.0f, 1e-3f) << "the wave went on through the hero";
        EXPECT_TRUE(holds(ally, Mirefang::kWavePierce));
        EXPECT_NEAR(health(launcher), 1000.0f, 1e-3f) << "never its launcher";
        run(200);
        // The same values as 2 s earlier: the wave passing on, or a longer lane, brings no second
        // hit.
        EXPECT_NEAR(health(near), 1000.0f - 6.0f, 1e-3f) << "once each";
        EXPECT_NEAR(health(ally), 1000.0f - 18.0f, 1e-3f);
        EXPECT_NEAR(health(far), c.mbFarHit ? 1000.0f - 6.0f : 1000.0f, 1e-3f);
        // This brings the time since launch to 5.8 s, well past the end of a pierce given in the
        // first second. The heroes must be free of it before the next case, or its checks could
        // see the old buff.
        run(300);
        EXPECT_FALSE(holds(near, Mirefang::kWavePierce)) << "the pierce lasts 3 s";
        // Takes the heroes off the lane, to z = -25 for the near one and z = -22 for the far one,
        // since the comparison adds 3 just for him.
        for (CActor* actor : {near, far})
            Stage::place(actor, {-20.0f, 0.0f, -25.0f + 3.0f * float(actor == far)}, {0.0f, 0.0f, 1.0f});
        run(2);
    }
}

} // namespace
} // namespace Kiv::Solvane
