#pragma once
// The arena's ready-made encounters ("Arena_Encounter_..."): seventy-five
// level-logic definitions, each built from one row of a constant table
// (start events, enemy sets with their chains, timed spawners, the way the
// encounter is won) through the arena encounter builders, and the boss sets
// that pick their minibosses from the three boss tables at build time (the
// Morthane set adds the arena Morthane boss).
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
struct ApplyBuffParams;
struct DefinitionListNode;
struct ActorNameFilter;
struct DelayParams;
struct ModifyVariableParams;
class CLevelLogic;
class LevelSpawnActorParams;
}

namespace Kiv::Solvane::ArenaWaveSets {

constexpr uint32_t kMorthaneActorHash = Kiv::Base::hashFnv1a("*Morthane_Arena*");
constexpr const char* kMorthaneActor = "*Morthane_Arena*";
constexpr uint32_t ArenaLocator_MorthaneSpawn = 0xf303de67;
// The wraith boss of the wraiths' boss set.
constexpr uint32_t kWraithBossProfile = 0x1102c0da;

// The boss tables, one per Boss_Mixed set; the Morthane set uses the City
// table. Each holds distinct profiles.
enum class BossTable { kDocks, kSewers, kCity };
std::span<const uint32_t> bossTable(BossTable table);

// Equal second draws of a Boss_Mixed pair before the next index is taken.
constexpr int kMaxEqualDraws = 64;
struct BossPair {
    int mFirst = 0;
    int mSecond = 0;
};
// Two indices into the table with different profiles (draws from the game's
// random source): the first draw, then draws until the profile differs, at
// most kMaxEqualDraws of them, after which (first + 1) % n is taken. A
// table of fewer than two entries answers {0, 0} without drawing.
BossPair pickBossPair(std::span<const uint32_t> table);

// The wave sets, in link order.
int32_t waveSetCount();
const char* waveSetName(int32_t index);
// Builds wave set `index` into the level logic (inside a definition build);
// an index out of range builds nothing.
void buildWaveSet(int32_t index, Kiv::Gameplay::CLevelLogic* logic);

// The Morthane boss group appended to the list in this order: the spawn,
// the two tracked sets, the four buffs, the two counter changes, the delay
// and the boss health bar on the selected actor (that block takes no
// record). Answers the last block created (null when the registry refused
// it).
Kiv::Gameplay::LevelLogicBlock* appendMorthaneGroup(Kiv::Gameplay::BuildingBlockList& list,
                                                    const Kiv::Gameplay::LevelSpawnActorParams& spawn,
                                                    const Kiv::Gameplay::ActorNameFilter (&tracked)[2],
                                                    const Kiv::Gameplay::ApplyBuffParams (&buffs)[4],
                                                    const Kiv::Gameplay::ModifyVariableParams (&counts)[2],
                                                    const Kiv::Gameplay::DelayParams& delay);

// Every profile hash (or random key) the table and the boss tables name,
// each once.
std::span<const uint32_t> namedProfiles();

// The unit's link table, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::ArenaWaveSets
