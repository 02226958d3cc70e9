/*
 * Defines the City challenge's four level logics and links them by name during static
 * initialisation. Each table entry pairs a name with a thunk around one build function, which
 * fills the logic it is given. The set-ups and the miniboss pass City's own values to shared
 * builders, while the combat stage is put together here from start events, the enemy sets that
 * answer them and a completion step. An event and its set meet only through the event id, so both
 * calls must use the same one.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaChallenge_City.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaChallengeSteps.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"

#include <span>

namespace Kiv::Solvane::ArenaChallenges::City {

namespace G = Kiv::Gameplay;
using namespace ArenaEncounter;
using namespace Profiles;

namespace {

// Not const, because the linker passes a span of mutable nodes. A new stage needs an entry here to
// be linked.
G::DefinitionListNode gLinks[] = {
    {"Arena_Challenge_City_Setup", &levelLogicThunk<&buildSetup>, nullptr},
    {"Arena_Challenge_City_Art_Setup", &levelLogicThunk<&buildArtSetup>, nullptr},
    {"Arena_City_Combat_001", &levelLogicThunk<&buildCombat001>, nullptr},
    {"Arena_City_Miniboss_001", &levelLogicThunk<&buildMiniboss001>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
const Linker gLinker;

} // namespace

// The qualifier reaches the shared two-argument builder, which the function of the same name in
// this namespace would otherwise hide.
void buildSetup(G::CLevelLogic* logic) { ArenaChallenges::buildSetup(logic, kCityFactBit); }
void buildArtSetup(G::CLevelLogic* logic) { ArenaChallenges::buildArtSetup(logic, ArenaChallengeArt_City); }

void buildCombat001(G::CLevelLogic* logic)
{
    static constexpr SetEntry kA[] = {
        {ThornkeepSword, 0}, {ThornkeepSword, 0}, {ThornkeepSword, 0}, {ThornkeepSwordBreaker, 0}};
    static constexpr SetEntry kB[] = {{ThornkeepSword, 0},
                                      {ThornkeepSword, 0},
                                      {ThornkeepShuriken, 0},
                                      {ThornkeepShurikenFlame, 0},
                                      {ThornkeepDaggers, 0}};
    addCommonLogic(logic);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_A_Start, 2.0f);
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_B_Start, 5.0f);
    // Raised with no set of this stage attached.
    addDelayedStartEvent(logic, ArenaEvent_SpawnTrigger_C_Start, 8.0f);
    // Both sets start by the clock: four enemies at 2 s and five more at 5 s, whether or not the
    // first four are dead. No event here waits for one set's defeat, so the actor set argument
    // stays 0.
    addEnemySet(logic, ArenaEvent_SpawnTrigger_A_Start, kA, countOf(kA), 0);
    addEnemySet(logic, ArenaEvent_SpawnTrigger_B_Start, kB, countOf(kB), 0);
    addAllSetsCompletion(logic);
}

void buildMiniboss001(G::CLevelLogic* logic)
{
    // The same two entries as in the Zorva challenge's buildMiniboss002; a change meant for both
    // has to be made twice.
    static constexpr SetEntry kPrimary[] = {{0x9c7edb36, 0}, {0x9c55c769, 0}};
    buildPrimaryMiniboss(logic, kPrimary, countOf(kPrimary));
}

std::span<const Kiv::Gameplay::DefinitionListNode> links() { return gLinks; }

} // namespace Kiv::Solvane::ArenaChallenges::City
