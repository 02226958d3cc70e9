#pragma once
// The home lair's reading of the local profile: how far the story has come
// (the lair's stage, 0 to 6) and the story character who waits in the lair
// at each stage. Frame thread only.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::LairHelpers {

// The profile's story-progress flag: bit 4 of its second flag byte.
constexpr uint32_t kStoryProgressFlag = 12;
// The local player's own story flag.
constexpr uint32_t kPlayerStoryFlag = 1;
// "stat_grimvelkmech_victory".
constexpr uint32_t kStatGrimvelkmechVictory = 294;
constexpr int32_t kStageCount = 7;

// 0 while the profile's story-progress flag is clear; 2 while it is set and
// the local player's own flag is not (no local player reads as not set);
// otherwise by the victories, truncated: 0 -> 1, 1 -> 3, 2 -> 4, 3 -> 5,
// more -> 6.
int32_t lairStage();
// The stage's story character (an actor definition hash); 0 outside 0..6.
uint32_t storyCharacterForStageNumber(int32_t stage);
// The same for the current stage, as an integer value callback.
Kiv::Gameplay::ValueWord storyCharacterForStage();

// The fifth hero's standing spot (a locator hash) at a stage: stages 0 to 2
// and any other value the first spot, 3 and 4 the second, 5 and 6 their
// own. The same for the current stage, as an integer value callback.
uint32_t fifthHeroSpotForStageNumber(int32_t stage);
Kiv::Gameplay::ValueWord fifthHeroSpotForStage();

// The extra tutorial's checks, made once the welcome chain has run. Each is
// false on a networked client and without a local player's actor, and logs
// the lifetime statistics it reads (set 1, key 0, truncated):
// the dreamer step is due after the third run with no dreamer coins spent;
// the second dragon step after the first run with at most 10 dragon coins
// spent (its lookup of the local actor logs a missing one).
bool isFirstDreamerDue();
bool isSecondDragonDue();

// The lair's stage is 1, is 2 (condition callbacks).
bool isLairStage1();
bool isLairStage2();

// "stat_homelair_cinematic_scene" (the profile's value) is above the count.
constexpr uint32_t kStatCinematicScene = 258;
bool sceneCounterAbove(int32_t count);

// The welcome chain's finished callbacks: when the line finished (not 0),
// each raises its step's done event on every level logic.
constexpr uint32_t LogicEvent_LairWelcomeStep1Done = 0xFEC43151u;
constexpr uint32_t LogicEvent_LairWelcomeStep2Done = 0xCC26769Cu;
constexpr uint32_t LogicEvent_LairWelcomeStep3Done = 0x6FA1594Fu;
void onWelcomeDialogue1Finished(void* user, bool finished);
void onWelcomeDialogue2Finished(void* user, bool finished);
void onWelcomeDialogue3Finished(void* user, bool finished);

// The artifacts the local player owns and has not looked at yet: the keys
// of "stat_artifact_seen" (265) whose lifetime value is 0, in key order;
// empty without a local player.
constexpr uint32_t kStatArtifactSeen = 265;
std::vector<uint32_t> unseenArtifacts();
// "LB_Callback" function: raises the unseen-artifacts event on every level
// logic when there are any.
constexpr uint32_t LogicEvent_OnUnseenArtifacts = 0x2FA4DFABu;
uint32_t raiseUnseenArtifacts(Kiv::Gameplay::LevelLogicRunContext& context);

// Some actor of the world has the symbol as its definition or as the name
// it was spawned under (dead ones count).
bool isCharacterPresent(uint32_t symbol);
// The lair's characters, by symbol: the four heroes, Ilvra, Kettlejaw and
// the fifth hero.
constexpr uint32_t kFifthHeroSymbol = 0xC94D7A6Eu;
bool isYuskavarinPresent();
bool isZevrakinPresent();
bool isPraxtonPresent();
bool isJexamundePresent();
bool isIlvraPresent();
bool isKettlejawPresent();
bool isFifthHeroPresent();

// The mentor's astral form is due: not after every family scene was seen
// (the scene counter above 7), and only when the level's character table
// holds an entry for "*Ostravel_Astral*" whose definition exists.
bool isAstralMentorDue();

// The front end's choice to defer the lair's furnishing until a hero
// arrives after the lair tutorial (process-wide; off until set).
bool isLairSetupDeferred();
void setLairSetupDeferred(bool deferred);

// The lair's own characters: the bearers of "Buff_LairNPC", dead or not,
// targetable or not (a selection filter).
constexpr const char* kBuffLairNpc = "Buff_LairNPC";
void lairNpcs(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

} // namespace Kiv::Solvane::LairHelpers
