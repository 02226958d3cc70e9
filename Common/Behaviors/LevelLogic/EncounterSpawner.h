#pragma once
// Spawn steps of the encounters: the nodes and blocks that spawn a number of
// actors of one spawn profile with one rank and grade, mark and scale them,
// and keep the encounter's counters. Build-time helpers: they append to the
// level logic being built (a scratch scope must be open). The spawn-override
// level variables are read when a step is built; whoever sets them resets
// them after the build.
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
class LevelLogicCallback;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::EncounterSpawner {

// Spawn-override level variables.
constexpr uint32_t kScriptVar_EncounterBuilder_Team = 0xb456804c;
constexpr uint32_t kScriptVar_EncounterBuilder_RingPlacement = 0x11d45db7;
constexpr uint32_t kScriptVar_EncounterBuilder_RingAngle = 0x69fdbb5f;
constexpr uint32_t kScriptVar_EncounterBuilder_RingArc = 0xe43d1c5d;
constexpr uint32_t kScriptVar_EncounterBuilder_RingMinDistance = 0x14fb5872;
constexpr uint32_t kScriptVar_EncounterBuilder_RingMaxDistance = 0xd8e526d0;
constexpr uint32_t kScriptVar_EncounterBuilder_RingCenterX = 0x3dbe9715;
constexpr uint32_t kScriptVar_EncounterBuilder_RingCenterZ = 0x3bbe93ef;
constexpr uint32_t kScriptVar_EncounterBuilder_RingDirectionX = 0x177522ec;
constexpr uint32_t kScriptVar_EncounterBuilder_RingDirectionZ = 0x19752612;
constexpr uint32_t kScriptVar_EncounterBuilder_DespawnAfter = 0x5ca64143;
constexpr uint32_t kScriptVar_EncounterBuilder_ExtraTrackedSet = 0xb7a8e6d1;
constexpr uint32_t kScriptVar_EncounterBuilder_ExtraBuffAEnabled = 0xb2d2efc6;
constexpr uint32_t kScriptVar_EncounterBuilder_ExtraBuffA = 0xb322b410;
constexpr uint32_t kScriptVar_EncounterBuilder_ExtraBuffBEnabled = 0xb1d2ee33;
constexpr uint32_t kScriptVar_EncounterBuilder_ExtraBuffB = 0xb622b8c9;
// Reset with the others; read elsewhere.
constexpr uint32_t kResetIntA = 0xbf7b9800;
constexpr uint32_t kResetIntB = 0xc27b9cb9;
constexpr uint32_t kResetFloatA = 0xe26a1f6f;
constexpr uint32_t kResetFloatB = 0x679c82f4;

// Saved positions of the position callbacks.
constexpr uint32_t kScriptVar_EncounterBuilder_PlayersCenterX = 0x0e3290e6;
constexpr uint32_t kScriptVar_EncounterBuilder_PlayersCenterZ = 0x0c328dc0;
constexpr uint32_t kScriptVar_EncounterBuilder_PlayersRadius = 0xecffe7c0;
constexpr uint32_t kScriptVar_EncounterBuilder_InterestCenterX = 0x70a319bf;
constexpr uint32_t kScriptVar_EncounterBuilder_InterestCenterZ = 0x72a31ce5;

constexpr uint32_t kArchetype_EncounterEnemy = 0xd2a23405;
// The spawn location of a hub mode whose arena manager holds none.
constexpr uint32_t kHubFallbackArea = 0xcbd1f530;

struct SpawnStyle {
    float mStyleValue = 0.0f;
    float mScatterRadius = 0.0f;
    float mIntervalLow = 0.0f;
    float mIntervalHigh = 0.0f;
    uint32_t mArea = 0;
};

struct SpawnFlags {
    bool mbDespawnMarker = false;
    bool mbNarrativeMarkers = false;
    uint8_t mTeam = 0;
};

// One step's spawn: what, how many and how.
struct SpawnSpec {
    int32_t mCount = 0;
    DesignRecord mProfile; // an ActorScalingProfile
    uint32_t mProfileId = 0;
    int32_t mRank = 0;
    int32_t mGrade = 1;
    uint32_t mArea = 0;
    float mStageValue = 0.0f;
    float mScatterRadius = 0.0f;
    float mStyleValue = 0.0f;
    SpawnFlags mFlags;
};

// The grade of the actors spawned in a game mode of the kind: 2 -> 2,
// 3 -> 3, 5 -> 4, anything else 1.
int32_t gradeOfKind(int32_t kind);
// The profile's spawn style with the hub-kind and rank rules.
SpawnStyle spawnStyle(const DesignRecord& profile, int32_t rank);

// Bound to the wave event of `wave`.
void addWaveSpawnStep(Kiv::Gameplay::CLevelLogic* logic, int32_t wave, float interval, const SpawnSpec& spec);
// Runs when the level logic starts.
void addStartSpawnStep(Kiv::Gameplay::CLevelLogic* logic, uint32_t trackedSet, float firstDelay, float interval,
                       const SpawnSpec& spec);
// The blocks shared by both forms, appended to the node.
void appendSpawnBlocks(Kiv::Gameplay::LevelLogicCallback* node, uint32_t trackedSet, const SpawnSpec& spec);

// The remaining-count log line ("LB_Callback").
uint32_t logRemainingSpawns(Kiv::Gameplay::LevelLogicRunContext& context);

// Puts the override variables back to their neutral values.
void resetSpawnOverrides();
uint32_t resetSpawnOverridesCallback(Kiv::Gameplay::LevelLogicRunContext& context);

// Position callbacks ("LB_Callback").
uint32_t capturePlayers(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t ringAtPlayers(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t captureInterest(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t ringAtInterest(Kiv::Gameplay::LevelLogicRunContext& context);

} // namespace Kiv::Solvane::EncounterSpawner
