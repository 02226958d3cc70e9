// The director's dispensers run with the game's real blocks on a headless
// level: each run gives the kind's token to at most one actor carrying the
// kind's marker, picked at random, and an actor already holding a token can
// be picked again.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/CombatDirector.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/EncounterWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::EncounterWorld;

// Sets up a small level whose logic runs one token dispenser, steps it in frames of a tenth of a
// second and counts the token stacks that land on the actors. DirectorRun holds the setup, and its
// calls have an order: actors first, then start, then frames. The tests do not call buildDispenser
// themselves: it is registered under kDispenser, and start hands that same hash to the level
// logic.
constexpr uint32_t kDispenser = hashFnv1a("Test_UltimateDispenser");
constexpr const char* kMarker = "Buff_Director_AbilityControl_Ultimate_Required";
constexpr const char* kToken = "Buff_Director_AbilityControl_Ultimate_Token";

void buildDispenser(G::CLevelLogic* logic)
{
    // The dispensers are added while a scratch scope over the logic's own arena is open, so a
    // further dispenser belongs between the open and the close as well.
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    CombatDirector::addTokenDispensers(logic, kToken, &CombatDirector::requiredBuffFilterUltimate, 1, 1.0f, 1.0f, 30.0f,
                                       1.0f);
    G::ScratchArena::close(&scope);
}

class DirectorRun {
public:
    DirectorRun()
    {
        // The world is a member, so it exists before these flags are set, and it is destroyed
        // after the destructor's body has cleared the registries.
        G::setServer(true);
        G::setClient(true);
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors({{kMarker}, {kToken, 0, 9}}));
        registerSharedBlocks();
        registerAuthorityBlocks();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        G::LevelLogicDefinitionRegistry::registerDefinition(kDispenser, &buildDispenser);
    }
    ~DirectorRun()
    {
        Testing::clearRegistries();
        G::setServer(false);
        G::setClient(false);
    }

    G::CActor* actor(bool marked)
    {
        G::CActor* made = mWorld.world().addPlayer();
        if (!made)
            return nullptr;
        G::createComponent(made, G::CBuffSet::sTypeIndex);
        G::changeWorldFlags(made, G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17, true);
        made->mTeam = 2;
        if (marked) {
            const auto* descriptor = static_cast<const G::BuffDescriptor*>(
                G::findNamedDefinition(hashFnv1a(kMarker), "*AllBuffs*"));
            // A marker that is not found leaves the actor unmarked without an error, which is why
            // the first test asserts the marker on a bearer before it starts.
            if (descriptor)
                mWorld.world().addBuff(made, *descriptor, 1);
        }
        return made;
    }
    void start()
    {
        auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.world().mpLevel, G::CLevelLogic::sTypeIndex));
        if (logic)
            logic->start(nullptr, kDispenser);
    }
    void frames(float seconds)
    {
        // The frame count rounds up: 1.85 gives 19 frames, so 1.9 s pass, just short of the first
        // run at 2.0 s.
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            G::beginWorldFrame(100, 100, G::getFrameNumber() + 1, 0.1f, 0.1f);
            G::updateWorld();
            G::lateUpdateWorld();
        }
    }

    EncounterWorld mWorld;
};

int32_t tokens(G::CActor* actor)
{
    G::CBuffSet* set = G::findBuffSet(actor);
    return set ? static_cast<int32_t>(set->getStacks(hashFnv1a(kToken))) : 0;
}

TEST(CombatDirectorRun, TokensGoOnlyToMarkerBearersOneARun)
{
    DirectorRun run;
    ASSERT_TRUE(run.mWorld.ready());
    std::vector<G::CActor*> marked = {run.actor(true), run.actor(true)};
    G::CActor* plain = run.actor(false);
    ASSERT_TRUE(marked[0] && marked[1] && plain);
    ASSERT_TRUE(G::findBuffSet(marked[0])->hasBuffNamed(kMarker));
    run.start();
    run.frames(1.85f); // first run after 1.0 + 1.0 s
    // The pick between the bearers is random, so the tests look at the sum and not at either
    // actor.
    EXPECT_EQ(tokens(marked[0]) + tokens(marked[1]), 0);
    run.frames(0.3f);
    EXPECT_EQ(tokens(marked[0]) + tokens(marked[1]), 1);
    EXPECT_EQ(tokens(plain), 0);
    // Eight more runs: one token each, never to the plain actor; with two
    // bearers and tokens lasting longer than the run, someone gets a second.
    run.frames(8.0f);
    // About 10.2 s have passed by now, so the runs at 2, 3 and so on up to 10 s make nine. Nine
    // stacks over two bearers put at least five on one of them.
    EXPECT_EQ(tokens(marked[0]) + tokens(marked[1]), 9);
    EXPECT_GE(std::max(tokens(marked[0]), tokens(marked[1])), 2);
    EXPECT_EQ(tokens(plain), 0);
}

TEST(CombatDirectorRun, NoBearerNoToken)
{
    DirectorRun run;
    G::CActor* plain = run.actor(false);
    ASSERT_NE(plain, nullptr);
    run.start();
    // Five seconds cover the runs at 2, 3 and 4 s, so a dispenser that fell back to unmarked
    // actors would show here.
    run.frames(5.0f);
    EXPECT_EQ(tokens(plain), 0);
}

} // namespace
} // namespace Kiv::Solvane
