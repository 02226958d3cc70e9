#pragma once
// The arena challenge's answers to the run choices: allies for the flex
// that calls them, the hex strike feed, the hex rat, and the artifact check
// the arena runs on its players. Started by the arena manager beside its
// room logics; frame thread only.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane::ArenaChallengeHooks {

// The level-logic definitions.
constexpr const char* kHooksName = "Arena_ChallengeHooks";
constexpr const char* kArtifactCheckName = "Rogue_Arena_ArtifactCheck";
// The arena tuning record naming the allied profile the ally flex calls
// (its text).
constexpr uint32_t kAllyProfileRecord = Kiv::Base::hashFnv1a("*Arena_FlexAllyProfile*");
// The tracked sets the hooks' spawns join.
constexpr uint32_t kAlliesSet = Kiv::Base::hashFnv1a("Arena_FlexAllies");
constexpr uint32_t kRatsSet = Kiv::Base::hashFnv1a("Arena_HexRats");
// Every this many seconds the bearers of the strike hex get its payload for
// a second.
constexpr float kStrikeFeedPeriod = 6.0f;
constexpr float kStrikePayloadSeconds = 1.0f;

// The allied profile's name hash from the tuning record; 0 with an Error
// line when the record or its text is missing (the hooks log the same line
// when allies are called without it).
uint32_t allyProfile();

void buildHooks(Kiv::Gameplay::CLevelLogic* logic);
void buildArtifactCheck(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::ArenaChallengeHooks
