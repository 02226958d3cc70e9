#pragma once
// The room registry: the actor selections content hands to the selection
// blocks, the names of the current and the next room's markers (hashed the
// way the level data names them), and where a run goes after the current
// game mode. None of them keeps state; each reads the world when called.
// Frame thread only.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class ActorQuery;
class CLevelLogic;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

constexpr uint32_t kBuffVonnel = Kiv::Base::hashFnv1a("Buff_Vonnel");
constexpr uint32_t kBuffNoForceIdle = Kiv::Base::hashFnv1a("Buff_NoForceIdle");
constexpr uint32_t kBuffWarStaff = Kiv::Base::hashFnv1a("Buff_PermaUpgrade_Artifact_013_WarStaff");
constexpr uint32_t kBuffEnemyActor = Kiv::Base::hashFnv1a("Buff_EnemyActor");

// Filter callbacks of the selection blocks: each adjusts a fresh query and
// ignores the context.
namespace ActorQueryPresets {
// Hero actors bearing "Buff_Vonnel", living ones (state flag 14 admitted).
void livingHeroes(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The same, living and dead.
void allHeroes(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The same, dead ones only.
void deadHeroes(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Heroes, living and dead, without "Buff_NoForceIdle".
void heroesNotForcedIdle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Dead hero-flagged actors without "Buff_Vonnel".
void deadHeroActorsWithoutHeroBuff(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Hero-flagged actors carrying the war staff artifact, living and dead.
void warStaffCarriers(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Living actors with state flag 5 bearing "Buff_EnemyActor".
void enemies(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Hero-flagged actors outside team 0, living and dead, with or without
// state flag 5 or 14; no buff filter.
void roomEncounterActors(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Only local player slot 0's actor; without one (an inconsistency line is
// written) the other options select.
void localPlayerZero(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Heroes, living and dead, of the character local player slot 0 plays;
// none without that player's actor (an inconsistency line is written).
void localPlayerCharacterHeroes(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
} // namespace ActorQueryPresets

namespace RoomNames {
enum class RoomPosition : uint8_t { kCurrent, kNext };

// The room at the position: {id, type}; {-1, 0} outside the sequence or
// without a level or index.
struct RoomAt {
    int32_t mId = -1;
    int32_t mType = 0;
};
RoomAt roomAt(RoomPosition position);

// The name pieces: the mode's prefix and "_"; the room kind and "_" (or
// nothing); the numbered room's id and "_" (or nothing); the three joined.
std::string modePrefix();
std::string roomKindPart(RoomPosition position);
std::string roomNumberPart(RoomPosition position);
std::string roomPrefix(RoomPosition position);

// The hash of the room's prefix followed by the suffix.
uint32_t roomNameHash(RoomPosition position, const char* suffix);
// The hash of the mode's entry room's name with the suffix.
uint32_t debugRoomNameHash(const char* suffix);

constexpr uint32_t kBreakShopEntryLocator = Kiv::Base::hashFnv1a("Break_Shop_Entry_Locator");
constexpr uint32_t kBreakBounds = Kiv::Base::hashFnv1a("Break_Bounds");
constexpr uint32_t kCombatBounds = Kiv::Base::hashFnv1a("Combat_Bounds");

// In a hub kind the arena's bounds (0 without a level or an arena manager);
// otherwise the current room's "Bounds".
uint32_t currentRoomBoundsHash();
uint32_t currentRoomEntryHash();
uint32_t currentRoomNamedEntryHash1();
uint32_t currentRoomNamedEntryHash2();
uint32_t currentRoomNamedEntryHash3();
uint32_t currentRoomNamedEntryHash4();
// All four name the room's one "Portal".
uint32_t currentRoomExitStartHash1();
uint32_t currentRoomExitStartHash2();
uint32_t currentRoomExitStartHash3();
uint32_t currentRoomExitStartHash4();
uint32_t currentRoomExitEndHash1();
uint32_t currentRoomExitEndHash2();
uint32_t currentRoomExitEndHash3();
uint32_t currentRoomExitEndHash4();
// All four name the room's one "PortalHard".
uint32_t currentRoomHardExitEndHash1();
uint32_t currentRoomHardExitEndHash2();
uint32_t currentRoomHardExitEndHash3();
uint32_t currentRoomHardExitEndHash4();
uint32_t currentRoomRewardHash();
uint32_t currentRoomPortalHash();
uint32_t currentRoomHardPortalHash();
uint32_t nextRoomEntryHash();
uint32_t currentRoomClearingHash();
uint32_t currentRoomEliteClearingHash();
uint32_t currentRoomMouseholeHash();
uint32_t currentRoomMinibossHashA();
uint32_t currentRoomMinibossHashB();
uint32_t currentRoomMinibossHashC();
uint32_t currentRoomMinibossHash();
uint32_t currentRoomSmallCrateHash();
uint32_t currentRoomLargeCrateHash();
uint32_t currentRoomBoundaryEntryHash();
uint32_t currentRoomBoundaryExitHash();
uint32_t currentRoomCleanableActorHash();

uint32_t debugRoomBoundsHash();
uint32_t debugRoomEntryHash();
uint32_t debugRoomNamedEntryHash1();
uint32_t debugRoomNamedEntryHash2();
uint32_t debugRoomNamedEntryHash3();
uint32_t debugRoomNamedEntryHash4();
uint32_t debugRoomExitStartHash1();
uint32_t debugRoomExitStartHash2();
uint32_t debugRoomExitStartHash3();
uint32_t debugRoomExitStartHash4();
uint32_t debugRoomExitEndHash1();
uint32_t debugRoomExitEndHash2();
uint32_t debugRoomExitEndHash3();
uint32_t debugRoomExitEndHash4();
uint32_t debugRoomHardExitEndHash1();
uint32_t debugRoomHardExitEndHash2();
uint32_t debugRoomHardExitEndHash3();
uint32_t debugRoomHardExitEndHash4();

// A hash function as the value callback of a level-logic block.
template <uint32_t (*Hash)()>
Kiv::Gameplay::ValueWord asValueWord()
{
    return Kiv::Gameplay::ValueWord{Hash(), 0};
}
} // namespace RoomNames

// Where a run goes from the current game mode's kind; names are "" and
// chapters -1 for kinds the run flow does not know.
namespace ChapterSuccession {
std::string nextChapterGameModeName();
int32_t nextChapterNumber();
std::string currentChapterGameModeName();
} // namespace ChapterSuccession

namespace GameModeHelpers {
// The current mode's chapter-completion flag; false without a mode.
bool chapterCompletionFlag();
} // namespace GameModeHelpers

// The room-bounds volumes: a hero entering one is announced to its own buffs
// (the buff event carries the hash of the definition's name, posted so the
// peers hear it too) and to every level logic (the hero as target actor).
namespace RoomBounds {
constexpr uint32_t RogueBuffEvent_OnRoomBoundsEntered = 0x492dbbc7;
constexpr uint32_t RogueEvent_OnRoomBoundsEntered = 0x06df641f;
// outsideTutorial: announce only outside a tutorial mode; tutorialOnly: only
// in one. Without either flag every hero is announced.
void build(Kiv::Gameplay::CLevelLogic* logic, const char* name, bool outsideTutorial, bool tutorialOnly);
} // namespace RoomBounds

// The encounter-trigger volumes: a hero entering one raises the event on
// every level logic.
namespace EncounterTrigger {
constexpr uint32_t RogueEvent_OnEncounterTriggerEntered = 0xeb3cdb70;
void build(Kiv::Gameplay::CLevelLogic* logic);
} // namespace EncounterTrigger

// Narrative pauses: "Rogue_NarrativeControl" idles and locks heroes and
// enemies while a dialogue holds the game and releases them when it ends.
namespace NarrativeControl {
constexpr uint32_t RogueEvent_OnNarrativePause = 0x4f10c4ad;
constexpr uint32_t RogueEvent_OnNarrativeResume = 0x9a3482ec;
constexpr uint32_t RogueEvent_OnNarrativeLock = 0x5298aa8f;
void build(Kiv::Gameplay::CLevelLogic* logic);
} // namespace NarrativeControl

// Slow-motion sequences, built into the scratch arena of the definition
// being built. A sequence runs only while none runs (the level's
// kRogueVar_SloMoActive is 0) and its last speed step clears the lock; the
// boss-victory form also makes the heroes invulnerable, lock or not.
namespace SloMo {
constexpr uint32_t kRogueVar_SloMoActive = 0x31854b67;
Kiv::Gameplay::BuildingBlockList bossVictoryBlocks();
Kiv::Gameplay::BuildingBlockList chapterEndBlocks();
Kiv::Gameplay::BuildingBlockList shortBlocks();
Kiv::Gameplay::BuildingBlockList mediumBlocks();
} // namespace SloMo

} // namespace Kiv::Solvane
