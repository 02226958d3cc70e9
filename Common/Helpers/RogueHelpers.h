#pragma once
// Questions about the mode being played (its kind, its design flags, which
// game mode a chapter or the home lair loads, which encounter chapter map
// applies), the arena's stage, the play menu's direct start, and the run
// guards: a save that does not fit the chapter entered, and a host who left. Without a CGameMode the mode
// reads as kind 0, variant 0, every flag false. Frame thread only.
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class Component;
class EvalContext;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace GameModeHelpers {
// The variable that forces unlock-all when it holds 1.
constexpr uint32_t kUnlockAllVariable = 0x14dcc7b9;

int32_t modeKind();
bool isRooftopsChapter(); // kind 5
bool isSubLair(); // kind 9
bool isArenaDocks(); // kind 10
bool isArenaCity(); // kind 11
bool isArenaSewers(); // kind 12
bool isArenaKindCallback();
bool hasModeVariant();
bool hasModeVariantOrIsArenaKind();
bool flag564();
bool flag568();
bool flag569();
// The unlock-all variable holds 1, else the mode's unlock-all flag.
bool isUnlockAll();
// The current mode's tutorial setting (the same setting keeps room rewards
// off): its first mode flag.
bool isTutorialMode();
// The current mode sends a lost run back to its own chapter.
bool returnToSameChapterOnDefeat();
} // namespace GameModeHelpers

// A copy of an "EncounterChapterMap" record; zero-filled when none applies.
struct EncounterChapterMap {
    alignas(8) uint8_t mBytes[EncounterChapterMapLayout::kSize] = {};

    DesignRecord record() const { return DesignRecord(mBytes, sizeof mBytes); }
};

namespace ChapterHelpers {
// "RogueVar_CurrentChapter" is 3 or 4; false while never written.
bool isLateChapter();
// Chapters 1 to 5 name their mode; any other number the home lair's.
const char* chapterModeName(uint32_t chapter);
const char* homeLairModeName();
// Profile attribute 257 rounded (halves away from zero), within 0..8.
int32_t homeLairStage();
const char* subLairModeName();
// The record keyed by the arena manager's chapter-map key in mode kind 8,
// else by the hash of the mode's chapter-map text (0 when it has none).
// A key missing from definition pool 0 gives a zero-filled record and an
// error line.
EncounterChapterMap encounterChapterMap();
// The key of a mode's chapter-map text (FNV-1a over sign-extended bytes); 0
// for a null or empty text.
uint32_t chapterMapKey(const char* symbol);
} // namespace ChapterHelpers

namespace PlayMenu {
int32_t isDirectStart();
// Clears the flag and hands the context back.
void* clearDirectStart(void* context);
void setDirectStart(int32_t value);
// The play menu's pick of an entry (1 to 33): entries 1 and 22 store 0,
// the others 1.
void pickEntry(uint32_t entry);
} // namespace PlayMenu

namespace ArenaHelpers {
// False without a level or its CArenaManager.
bool isStage1();
bool isStage3or4();
} // namespace ArenaHelpers

namespace RunGuards {
// True when the chapter must not continue from the saved state.
bool isSaveMismatch();
// On a client, whether the player who left (the context's first selected
// actor) is the host.
bool hasHostLeft(const Kiv::Gameplay::LevelLogicRunContext& context);
} // namespace RunGuards

namespace PlayerIdentity {
// The player id kept on local player 0's hero is not empty and is local
// player 0's.
bool localHeroMatchesLocalPlayer();
} // namespace PlayerIdentity

namespace KeyedDefinitions {
// Definition pool 0 holds a record under the key.
bool contains(uint32_t key);
} // namespace KeyedDefinitions

namespace RunHelpers {
// "LB_Callback" function: every player's script memory (at most four)
// forgets the run-end marker, and so does each of the player's artifact
// buffs (the counter an equipped artifact keeps under the same key).
uint32_t clearRunEndMarkers(Kiv::Gameplay::LevelLogicRunContext& context);
// The marker a run's end leaves in a player's script memory.
constexpr uint32_t kRunEndMarker = 0x1263f12d;
// The key in definition pool 0 of the record that describes the portal the
// players took into the current room: the level's portal modifier (0 while
// none was written).
uint32_t currentPortalRecordKey();
// The hero selection asked for a new run (the session's request flag).
bool newRunRequested();
// "LB_Callback" function: the run state is refreshed (saved with 0).
uint32_t refreshRunState(Kiv::Gameplay::LevelLogicRunContext& context);
} // namespace RunHelpers

namespace SessionHelpers {
// A CGameSession with its session object.
bool hasSessionObject();
bool isAuthorityCallback();
bool authorityFlagCallback();
} // namespace SessionHelpers

// Whether the world holds a CGameSession with its session object, the one
// that answers the session's mode queries.
inline bool hasGameSessionComponent() { return SessionHelpers::hasSessionObject(); }
// The session object's mode query 1; false without a CGameSession or its
// session object.
bool gameSessionModeQuery1();

namespace ChapterEvents {
constexpr uint32_t kFlowEvent = 0x9a758136;

struct FlowValues {
    uint64_t mFirst;
    uint64_t mSecond;
};
// A flow-event handler: takes the value the previous handler gave (the
// second value for the first one) and gives the next.
using FlowHandler = uint64_t (*)(void* subscriber, uint64_t value);

void subscribeFlowEvent(void* subscriber, FlowHandler handler);
// Runs every handler in subscription order, chaining the second value;
// answers the first value and the last handler's result.
FlowValues publishFlowEvent(uint64_t first, uint64_t second);
} // namespace ChapterEvents

// Queries over an actor's attribute set (the default schema: 0 health, 1
// maximum health, 2 move speed) and its "Actor" design record.
namespace ActorHelpers {
struct AttributeRange {
    float mValue;
    float mMinimum;
    float mMaximum;
    float mExtra;
};
// Attribute 2 with its limits; the fallbacks unchanged (extra included)
// without a CAttributeSet.
AttributeRange moveSpeedRange(Kiv::Gameplay::CActor* actor, float fallbackValue, float fallbackMinimum,
                              float fallbackMaximum, float extra);
// Attribute 1; 1.0 without a CAttributeSet.
float maxHealth(Kiv::Gameplay::CActor* actor);
// Attribute 0 over attribute 1; 0 without a CAttributeSet or a maximum.
float healthFraction(Kiv::Gameplay::CActor* actor);
// An entry of the definition's tag list carries the tag; false without a
// definition or tags.
bool definitionHasTag(Kiv::Gameplay::CActor* actor, uint32_t tag);
// The number of entries in the definition's tag list; 0 without a
// definition or tags.
uint32_t definitionTagCount(Kiv::Gameplay::CActor* actor);
// The actor's definition symbol (0 without an actor).
uint32_t definitionSymbol(Kiv::Gameplay::EvalContext& context, Kiv::Gameplay::CActor* actor);
} // namespace ActorHelpers

namespace PetHelpers {
constexpr uint32_t kDroneArchetype = 0x4e71799a;
constexpr uint32_t kDroneDeployBuff = Kiv::Base::hashFnv1a("Buff_Drone_Deploy");
// On the server: creates the drone of the definition (of the archetype),
// gives it the owner's team, spawns it at the owner, links it as the
// owner's pet and applies the deploy buff; answers whether that buff was
// applied. 0 on any other process, when the owner's pet link already
// holds a pet (nothing is made) or when no drone was created.
int32_t deployDrone(Kiv::Gameplay::CActor* owner, uint32_t definitionSymbol, uint32_t archetype = kDroneArchetype);
// On the server: clears the owner's pet and destroys the pet's actor
// (notifying it); nothing on another process, without a CPet or a pet.
void dismissPet(Kiv::Gameplay::CActor* owner);
} // namespace PetHelpers

// Requests executed on a player's behalf (replicated).
namespace RewardRequests {
void requestRoomRewards(Kiv::Gameplay::Component* player);
void requestShopRewards(Kiv::Gameplay::Component* player);
} // namespace RewardRequests

namespace TutorialHelpers {
// Flags the player's ability whose name hashes to the value, unflags the
// others.
void focusAbility(Kiv::Gameplay::Component* player, uint32_t abilityNameHash);
} // namespace TutorialHelpers

namespace SessionHelpers {
// Makes every live selected player leave (reason 6); answers the number of
// handles in the selection, stale ones included.
int32_t removeSelectedPlayers(Kiv::Gameplay::LevelLogicRunContext& context);
} // namespace SessionHelpers

namespace HudHelpers {
// "primary", "special", "tool", "dash"; "" past slot 3.
const char* abilitySlotName(uint32_t slot);
// The HUD layer of an element type; 4 outside 0..5.
int32_t layerForType(int32_t type);
// Bit (3 - slot) of the mask; false outside slots 0..3.
bool maskBit(uint32_t mask, int32_t slot);
} // namespace HudHelpers

namespace UpgradeCosts {
// The currency that marks a level that cannot be bought with coins.
constexpr int32_t kUnpricedCurrency = 21;
// Entry `index` of a null-terminated PermanentUpgradeLevel list: false
// past its end (outputs untouched); otherwise writes the currency and the
// amount and answers whether the currency is not 21.
bool levelCost(const void* const* levels, uint32_t index, int32_t& currency, int32_t& amount);
} // namespace UpgradeCosts

} // namespace Kiv::Solvane
