#pragma once
// Ready-made step lists for content definitions that spawn through the
// profile spawner or the boss adds spawners, and the frame of a mini-boss
// fight. Every function runs while a definition builds (a scratch scope is
// open): arguments are fixed then, and the blocks live with the built
// level logic. A block the registry cannot create is left out of its list.
// Names are passed as their FNV-1a hashes unless an argument is a text.
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace EncounterHelperIds {
// Inputs of the profile spawner (level variables).
constexpr uint32_t kScriptVar_EncounterBuilder_Profile = 0xbbaf7374;
constexpr uint32_t kScriptVar_EncounterBuilder_SpawnCount = 0xcef8048d;
constexpr uint32_t kScriptVar_EncounterBuilder_Rank = 0x70215562;
constexpr uint32_t kScriptVar_EncounterBuilder_SpawnDelay = 0x53794096;
constexpr uint32_t kScriptVar_EncounterBuilder_SpawnInterval = 0x24f0b0d6;
constexpr uint32_t kScriptVar_EncounterBuilder_SpawnLocator = 0xa1c6cc6e;
constexpr uint32_t kScriptVar_EncounterBuilder_TrackedSet = 0xb25664e6;
constexpr uint32_t kScriptVar_EncounterBuilder_DoneEvent = 0xd5fcfec4;

// Events of the mini-boss fight.
constexpr uint32_t LogicEvent_MinibossesDefeated = 0xfd67bd15;
constexpr uint32_t ResponseConcept_MinibossDefeated = 0x50b70689;
constexpr uint32_t LogicEvent_ForceMinibossEncounterComplete = 0x2e83ae04;
constexpr uint32_t LogicEvent_MinibossEncounterComplete = 0x52c1f24c;

constexpr uint32_t kStatDefeatMinibossAny = 217;
constexpr uint32_t kAttributeRunsStarted = 10;

constexpr uint32_t kTrackedPlayersSet = Kiv::Base::hashFnv1a("trackedPlayersSet");
} // namespace EncounterHelperIds

// The helpers' random chance is the game's one chance condition.
using RandomChanceCondition = Kiv::Gameplay::ChanceCondition;

// The blocks the helpers and the mini-boss content are made of (null when
// the registry cannot create one).
namespace EncounterSteps {
constexpr const char* kProfileSpawnerName = "Rogue_EncounterBuilder_SpawnFromProfile";
constexpr const char* kMinibossAlliesName = "EncounterBuilder_RandomAllies_QuellsynMiniboss";

// "LB_ModifyFloat" / "LB_ModifyString" on the level's variables.
Kiv::Gameplay::LevelLogicBlock* setLevelFloat(uint32_t key, float value);
Kiv::Gameplay::LevelLogicBlock* setLevelFloatValue(uint32_t key, const Kiv::Gameplay::TypedValue32& value);
Kiv::Gameplay::LevelLogicBlock* setLevelNameConstant(uint32_t key, uint32_t nameHash);
// "LB_BehaviorList" holding the list.
Kiv::Gameplay::LevelLogicBlock* wrapped(Kiv::Gameplay::BuildingBlockList&& list);
// "LB_SelectTrackedActors" of every member, the dead included.
Kiv::Gameplay::LevelLogicBlock* selectTracked(uint32_t set);
Kiv::Gameplay::LevelLogicBlock* trackSelected(uint32_t set);
Kiv::Gameplay::LevelLogicBlock* selectActorOfInterest();
// "LB_ApplyBuff" on the selection: own duration, scale 1, one stack, every
// override 0.
using RogueSteps::applyDefaults;
Kiv::Gameplay::LevelLogicBlock* applyBuff(const Kiv::Gameplay::ApplyBuffParams& params);
// The same for the buff of the name, with those defaults.
Kiv::Gameplay::LevelLogicBlock* applyNamed(const char* buff);
// "Buff_GracefulDespawn" with override four as given.
Kiv::Gameplay::LevelLogicBlock* gracefulDespawn(int32_t overrideFour);
Kiv::Gameplay::LevelLogicBlock* simulationSpeed(float speed, float seconds);
// One announcement per selected hero.
Kiv::Gameplay::LevelLogicBlock* announcement(uint32_t id);
// The concept with the room's response criteria.
Kiv::Gameplay::LevelLogicBlock* response(uint32_t conceptHash);
Kiv::Gameplay::LevelLogicBlock* setupBossHealth();
Kiv::Gameplay::LevelLogicBlock* closeBossHealth();
// "LB_IncPlayerStat" by 1 for each selected hero's player.
Kiv::Gameplay::LevelLogicBlock* incPlayerStat(uint32_t statistic);
// "LB_Trace" writing the text to the log at the level.
Kiv::Gameplay::LevelLogicBlock* trace(const char* text, uint32_t level);
Kiv::Gameplay::LevelLogicBlock* instantiateId(uint32_t definition);
} // namespace EncounterSteps

namespace EncounterHelpers {

using BlockList = Kiv::Gameplay::BuildingBlockList;

// The variables of one profile spawner, then its instantiation.
BlockList appendSpawnFromProfile(uint32_t profile, int32_t count, uint32_t locator, uint32_t trackedSet, float delay,
                                 float interval);
// A profile on a ring around the run's actor of interest, or around the
// members of "trackedPlayersSet". Without any actor the overrides are reset
// and the whole run of the node is aborted.
BlockList spawnProfileNearActorOfInterest(const char* profileName, int32_t count, uint32_t trackedSet,
                                          float minDistance, float maxDistance, float arcDegrees, float delay,
                                          float interval);
BlockList spawnProfileNearTrackedPlayers(const char* profileName, int32_t count, uint32_t trackedSet,
                                         float minDistance, float maxDistance, float arcDegrees, float delay,
                                         float interval);
BlockList setSpawnTeam(int32_t team);
BlockList setSpawnDespawnTime(float seconds);
BlockList setSpawnRankChallenge();

// Mini-bosses of a profile at a room locator, into the tracked set.
BlockList spawnMiniboss(uint32_t trackedSet, uint32_t profile, int32_t count, uint32_t locator, bool markAsMiniboss,
                        int32_t team);
BlockList spawnMinibossAtA(uint32_t trackedSet, uint32_t profile, bool markAsMiniboss, int32_t team);
BlockList spawnMinibossAtB(uint32_t trackedSet, uint32_t profile, bool markAsMiniboss, int32_t team);
BlockList spawnMinibossAtC(uint32_t trackedSet, uint32_t profile, bool markAsMiniboss, int32_t team);
BlockList spawnMinibossesAtMain(uint32_t trackedSet, uint32_t profile, int32_t count, bool markAsMiniboss,
                                int32_t team);

BlockList endOnMinibossesDefeated(uint32_t trackedSet);
BlockList announceMiniboss(const char* encounterName);
BlockList showBossHealthAfterDelay(uint32_t trackedSet, float seconds);

// One boss adds logic with its overrides: a despawn time when above 0, the
// team always, the extra set when not 0.
BlockList instantiateBossAdds(const char* levelLogicName, int32_t team, uint32_t extraTrackedSet, float despawnAfter);
BlockList spawnBossAddsA(int32_t team, uint32_t extraTrackedSet, float despawnAfter);
BlockList spawnBossAddsB(int32_t team, uint32_t extraTrackedSet, float despawnAfter);
BlockList spawnBossAddsC(int32_t team, uint32_t extraTrackedSet, float despawnAfter);

// Attaches the six nodes of a mini-boss fight to the logic being built.
void setupMinibossFight(Kiv::Gameplay::CLevelLogic* logic, uint32_t trackedSet, uint32_t reachedStat,
                        uint32_t victoryStat, uint32_t victoryHardStat);

// The room is hard or very hard, as a condition evaluated when its block
// runs.
Kiv::Gameplay::BlockCondition* hardRoomCondition();
// A condition fixed when built.
Kiv::Gameplay::BlockCondition* constantCondition(bool value);
// The random ring angle, r x 45 / 2^28 degrees.
float ringAngleOf(int draw);
// A name unique per build: the FNV-1a hash of the fraction of the draw
// times `scale`, in fixed notation with six decimals, then the suffix.
uint32_t uniqueSetName(int draw, float scale, const char* suffix);

} // namespace EncounterHelpers

} // namespace Kiv::Solvane
