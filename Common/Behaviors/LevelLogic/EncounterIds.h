#pragma once
// Ids of the generated encounter: its level-logic variables, the level
// variables it writes, the events it raises and hears, and its tracked set.
// Other flows (the chapter flow, the arena flow, the mini-boss encounters)
// raise and hear the same ids through these constants.
#include "KivBase/Hash/Fnv1a.h"
#include "Common/Statics/GameStatics.h"

#include <cstdint>

namespace Kiv::Solvane::EncounterIds {

// Variables of the running encounter logic (scope 0).
constexpr uint32_t encounterSpawner_CurrentWave = 0x78625331;
constexpr uint32_t encounterSpawner_RequestedWave = 0x06962c28;
constexpr uint32_t encounterSpawner_LastTriggeredWave = 0xe398efe4;
constexpr uint32_t encounterSpawner_RemainingEncounterEnemies = 0xe74ef6f7;
constexpr uint32_t encounterSpawner_RemainingWaveEnemies = 0x9774b29a;
constexpr uint32_t encounterSpawner_TotalEncounterEnemies = 0x7ae12734;

// Level variables (scope 3): the generated rank totals.
constexpr uint32_t kScriptVar_EncounterBuilder_CommonCount = 0xc21d3a5d;
constexpr uint32_t kScriptVar_EncounterBuilder_VeteranCount = 0x8f41652d;
constexpr uint32_t kScriptVar_EncounterBuilder_ChampionCount = 0xf724e887;

// Level events.
constexpr uint32_t LevelLogic_OnInstantiated = 0x6e3796ec;
constexpr uint32_t triggerWave = 0xf50ed352;
constexpr uint32_t advanceWave = 0x65423a1b;
constexpr uint32_t EndOfWaveReward = kLevelEvent_EndOfWaveReward; // 0xc0dec7f5
constexpr uint32_t EndOfWaveRewardPicked = kLevelEvent_Awaited; // 0x237f8b69
constexpr uint32_t allEnemiesDefeated = 0xfeca34d6;
// The encounter has ended (cleared, forced or graceful); the chapter flow
// hears it as its encounter-complete event.
constexpr uint32_t encounterSpawner_AllEnemiesDefeated = 0x21bbedbc;
constexpr uint32_t RogueEvent_OnEncounterComplete = encounterSpawner_AllEnemiesDefeated;
constexpr uint32_t encounterSpawner_ForceEndEncounter = 0x1929843c;
constexpr uint32_t encounterSpawner_GracefulEndEncounter = 0x70883cba;
constexpr uint32_t encounterSpawner_EnemiesDespawned = 0x4b8ac497;
// Broadcast by the chapter flow's hero tracker when no hero is left.
constexpr uint32_t LevelEvent_AllVonnelsDowned = 0xc13ae4d7;
constexpr uint32_t LogicEvent_OnAllHeroesDown = LevelEvent_AllVonnelsDowned;

// Buff events sent to the heroes at the start and the end of a room's
// encounter (the hashes of their names), and to the spawned opponents at
// its end (a value of its own, which the opponents' leave behaviour hears).
constexpr uint32_t LevelLogic_RoomEncounter_Start = 0x471c0529;
// The room flows' buff event of a cleared room, sent to every team actor:
// the hash of its text.
constexpr uint32_t LevelLogic_RoomEncounter_End = Kiv::Base::hashFnv1a("LevelLogic_RoomEncounter_End");
// The encounter's own clean-up event, sent to its spawned opponents.
constexpr uint32_t SpawnedEnemyCleanup = 0x1e7e1c5f;
static_assert(LevelLogic_RoomEncounter_Start == Kiv::Base::hashFnv1a("LevelLogic_RoomEncounter_Start"));

// The tracked-actor set every spawned enemy joins.
constexpr uint32_t encounterSpawner_Enemies = 0x69d04a78;

// The event that starts wave n: the hash of "encounterSpawner_TriggerWave_"
// followed by n in decimal.
uint32_t waveEventId(int32_t wave);

// The unit the encounter's log lines name, whichever file writes them.
constexpr const char* kLogUnit = "Common/Behaviors/LevelLogic/LevelLogic_EncounterBuilder.cpp";

} // namespace Kiv::Solvane::EncounterIds
