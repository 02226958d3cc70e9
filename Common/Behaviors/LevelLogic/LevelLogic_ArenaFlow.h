#pragma once
// The arena flow: the level logics that carry a player group through an
// arena challenge. "Rogue_ArenaFlow_Setup" (started by the chapter set-up
// of an arena level) regenerates the run when it must and starts
// "Rogue_ArenaFlow", which drives the level's CArenaManager through the
// room transitions, turns the defeat of all enemies into the room's clear
// and runs the end-of-wave rewards. Beside it: the room management
// (clear -> advance -> countdown or victory, the defeat), the blockers and
// portals of a room, the next-stage countdown, the stage income and the
// clean-up of the previous room.
//
// The arena manager's operations reach the blocks through the adapters
// below; each finds the manager under the live level's CLevel and, except
// for beginChallenge (which creates it), does nothing without one.
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterFlow.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

#include <span>

namespace Kiv::Gameplay {
struct DefinitionListNode;
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::ArenaFlow {

using Kiv::Base::hashFnv1a;

// Definitions of the unit.
constexpr const char* kSetupName = "Rogue_ArenaFlow_Setup";
constexpr const char* kRegenerateName = "Rogue_Arena_Setup_Regenerate";
constexpr const char* kFlowName = "Rogue_ArenaFlow";
constexpr const char* kCreateBlockerName = "Arena_Create_Blocker";
constexpr const char* kPortalToShopName = "Arena_Create_Portal_To_Shop";
constexpr const char* kNextStagePortalName = "Arena_Create_Next_Stage_Portal";
constexpr const char* kForcedNextStagePortalName = "Arena_Create_Forced_NextStage_Portal";
constexpr const char* kPortalFromShopName = "Arena_Create_Portal_From_Shop";
constexpr const char* kForcePortalName = "Arena_Force_Portal_To_Next_Stage";
constexpr const char* kGoToNextStageName = "Arena_Go_To_Next_Stage";
constexpr const char* kForceTransitionName = "Arena_OnRoundCompleteForceTransition";
constexpr const char* kUpdateRespawnName = "Arena_Update_Respawn_Point";
constexpr const char* kIncomeCommonName = "Arena_StageComplete_Income_Common";
constexpr const char* kIncomeMinibossName = "Arena_StageComplete_Income_Miniboss";
constexpr const char* kIncomeBossName = "Arena_StageComplete_Income_Boss";
constexpr const char* kCompleteSequenceStageName = "Arena_Complete_Sequence_Stage";
constexpr const char* kRoomInitializerName = "ArenaMode_RoomInitializer";
constexpr const char* kRoomManagementName = "Arena_Room_Management";
constexpr const char* kEnterCombatName = "ArenaMode_EnterCombat";
constexpr const char* kEnterMinibossName = "ArenaMode_EnterMiniboss";
constexpr const char* kEnterBossName = "ArenaMode_EnterBoss";
constexpr const char* kCleanupName = "Arena_Cleanup_Previous_Room";

// Custom level events (one value, one constant: the landed names hold
// where the value already had one).
constexpr uint32_t InitRun = 0x043d9974;
constexpr uint32_t InitChallenge = 0x36e8015c;
constexpr uint32_t LogicEvent_AllEnemiesDefeated = EncounterIds::encounterSpawner_AllEnemiesDefeated;
constexpr uint32_t RoomClear = 0xacd76f43;
constexpr uint32_t RewardPicked = kLevelEvent_RewardPicked;
constexpr uint32_t EndOfWaveReward = EncounterIds::EndOfWaveReward;
constexpr uint32_t EndOfWaveRewardFinished = EncounterIds::EndOfWaveRewardPicked;
constexpr uint32_t LogicEvent_ActivateTransition_ExitAndEntry = ChapterFlowEvents::RogueEvent_OnRoomTransitionOutRequest;
constexpr uint32_t LogicEvent_Arena_ActivateTransition_ExitAndEntry = 0xd0c57044;
constexpr uint32_t LogicEvent_ActivateTransition_EntryOnly = RoomEvents::RogueEvent_OnRoomTransitionInRequest;
constexpr uint32_t RogueEvent_OnRoomTransitionInStart = RoomEvents::RogueEvent_OnRoomTransitionInStart;
constexpr uint32_t RogueEvent_OnRoomTransitionInComplete = RoomEvents::RogueEvent_OnRoomTransitionInComplete;
constexpr uint32_t RogueEvent_OnRoomEnterComplete = RoomEvents::RogueEvent_OnRoomEnterComplete;
constexpr uint32_t AllPlayersDead = EncounterIds::LevelEvent_AllVonnelsDowned;
constexpr uint32_t Arena_Combat_Complete_StartNextStageCountdown = 0x4375b8b2;
constexpr uint32_t Arena_Combat_Complete_StopNextStageCountdown = 0xb7a4b632;
constexpr uint32_t Arena_Combat_Complete_NextStageCountdown = 0xdc15682a;
constexpr uint32_t Arena_Combat_Complete_GoToNextStage = 0x499c283a;
constexpr uint32_t Arena_Combat_Complete_GoToNextStageFinished = 0x8a8b9d58;
constexpr uint32_t ArenaEvent_EncounterComplete = 0x6d7999c5;
// Buff events the flow sends to the heroes as a room is entered.
constexpr uint32_t BuffEvent_OnRoomEnter = hashFnv1a("BuffEvent_OnRoomEnter");

// Variables.
constexpr uint32_t kScriptVar_RoomTransitionInStarted = 0xc3088c98;
constexpr uint32_t kRogueVar_ExitTransitionActive = kRogueVar_TransitionOutRequested;
constexpr uint32_t kRogueVar_SuppressRoomClear = kRogueVar_DebugEndlessArena;
constexpr uint32_t kRogueVar_ExitPortalOpen = kRogueVar_ExitPortalsReady;
constexpr uint32_t kRogueVar_RespawnLocator = kRogueVar_PlayerSpawnLocator;
constexpr uint32_t kRogueVar_RunStartKind = RogueVar_SaveCompatibility;
constexpr uint32_t kRogueVar_RunGameModeKind = 0x6b22ab62;
constexpr uint32_t kScriptVar_Arena_ArtSetSymbol = 0xfa5dec05;
constexpr uint32_t kRogueVar_ArenaModeActive = 0x416d71aa;
constexpr uint32_t kRogueVar_BossRoom_CanOpenExitPortal = hashFnv1a("kRogueVar_BossRoom_CanOpenExitPortal");
constexpr uint32_t BlockerArchetype = CArenaManager::kBlockerBuffVariable;
constexpr uint32_t BlockerLocator = CArenaManager::kBlockerLocatorVariable;

// Tracked-actor sets.
constexpr uint32_t Arena_RemovableOnRoomClear = hashFnv1a("Arena_RemovableOnRoomClear");
constexpr uint32_t Arena_RemovableOnRoomLeft = hashFnv1a("Arena_RemovableOnRoomLeft");
constexpr uint32_t ActorSet_ExitPortals = kGroupLeftoverActors;

// Locators and spawn values.
constexpr uint32_t kBreakShopEntryLocator = CArenaManager::kShopEntryLocator; // "Break_Shop_Entry_Locator"
constexpr uint32_t ArenaShopPortalLocator = 0x155ee18b;
constexpr uint32_t kPortalArchetype = 0x6d6c42c9;
constexpr uint32_t kGenericArchetype = 0x4e71799a;
constexpr const char* kPortalActor = "*GenericActor_Portal*";
// The definition that resets the run after a defeat.
constexpr uint32_t kResetRunOnDefeat = 0xb1950265;

// The next-stage countdown.
namespace ArenaCountdown {
constexpr int32_t kStartValue = 3;
constexpr float kStepSeconds = 1.0f;
// The start value (3), and the seconds left: the level variable
// "kScriptVar_Arena_Transition_ForceNextStageTimer" (0 when missing).
Kiv::Gameplay::ValueWord startValue();
Kiv::Gameplay::ValueWord secondsLeft();
} // namespace ArenaCountdown

// The arena manager as the blocks use it.
namespace ArenaManagerCalls {
// beginChallenge: the manager under the level's CLevel, created when
// missing; starts the selected challenge (or the one it holds).
uint32_t beginChallenge(Kiv::Gameplay::LevelLogicRunContext& context);
// InitChallenge: starts the record named by the level variable
// kScriptVar_Arena_ArtSetSymbol (0 when missing: nothing starts, with a
// Warning).
uint32_t startChallengeFromArtSymbol(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t onRoomTransitionIn(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t enterRoom(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t advanceStage(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t createPortalFromShop(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t reportVictory(Kiv::Gameplay::LevelLogicRunContext& context);
uint32_t reportDefeat(Kiv::Gameplay::LevelLogicRunContext& context);
// Conditions (1 or 0) and values; 0 without a manager.
Kiv::Gameplay::ValueWord hasChallenge();
Kiv::Gameplay::ValueWord isShopStage();
template <uint32_t Kind>
Kiv::Gameplay::ValueWord isStageKind();
Kiv::Gameplay::ValueWord respawnPointName();
Kiv::Gameplay::ValueWord exitPortalName();
Kiv::Gameplay::ValueWord portalType();
// The manager's spawn-locator group; the hash of "invalid" without one.
Kiv::Gameplay::ValueWord arenaSpawnGroupName();
} // namespace ArenaManagerCalls

// The builders.
void buildSetup(Kiv::Gameplay::CLevelLogic* logic);
void buildRegenerate(Kiv::Gameplay::CLevelLogic* logic);
void buildFlow(Kiv::Gameplay::CLevelLogic* logic);
void buildCreateBlocker(Kiv::Gameplay::CLevelLogic* logic);
void buildPortalToShop(Kiv::Gameplay::CLevelLogic* logic);
void buildNextStagePortal(Kiv::Gameplay::CLevelLogic* logic);
void buildForcedNextStagePortal(Kiv::Gameplay::CLevelLogic* logic);
void buildPortalFromShop(Kiv::Gameplay::CLevelLogic* logic);
void buildForcePortal(Kiv::Gameplay::CLevelLogic* logic);
void buildGoToNextStage(Kiv::Gameplay::CLevelLogic* logic);
void buildForceTransition(Kiv::Gameplay::CLevelLogic* logic);
void buildUpdateRespawn(Kiv::Gameplay::CLevelLogic* logic);
void buildIncomeCommon(Kiv::Gameplay::CLevelLogic* logic);
void buildIncomeMiniboss(Kiv::Gameplay::CLevelLogic* logic);
void buildIncomeBoss(Kiv::Gameplay::CLevelLogic* logic);
void buildCompleteSequenceStage(Kiv::Gameplay::CLevelLogic* logic);
void buildRoomInitializer(Kiv::Gameplay::CLevelLogic* logic);
void buildRoomManagement(Kiv::Gameplay::CLevelLogic* logic);
void buildEnterFallback(Kiv::Gameplay::CLevelLogic* logic);
void buildCleanup(Kiv::Gameplay::CLevelLogic* logic);


// The unit's link table, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::ArenaFlow
