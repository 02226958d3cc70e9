#pragma once
// "RogueSpawns": answers the rats' summons, broadcast to every level logic,
// by spawning rats around the summoning actor; each group leaves again
// after its despawn time.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::RogueSpawns {

constexpr uint32_t RogueSpawns_SummonFeralRats = 0x14009132;
constexpr uint32_t RogueSpawns_SummonRabidRat = 0x9a79de5a;

// The builder (a scratch scope is open).
void build(Kiv::Gameplay::CLevelLogic* logic);
// The spawn profiles the summons spawn, in table order.
std::vector<const char*> summonedProfiles();

} // namespace Kiv::Solvane::RogueSpawns
