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
constexpr uint32_t kOnPostActorDeath = hashFnv1a("onPostActorDeath");
constexpr uint32_t kOnLocalPlayerSet = hashFnv1a("onLocalPlayerSet");
constexpr uint32_t kOnMatchEnd = hashFnv1a("onMatchEnd");
constexpr uint32_t kOnPostMatchEnd = hashFnv1a("onPostMatchEnd");
constexpr uint32_t kOnChargeUnavailable = hashFnv1a("onChargeUnavailable");
constexpr uint32_t kOnChargeAvailable = hashFnv1a("onChargeAvailable");
constexpr uint32_t kOnReceiveHeal = hashFnv1a("onReceiveHeal");
// Keyed by a fixed hash that no event word produces.
constexpr uint32_t kOnBuffNotify = 0xbcd25352;
constexpr uint32_t kOnBuffAppliedByInstigator = 0x9a088b15;
constexpr uint32_t kOnAbilityChargeChanged = 0xf3c867aa;

// Raised by the buff set on each of its buffs.
constexpr uint32_t kOnReceiveBuff = hashFnv1a("onReceiveBuff");
constexpr uint32_t kOnAbilityFinished = hashFnv1a("onAbilityFinished");
constexpr uint32_t kOnAbilityCancel = hashFnv1a("onAbilityCancel");
constexpr uint32_t kOnAbilityChargeAvailable = hashFnv1a("onAbilityChargeAvailable");
constexpr uint32_t kOnAbilityChargeUnavailable = hashFnv1a("onAbilityChargeUnavailable");
constexpr uint32_t kOnAbilityMaxCharge = hashFnv1a("onAbilityMaxCharge");
constexpr uint32_t kOnAbilityZeroCharge = hashFnv1a("onAbilityZeroCharge");
// One of the bearer's abilities gained a whole charge (the ability as record).
constexpr uint32_t kOnAbilityChargeGained = hashFnv1a("onAbilityChargeGained");
constexpr uint32_t kOnAbilityAimAt = hashFnv1a("onAbilityAimAt");
constexpr uint32_t kOnAimCancel = hashFnv1a("onAimCancel");
constexpr uint32_t kOnEnterVisibilityVolume = hashFnv1a("onEnterVisibilityVolume");
constexpr uint32_t kOnLeaveVisibilityVolume = hashFnv1a("onLeaveVisibilityVolume");
constexpr uint32_t kOnTeamSet = hashFnv1a("onTeamSet");
constexpr uint32_t kOnPrePlayerLeave = hashFnv1a("onPrePlayerLeave");
constexpr uint32_t kOnLocalPlayerTeamSet = hashFnv1a("onLocalPlayerTeamSet");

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
// The match ended (kOnMatchEnd above, 0x08cab596): all empty.
// A trigger volume: an actor started overlapping it, stopped overlapping it,
// or overlaps it during an update (from the update it entered in on). Each
// {the overlapping actor, the actor carrying the volume, the overlapping
// actor's team}.
constexpr uint32_t kOnVolumeEnter = 0xaef43438;
constexpr uint32_t kOnVolumeExit = 0xb9727c76;
constexpr uint32_t kOnVolumeInside = 0xb60d0181;

// The events the engine itself raises. Their handlers read a record of the
// engine's own behind the argument word (a damage record, a buff, level
// event arguments, ...), so a peer or content may not raise them with a
// custom payload: ActionSignalBuffEvent refuses every key listed here.
inline constexpr uint32_t kBuiltInEvents[] = {
    kOnApply, kOnReapply, kOnStacksChanged, kOnTimeOut, kOnCancel, kOnEnd, kOnBuffSignal, kOnPeerInfoChanged,
    kOnAbilityActivate, kOnAbilityEvent, kOnPreCalculateDamage, kOnPostCalculateDamage, kOnDealDamage,
    kOnReceiveDamage, kOnPostReceiveDamage, kOnActorDeath, kOnLevelReady, kOnPlayerConnected, kOnVolumeEnter,
    kOnVolumeExit, kOnVolumeInside,
    0xf3c867aa, // onAbilityChargeChanged
    0x9a088b15, // onBuffAppliedByInstigator
    0xbcd25352, // onBuffNotify
    0x08cab596, // onMatchEnd
    0x88534639, // onActorDeath
    0xcf06bd9f, // onChargeAvailable
    0xad72d5ee, // onChargeUnavailable
    0x5cc9fe83, // onDealDamage
    0xe372aeda, // onLocalPlayerSet
    0x80fb4d3f, // onPostActorDeath
    0xb500aa8f, // onPostCalculateDamage
    0xeaa472f8, // onPostMatchEnd
    0x661c253e, // onPostReceiveDamage
    0xb9dd3a82, // onPreCalculateDamage
    0xfbc6e518, // onReceiveDamage
    0x6aece3c3, // onReceiveHeal
    0xb18acea9, // onLocalPlayerTeamSet
    0x3e5a13ac, // onPeerInfoChanged
    0x7dbba6db, // onPrePlayerLeave
    0x71597ed7, // onAbilityActivate
    0xd724f22e, // onAbilityAimAt
    0x8cd4e6cc, // onAbilityCancel
    0x92c658fd, // onAbilityChargeAvailable
    0x5dfb66f8, // onAbilityChargeUnavailable
    0xa65044d8, // onAbilityFinished
    0x1a4b7e24, // onAbilityMaxCharge
    0x0ef72de0, // onAbilityZeroCharge
    0xbea15b27, // onAimCancel
    0x254e8db8, // onEnterVisibilityVolume
    0x37f56d15, // onLeaveVisibilityVolume
    0x5e40df94, // onReceiveBuff
    0x7ba5a23f, // onTeamSet
    0x8ddf3625, // onBotEnter
    0xde7a96cf, // onActorCreated
    0xda2f2f06, // onPlayerReconnect
    0x63a65bea, // onTriggerEnter
    0xe0512dbc, // onTriggerExit
    0x6e3796ec, // onInstantiated
    kOnAbilityChargeGained,
};

constexpr bool isBuiltInEvent(uint32_t eventHash)
{
    for (uint32_t key : kBuiltInEvents) {
        if (key == eventHash)
            return true;
    }
    return false;
}

static_assert(kOnApply == 0xff9e0ae4 && kOnEnd == 0x1e388df5 && kOnReapply == 0x2823548f &&
              kOnStacksChanged == 0x1994b79f && kOnTimeOut == 0x9aa32023);
static_assert(kOnPostActorDeath == 0x80fb4d3f && kOnMatchEnd == 0x08cab596 && kOnReceiveBuff == 0x5e40df94 &&
              kOnChargeUnavailable == 0xad72d5ee && kOnReceiveHeal == 0x6aece3c3 && kOnTeamSet == 0x7ba5a23f &&
              kOnAbilityAimAt == 0xd724f22e && kOnPrePlayerLeave == 0x7dbba6db && kOnPeerInfoChanged == 0x3e5a13ac &&
              kOnLocalPlayerTeamSet == 0xb18acea9 && kOnAbilityZeroCharge == 0x0ef72de0 &&
              kOnReceiveDamage == 0xfbc6e518 && kOnPostReceiveDamage == 0x661c253e);

} // namespace Kiv::Gameplay::BuffEvents

namespace Kiv::Gameplay {
// Level-logic code names the same table by what it holds for it.
namespace LevelEvents = BuffEvents;
} // namespace Kiv::Gameplay
