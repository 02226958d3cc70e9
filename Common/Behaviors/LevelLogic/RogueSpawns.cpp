/*
 * Turns a small table of summon events into callbacks on one level logic. Static construction
 * links the definition name to the builder; when the builder runs, each table row gets its own
 * custom-event node holding two steps, a despawn time and then a spawn near the actor of interest.
 * The profile list is read from the same table, so a new row reaches both.
 */
#include "Common/Behaviors/LevelLogic/RogueSpawns.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <vector>

namespace Kiv::Solvane::RogueSpawns {

namespace G = Kiv::Gameplay;

namespace {

struct Summon {
    uint32_t mEvent;
    const char* mProfile;
    int32_t mCount;
    float mMinDistance;
    float mMaxDistance;
    float mInterval;
    float mDespawnAfter;
};

constexpr Summon kSummons[2] = {
    {RogueSpawns_SummonFeralRats, "*Profile_Rats_Feral*", 3, 6.0f, 12.0f, 0.4f, 8.0f},
    {RogueSpawns_SummonRabidRat, "*Profile_Rats_Rabid*", 1, 10.0f, 12.0f, 0.0f, 16.0f},
};

std::array<G::DefinitionListNode, 1> gLinks{{
    {"RogueSpawns", &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

// The pointers refer to string literals in the table, so they stay valid after the vector is gone.
std::vector<const char*> summonedProfiles()
{
    std::vector<const char*> out;
    for (const Summon& summon : kSummons)
        out.push_back(summon.mProfile);
    return out;
}

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    for (const Summon& summon : kSummons) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, summon.mEvent);
        // The despawn time goes before the spawn so that it is in place when the rats appear: 8
        // for the three feral rats, 16 for the rabid one.
        RogueSteps::append(node, EncounterSteps::wrapped(EncounterHelpers::setSpawnDespawnTime(summon.mDespawnAfter)));
        RogueSteps::append(node, EncounterSteps::wrapped(EncounterHelpers::spawnProfileNearActorOfInterest(
                                     summon.mProfile, summon.mCount, 0, summon.mMinDistance, summon.mMaxDistance,
                                     360.0f, 0.0f, summon.mInterval)));
    }
}

} // namespace Kiv::Solvane::RogueSpawns
