#pragma once
// The keys of the local event tables of buffs and level logics, one table
// for both (onApply is shared: a buff raises it when applied, a level logic
// fires it when it starts).
//
// Buff events are the FNV-1a hashes of the bare event words. The buff raises
// them on its own event table (CBuff::raiseEvent); each handler gets a
// pointer to a 64-bit word that holds an integer (the signed stack change)
// or the address of the event's record.
//
// Level events carry a LevelEventArgs record. Their keys are fixed values,
// not hashes of their names (only onApply is its name's hash): peers and
// content agree on the numbers.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay::BuffEvents {

using Kiv::Base::hashFnv1a;

constexpr uint32_t kOnApply = hashFnv1a("onApply");
constexpr uint32_t kOnReapply = hashFnv1a("onReapply");
constexpr uint32_t kOnStacksChanged = hashFnv1a("onStacksChanged");
constexpr uint32_t kOnTimeOut = hashFnv1a("onTimeOut");
constexpr uint32_t kOnCancel = hashFnv1a("onCancel");
constexpr uint32_t kOnEnd = hashFnv1a("onEnd");
constexpr uint32_t kOnBuffSignal = hashFnv1a("onBuffSignal");
constexpr uint32_t kOnPeerInfoChanged = hashFnv1a("onPeerInfoChanged");
constexpr uint32_t kOnAbilityActivate = hashFnv1a("onAbilityActivate");
constexpr uint32_t kOnAbilityEvent = hashFnv1a("onAbilityEvent");
constexpr uint32_t kOnPreCalculateDamage = hashFnv1a("onPreCalculateDamage");
constexpr uint32_t kOnPostCalculateDamage = hashFnv1a("onPostCalculateDamage");
constexpr uint32_t kOnDealDamage = hashFnv1a("onDealDamage");
constexpr uint32_t kOnReceiveDamage = hashFnv1a("onReceiveDamage");
constexpr uint32_t kOnPostReceiveDamage = hashFnv1a("onPostReceiveDamage");
constexpr uint32_t kOnActorDeath = hashFnv1a("onActorDeath");

// Level events.
// Every component of a new level has been told the level is ready (the
// level logic's onMatchStart).
constexpr uint32_t kOnLevelReady = 0x465835a3;
constexpr uint32_t kOnMatchStart = kOnLevelReady;
// A player joined: {the player's actor, empty, the actor's team}.
constexpr uint32_t kOnPlayerConnected = 0xa2c11c99;
constexpr uint32_t kOnPlayerConnect = kOnPlayerConnected;
// A player came back, a bot entered, an actor was created: each {the actor,
// empty, the actor's team}.
constexpr uint32_t kOnPlayerReconnect = 0xda2f2f06;
constexpr uint32_t kOnBotEnter = 0x8ddf3625;
constexpr uint32_t kOnActorCreated = 0xde7a96cf;
// The match ended: all empty.
constexpr uint32_t kOnMatchEnd = 0x08cab596;
// A trigger volume: an actor started overlapping it, stopped overlapping it,
// or overlaps it during an update (from the update it entered in on). Each
// {the overlapping actor, the actor carrying the volume, the overlapping
// actor's team}.
constexpr uint32_t kOnVolumeEnter = 0xaef43438;
constexpr uint32_t kOnVolumeExit = 0xb9727c76;
constexpr uint32_t kOnVolumeInside = 0xb60d0181;

static_assert(kOnApply == 0xff9e0ae4 && kOnEnd == 0x1e388df5 && kOnReapply == 0x2823548f &&
              kOnStacksChanged == 0x1994b79f && kOnTimeOut == 0x9aa32023);

} // namespace Kiv::Gameplay::BuffEvents

namespace Kiv::Gameplay {
// Level-logic code names the same table by what it holds for it.
namespace LevelEvents = BuffEvents;
} // namespace Kiv::Gameplay
