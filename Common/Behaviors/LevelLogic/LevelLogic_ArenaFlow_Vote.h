#pragma once
// The online flex-hex vote of the arena's shop: "Arena_FlexHex_VotingCountdown"
// opens the flex-hex manager's vote, counts the level variable
// "kScriptVar_FlexHex_VotingTimerCount" down from 30 once a second, shows it
// in the "FlexHex_Voting_Countdown" announcement, ends early once every
// player has voted, and at 0 settles the vote, takes the announcement down
// and ends itself.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
struct DefinitionListNode;
class CLevelLogic;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane::FlexHexVote {

constexpr const char* kCountdownName = "Arena_FlexHex_VotingCountdown";
constexpr uint32_t kCountdownHash = 0xa602daa2;
constexpr int32_t kStartSeconds = 30;
constexpr float kStepSeconds = 1.0f;
constexpr float kAllVotedCheckSeconds = 0.5f;

// The flex-hex manager's vote settled, when it is open (nothing otherwise,
// or without a manager).
uint32_t closeIfOpen(Kiv::Gameplay::LevelLogicRunContext& context);
// Once every player has voted (or the vote is no longer open): the
// countdown variable forced to 0 in the level's own store (not replicated)
// and the vote settled. Returns 1.
uint32_t endEarlyIfAllVoted(Kiv::Gameplay::LevelLogicRunContext& context);
// The countdown variable (0 when missing).
Kiv::Gameplay::ValueWord secondsLeft();

void buildVotingCountdown(Kiv::Gameplay::CLevelLogic* logic);

std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::FlexHexVote
