// The hard-mode Zorva adds' logic with the game's real blocks: each of the
// boss's requests answered with one identical spawn request, nothing without
// a tracked player, and the victory's clean-up that ends the logic, stays
// its own and leaves later requests unanswered.
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/AppliedBuffs.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/MinibossRunWorld.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kSpawner = hashFnv1a("Rogue_EncounterBuilder_SpawnFromProfile");
constexpr uint32_t kListener = hashFnv1a("Test_ZorvaAddsListener");
// The encounter variables the spawn request writes before the spawner starts.
constexpr uint32_t kMinDistance = 0x14fb5872;
constexpr uint32_t kMaxDistance = 0xd8e526d0;
constexpr uint32_t kArc = 0xe43d1c5d;

struct Request {
    float mMin;
    float mMax;
    float mArc;
    bool operator==(const Request&) const = default;
};

std::vector<Request>& requests()
{
    static std::vector<Request> seen;
    return seen;
}

// Stands in for the profile spawner: notes the request's ring and ends.
void buildSpawnerStandIn(G::CLevelLogic*)
{
    requests().push_back({LevelVariables::getFloat(kMinDistance, -1.0f), LevelVariables::getFloat(kMaxDistance, -1.0f),
                          LevelVariables::getFloat(kArc, -1.0f)});
}

void buildListener(G::CLevelLogic* logic)
{
    Testing::buildEventListener(logic, {ZorvaEncounter::kAddsCleanup});
}

class ZorvaAdds : public ::testing::Test {
protected:
    ZorvaAdds()
    {
        requests().clear();
        Testing::heardEvents().clear();
    }
    // The first registration of a name holds: the stand-in goes in first,
    // the game's definitions after it.
    static void standIn()
    {
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(kSpawner, &buildSpawnerStandIn);
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        G::LevelLogicDefinitionRegistry::registerAll();
    }
    ~ZorvaAdds() override
    {
        // The game's spawner comes back for the other tests.
        G::LevelLogicDefinitionRegistry::clear();
        G::LevelLogicDefinitionRegistry::registerAll();
        requests().clear();
    }
    static bool alive(G::WeakHandle& logic) { return logic.resolve() != nullptr; }
};

TEST_F(ZorvaAdds, EachRequestMakesOneIdenticalSpawnRequestWhileAPlayerIsTracked)
{
    struct Case {
        const char* name;
        bool player;
        std::vector<uint32_t> raised;
        size_t spawns;
    };
    const Case cases[] = {
        {"both requests", true, {ZorvaEncounter::kInitialAdds, ZorvaEncounter::kFinalAdds}, 2},
        {"one request twice", true, {ZorvaEncounter::kFinalAdds, ZorvaEncounter::kFinalAdds}, 2},
        {"no tracked player", false, {ZorvaEncounter::kInitialAdds, ZorvaEncounter::kFinalAdds}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests().clear();
        Testing::MinibossRunWorld run;
        standIn();
        G::WeakHandle adds = run.start(hashFnv1a(ZorvaEncounter::kAddsLogic));
        ASSERT_TRUE(alive(adds));
        if (c.player)
            run.addTracked(EncounterHelperIds::kTrackedPlayersSet);
        run.frames(1);
        for (const uint32_t event : c.raised) {
            run.raiseOnAll(event);
            run.frames(1);
        }
        ASSERT_EQ(requests().size(), c.spawns);
        for (const Request& request : requests())
            EXPECT_EQ(request, (Request{4.0f, 10.0f, 360.0f}));
        EXPECT_TRUE(alive(adds)) << "the logic waits for the next request";
    }
}

TEST_F(ZorvaAdds, TheVictorySendsEveryEnemyAwayAndEndsTheLogicQuietly)
{
    Testing::MinibossRunWorld run;
    standIn();
    G::WeakHandle adds = run.start(hashFnv1a(ZorvaEncounter::kAddsLogic));
    run.start(kListener);
    ASSERT_TRUE(alive(adds));
    run.frames(1);
    Testing::AppliedBuffs applies;
    run.raiseOnAll(ZorvaEncounter::kAllEnemiesDefeated);
    run.frames(2);
    EXPECT_FALSE(alive(adds)) << "destroyed by its clean-up";
    EXPECT_TRUE(Testing::heardEvents().empty()) << "the clean-up is raised on the adds' logic only";
    // A second victory finds no logic: no request and no clean-up.
    applies.mApplies.clear();
    run.addTracked(EncounterHelperIds::kTrackedPlayersSet);
    run.raiseOnAll(ZorvaEncounter::kAllEnemiesDefeated);
    run.raiseOnAll(ZorvaEncounter::kInitialAdds);
    run.frames(2);
    EXPECT_TRUE(requests().empty());
    for (G::ActionApplyBuff& apply : applies.mApplies)
        EXPECT_NE(apply.mBuffHash, hashFnv1a("Buff_GracefulDespawn"));
    EXPECT_TRUE(Testing::heardEvents().empty());
}

} // namespace
} // namespace Kiv::Solvane
