#pragma once
// The tutorial's artifact check and the home lair's hero swap: two
// level-logic block lists that replace the local player's hero by another at
// the home lair's portal, tidy up the buffs the old hero held, capture the
// heroes' progression into the store and, in the tutorial's variant of the
// mode, point the player to the next goal. "SWAP" spawns the new hero at the
// locator it is given; "SWAP LOCAL" where the old one stood.
//
// The builders run while the caller's level logic builds, with its scratch
// arena open; everything they make lives there. The callbacks run inside
// that level logic. Frame thread only.
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class EvalContext;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Tutorial {

// The vector variable of the running level logic that holds where the old
// hero stood.
constexpr uint32_t kSwapPositionVariable = 0xd6f92888;
// The archetype key the new hero is created with (the hero value is its
// definition).
constexpr uint32_t kSwapSpawnValue = Archetype::kPlayerHero;
// The custom buff event raised on the swapped hero.
constexpr uint32_t kSwapBuffEvent = 0xb50e787b;
// The attribute that records the finished artifact tutorial.
constexpr uint32_t kFinishedArtifactTutorial = 264;

// False on a process without authority over the session, without a live
// host player (a stale host handle is reset), or without its CPlayerInfo;
// otherwise logs the host's artifact count and answers whether the artifact
// tutorial is unfinished while the host owns an artifact.
// The actor definitions of the six heroes a player may choose.
std::vector<const char*> heroActors();
bool needsArtifactTutorial();
// The same, as a condition callback.
bool needsArtifactTutorialCondition(Kiv::Gameplay::EvalContext& context);

// Six "LB_If", one per hero in the hero table's order: when the hero value
// is not that hero's symbol, both of that hero's bro-power buffs are
// cancelled on the selection.
Kiv::Gameplay::BuildingBlockList buildBroPowerCleanup(const Kiv::Gameplay::TypedValue32& hero);
// The "SWAP" graph: the new hero at the locator named by the spawn location
// value.
Kiv::Gameplay::BuildingBlockList buildSwapGraph(const Kiv::Gameplay::TypedValue32& hero,
                                                const Kiv::Gameplay::TypedValue32& spawnLocation);
// The "SWAP LOCAL" graph: the new hero where the old one stood.
Kiv::Gameplay::BuildingBlockList buildLocalSwapGraph(const Kiv::Gameplay::TypedValue32& hero);

// The graphs' callbacks.
// The selection := the actors of local player slots 0 to 3, in slot order.
uint32_t selectLocalPlayers(Kiv::Gameplay::LevelLogicRunContext& context);
// Local slot 0's actor's position into kSwapPositionVariable (made when
// missing); nothing without that actor.
uint32_t storeSwapPosition(Kiv::Gameplay::LevelLogicRunContext& context);
// That variable of the running level logic; the zero vector when missing.
// A run callback: called with (context, context).
Kiv::Math::Vector3 storedSwapPosition(Kiv::Gameplay::LevelLogicRunContext* first,
                                      Kiv::Gameplay::LevelLogicRunContext* second);
// The heroes' progression into the store (the save path).
uint32_t captureProgression(Kiv::Gameplay::LevelLogicRunContext& context);
// The game mode has a variant.
bool isModeVariant(Kiv::Gameplay::LevelLogicRunContext& context);

} // namespace Kiv::Solvane::Tutorial
