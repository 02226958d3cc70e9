/*
 * Turns one randomly drawn hazard set into level-logic blocks. At load time a static linker
 * registers the definition; when the logic is built, the chosen set's two lists become spawn and
 * track blocks on a start callback. Removal is built at the same time, as separate nodes for the
 * end events. The two halves share nothing but the tracked-set name, so both must keep using the
 * same one.
 */
#include "Common/Behaviors/LevelLogic/RoomHazards.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/DesignData/ArenaRecords.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>

namespace Kiv::Solvane::RoomHazards {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kUnit = "Common/Behaviors/LevelLogic/RoomHazards.cpp";

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

void spawnList(G::LevelLogicCallback* node, const DesignRecord& set, uint32_t listOffset, uint32_t kind)
{
    // No count is read: the list ends at the first index whose element comes back invalid, and an
    // empty list appends nothing.
    for (uint32_t i = 0;; ++i) {
        const DesignRecord hazard = ArenaRecords::element(set, listOffset, i, HazardLayout::kSize);
        if (!hazard.isValid())
            return;
        G::LevelSpawnActorParams spawn;
        spawn.setActor(kind, hazard.readText(HazardLayout::kArchetype));
        spawn.spawnAtLocator(hashFnv1a(hazard.readText(HazardLayout::kLocator)));
        spawn.projectOnNavMesh(kSnapRadius);
        spawn.setTeam(G::makeIntValue(0));
        spawn.addToActorSet();
        // Blocks are appended in pairs, spawn then track, so three hazards give six blocks in that
        // order.
        RogueSteps::append(node, create("LB_SpawnActor", &spawn));
        const G::ActorNameFilter tracked(kTrackedSet, 0);
        RogueSteps::append(node, create("LB_TrackSelectedActors", &tracked));
    }
}

// One random hazard set of the room; empty (with one Warning) when the room
// or its sets are missing.
DesignRecord chooseSet()
{
    const DesignRecord room = RoomData::currentRoom();
    const uint32_t count = room.listCount(RoomLayout::kHazardSets);
    if (count == 0) {
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, kUnit, __LINE__,
                              "HazardLogic: room %d has no hazard sets; nothing is placed",
                              RoomQueries::currentSequenceElement());
        return {};
    }
    // The cast to unsigned comes before the modulo, so the pick stays within 0..count-1 whatever
    // the sign of the draw: with three sets, a draw of 7 picks set 1. The zero check above also
    // keeps this from dividing by zero.
    const uint32_t pick = static_cast<uint32_t>(Kiv::Base::drawRandom()) % count;
    return ArenaRecords::findNamed(ArenaRecords::referenceName(room, RoomLayout::kHazardSets, pick),
                                   DesignTypes::gHazardSet);
}

std::array<G::DefinitionListNode, 1> gLogics{{
    {"HazardLogic", &levelLogicThunk<&buildHazardLogic>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    }
};

// Must stay below gLogics: objects in one source file are initialized in the order they are
// defined, so the list is ready when this constructor links it.
UnitLinker gLinker;

} // namespace

void buildHazardLogic(G::CLevelLogic* logic)
{
    const DesignRecord set = chooseSet();
    // An invalid set skips only the spawning. The end nodes below are still made, so a logic
    // without hazards removes itself on an end event too.
    if (set.isValid()) {
        auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
        spawnList(start, set, HazardSetLayout::kPrimary, kPrimaryKind);
        spawnList(start, set, HazardSetLayout::kSecondary, kSecondaryKind);
    }
    for (const uint32_t event : kEndEvents) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
        const G::ActorNameFilter tracked(kTrackedSet, 0);
        // The selection has to come first, since the destroy block works on what is selected; the
        // logic removes itself last.
        RogueSteps::append(node, create("LB_SelectTrackedActors", &tracked));
        const int32_t everySelected = 1;
        RogueSteps::append(node, create("LB_DestroyActor", &everySelected));
        RogueSteps::append(node, RogueSteps::destroyThis());
    }
}

} // namespace Kiv::Solvane::RoomHazards
