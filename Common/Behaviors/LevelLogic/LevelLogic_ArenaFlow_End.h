#pragma once
// The end of a won arena challenge ("ArenaMode_EndChallenge"): every player
// counts the victory (in total, per biome and per challenge) and is paid the
// challenge's dark and light coins; the boss-victory slow motion and the
// victory line play; 3 s after the line (or at once when nothing answers it)
// the run ends as a successful one and the group returns to the side hub.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
struct DefinitionListNode;
class CLevelLogic;
}

namespace Kiv::Solvane::ArenaEnd {

constexpr const char* kEndChallengeName = "ArenaMode_EndChallenge";
constexpr uint32_t ArenaEvent_EndChallengeResponseDone = 0xd1de49f4;
constexpr uint32_t Concept_ArenaChallengeVictory = 0xc47a699b;
// "RogueResetRunData_OnSuccessfulRun_AndReturnToSublair".
constexpr uint32_t kReturnToSublair = 0x689ea69b;
constexpr float kReturnDelay = 3.0f;

constexpr uint32_t kStatVictories = 341;
constexpr uint32_t kStatVictoriesDocks = 342;
constexpr uint32_t kStatVictoriesSewers = 343;
constexpr uint32_t kStatVictoriesCity = 344;

// One won challenge: its id, the coins paid in each kind, its statistic.
struct Challenge {
    uint32_t mId;
    int32_t mCoins;
    uint32_t mStat;
};
constexpr Challenge kChallenges[] = {
    {0x25ce2a97, 20, 345},  {0x6980fbc1, 50, 346},  {0xa2216eb3, 80, 347},
    {0x16610501, 60, 348},  {0xcbbc7da3, 100, 349}, {0x44497ee1, 180, 350},
    {0x56e36ac8, 120, 351}, {0x0bc47686, 200, 352}, {0x4fd94920, 380, 353},
};

// The level's arena manager holds the row's challenge id.
bool isChallenge(uint32_t row);
// Raises the response-done event on every level logic when the line is
// over (a non-zero result); nothing otherwise.
void raiseResponseDone(void* context, bool over);

void buildEndChallenge(Kiv::Gameplay::CLevelLogic* logic);

std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::ArenaEnd
