// The rule sets' locator choice: the first upgrade-actor locator wins over
// the second, the second serves alone, none gives 0; the definitions are
// registered under their names.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRuleSets.h"
#include "Common/Tests/DesignWorld.h"

#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using Testing::DesignWorld;

TEST(RuleSets, UpgradeActorLocatorPrefersTheFirst)
{
    // With both locators present the answer is A, so B is chosen just when A is missing. The last
    // row shows that a level without either gives the same 0 as no level at all.
    const struct {
        const char* what;
        bool first;
        bool second;
        uint32_t chosen;
    } cases[] = {
        {"both", true, true, RuleSets::kUpgradeActorLocatorA},
        {"only the second", false, true, RuleSets::kUpgradeActorLocatorB},
        {"only the first", true, false, RuleSets::kUpgradeActorLocatorA},
        {"none", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case keeps a locator set by one row from deciding the next.
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        // The function takes no arguments and looks the level up itself, so it has to cope with
        // being asked before a level exists.
        EXPECT_EQ(RuleSets::upgradeActorLocator().mBits, 0u); // no level
        Kiv::Gameplay::CLevel* level = world.addLevel();
        ASSERT_NE(level, nullptr);
        if (c.first)
            level->getLocatorSet()->setLocator(RuleSets::kUpgradeActorLocatorA, Kiv::Math::Matrix4{}, 0, true);
        if (c.second)
            level->getLocatorSet()->setLocator(RuleSets::kUpgradeActorLocatorB, Kiv::Math::Matrix4{}, 0, true);
        EXPECT_EQ(RuleSets::upgradeActorLocator().mBits, c.chosen);
    }
}

// The lookup goes from hash back to text, so a definition missing from the registry or registered
// under another spelling fails here. The level logic names resolve before the buff definitions are
// folded, and the buff is asked for after it.
TEST(RuleSets, RegisteredUnderTheirNames)
{
    for (const char* name : {"Rogue_RuleSet_SpawnUpgradeActor", "Mode_TestingGrounds_RuleSet"})
        EXPECT_STREQ(levelLogicDefinitionName(Kiv::Base::hashFnv1a(name)), name);
    Kiv::Gameplay::foldBuffDefinitions();
    EXPECT_TRUE(Kiv::Gameplay::hasBuffDefinition(Kiv::Base::hashFnv1a("Buff_Player_TestingGrounds")));
}

} // namespace
} // namespace Kiv::Solvane
