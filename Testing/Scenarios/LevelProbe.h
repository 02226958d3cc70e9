#pragma once
// Reads and writes of the live level's integer variables as the scenarios
// show them, and the names of an actor's active buffs. Frame thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Testing {

// What an unset variable reads as.
constexpr int32_t kAbsentLevelInt = -12345;

// The live level's variable, straight from its memory; `fallback` when the
// level or the variable is missing.
int32_t liveLevelInt(uint32_t key, int32_t fallback = kAbsentLevelInt);
// Written straight into the live level's memory (nothing is sent).
void setLiveLevelInt(uint32_t key, int32_t value);
// The variable as text: "-" when unset.
std::string liveLevelText(uint32_t key);
// The definition hashes (slot tags) of the live level logics, in pool
// order, pending ones left out.
std::vector<uint32_t> liveLevelLogicTags();
// How many live level logics run the definition of that hash.
uint32_t liveLevelLogicsOf(uint32_t definition);
// " Name" for each active buff of the actor, in the set's order.
std::string activeBuffNames(const Kiv::Gameplay::CActor* actor);

} // namespace Kiv::Testing
