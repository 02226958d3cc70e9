#pragma once
// The game-bus events that buffs and buff sets relay into their local
// events, with the argument lists their senders publish. Listeners declare
// exactly these lists (the bus does not check them).
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay::BuffGameEvents {

using Kiv::Base::hashFnv1a;

// (CActor* victim, CActor* killer, int32_t hit kind, float hit weight,
//  const void* hit direction, a Kiv::Math::Vector3); both death events
// alike.
constexpr uint32_t kOnActorDeath = hashFnv1a("gameEvent_onActorDeath");
constexpr uint32_t kOnPostActorDeath = hashFnv1a("gameEvent_onPostActorDeath");
// (CActor* actor)
constexpr uint32_t kOnLocalPlayerSet = hashFnv1a("gameEvent_onLocalPlayerSet");
// (uint32_t team, uint32_t end code)
constexpr uint32_t kOnMatchEnd = hashFnv1a("gameEvent_onMatchEnd");
constexpr uint32_t kOnPostMatchEnd = hashFnv1a("gameEvent_onPostMatchEnd");
// (const char* peer uuid, const uint64_t* actor world id, uint32_t flags)
constexpr uint32_t kOnPrePlayerLeave = hashFnv1a("gameEvent_onPrePlayerLeave");
// (CActor* actor, int32_t team)
constexpr uint32_t kOnLocalPlayerTeamSet = hashFnv1a("gameEvent_onLocalPlayerTeamSet");
// (const uint64_t* peer record): the record's sixth word is the peer's actor.
constexpr uint32_t kOnPeerInfoChanged = hashFnv1a("onPeerInfoChanged");

static_assert(kOnPrePlayerLeave == 0x8dc6eed0 && kOnLocalPlayerTeamSet == 0x8bce1776 &&
              kOnPeerInfoChanged == 0x3e5a13ac);

} // namespace Kiv::Gameplay::BuffGameEvents
