#pragma once
// The component messages and game-bus events of an actor's life, with the
// argument lists their senders pass (listeners declare exactly these).
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay::ActorLifecycle {

using Kiv::Base::hashFnv1a;

// Component messages.
// () to the new actor's direct children.
constexpr uint32_t kMsgActorCreated = hashFnv1a("MsgActorCreated");
// (uint32_t spawn flags) to the whole subtree of a spawned actor.
constexpr uint32_t kMsgReviveFull = 0x0e6902e7;
// () to the whole subtree when spawn flag 2 is set.
constexpr uint32_t kMsgActorSpawnFlagged = 0x163803be;
// () to the hero and its whole subtree.
constexpr uint32_t kMsgHeroReady = 0x1e770461;
// (CActor* killer, int32_t hit kind, double hit weight, const float* hit
// direction) to the victim's whole subtree, before and after the death event.
constexpr uint32_t kMsgForceDeath = 0x236c04bd;
constexpr uint32_t kMsgActorDied = 0x3ced0663;
// (CActor* actor, uint32_t revive mode) to the actor and its children.
constexpr uint32_t kMsgResetCombat = 0x29bc0548;
// (CActor* actor) to the parent's whole subtree, the parent excluded.
constexpr uint32_t kMsgActorDestroying = 0x6cf608dd;

// Game-bus events.
// (CActor* actor)
constexpr uint32_t kOnActorCreated = hashFnv1a("gameEvent_onActorCreated");
// (CActor* actor)
constexpr uint32_t kOnLocalPlayerActorSpawn = hashFnv1a("gameEvent_onLocalPlayerActorSpawn");
// (CActor* actor, uint32_t spawn flags)
constexpr uint32_t kOnActorSpawn = hashFnv1a("gameEvent_onActorSpawn");
// (CActor* actor)
constexpr uint32_t kOnHeroReady = hashFnv1a("gameEvent_onHeroReady");
// (CActor* victim, CActor* killer, int32_t hit kind, float hit weight,
//  const void* hit direction, three floats); all three death events alike.
constexpr uint32_t kOnPreActorDeath = hashFnv1a("gameEvent_onPreActorDeath");
constexpr uint32_t kOnActorDeath = hashFnv1a("gameEvent_onActorDeath");
constexpr uint32_t kOnPostActorDeath = hashFnv1a("gameEvent_onPostActorDeath");
// (CActor* actor, uint32_t revive mode)
constexpr uint32_t kOnActorRevive = hashFnv1a("gameEvent_onActorRevive");

static_assert(kOnActorCreated == 0xcda8ed0c && kOnHeroReady == 0xc348189a);

} // namespace Kiv::Gameplay::ActorLifecycle
