// The rats' summons: what each summon's list writes before it starts a
// profile spawner, the spawner that list makes, and how many spawners the
// summons start with and without a summoning actor.
#include "Common/Behaviors/LevelLogic/RogueSpawns.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/ProfileSpawner.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/EncounterFixture.h"
#include "Common/Tests/MinibossDump.h"
#include "Common/Tests/MinibossRunWorld.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace EncounterHelperIds;
using Testing::holds;

// The asterisks belong to the profile names. The test hashes the names with them, so both
// spellings have to stay the same. For load(), an empty string means success and other text is the
// failure shown by the assertion.
std::string ratSource()
{
    Testing::EncounterSource source;
    source.profile({.name = "*Profile_Rats_Feral*", .actor = "Enemy_Rat", .style = 0});
    source.profile({.name = "*Profile_Rats_Rabid*", .actor = "Enemy_RabidRat", .style = 0});
    source.map(Testing::EncounterWorld::kMapName, Testing::MapSpec{});
    return source.text();
}

TEST(RogueSpawns, EachSummonSetsItsDespawnTimeThenSpawnsAroundTheSummoner)
{
    // Expected values are kept as pieces of dump text, such as ":= 8" with its line end. The line
    // end stops ":= 1" from matching ":= 16", and the same strings are later turned back into
    // numbers for the spawner.
    struct Case {
        uint32_t event;
        const char* profile;
        std::string despawn;
        std::string count;
        std::string interval;
        std::string ring;
        // The spawner the list's variables make.
        std::string timing;
    };
    // The feral summon makes 3 rats at an interval of 0.4 s, which the spawner spreads by 33 per
    // cent either way: 0.4 * 0.67 = 0.268 and 0.4 * 1.33 = 0.532. The rabid summon makes 1 with
    // interval 0, so its spawn block sits directly in the node without a timer.
    const Case cases[] = {
        {RogueSpawns::RogueSpawns_SummonFeralRats, "*Profile_Rats_Feral*", ":= 8\n", ":= 3\n", ":= 0.4\n",
         "0x14fb5872 := 6\n", "Timer start 0x00000000 every 0.268..0.532 limit 3 delay 0\n"},
        {RogueSpawns::RogueSpawns_SummonRabidRat, "*Profile_Rats_Rabid*", ":= 16\n", ":= 1\n", ":= 0\n",
         "0x14fb5872 := 10\n", "Custom 0x6e3796ec\n  LB_SpawnActor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Testing::EncounterWorld world;
        ASSERT_EQ(world.load(ratSource()), "");
        Testing::MinibossRecorder recorder;
        const std::string dump = Testing::buildAndDump(world, &RogueSpawns::build);
        // The text is cut at this summon's node so that nodes before it cannot satisfy the checks;
        // nodes after it are still included. If the node is absent, find gives npos and substr
        // throws, which fails the test.
        const std::string node = dump.substr(dump.find("Custom " + Testing::hex(c.event)));
        // One unbroken piece of text is searched for, so it also fixes the order: the despawn time
        // is written in a list of its own, directly before the actor of interest is selected.
        EXPECT_TRUE(holds(node, "  LB_BehaviorList\n    LB_ModifyFloat scope 3 0x5ca64143 " + c.despawn +
                                    "  LB_BehaviorList\n    LB_SelectActorOfInterest\n"))
            << dump;
        EXPECT_TRUE(holds(node, "LB_ModifyInt scope 3 0xcef8048d " + c.count));
        EXPECT_TRUE(holds(node, "LB_ModifyFloat scope 3 0x24f0b0d6 " + c.interval));
        EXPECT_TRUE(holds(node, "LB_ModifyFloat scope 3 0xe43d1c5d := 360\n    LB_ModifyFloat scope 3 " + c.ring));
        EXPECT_TRUE(holds(node, "LB_ModifyString scope 3 0xbbaf7374 := " + Testing::hex(Kiv::Base::hashFnv1a(c.profile))));

        // The spawner those variables make: its timing, and every rat leaves
        // after the despawn time.
        LevelVariables::setName(kScriptVar_EncounterBuilder_Profile, Kiv::Base::hashFnv1a(c.profile));
        // Dropping three characters removes ":= ", and the parse stops at the line end, so ":= 8"
        // gives 8. The spawner is thus built from the very values the summon was seen to write.
        LevelVariables::setInt(kScriptVar_EncounterBuilder_SpawnCount, std::stoi(c.count.substr(3)));
        LevelVariables::setFloat(kScriptVar_EncounterBuilder_SpawnInterval, std::stof(c.interval.substr(3)));
        LevelVariables::setFloat(EncounterSpawner::kScriptVar_EncounterBuilder_DespawnAfter, std::stof(c.despawn.substr(3)));
        LevelVariables::setInt(EncounterSpawner::kScriptVar_EncounterBuilder_RingPlacement, 1);
        const std::string spawner = Testing::buildAndDump(world, &ProfileSpawner::build);
        EXPECT_TRUE(holds(spawner, c.timing)) << spawner;
        // The duration is the despawn text without ":= " and without its line end. For 16 the
        // string has 6 characters, so 2 are taken from position 3.
        EXPECT_TRUE(holds(spawner, "LB_ApplyBuff " + Testing::hex(Kiv::Base::hashFnv1a("Buff_GracefulDespawn_AfterDuration")) +
                                       " dur " + c.despawn.substr(3, c.despawn.size() - 4)));
        EXPECT_TRUE(holds(spawner, " mode ")); // a spawn block was built
    }
}

// Looks at the level's direct children and counts the level logics whose slot tag is the profile
// spawner's name hash. The tag check keeps other logics, such as the summoning one, out of the
// count.
size_t spawnersOf(Testing::MinibossRunWorld& run)
{
    size_t count = 0;
    const uint32_t key = Kiv::Base::hashFnv1a(ProfileSpawner::kDefinitionName);
    for (G::Component* child = run.mWorld.world().mpLevel->firstChild(); child; child = child->nextSibling())
        if (G::componentAs<G::CLevelLogic>(child) && G::getSlotTag(child) == key)
            ++count;
    return count;
}

TEST(RogueSpawns, EverySummonStartsASpawnerWhenItHasASummoner)
{
    Testing::MinibossRunWorld run;
    ASSERT_EQ(run.mWorld.load(ratSource()), "");
    ASSERT_NE(run.start(Kiv::Base::hashFnv1a("RogueSpawns")).resolve(), nullptr);
    G::CActor* rat = run.addTracked(0x2);
    ASSERT_NE(rat, nullptr);
    // Without an actor of interest nothing starts.
    run.raiseOnAll(RogueSpawns::RogueSpawns_SummonFeralRats);
    // The frame gives a spawner the chance to appear, so the 0 below means that none was started
    // and not that it was too early to tell.
    run.frames(1);
    EXPECT_EQ(spawnersOf(run), 0u);
    // Two summons in quick succession: two groups.
    // Raised the way the rats' ability raises them, on the server.
    const bool wasServer = G::isServer();
    // The role is global, so the earlier value is saved and put back before the next frame. Just
    // the two raises run as server.
    G::setServer(true);
    ComponentTriggers::raiseOnAll(RogueSpawns::RogueSpawns_SummonFeralRats, rat);
    ComponentTriggers::raiseOnAll(RogueSpawns::RogueSpawns_SummonRabidRat, rat);
    G::setServer(wasServer);
    run.frames(1);
    // The first raise, made without an actor, contributed nothing, so both come from the pair
    // above. The second summon neither replaces the first nor is swallowed by it.
    EXPECT_EQ(spawnersOf(run), 2u);
}

} // namespace
} // namespace Kiv::Solvane
