#pragma once
// Players ranked by one of their info values.
#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class CPlayerInfo;

namespace PlayerRanking {

struct RankedPlayer {
    float mValue;
    CPlayerInfo* mpInfo;
};

constexpr uint32_t kKeyedField = 3;
constexpr uint8_t kAnyTeam = 255;

// Every CPlayerInfo (pool order) whose avatar passes the filters (alive
// when skipDead is set; on the team unless it is kAnyTeam), with info field
// 0 to 2 or, for field 3, the keyed value of `key` (0 when the player has
// none); sorted ascending or descending. Any other field reads 0.
std::vector<RankedPlayer> rankByInfoField(uint32_t field, uint32_t key, bool skipDead, uint8_t team, bool ascending);

} // namespace PlayerRanking

} // namespace Kiv::Solvane
