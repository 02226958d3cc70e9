// Ruzz's death on the enemy stage, as the game builds it: a killed Ruzz
// lies held until his encounter gives him the teleport-out marker, then
// sinks for 3.0 s and his body is destroyed, so nothing of him is left in
// the room his fight took place in.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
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
using Testing::StageSteps::holds;

constexpr float kDelta = 0.01f;
constexpr const char* kTeleportOut = "Buff_Boss_Narrative_TeleportOut";

StageOptions deathStage()
{
    StageOptions options;
    options.mAbilities = {"Ruzz_Death"};
    options.mBuffs = {kTeleportOut, "Buff_Intangibility", "Buff_HidePlaque", "Buff_OverrideCamera"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

class RuzzDeath : public ::testing::Test {
protected:
    RuzzDeath() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(deathStage());
    }
    ~RuzzDeath() override
    {
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void run(float seconds)
    {
        for (long i = 0, frames = std::lround(seconds / kDelta); i < frames; ++i)
            mpStage->frame(kDelta);
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
};

TEST_F(RuzzDeath, AKilledRuzzSinksOnTheMarkerAndHisBodyIsDestroyed)
{
    ASSERT_TRUE(mpStage->ready());
    CActor* boss = mpStage->enemy(kPlain);
    CActor* hero = mpStage->hero();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(hero, nullptr);
    ActionActorDie(ActorReference(boss), ActorReference(hero), 0, {}, 0.0f).execute(false);
    ASSERT_TRUE(getWorldFlags(boss) & kActorFlagDead);
    // As the game's death path does: his abilities cancelled, the death
    // forced on the dead body.
    if (auto* set = findChild<CAbilitySet>(boss))
        set->cancelAll(nullptr, true);
    ActionPlayAbility play(ActorReference(boss), int32_t(hashFnv1a("Ruzz_Death")));
    play.mbForce = 1;
    play.execute(false);
    const CAbility* death = Stage::ability(boss, "Ruzz_Death");
    ASSERT_NE(death, nullptr);
    EXPECT_TRUE(death->isRunning()) << "a dead Ruzz plays his death";
    run(10.0f);
    ASSERT_EQ(mpStage->enemy(kPlain), boss) << "held without the marker";
    EXPECT_TRUE(death->isRunning());
    give(boss, kTeleportOut);
    run(0.01f);
    EXPECT_TRUE(holds(boss, kTeleportOut)) << "taken by the dead";
    run(2.9f);
    ASSERT_EQ(mpStage->enemy(kPlain), boss) << "still sinking";
    run(0.2f);
    EXPECT_EQ(mpStage->enemy(kPlain), nullptr) << "gone 3.0 s after the death effect";
}

} // namespace
} // namespace Kiv::Solvane
