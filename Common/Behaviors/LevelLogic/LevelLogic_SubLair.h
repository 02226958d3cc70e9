#pragma once
// The side hub beside the home lair, from which the arena's thin-place runs
// start, one per biome (docks, city, sewers). "Arena_SubLair" is the hub's
// rule set: every arriving hero is placed at the next hero spawn spot,
// reset and greeted; the hub's transitions, its machine and its way back
// into the lair are set up on the start; the trophies of fully won biomes
// stand once per visit; the way back leads into the lair of the profile's
// story stage. Beside it the statistics viewer, the hub's music and the
// three biome portals, whose volumes give a hero standing in them the
// biome's button (the host's hero) or the waiting notice; the host's choice
// of a biome starts that biome's departure into its run.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CLevelLogic;
struct DefinitionListNode;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::SubLair {

constexpr const char* kRuleSet = "Arena_SubLair";
constexpr const char* kStations = "Arena_SubLair_Stations";
constexpr const char* kMusic = "Arena_SubLair_Music";
constexpr const char* kPortals = "Arena_SubLair_Portals";
constexpr const char* kMusicLogic = "RogueMusic_SubLair";

// The game-wide variables are the lair's (LairSetup, LairHelpers); the
// way-back portal raises PortalLogic's home-lair transition event.
// The rule set's own variable (scope 0): the trophies stand.
constexpr uint32_t kScriptVar_SubLair_SetpiecesSpawned = 0xBD626B0Au;

// Level events, raised on every level logic.
constexpr uint32_t LogicEvent_SubLairSetpieces = 0x1CE8440Au;
constexpr uint32_t LogicEvent_SubLairWelcome = 0x17F49F98u;
constexpr uint32_t LogicEvent_SubLairProgressDialogue = 0x6134413Cu;
constexpr uint32_t LogicEvent_SubLairPortalDocks = 0xA86B5757u;
constexpr uint32_t LogicEvent_SubLairPortalCity = 0xA927E40Eu;
constexpr uint32_t LogicEvent_SubLairPortalSewers = 0x14280292u;

// Locators (the names live in the level data).
constexpr uint32_t kMachineSpot = 0x143F01BBu;
constexpr uint32_t kStatViewerSpot = 0xDF083189u;
constexpr uint32_t kExitSpot = 0x76AB37ECu;
constexpr const char* kWayBackSpot = "ArenaModePortal";
constexpr const char* kSpawnFormat = "Vonnel_Spawn_0%d";
constexpr int32_t kSpawnSpots = 4;

// What the hub spawns, and the archetypes it spawns them by.
constexpr uint32_t kStationArchetype = 0x6D6C42C9u;
constexpr uint32_t kTrophyArchetype = 0x4E71799Au;
constexpr const char* kMachine = "*RiftMachine*";
constexpr const char* kStatViewer = "*GenericLifetimeStatViewerActor*";
constexpr const char* kPortal = "*GenericActor_Portal*";
constexpr const char* kCleanable = "Rogue_CleanableTraversalObject";
// The way back: the portal type that leads into the lair.
constexpr int32_t kWayBackPortalType = 25;

// The greeting and the progress lines (response concepts).
constexpr uint32_t kWelcomeConcept = 0x7C291B18u;
struct ProgressLine {
    bool mbChallenges; // won challenges, else complete biomes
    int32_t mAbove;    // offered when the count is above this
    uint32_t mConcept;
};
inline constexpr ProgressLine kProgressLines[] = {
    {false, 0, 0xA87F0598u}, {false, 1, 0xAF261A74u}, {false, 2, 0xEB1B3645u},
    {true, 0, 0xFB39EA4Du},  {true, 1, 0x4288A513u},  {true, 3, 0x04A272B8u},
};
// The story bit the greeting sets.
constexpr int32_t kWelcomeBit = 45;

// The biomes, by their selection number less one.
struct Biome {
    int32_t mNumber;
    const char* mpPortalTrace;
    uint32_t mPortalEvent;
    const char* mpTriggerActor;
    uint32_t mPortalSpot;
    int32_t mPseudoPortalType;
    const char* mpButtonBuff;
    int32_t mElement;
    const char* mpInteractable;
    const char* mpRunLogic;
    const char* mpRunTrace;
    const char* mpRunMode;
    const char* mpTrophy;
    uint32_t mFirstChallengeStat; // then the next two
};
inline constexpr Biome kBiomes[] = {
    {1, "Running Arena_SubLair_Portals - Docks", LogicEvent_SubLairPortalDocks, "*Arena_SubLair_DocksPortalTriggerActor*", 0xD2F2A36Du, 22,
     "Buff_Rogue_Arena_Biome_Docks_ShowButton_Host", 37, "Interactable_Arena_Portal_Docks",
     "Arena_SubLair_Portal_Docks_To_Run",
     "[SublairLL] Running Arena_SubLair_Portal_Docks_To_Run", "*GameMode_Rogue_Zorva_Thin_Place*", "*Sublair_Setpiece_Zorva*", 345},
    {2, "Running Arena_SubLair_Portals - City", LogicEvent_SubLairPortalCity, "*Arena_SubLair_CityPortalTriggerActor*", 0xCFF29EB4u, 23,
     "Buff_Rogue_Arena_Biome_City_ShowButton_Host", 38, "Interactable_Arena_Portal_City",
     "Arena_SubLair_Portal_City_To_Run",
     "[SublairLL] Running Arena_SubLair_Portal_City_To_Run", "*GameMode_Rogue_Junk_City_Thin_Place*", "*Sublair_Setpiece_City*", 351},
    {3, "Running Arena_SubLair_Portals - Sewers", LogicEvent_SubLairPortalSewers, "*Arena_SubLair_SewersPortalTriggerActor*", 0xD1F2A1DAu, 24,
     "Buff_Rogue_Arena_Biome_Sewers_ShowButton_Host", 39, "Interactable_Arena_Portal_Sewers",
     "Arena_SubLair_Portal_Sewers_To_Run",
     "[SublairLL] Running Arena_SubLair_Portal_Sewers_To_Run", "*GameMode_Rogue_Sewer_Island_Thin_Place*", "*Sublair_Setpiece_Sewers*",
     348},
};
// The trophies stand in this order: docks, sewers, city.
inline constexpr int32_t kTrophyOrder[] = {0, 2, 1};
constexpr const char* kWaitingBuff = "Buff_Rogue_Arena_Biome_Waiting_For_Host_Announce";
constexpr int32_t kWaitingElement = 40;
// How long one overlap of a portal volume keeps the button or the notice.
constexpr float kButtonSeconds = 0.2f;

// The departures' waits and the portal lock, in seconds.
constexpr float kArrivalDelay = 1.0f;
constexpr float kLeaveDelay = 0.5f;
constexpr float kFadeDelay = 0.2f;
constexpr float kPortalLockSeconds = 2.0f;

// The hero spawn spots, handed out in turn by one counter for the whole
// process: 1, 2, 3, 4, then 1 again; the counter carries over from one visit
// to the next, and only a world's end puts it back (the next world starts
// as the process's first did). The number taken, and the hash of the spot's
// name.
int32_t takeSpawnNumber();
uint32_t takeSpawnLocator();
Kiv::Gameplay::ValueWord nextSpawnLocator();
// The counter back to its first value.
void resetSpawnCounter();

// The profile's arena progress: a challenge counts as won when its stat is
// above 0; a biome is complete when its three challenges are won.
struct ArenaProgress {
    bool mbComplete[3] = {false, false, false}; // by biome index
    int32_t mCompleteBiomes = 0;
    int32_t mWonChallenges = 0;
};
ArenaProgress arenaProgress();
// Whether the progress line is offered: its count above its threshold.
bool offers(const ProgressLine& line, const ArenaProgress& progress);

// The lair mode the way back leads into (by the profile's story stage).
const char* wayBackMode();

// The node run before any player leaves: the heroes present drop by one,
// the progression is refreshed, and when the host is the one leaving (seen
// from a client) the room sequence ends and every hero's player leaves too.
// The home lair's rule set has the same node.
void addPlayerLeaveNode(Kiv::Gameplay::CLevelLogic* logic);

// The definitions this unit links, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();

} // namespace Kiv::Solvane::SubLair
