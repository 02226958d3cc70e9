#pragma once
// The names the game gives its players. Any thread.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {

// The name of the player of a local slot other than the first: "Player 2"
// for slot 1, "Player 3" for slot 2, and so on.
std::string localSlotPlayerName(uint32_t slot);

// The name other players see: the Game Center alias when the player is
// signed in there (a non-empty alias), else the stored player name, else
// "Anonymous#0000".
std::string choosePlayerDisplayName(const std::string& gameCenterAlias, const std::string& storedName);

} // namespace Kiv::Solvane
