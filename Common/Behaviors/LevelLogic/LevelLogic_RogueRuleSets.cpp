/*
 * Links two level-logic definitions and a marker buff during static initialisation, and gives the
 * level logics the builders that fill them with blocks. Both builders hang blocks on engine
 * callbacks and take their place in the level from one value callback, upgradeActorLocator. Block
 * order matters, because buff steps act on the selection that earlier steps left behind.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRuleSets.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <span>

namespace Kiv::Solvane::RuleSets {

// The actor definitions the unit spawns.
constexpr const char* kIlvraActor = "*Ilvra*";
constexpr const char* kUpgradeStationActor = "*GenericPermaUpgradeActor*";

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kRuleSetTag = 0x188d4ac5; // "Rogue_RuleSet_SpawnUpgradeActor"

// Callers pass the address of a local that dies when they return, so params is good only for the
// length of this call.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// Stores the function, not its result, so the level is not asked for its locators while the
// definition is still being built.
G::TypedValue32 locatorChoice()
{
    G::TypedValue32 value;
    value.setCallback(&upgradeActorLocator);
    return value;
}

G::LevelLogicBlock* spawnAtChoice(const char* archetype, bool join)
{
    G::LevelSpawnActorParams params;
    params.setActor(0, archetype);
    params.spawnAtLocator(locatorChoice());
    if (join)
        params.addToActorSet();
    return create("LB_SpawnActor", &params);
}

// Aims at the selection and names no actor, so it has to follow a spawn that joined the actor set
// and come before clearSelection. The rule set's tag travels in the fourth integer parameter.
G::LevelLogicBlock* applyTagged(const char* buff)
{
    G::ApplyBuffParams params(buff);
    params.mTarget = G::kLevelTargetSelection;
    params.mIntParam4 = G::makeIntValue(static_cast<int32_t>(kRuleSetTag));
    return create("LB_ApplyBuff", &params);
}

void buildSpawnUpgradeActor(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, spawnAtChoice(kIlvraActor, true));
    append(start, applyTagged("Buff_Intangibility"));
    append(start, applyTagged("Buff_Invulnerability"));
    append(start, clearSelection());
    // Spawned after the selection is cleared and without joining the actor set, so the two buffs
    // above stay with the first actor.
    append(start, spawnAtChoice(kUpgradeStationActor, false));
}

void buildTestingGrounds(G::CLevelLogic* logic)
{
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    G::ActorOfInterestParams hero;
    append(ready, create("LB_SelectActorOfInterest", &hero));
    G::RespawnParams respawn;
    respawn.atLevelLocator(locatorChoice());
    respawn.setReviveFlag();
    append(ready, create("LB_RespawnActor", &respawn));

    auto* connected = G::createCallback<G::LevelLogicCallback_PlayerConnected>(logic);
    MusicControlParams music;
    G::StringValue track;
    track.setConstant("track_sewers_main");
    music.setTrack(track, G::makeFloatValue(-1.0f));
    music.mTarget = MusicControlParams::kTargetOwner;
    append(connected, create("LB_ControlMusic", &music));
}

std::array<G::DefinitionListNode, 1> gSpawnLinks{{
    {"Rogue_RuleSet_SpawnUpgradeActor", &levelLogicThunk<&buildSpawnUpgradeActor>, nullptr},
}};
// The testing-grounds hero's buff adds no behaviour of its own.
std::array<G::BuffDefinitionRecord, 1> gBuffs{{
    {"Buff_Player_TestingGrounds", &markerBuffThunk, nullptr},
}};
std::array<G::DefinitionListNode, 1> gModeLinks{{
    {"Mode_TestingGrounds_RuleSet", &levelLogicThunk<&buildTestingGrounds>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gSpawnLinks));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::DefinitionListNode>(gModeLinks));
    }
};

// Defined after the three tables: objects in one source file are initialised in order of
// definition, so the tables are ready when the constructor links them.
UnitLinker gLinker;

} // namespace

// Nothing is cached, so each evaluation asks the level again. With both locators present the
// result is 0x19584cc7, with only the second 0xc9f6dcbe.
G::ValueWord upgradeActorLocator()
{
    if (LevelHelpers::hasLocator(kUpgradeActorLocatorA))
        return G::ValueWord{kUpgradeActorLocatorA, 0};
    if (LevelHelpers::hasLocator(kUpgradeActorLocatorB))
        return G::ValueWord{kUpgradeActorLocatorB, 0};
    return G::ValueWord{0, 0};
}

std::span<const char* const> spawnedActors()
{
    // Static, because the returned span points into this array and does not own it.
    static constexpr const char* kNames[] = {kIlvraActor, kUpgradeStationActor};
    return kNames;
}

} // namespace Kiv::Solvane::RuleSets
