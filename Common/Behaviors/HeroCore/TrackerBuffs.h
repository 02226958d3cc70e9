#pragma once
// The hero core file's buffs that keep track rather than fight: the
// spectator camera and its delayed start, the power counters and the metal
// first-charge marker (names only), the acid window and the hit voice.
#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::HeroCore {

// The damage flag of acid hits.
constexpr uint64_t kAcidDamageFlag = 0x8000000;
// The camera override value the spectator camera sets.
constexpr float kSpectatorCameraValue = 29.0f;

// Every actor carrying "Buff_Vonnel" whose state bit 0 is set, those in
// state 0x4000 included; the world's listing order decides which comes
// first.
void filterHeroes(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

void buildSpectatorCamera(Kiv::Gameplay::CBuff* buff);
void buildApplySpectatorCameraAfterDelay(Kiv::Gameplay::CBuff* buff);
void buildAcidResist(Kiv::Gameplay::CBuff* buff);
void buildHitReaction(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::HeroCore
