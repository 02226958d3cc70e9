// The arena's hooks for the run choices: what each node answers and with
// which blocks, and the allied profile's tuning record.
#include "Common/Behaviors/LevelLogic/ArenaChallengeHooks.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Tests/DesignWorld.h"
#include "Common/Tests/EncounterDump.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

namespace {

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The definition built on a new logic of the level, dumped node by node.
std::string built(G::CLevel* level, const char* definition)
{
    auto* logic = G::componentAs<G::CLevelLogic>(G::spawnComponent(G::CLevelLogic::sTypeIndex, level));
    if (!logic)
        return "no logic";
    G::LevelLogicDefinitionRegistry::build(logic, hashFnv1a(definition));
    return Kiv::Solvane::Testing::dumpLogic(logic);
}

} // namespace

TEST(ArenaChallengeHooks, EachNodeAnswersItsEventWithItsBlocks)
{
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Solvane::Testing::EncounterRecorder recorder;
    G::CLevel* level = world.addLevel();
    ASSERT_NE(level, nullptr);
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    const std::string hooks = built(level, ArenaChallengeHooks::kHooksName);
    // Without the tuning record the ally node spawns nothing and says so
    // when it runs (building it is quiet).
    const std::string allies = "Custom " + hex(RunChoices::FlexAllySpawnEvent) + "\n  LB_Callback\n";
    const std::string feed = "Timer start 0x00000000 every 0..0 limit - delay 0\n"
                             "  LB_ClearSelection\n"
                             "  LB_SelectActorsFromFilter other\n"
                             "  LB_ApplyBuff " + hex(hashFnv1a("Buff_Hex_002_Payload")) +
                             " dur 1 scale 1 stacks 1 overrides 0 0 0 0 0 0 0\n"
                             "  LB_ClearSelection\n";
    const std::string rats = "Custom " + hex(RunChoices::HexRatSpawnEvent) + "\n";
    const std::string lockout = "  LB_SelectTrackedActors " + hex(ArenaChallengeHooks::kRatsSet) + "\n  LB_ApplyBuff " +
                                hex(hashFnv1a("Buff_Hex_005_Lockout")) +
                                " dur -1 scale 1 stacks 1 overrides 0 0 0 0 0 0 0\n  LB_ClearSelection\n";
    EXPECT_EQ(hooks.rfind(allies + feed + rats, 0), 0u) << hooks;
    EXPECT_NE(hooks.find(lockout), std::string::npos) << hooks;
    // The rats come through the profile spawner, around the dying enemy.
    EXPECT_NE(hooks.find(rats + "  LB_BehaviorList\n"), std::string::npos) << hooks;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;

    const std::string check = built(level, ArenaChallengeHooks::kArtifactCheckName);
    EXPECT_NE(check.find("LB_SelectActorsFromFilter"), std::string::npos) << check;
    EXPECT_NE(check.find("LB_CustomBuffEvent " + hex(hashFnv1a("BuffEvent_CheckArtifacts"))), std::string::npos)
        << check;
}

TEST(ArenaChallengeHooks, TheShippedTuningNamesTheAlliedProfile)
{
    Kiv::Testing::RoleWorldOptions options;
    options.mbShippedData = true;
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    Kiv::Testing::RoleWorld world(GameRole::kHost, options);
    ASSERT_TRUE(world.ready());
    EXPECT_EQ(ArenaChallengeHooks::allyProfile(), hashFnv1a("*Profile_Nibbots_Scout_Ally*"));
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
}
