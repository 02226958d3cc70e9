#pragma once
// Spawning and setting up player actors, shared by the drop-in bots and the
// local co-op session: a bot or player actor of a hero on a team, its name,
// loadout, world flags and the game mode's start buffs, a random loadout,
// and the hero-ready announcement. Every action runs through the action
// queue and is replicated.
#include "Common/Helpers/Archetypes.h"

#include <cstdint>

namespace Kiv::Base {
class WString;
}

namespace Kiv::Gameplay {
class CActor;
class Component;
}

namespace Kiv::Solvane {

class LoadoutRecord;

// Where the set-up reads the hero's ("Actor" record) loadout list, a list of
// LoadoutDef as the game mode's (GameModeLayout::kLoadouts); the mode's
// start-buff lists are GameModeLayout::kStartBuffLists.
namespace PlayerSpawnLayout {
constexpr uint32_t kHeroLoadouts = 296;
} // namespace PlayerSpawnLayout

namespace PlayerSpawn {

constexpr uint32_t kPlayerArchetype = Archetype::kPlayerHero;
constexpr uint32_t kBotArchetype = Archetype::kServerHero;
constexpr uint64_t kBotFlags = 0x80800;
constexpr uint64_t kLocalPlayerFlags = 0x40800;

// The tree of a bot whose named tree is not registered and whose hero's
// record names none.
constexpr const char* kFallbackBotTree = "Unified_Combat";

// A bot actor of the hero on the team, with a behaviour-tree controller
// running the named tree with the personality (when no tree of that name is
// registered: the tree the hero's "Actor" record names, else
// kFallbackBotTree); null when the actor could not be made.
Kiv::Gameplay::CActor* spawnBotActor(uint32_t heroId, uint8_t team, const char* behaviorTree,
                                     const char* personality);
// A player actor of the hero on the team, under `worldId` when it is not 0
// (a server gives a joined player's hero the id it bound the player to);
// null when it could not be made.
Kiv::Gameplay::CActor* spawnPlayerActor(uint32_t heroId, uint8_t team, uint64_t worldId = 0);
// Name, then loadout, then the world flags, then every start buff of the
// game mode's three lists (unlimited, one stack, the actor as source).
void initialisePlayer(Kiv::Gameplay::CActor* actor, const Kiv::Base::WString& name, const LoadoutRecord& loadout,
                      uint64_t flags);
// The three gear items of a random entry of the game mode's loadout list
// (when asked for and not empty) or else of the hero's, at level 1; the
// loadout is left as it is when neither list has an entry.
void pickRandomLoadout(uint32_t heroId, LoadoutRecord& loadout, bool fromGameMode);
void sendHeroReady(Kiv::Gameplay::CActor* actor);
// A joined peer's set-up hero brought into the match: every peer learns the
// peer's binding to it, it spawns where it stands, is announced ready and is
// brought back (a level that places its ready heroes moves it from there);
// the action queue is flushed.
void bringInPeerHero(Kiv::Gameplay::CActor* actor, const char* peerUuid);

} // namespace PlayerSpawn

namespace ActorHelpers {
// The 48-bit world id of the component's nearest actor (the component
// itself when it is one); 0 without.
uint64_t entityHandle(Kiv::Gameplay::Component* component);
} // namespace ActorHelpers

} // namespace Kiv::Solvane
