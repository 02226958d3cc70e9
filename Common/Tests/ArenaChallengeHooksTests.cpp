// The arena's artifact check: its event to every hero.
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

// The padding to eight lowercase digits matters, because the result is searched for as text in a
// dump: 0x2a becomes "0x0000002a".
std::string hex(uint32_t value)
{
    // The longest result is "0x", eight digits and the terminator, 11 characters, so 16 hold every
    // uint32_t.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// The definition built on a new logic of the level, dumped node by node.
std::string built(G::CLevel* level, const char* definition)
{
    auto* logic = G::componentAs<G::CLevelLogic>(G::spawnComponent(G::CLevelLogic::sTypeIndex, level));
    // This text contains neither of the node names the test looks for, so a failed spawn shows up
    // as failed expectations that print "no logic".
    if (!logic)
        return "no logic";
    // The definition is found by the hash of its name and only built here; this helper never
    // starts the logic.
    G::LevelLogicDefinitionRegistry::build(logic, hashFnv1a(definition));
    return Kiv::Solvane::Testing::dumpLogic(logic);
}

} // namespace

TEST(ArenaChallengeHooks, TheArtifactCheckSendsItsEventToEveryHero)
{
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Solvane::Testing::EncounterRecorder recorder;
    G::CLevel* level = world.addLevel();
    ASSERT_NE(level, nullptr);
    const std::string check = built(level, ArenaChallengeHooks::kArtifactCheckName);
    EXPECT_NE(check.find("LB_SelectActorsFromFilter"), std::string::npos) << check;
    // The event appears in the dump as a hash, so the expected line is put together from the
    // event's name.
    EXPECT_NE(check.find("LB_CustomBuffEvent " + hex(hashFnv1a("BuffEvent_CheckArtifacts"))), std::string::npos)
        << check;
}
