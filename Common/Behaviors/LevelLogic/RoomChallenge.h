#pragma once
// "RoguePortals": on entering a room, the challenge the portal taken left
// pending becomes the room's challenge (and, for a shimmering room, its
// shimmering type and that type's activation flag), counted in the heroes'
// statistics, announced to every level logic and to the heroes' buffs, and
// logged. With it the two tables the portal content shares: the room
// challenges and the shimmering types. Table reads outside a table give the
// empty name, null keys and id 0.
#include "KivBase/Hash/Fnv1a.h"

#include <array>
#include <cstdint>

namespace Kiv::Solvane::RoguePortals {

// The unit's log lines carry this source name.
inline constexpr const char* kLogUnit = "LevelLogic_RoguePortals";

inline constexpr uint32_t Rogue_Room_ShimmeringChallengeStarted = 0x961e68b9;
inline constexpr uint32_t Rogue_Room_HardChallengeStarted = 0x2deca23c;
// 1 while the room's portals may be used; the chapter flow raises it once the
// room is ready. Local to each machine (not a registered variable).
inline constexpr uint32_t kRogueVar_PortalsReady = 0x4eeca605;

inline constexpr uint32_t kStatShimmeringEntered = 159; // "stat_shimmering_entered"
inline constexpr uint32_t kStatHardPortalEntered = 160; // "stat_hard_portal_entered"

enum RoomChallenge : int32_t { kChallengeNormal = 0, kChallengeHard = 1, kChallengeVeryHard = 2, kChallengeShimmering = 3 };

struct ShimmeringRow {
    const char* mpLogName;
    const char* mpActivationFlag;
    const char* mpPortalTypeBuff;
    const char* mpModifierInfo;
    const char* mpPlaqueKey;
    const char* mpStatisticKey;
};

inline constexpr int32_t kShimmeringTypes = 19;
extern const std::array<ShimmeringRow, kShimmeringTypes> kShimmering;

// "Challenge: Normal" .. "Challenge: Shimmering"; "" outside 0..3.
const char* challengeLogName(int32_t challenge);
// The row of the shimmering type; null outside 0..18.
const ShimmeringRow* shimmeringRow(int32_t type);
// "" outside 0..18.
const char* shimmeringLogName(int32_t type);
// FNV-1a of the row's buff / modifier-info symbol; 0 outside 0..18.
uint32_t portalTypeBuff(int32_t type);
uint32_t modifierInfo(int32_t type);

} // namespace Kiv::Solvane::RoguePortals
