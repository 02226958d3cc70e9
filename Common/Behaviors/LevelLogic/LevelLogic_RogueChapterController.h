#pragma once
// "Rogue_ChapterController": starts a chapter when its level starts, waits
// for heroes that rejoin a run in progress, places every hero that becomes
// ready and starts its run bookkeeping (power categories, the chapter's
// opening), keeps the player counts and the enemies' hidden armour, plays
// the moment lines, switches the shop radar, respawns heroes, ends the
// chapter on its completion or the party's defeat, and reacts to players
// that join or leave. Built only in a mode that completes chapters.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
struct BuildingBlockList;
class CLevelLogic;
class LevelLogicBlock;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

constexpr uint32_t kRogueVar_WaitingForPlayers = 0x387d39f0;
constexpr uint32_t kRogueVar_CatchUpLevel = 0x65378025;
constexpr uint32_t kRogueVar_PowerCategoryRoll = 0xbe573245;

namespace ChapterController {
constexpr uint32_t kDefinitionId = 0xf1470d6b;
constexpr uint32_t kChapterSetupEvent = 0xa9a47d1f;
constexpr uint32_t RogueEvent_EntryRoomReached = 0x3b2348dd;
constexpr uint32_t kTrackedPlayersSet = 0x0d9873c7;
// Statistic 230: power rewards offered.
constexpr uint32_t kStatPowerRewardsOffered = 230;

constexpr uint32_t kChapterCompleteEvent = 0xad967499;
constexpr uint32_t LevelEvent_AllVonnelsDowned = 0xc13ae4d7;
constexpr uint32_t RogueEvent_DefeatLineDone = 0x24171884;
constexpr uint32_t RogueEvent_ShowShopRadar = 0x2fa4dfab;
constexpr uint32_t RogueEvent_RespawnDeadHeroes = 0x973dda01;
constexpr uint32_t RogueEvent_HeroRevived = 0xadca905c;
constexpr uint32_t RogueEvent_ShowZoneEntry_Sewers = 0x492303ff;
constexpr uint32_t RogueEvent_ShowZoneEntry_Docks = 0x4e9ae790;
constexpr uint32_t RogueEvent_ShowZoneEntry_Streets = 0x2e8caef0;
constexpr uint32_t RogueEvent_ShowZoneEntry_Junkyard = 0xf66bdc02;
constexpr uint32_t RogueEvent_ShowZoneEntry_Rooftops = 0x40f5daba;
constexpr uint32_t RogueEvent_CrateDestroyed = 0xa5f4d2bc;
constexpr uint32_t RogueEvent_LargeCrateDestroyed = 0x04dd05a4;

// "kScriptVar_Transitions_PortalType" is 16: the party took the Junkyard's
// portal.
bool tookJunkyardPortal();
// Response completions: the event on every level logic once the line is
// over (the responder's non-zero answer); nothing while a follow-up of the
// line is still to come (zero).
void raiseDefeatLineDone(void* user, bool lineOver);
void raiseZoneEntrySewers(void* user, bool lineOver);
void raiseZoneEntryDocks(void* user, bool lineOver);
void raiseZoneEntryStreets(void* user, bool lineOver);
void raiseZoneEntryJunkyard(void* user, bool lineOver);
void raiseZoneEntryRooftops(void* user, bool lineOver);
// Raises the shop radar when local player 0's hero has artifacts it has
// not seen yet.
void raiseShopRadarIfUnseenArtifacts();
// The identifier kept for local player 0's hero is that of local player 0.
bool localHeroIsLocalPlayers();
// Local player 0's hero has beaten the ally's boss and the ally's
// definition is known.
bool hulvoAvailable();
bool orriskAvailable();
// The actor definitions of the chapters' final bosses (chapters 1 to 5),
// then Ruzz's; of the two allies (Hulvo, Orrisk).
std::vector<const char*> bossActors();
std::vector<const char*> allyActors();
// The first selected actor's equipped artifact (its buff's name) is
// recorded as equipped this run: the artifact's attribute in the player's
// run set becomes 1. Nothing without a selection, an equipped artifact or
// a player component, nor for a buff that is no artifact.
void markEquippedArtifact(Kiv::Gameplay::LevelLogicRunContext& context);
// The first selected actor holds more than three power categories; holds
// the category of the statistic.
bool hasPowerCategories(Kiv::Gameplay::LevelLogicRunContext& context);
bool hasPowerCategory(Kiv::Gameplay::LevelLogicRunContext& context, uint32_t statistic);

// The local hero's statistic 230 (0 without a hero), and 0.8 of it rounded
// up.
int32_t localHeroCatchUp();
int32_t localHeroCatchUpLevel();
// How many actors the run's selection holds.
int32_t selectionSize(Kiv::Gameplay::LevelLogicRunContext& context);
// trunc(max(L - 1, 0)) x 60 + D x 15 from the living (L, -1 when missing)
// and dead (D, 0 when missing) hero counts.
int32_t hiddenArmorStacks();
int32_t hiddenArmorStacksFor(int32_t living, int32_t dead);

void build(Kiv::Gameplay::CLevelLogic* logic);
} // namespace ChapterController

namespace ShopRadar {
// The radar's four blocks: the flag callback, the selection of the shop's
// tracked actors, the radar's buff event and the clear.
void appendRadarBlocks(Kiv::Gameplay::BuildingBlockList& list, Kiv::Gameplay::LevelLogicBlock* flag,
                       Kiv::Gameplay::LevelLogicBlock* select, Kiv::Gameplay::LevelLogicBlock* event,
                       Kiv::Gameplay::LevelLogicBlock* clear);
} // namespace ShopRadar

} // namespace Kiv::Solvane
