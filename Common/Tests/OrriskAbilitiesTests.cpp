// The ally Orrisk's two abilities on the enemy stage: each runs its whole
// list in the frame it starts (no timed node) and leaves no lock behind.
#include "Common/DesignData/StartupTypes.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;

TEST(OrriskAbilities, EachRunsInTheFrameItStartsAndCanBePlayedAgainAtOnce)
{
    Kiv::Testing::ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    setServer(true);
    setClient(true);
    {
        StageOptions options;
        options.mAbilities = {"Orrisk_GrapplingHook", "Orrisk_IdleAnim"};
        options.mbMovable = true;
        Stage stage(options);
        ASSERT_TRUE(stage.ready());
        CActor* orrisk = stage.enemy(kPlain);
        ASSERT_NE(orrisk, nullptr);
        stage.frame(0.01f);
        for (const char* name : {"Orrisk_GrapplingHook", "Orrisk_IdleAnim", "Orrisk_GrapplingHook"}) {
            SCOPED_TRACE(name);
            Stage::play(orrisk, name, stage.hero());
            CAbility* ability = Stage::ability(orrisk, name);
            ASSERT_NE(ability, nullptr);
            stage.frame(0.01f);
            EXPECT_FALSE(ability->isRunning());
        }
    }
    ActorHelpers::clearLocalPlayers();
    setServer(false);
    setClient(false);
}

} // namespace
} // namespace Kiv::Solvane
