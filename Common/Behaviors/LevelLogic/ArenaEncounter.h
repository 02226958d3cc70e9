#pragma once
// The builders every arena encounter (a challenge stage, a wave set) is
// assembled from: the common part (weather, enemy modifiers, the heroes'
// arena level and its level-up, the answers to three run choices), enemy
// sets spawned on custom events and counted, timed spawners, chained start
// events, and one completion rule that raises ArenaEvent_EncounterComplete
// on every level logic, despawns what is left and ends the encounter.
//
// Every helper runs while a definition builds (a scratch scope is open);
// what it reads or draws then (the lightning roll, random profile keys, the
// arena manager's modifiers and stage counters) is fixed into that
// instance's blocks. A profile is the ActorScalingProfile record under its
// hash in definition pool 0, whose ActorName names the actor to spawn; an
// entry whose hash names no such record is skipped with one Warning.
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
}

namespace Kiv::Solvane::ArenaEncounter {

using Kiv::Base::hashFnv1a;

// Tracked-actor sets.
constexpr uint32_t ArenaActorSet_Enemy = 0x823e034c;
constexpr uint32_t ArenaActorSet_Ally = 0xb771222e;
constexpr uint32_t ArenaActorSet_Primary = 0x493228de;
constexpr uint32_t ArenaActorSet_A = 0xef5314a3;
constexpr uint32_t ArenaActorSet_B = 0xf0531636;
constexpr uint32_t ArenaActorSet_C = 0xf15317c9;
constexpr uint32_t ArenaActorSet_D = 0xf253195c;
constexpr uint32_t ArenaActorSet_E = 0xf3531aef;
constexpr uint32_t ActorSet_SpawnTrigger_A = 0x5322641a;
constexpr uint32_t ActorSet_SpawnTrigger_B = 0x52226287;
constexpr uint32_t ActorSet_SpawnTrigger_C = 0x512260f4;
constexpr const char* kTrackedPlayersSet = "trackedPlayersSet";

// Custom level events.
constexpr uint32_t ArenaEvent_EncounterComplete = ArenaFlow::ArenaEvent_EncounterComplete;
constexpr uint32_t ArenaEvent_UpdateEnemySetCount = 0x3520b8bf;
constexpr uint32_t ArenaEvent_SpawnTriggerPrimary = 0x3ba965aa;
constexpr uint32_t ArenaEvent_SpawnTrigger_A_Start = 0x1f05f65f;
constexpr uint32_t ArenaEvent_SpawnTrigger_B_Start = 0x48422ab2;
constexpr uint32_t ArenaEvent_SpawnTrigger_C_Start = 0xa180f001;
constexpr uint32_t ArenaEvent_SpawnTrigger_D_Start = 0x13bbf544;
constexpr uint32_t ArenaEvent_SpawnTrigger_E_Start = 0xe0f86b53;
constexpr uint32_t ArenaEvent_SpawnTrigger_A_Stop = 0x25096365;
constexpr uint32_t ArenaEvent_SpawnTrigger_B_Stop = 0x33c58cf2;
constexpr uint32_t ArenaEvent_SpawnTrigger_C_Stop = 0x8455997b;
constexpr uint32_t ArenaEvent_SpawnTrigger_D_Stop = 0x5740e1c0;
constexpr uint32_t ArenaEvent_SpawnTrigger_E_Stop = 0xd2852721;
constexpr uint32_t ArenaEvent_HexRatSpawn = RunChoices::HexRatSpawnEvent;
constexpr uint32_t ArenaEvent_AllySpawn = RunChoices::FlexAllySpawnEvent;

// Variables.
constexpr uint32_t kRogueVar_CurrentRoomWeather = hashFnv1a("kRogueVar_CurrentRoomWeather");
constexpr uint32_t kArenaVar_EnemyMod_Damage = hashFnv1a("kArenaVar_EnemyMod_Damage");
constexpr uint32_t kArenaVar_EnemyMod_Health = hashFnv1a("kArenaVar_EnemyMod_Health");
constexpr uint32_t kArenaVar_EnemyMod_Movespeed = hashFnv1a("kArenaVar_EnemyMod_Movespeed");
constexpr uint32_t kScriptVar_Arena_EnemySetsTotal = hashFnv1a("kScriptVar_Arena_EnemySetsTotal");
constexpr uint32_t kScriptVar_Arena_EnemySetsSpawned = hashFnv1a("kScriptVar_Arena_EnemySetsSpawned");

// The type word of every spawn here.
constexpr uint32_t kEnemyArchetype = 0xd2a23405;

// The lightning roll (rand() % 101 at most 25) and the weather table
// (r = rand() % 6: 0, 1, 2 give 1, 3, 2; 3 to 5 give 0).
constexpr int kLightningChance = 25;
bool lightningFor(int roll);
int32_t weatherFor(int roll);

// One set entry: a profile hash (or a random key) and its eliteness word.
struct SetEntry {
    uint32_t mProfile;
    int32_t mEliteness;
};

// A random profile key's replacement for the draw (draw % 3 of its table);
// any other hash unchanged.
uint32_t resolveRandomKey(uint32_t profile, int draw);
// Whether the hash is one of the four random keys.
bool isRandomKey(uint32_t profile);
// The name of the actor the profile spawns; null (with one Warning naming
// the hash) when pool 0 holds no ActorScalingProfile under it.
const char* profileActorName(uint32_t profile);

// Position sources: the level's vector variable, or (0, 0, 0).
Kiv::Math::Vector3 enemySpawnLocation();
Kiv::Math::Vector3 allySpawnLocation();
using ArenaFlow::ArenaManagerCalls::arenaSpawnGroupName;

using BlockList = Kiv::Gameplay::BuildingBlockList;

// Internal step lists.
BlockList makeEnemySpawn(uint32_t profileHash, uint32_t setName, int32_t eliteness, uint32_t extraBuff);
BlockList makeAllySpawn(uint32_t profileHash, uint32_t setName, int32_t eliteness, uint32_t extraBuff);
BlockList makeSetMemberSpawn(const char* profileName, uint32_t profileHash, uint32_t setName, int32_t eliteness,
                             bool isBoss);
void addCompletionCleanup(Kiv::Gameplay::CLevelLogic* logic);

// The builders of the stages.
void addCommonLogic(Kiv::Gameplay::CLevelLogic* logic);
void addEnemySet(Kiv::Gameplay::CLevelLogic* logic, uint32_t startEvent, const SetEntry* entries, int32_t entryCount,
                 uint32_t setName);
void addBossSet(Kiv::Gameplay::CLevelLogic* logic, uint32_t startEvent, const SetEntry* entries, int32_t entryCount,
                uint32_t setName);
void addMinibossSet(Kiv::Gameplay::CLevelLogic* logic, uint32_t startEvent, const SetEntry* entries,
                    int32_t entryCount, uint32_t setName, float damageFactor, float healthFactor);
void addTimedSpawner(Kiv::Gameplay::CLevelLogic* logic, uint32_t startEvent, uint32_t endEvent, int32_t count,
                     uint32_t profileHash, uint32_t setName, int32_t eliteness, float interval);
// {profile hash, interval bits} and {count, eliteness} in the low and high
// halves of the two words.
void addTimedSpawnerPacked(Kiv::Gameplay::CLevelLogic* logic, uint32_t startEvent, uint32_t endEvent,
                           uint64_t profileAndInterval, uint64_t countAndEliteness, uint32_t setName);
void addDelayedStartEvent(Kiv::Gameplay::CLevelLogic* logic, uint32_t event, float seconds);
void addSetDefeatedEvent(Kiv::Gameplay::CLevelLogic* logic, uint32_t nextEvent, uint32_t setName);
void addFinalSetCompletion(Kiv::Gameplay::CLevelLogic* logic, uint32_t setName);
void addAllSetsCompletion(Kiv::Gameplay::CLevelLogic* logic);

} // namespace Kiv::Solvane::ArenaEncounter
