#pragma once
// What the creation of a game mode puts into a new level: the mode's level
// logic, its spawn camps and its outposts with their capture points.
// Frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {
class CGameSession;
class CLevel;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CDidoStrategy;
class DesignRecord;
class GameModeDefinition;

// One CLevelLogic below the level per name of the mode's three level-logic
// lists, in list order, each started without a delegate with the name's
// hash (an empty name gives 0). Answers how many were started.
uint32_t startGameModeLevelLogic(const GameModeDefinition& mode, Kiv::Gameplay::CLevel* level);

// Places CSpawnCamps for a "SpawnCamp" entry by the level's locators named
// by the hash of its locator name: kind 0 one camp at that locator, kind 1
// one camp at each member of the group of that alias (256 at most), kind 2
// one camp at a member drawn with Kiv::Base::drawRandom; any other kind,
// a missing locator or an empty group places none. Each camp holds the entry
// and its locator's transform. Answers how many camps were placed.
uint32_t placeSpawnCamp(const DesignRecord& entry, Kiv::Gameplay::CLevel* level);

// For each outpost entry of the mode, in order: a COutpost below the level;
// for an entry that names a locator the level has, a capture point
// (archetype 0x6e2f2a05, the entry's definition) created and spawned there,
// linked to the outpost, given the entry's team unless it is 0 and the
// entry's display texts; then, on the server, the entry's level event on
// every CLevelLogic with the entry's team as third handle. An entry whose
// locator is missing is skipped whole, its event included.
void placeOutposts(const GameModeDefinition& mode, Kiv::Gameplay::CLevel* level);

// The rest of the mode's content in the new level: its outposts, then its
// spawn camps (the mode's camps, each camp group's camp as many times as
// the group's count, then the level record's camps; `levelRecord` may be
// empty). Answers how many camps were placed.
uint32_t placeGameModeContent(const GameModeDefinition& mode, const DesignRecord& levelRecord,
                              Kiv::Gameplay::CLevel* level);

// The match keeper under the session with the mode's keeper settings, its
// player team 1 and its bot strategy installed; null (with "Inconsistency"
// as the error text) when none can be made. The keeper's personality name
// lists point into one process-wide copy (the keeper is single), which the
// next keeper replaces.
CDidoStrategy* createMatchKeeper(const GameModeDefinition& mode, Kiv::Gameplay::CGameSession* session);

} // namespace Kiv::Solvane
