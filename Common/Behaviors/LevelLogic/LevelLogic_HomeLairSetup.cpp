/*
 * Builds the home lair's level logic from two callbacks, one for a death and one for a repeating
 * timer, both ending in the same respawn block. The builder only assembles blocks; the selecting,
 * waiting and respawning happen later, when a callback fires. Steps of a node pass actors to one
 * another through the selection, so a node that selects also clears. A static linker registers the
 * builder under its definition name at load time.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_HomeLairSetup.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Statics/GameStatics.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <span>

namespace Kiv::Solvane::LairSetup {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// "LB_RespawnActor" where the actor stands; the revive form is for actors
// that never came into play.
G::LevelLogicBlock* respawnInPlace(bool revive)
{
    G::RespawnParams params;
    if (revive)
        params.setReviveFlag();
    return create("LB_RespawnActor", &params);
}

// Selects by the preset; when anyone is selected, waits and respawns them.
void appendRespawnCheck(G::LevelLogicCallback* node, FilterFn filter, const char* message, bool revive)
{
    // The count test and the respawn both read the selection this filter leaves. The clear stands
    // outside the branch, so the second check on the same timer node starts empty whether or not
    // anyone was respawned.
    append(node, selectFiltered(filter));
    StepList respawn;
    respawn << silentTrace(message) << delay(kRespawnDelay) << respawnInPlace(revive);
    append(node, ifThen(selectionAbove(0), respawn.take()));
    append(node, clearSelection());
}

void buildLairSetup(G::CLevelLogic* logic)
{
    // A player's hero dies: back where it fell.
    auto* death = G::createCallback<G::LevelLogicCallback_ActorDeath>(logic);
    if (death) {
        death->mbDeadMustBePlayer = 1;
        G::ActorOfInterestParams dead;
        append(death, create("LB_SelectActorOfInterest", &dead));
        append(death, silentTrace("Hero died in the Home Lair"));
        append(death, delay(kRespawnDelay));
        append(death, respawnInPlace(false));
        append(death, clearSelection());
    }

    // The safety net: nobody stays dead or out of play in the lair.
    auto* tick = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(kCheckInterval), 0u, 0u, false);
    // The death node above is already in place, so without a timer the logic still answers deaths.
    if (!tick)
        return;
    appendRespawnCheck(tick, &ActorQueryPresets::deadHeroes, "There are dead heroes in the Home Lair", false);
    appendRespawnCheck(tick, &ActorQueryPresets::deadHeroActorsWithoutHeroBuff,
                       "There are unspawned heroes in the Home Lair", true);
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {kDefinitionName, &levelLogicThunk<&buildLairSetup>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // This runs during static initialisation, whose order across translation units C++ leaves
        // open, so the statics are initialised here before anything is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::LairSetup
