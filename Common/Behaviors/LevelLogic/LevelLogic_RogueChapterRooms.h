#pragma once
// The chapter's road from room to room: "Rogue_ChapterFlow" leads every
// room through its encounter, clear, revival, reward and exits to the
// transition out; the exit portals it spawns, the break room's portal
// approach, the portal actor's own logic and the endless arena. Boss and
// mini-boss victories queue the reward lists of LevelLogic_RogueBossRewards.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <span>
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct BuildingBlockList;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// Level variables of the room flow (not registered: they stay in the
// process that writes them).
constexpr uint32_t kRogueVar_TransitionOutRequested = 0x4c53a32f;
constexpr uint32_t kRogueVar_ExitPortalsReady = 0x4eeca605;
constexpr uint32_t kRogueVar_DebugEndlessArena = 0xd64439ba;
constexpr uint32_t kRogueVar_RepeatRoomReward = 0x41929ad5;
constexpr uint32_t kRogueVar_SkipRoomEncounters = 0x14dcc7b9;
// The approach's own variable: its portals are out for this room.
constexpr uint32_t kLocalVar_PortalsSpawned = 0xd8bcfea6;

namespace ChapterFlowEvents {
constexpr uint32_t RogueEvent_OnRoomClearRequest = 0x8ad294d1;
constexpr uint32_t RogueEvent_OnEncounterLogicEnded = 0xd2287b96;
constexpr uint32_t RogueEvent_OnRoomRewardCollected = 0x42d445c8;
constexpr uint32_t RogueEvent_OnRoomRewardsDone = 0xc0cc1edc;
constexpr uint32_t RogueEvent_OnRoomRewardsSpawned = 0x2e83ae04;
constexpr uint32_t RogueEvent_OnBossDefeated = BossEvents::RogueEvent_OnBossDefeated;
constexpr uint32_t RogueEvent_OnMinibossDefeated = BossEvents::RogueEvent_OnMinibossDefeated;
constexpr uint32_t RogueEvent_OnChapterEndSequence = 0xd15b6dd2;
constexpr uint32_t RogueEvent_OnOstravelGreetingDone = 0x374bec7c;
constexpr uint32_t RogueEvent_OnOstravelFarewellDone = 0x7b712832;
constexpr uint32_t RogueEvent_OnChapterFinale = 0xd4ccb9f3;
constexpr uint32_t RogueEvent_OnNarrativeLock = 0x5298aa8f;
constexpr uint32_t LogicEvent_OnChapterComplete = BossEvents::LogicEvent_OnChapterComplete;
constexpr uint32_t RogueEvent_OnRoomTransitionOutRequest = 0x5a0a353c;
constexpr uint32_t RogueEvent_OnRoomTransitionInRequest = 0xce2307d3;
constexpr uint32_t RogueEvent_OnRoomBoundsEntered = 0x06df641f;
constexpr uint32_t RogueEvent_EndEndlessArena = 0x876a639a;
constexpr uint32_t RogueBuffEvent_OnMinibossRewards = 0xbd135519;
// The trigger volume of a level logic's owner starts to overlap an actor.
constexpr uint32_t onTriggerVolumeEnter = 0xaef43438;
} // namespace ChapterFlowEvents

// Actor groups of the level.
constexpr uint32_t kGroupRewardsActor = 0xbf0bb7c0;
// The mentor's group: one stated id for tracking and selecting.
constexpr uint32_t kGroupOstravel = 0xc4443ef4;
constexpr uint32_t kGroupLeftoverActors = 0x0e6e2f6c;

namespace GameModeHelpers {
// The current mode's kind is 5.
bool isRooftopsMode();
} // namespace GameModeHelpers

namespace ShimmeringKinds {
// The stolen-slices modifier was taken in this run.
bool stolenSlicesActivated();
} // namespace ShimmeringKinds

namespace LevelVariables {
// The skip variable holds 1, or the mode unlocks everything.
bool skipEncounters();
} // namespace LevelVariables

namespace SessionHelpers {
// Without a game session (single player, couch co-op) true; online false.
bool isLocalSession();
} // namespace SessionHelpers

namespace ChapterFlow {
// The portal spawn value and archetype given with spawned actors.
constexpr uint32_t kPortalSpawnValue = 0x6d6c42c9;
constexpr uint32_t kPizzaSpawnValue = 0xd2a23405;
// The actor that drops the pizza party after a boss.
constexpr const char* kPizzaDropperActor = "*Boss_PizzaPartyDropper*";

// The blocks of one exit portal: the main portal when `main` is above 0,
// else the room's second exit as its kind allows; `destination` goes to
// the portal buff (the entry it leads to).
Kiv::Gameplay::BuildingBlockList buildExitPortals(int32_t main, Kiv::Gameplay::ValueWord (*destination)());

// The mode skips room rewards, or the room is the last or a break room.
bool skipRoomRewards();
// Hands the run's selected actors to the room rewards manager.
uint32_t assignRewardRecipients(Kiv::Gameplay::LevelLogicRunContext& context);
// The profile's narrative victories over the final boss, rounded.
int32_t morthaneNarrativeVictories();
// The mentor's greeting, farewell and closing lines' completions: each
// raises its event on every level logic once the line is over (true).
void raiseOstravelGreetingDone(void*, bool lineOver);
void raiseOstravelFarewellDone(void*, bool lineOver);
void raiseChapterFinale(void*, bool lineOver);

void buildChapterFlow(Kiv::Gameplay::CLevelLogic* logic);
void buildBreakPortalsApproach(Kiv::Gameplay::CLevelLogic* logic);
void buildPortalActor(Kiv::Gameplay::CLevelLogic* logic);
void buildEndlessArena(Kiv::Gameplay::CLevelLogic* logic);
// The actor definitions the chapter's rooms spawn.
std::span<const char* const> spawnedActors();

} // namespace ChapterFlow

} // namespace Kiv::Solvane
