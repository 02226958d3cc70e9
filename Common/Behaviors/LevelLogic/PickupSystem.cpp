// The pickup spawn service's level logic.
#include "Common/Behaviors/LevelLogic/PickupSystem.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/PickupValue.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"

#include <array>
#include <span>

namespace Kiv::Solvane::PickupSystem {

namespace G = Kiv::Gameplay;
using RogueSteps::append;

const char* const kSpawnRequestEventName = "PickupSpawnRequest";

namespace {

// The registry gets both the name's hash and the name itself. params is the parameter struct that
// fits the block, or null for a block that is given none, as with LB_ClearSelection below.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, params);
}

G::LevelLogicBlock* resetFloat(uint32_t key)
{
    G::ModifyVariableParams params(key);
    params.targetLevel().set(G::makeFloatValue(0.0f));
    return create("LB_ModifyFloat", &params);
}

// Zeroes the three coordinates and the value when the reset event arrives. The archetype variable
// is left alone, so a requester that spawns the same kind again need not set it again, while
// position and value have to be set for each request.
void buildReset(G::CLevelLogic* logic)
{
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_PickupSystemReset);
    append(node, resetFloat(kRogueVar_PickupSpawnX));
    append(node, resetFloat(kRogueVar_PickupSpawnZ));
    append(node, resetFloat(kRogueVar_PickupSpawnY));
    append(node, RogueSteps::setLevelInt(kRogueVar_PickupSpawnValue, 0));
}

// Lays down the steps of one request in the order they depend on: the spawn comes first, the lock
// and the value go to the spawned actor through the selection, then the selection is cleared and
// the reset raised. Archetype, position and value are bound as callbacks instead of being read
// here, because the logic is built before a request has been made.
void buildRequest(G::CLevelLogic* logic)
{
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, kSpawnRequestEvent);

    G::LevelSpawnActorParams spawn;
    G::TypedValue32 archetype;
    G::setLevelLogicCallback(archetype, G::kValueCallbackContext,
                             G::LevelLogicValueFn<G::ValueWord>(&requestedArchetype));
    spawn.setActorValue(Archetype::kPickupActor, archetype);
    G::TypedVec3 position;
    G::setLevelLogicCallback(position, G::kValueCallbackContext,
                             G::LevelLogicValueFn<Kiv::Math::Vector3>(&requestedPosition));
    spawn.setPosition(position);
    spawn.randomOnNavMesh(kScatterRadius);
    // The lock and the value below take their target from the selection, so without this step they
    // would have no spawned actor to work on.
    spawn.addToActorSet();
    append(node, create("LB_SpawnActor", &spawn));

    G::ApplyBuffParams lock(Kiv::Base::hashFnv1a("Buff_Pickup_SpawnLock"));
    lock.mDuration = G::makeFloatValue(kSpawnLockSeconds);
    lock.mDurationScale = G::makeFloatValue(1.0f);
    lock.mStacks = G::makeIntValue(1);
    lock.mTarget = G::kLevelTargetSelection;
    append(node, create("LB_ApplyBuff", &lock));

    G::TypedValue32 value;
    G::setLevelLogicCallback(value, G::kValueCallbackContext, G::LevelLogicValueFn<G::ValueWord>(&requestedValue));
    G::ModifyVariableParams handOver(PickupValue::kScriptVar_PickupValue);
    handOver.targetSelectedActors().set(value);
    append(node, create("LB_ModifyInt", &handOver));

    append(node, create("LB_ClearSelection", nullptr));
    // The reset has to stay last: raised earlier, it could zero the position or the value before
    // the callbacks above have read them.
    append(node, RogueSteps::raise(LogicEvent_PickupSystemReset, false));
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {kDefinitionName, &levelLogicThunk<&build>, nullptr},
}};

// Constant-initialised, so if another file's static initialiser calls linkDefinitions first, the
// flag is still set when gLinker runs and the node in gLinks is not linked twice.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

Kiv::Math::Vector3 requestedPosition(G::LevelLogicRunContext*, G::LevelLogicRunContext*)
{
    return {LevelVariables::getFloat(kRogueVar_PickupSpawnX, 0.0f), LevelVariables::getFloat(kRogueVar_PickupSpawnY, 0.0f),
            LevelVariables::getFloat(kRogueVar_PickupSpawnZ, 0.0f)};
}

G::ValueWord requestedArchetype(G::LevelLogicRunContext*, G::LevelLogicRunContext*)
{
    return G::ValueWord::ofInt(LevelVariables::getInt(kRogueVar_PickupSpawnArchetype, 0));
}

G::ValueWord requestedValue(G::LevelLogicRunContext*, G::LevelLogicRunContext*)
{
    return G::ValueWord::ofInt(LevelVariables::getInt(kRogueVar_PickupSpawnValue, 0));
}

// The start callback raises the reset, so the first request begins from zeroed variables just as
// later ones do. When the event for all heroes down arrives, the logic destroys itself.
void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, RogueSteps::raise(LogicEvent_PickupSystemReset, false));
    buildReset(logic);
    auto* down = G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_OnAllHeroesDown);
    append(down, RogueSteps::destroyThis());
    buildRequest(logic);
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
}

} // namespace Kiv::Solvane::PickupSystem
