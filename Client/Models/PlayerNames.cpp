/*
 * Builds a slot's name or picks the first non-empty candidate.
 */
#include "Client/Models/PlayerNames.h"

#include "Common/Models/SaveRecordPackets.h"

namespace Kiv::Solvane {

// Adds in 64 bits: slot 4294967295 gives "Player 4294967296", not a wrapped 0.
std::string localSlotPlayerName(uint32_t slot) { return "Player " + std::to_string(uint64_t(slot) + 1); }

std::string choosePlayerDisplayName(const std::string& gameCenterAlias, const std::string& storedName)
{
    if (!gameCenterAlias.empty())
        return gameCenterAlias;
    if (!storedName.empty())
        return storedName;
    return SaveRecordPackets::kDefaultName;
}

} // namespace Kiv::Solvane
