/*
 * Supplies shared pieces for the rogue level logics: actor queries, hashed room names, chapter
 * succession, trigger volumes, narrative locking and slow motion. A room name joins a prefix from
 * the game mode, a room kind, a number and a suffix, and its FNV-1a hash identifies a place in the
 * level; the bounds volumes announce hashes of the same form. The query presets are handed to
 * selection blocks, which fill a selection that later steps use and then clear. Static linkers
 * register the volume and narrative logics at program start. Level variables carry the pause,
 * slow-motion and room states between separate logics.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"

#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Models/GameModeDefinition.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/GameStatics.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <array>
#include "KivBase/Hash/Lookup2.h"

#include <cstring>
#include <new>
#include <span>
#include <utility>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

// ------------------------------------------------------------ selections

namespace ActorQueryPresets {

// Does not include state flag 11, which is the one difference from allHeroes. kBuffVonnel is what
// marks a hero in these queries.
void livingHeroes(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.includeStateFlag14();
}

// Includes flag 11 on top of what livingHeroes admits, so dead heroes match as well. Steps that
// must reach the whole party, such as the narrative lock and its release, use this preset.
void allHeroes(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

// Uses onlyStateFlag11 where allHeroes merely includes the flag, so a hero without it does not
// match.
void deadHeroes(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.onlyStateFlag11();
    query.includeStateFlag14();
}

// The heroes of allHeroes without the bearers of kBuffNoForceIdle. NarrativeControl queues the
// idle ability on this set, then selects all heroes again for the lock.
void heroesNotForcedIdle(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.addExcludedBuff(kBuffNoForceIdle, false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

// Still demands flag 11 but turns the buff test round: kBuffVonnel must be absent, so no actor can
// match both this preset and deadHeroes.
void deadHeroActorsWithoutHeroBuff(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.includeWithoutStateFlag17();
    query.addExcludedBuff(kBuffVonnel, false);
    query.onlyStateFlag11();
    query.includeStateFlag14();
}

void warStaffCarriers(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffWarStaff, false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

// Goes by flag 5 and the enemy buff where the hero presets go by flag 0 and kBuffVonnel. As in
// livingHeroes, flag 11 is not included.
void enemies(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag5(true);
    query.addRequiredBuff(kBuffEnemyActor, false);
    query.includeStateFlag14();
}

// Rules out team zero and asks for no buff, and it includes flag 11, so it can match actors that
// enemies() leaves out.
void roomEncounterActors(G::BlockContextRef, G::ActorQuery& query)
{
    query.excludeTeamZero();
    query.setRequireStateFlag0(true);
    query.setRequireStateFlag5(false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

void localPlayerZero(G::BlockContextRef, G::ActorQuery& query)
{
    query.setAdmittedActor(G::ActorHelpers::getLocalPlayerActor(0, true));
}

void localPlayerCharacterHeroes(G::BlockContextRef context, G::ActorQuery& query)
{
    allHeroes(context, query);
    const uint32_t character = Values::heroCharacterId(G::ActorHelpers::getLocalPlayerActor(0, true));
    // Without a character id the query would stay as wide as allHeroes. Excluding the buff that
    // allHeroes requires makes a contradiction, which leaves the result empty.
    if (character != 0)
        query.setDefinitionId(character, false);
    else
        query.addExcludedBuff(kBuffVonnel, false); // nobody
}

} // namespace ActorQueryPresets

// ------------------------------------------------------------ room names

namespace RoomNames {

namespace {

// The pieces of text shown stay far below this; a longer one is cut. The
// hashes take the whole name.
constexpr size_t kNameCapacity = 192;

// Types 3 and 5 share one text. Null means the name gets no kind part at all, not even its
// underscore.
const char* roomKindText(int32_t type)
{
    switch (type) {
    case 2:
        return "Entry_Room";
    case 3:
    case 5:
        return "Room";
    case 4:
        return "Break_Room";
    case 6:
        return "Boss_Room";
    default:
        return nullptr;
    }
}

// Has to cover the same types that read "Room" above, since those are the rooms told apart by
// number.
bool isNumbered(int32_t type) { return type == 3 || type == 5; }

// Never answers null, whether the mode or its text is missing, because the append loops read the
// result without a check.
const char* prefixOf(const GameModeDefinition* mode)
{
    const char* text = mode ? mode->record().readText(GameModeLayout::kRoomNamePrefix) : nullptr;
    return text ? text : "";
}

const char* modePrefixText() { return prefixOf(GameModeHelpers::currentMode()); }

// The id in decimal (one leading zero for 0 to 9), then "_", written at the
// end of `digits`; answers where the text starts.
const char* formatRoomNumber(int32_t id, char (&digits)[16])
{
    // Filled from the back, because division yields the last digit first. Sixteen places are
    // enough: -2147483648 takes 11, and "_" and the terminator make it 13.
    size_t at = sizeof digits;
    digits[--at] = '\0';
    digits[--at] = '_';
    // Widened before the sign is changed, since negating the smallest int32_t would overflow in 32
    // bits.
    int64_t value = id < 0 ? -int64_t(id) : int64_t(id);
    // Runs at least once so that 0 still writes a digit. With the padding below, 0 becomes "00_"
    // and 7 becomes "07_", while 12 gives "12_" and -5 gives "-5_".
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (id >= 0 && id <= 9)
        digits[--at] = '0';
    if (id < 0)
        digits[--at] = '-';
    // Points into the caller's array, so the text lives only as long as `digits` does.
    return digits + at;
}

// A name assembled in place, cut at the capacity.
class NameBuffer {
public:
    // Terminated from the start, so text() can be read before the first append.
    NameBuffer() { mText[0] = '\0'; }
    void append(const char* text)
    {
        // Stops one place short to leave room for the terminator: 191 characters fit, and the rest
        // is dropped without a sign to the caller.
        while (*text && mLength + 1 < kNameCapacity)
            mText[mLength++] = *text++;
        mText[mLength] = '\0';
    }
    const char* text() const { return mText; }

private:
    char mText[kNameCapacity];
    size_t mLength = 0;
};

// The FNV-1a hash of a name, taken as its pieces are appended.
class NameHash {
public:
    // Appending piece by piece gives the hash of the joined text, because FNV-1a carries nothing
    // but mValue from one byte to the next.
    void append(const char* text)
    {
        for (; *text; ++text) {
            // The cast keeps a negative char from spreading its sign over the upper bits of the
            // hash.
            mValue ^= static_cast<uint8_t>(*text);
            mValue *= 16777619u;
        }
    }
    uint32_t value() const { return mValue; }

private:
    // The 32-bit FNV offset basis, which goes with the prime in append. Both must agree with
    // Kiv::Base::hashFnv1a, with which RoomBounds::build hashes its names.
    uint32_t mValue = 2166136261u;
};

// Writes either the text or its hash, so the two forms cannot drift apart. With prefix "Sewers",
// type 3 and id 7 it yields "Sewers_Room_07_", and with type 6 "Sewers_Boss_Room_". Adding
// "Bounds" to the first gives "Sewers_Room_07_Bounds", a row of kBoundsRooms.
template <class Name>
void appendRoomPrefix(Name& name, const char* prefix, const RoomAt& room)
{
    name.append(prefix);
    name.append("_");
    if (const char* kind = roomKindText(room.mType)) {
        name.append(kind);
        name.append("_");
    }
    // An id of -1 stands for no number, and the name then ends in "Room_".
    if (isNumbered(room.mType) && room.mId != -1) {
        char digits[16];
        name.append(formatRoomNumber(room.mId, digits));
    }
}

} // namespace

// Takes just the id and the type from the planned entry. A position other than kCurrent reads the
// next one.
RoomAt roomAt(RoomPosition position)
{
    const PlannedRoom& entry = position == RoomPosition::kCurrent ? RoomQueries::currentEntry() : RoomQueries::nextEntry();
    return RoomAt{entry.mRoomId, entry.mRoomType};
}

// This and the two part functions below split what roomPrefix joins: put together in order they
// give the same text, as long as it fits NameBuffer.
std::string modePrefix() { return std::string(modePrefixText()) + "_"; }

std::string roomKindPart(RoomPosition position)
{
    const char* kind = roomKindText(roomAt(position).mType);
    return kind ? std::string(kind) + "_" : std::string();
}

std::string roomNumberPart(RoomPosition position)
{
    const RoomAt room = roomAt(position);
    // The same test as in appendRoomPrefix; if one changes alone, the parts no longer add up to
    // the prefix.
    if (!isNumbered(room.mType) || room.mId == -1)
        return {};
    char digits[16];
    // `digits` ends with this function, but the returned std::string has its own copy of the text
    // by then.
    return formatRoomNumber(room.mId, digits);
}

std::string roomPrefix(RoomPosition position)
{
    NameBuffer name;
    appendRoomPrefix(name, modePrefixText(), roomAt(position));
    return name.text();
}

namespace {
// Takes the mode from the caller, so that currentRoomBoundsHash can use the one it has already
// looked up. The hash has no length limit, unlike the text from roomPrefix.
uint32_t roomNameHashIn(const GameModeDefinition* mode, RoomPosition position, const char* suffix)
{
    NameHash name;
    appendRoomPrefix(name, prefixOf(mode), roomAt(position));
    name.append(suffix);
    return name.value();
}
} // namespace

uint32_t roomNameHash(RoomPosition position, const char* suffix)
{
    return roomNameHashIn(GameModeHelpers::currentMode(), position, suffix);
}

// Ignores the planned rooms and names the entry room of the current mode: with prefix "Docks" and
// suffix "Portal" the hashed text is "Docks_Entry_Room_Portal".
uint32_t debugRoomNameHash(const char* suffix)
{
    NameHash name;
    name.append(modePrefixText());
    name.append("_Entry_Room_");
    name.append(suffix);
    return name.value();
}

uint32_t currentRoomBoundsHash()
{
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    // Without a mode the kind reads as 0, which takes the path by name below.
    const int32_t kind = mode ? mode->record().readI32(GameModeLayout::kModeKind) : 0;
    // These kinds choose between two fixed bounds, and the arena's entry locator decides which.
    // Kind 9 is not among them and goes by its room name.
    if (kind == 8 || kind == 10 || kind == 11 || kind == 12) {
        const CArenaManager* arena = findArenaManager();
        // With no arena manager there is no locator to compare, so the answer is 0 and neither of
        // the two bounds.
        if (!arena)
            return 0;
        return arena->getEntryLocator() == kBreakShopEntryLocator ? kBreakBounds : kCombatBounds;
    }
    return roomNameHashIn(mode, RoomPosition::kCurrent, "Bounds");
}

namespace {
uint32_t current(const char* suffix) { return roomNameHash(RoomPosition::kCurrent, suffix); }
} // namespace

uint32_t currentRoomEntryHash() { return current("Entry"); }
uint32_t currentRoomNamedEntryHash1() { return current("Entry_1"); }
uint32_t currentRoomNamedEntryHash2() { return current("Entry_2"); }
uint32_t currentRoomNamedEntryHash3() { return current("Entry_3"); }
uint32_t currentRoomNamedEntryHash4() { return current("Entry_4"); }
// The four exit starts hash the same suffix and so name one place, the one currentRoomPortalHash
// gives. The exit ends below keep a number each.
uint32_t currentRoomExitStartHash1() { return current("Portal"); }
uint32_t currentRoomExitStartHash2() { return current("Portal"); }
uint32_t currentRoomExitStartHash3() { return current("Portal"); }
uint32_t currentRoomExitStartHash4() { return current("Portal"); }
uint32_t currentRoomExitEndHash1() { return current("Exit_End_1"); }
uint32_t currentRoomExitEndHash2() { return current("Exit_End_2"); }
uint32_t currentRoomExitEndHash3() { return current("Exit_End_3"); }
uint32_t currentRoomExitEndHash4() { return current("Exit_End_4"); }
// As with the exit starts, all four name one place, equal to currentRoomHardPortalHash.
uint32_t currentRoomHardExitEndHash1() { return current("PortalHard"); }
uint32_t currentRoomHardExitEndHash2() { return current("PortalHard"); }
uint32_t currentRoomHardExitEndHash3() { return current("PortalHard"); }
uint32_t currentRoomHardExitEndHash4() { return current("PortalHard"); }
uint32_t currentRoomRewardHash() { return current("Reward"); }
uint32_t currentRoomPortalHash() { return current("Portal"); }
uint32_t currentRoomHardPortalHash() { return current("PortalHard"); }
// Looks at the next planned room, where its neighbours look at the current one.
uint32_t nextRoomEntryHash() { return roomNameHash(RoomPosition::kNext, "Entry"); }
uint32_t currentRoomClearingHash() { return current("Clearing"); }
uint32_t currentRoomEliteClearingHash() { return current("ClearingElite"); }
uint32_t currentRoomMouseholeHash() { return current("Mousehole"); }
uint32_t currentRoomMinibossHashA() { return current("MinibossA"); }
uint32_t currentRoomMinibossHashB() { return current("MinibossB"); }
uint32_t currentRoomMinibossHashC() { return current("MinibossC"); }
uint32_t currentRoomMinibossHash() { return current("Miniboss"); }
uint32_t currentRoomSmallCrateHash() { return current("Destructible_Small_Crate"); }
uint32_t currentRoomLargeCrateHash() { return current("Destructible_Large_Crate"); }
uint32_t currentRoomBoundaryEntryHash() { return current("Boundary_Entry"); }
uint32_t currentRoomBoundaryExitHash() { return current("Boundary_Exit"); }
uint32_t currentRoomCleanableActorHash() { return current("CleanableActor"); }

// The debug functions repeat suffixes from the list above on the mode's entry room, so they depend
// on the mode but not on a planned room.
uint32_t debugRoomBoundsHash() { return debugRoomNameHash("Bounds"); }
uint32_t debugRoomEntryHash() { return debugRoomNameHash("Entry"); }
uint32_t debugRoomNamedEntryHash1() { return debugRoomNameHash("Entry_1"); }
uint32_t debugRoomNamedEntryHash2() { return debugRoomNameHash("Entry_2"); }
uint32_t debugRoomNamedEntryHash3() { return debugRoomNameHash("Entry_3"); }
uint32_t debugRoomNamedEntryHash4() { return debugRoomNameHash("Entry_4"); }
uint32_t debugRoomExitStartHash1() { return debugRoomNameHash("Portal"); }
uint32_t debugRoomExitStartHash2() { return debugRoomNameHash("Portal"); }
uint32_t debugRoomExitStartHash3() { return debugRoomNameHash("Portal"); }
uint32_t debugRoomExitStartHash4() { return debugRoomNameHash("Portal"); }
uint32_t debugRoomExitEndHash1() { return debugRoomNameHash("Exit_End_1"); }
uint32_t debugRoomExitEndHash2() { return debugRoomNameHash("Exit_End_2"); }
uint32_t debugRoomExitEndHash3() { return debugRoomNameHash("Exit_End_3"); }
uint32_t debugRoomExitEndHash4() { return debugRoomNameHash("Exit_End_4"); }
uint32_t debugRoomHardExitEndHash1() { return debugRoomNameHash("PortalHard"); }
uint32_t debugRoomHardExitEndHash2() { return debugRoomNameHash("PortalHard"); }
uint32_t debugRoomHardExitEndHash3() { return debugRoomNameHash("PortalHard"); }
uint32_t debugRoomHardExitEndHash4() { return debugRoomNameHash("PortalHard"); }

} // namespace RoomNames

// ------------------------------------------------------------ succession

namespace ChapterSuccession {

namespace {
// The chapter modes in chapter order (chapter n at n - 1).
constexpr const char* kChapterModes[] = {"*GameMode_Rogue_Sewers*", "*GameMode_Rogue_Docks*",
                                         "*GameMode_Rogue_Streets*", "*GameMode_Rogue_Junkyard*",
                                         "*GameMode_Rogue_Rooftops*"};
constexpr const char* kHomeLairTutorial = "*GameMode_HomeLair_Tutorial*";
} // namespace

// Kinds 0 to 2 lead one chapter on with the kind itself as index, since chapter n stands at n - 1:
// kind 1 gives "*GameMode_Rogue_Docks*". Kinds 3 and 4 both lead to the last entry, the rooftops,
// so no kind leads to the junkyard here.
std::string nextChapterGameModeName()
{
    const uint32_t kind = GameModeHelpers::currentKind();
    switch (kind) {
    case 0:
    case 1:
    case 2:
        return kChapterModes[kind];
    case 3:
    case 4:
        return kChapterModes[4];
    case 5:
    case 8:
        return ChapterHelpers::homeLairModeName();
    case 6:
    case 7:
        return kHomeLairTutorial;
    default:
        return {};
    }
}

// The chapter number to go with nextChapterGameModeName, so a change to the order of chapters has
// to be made in both. Kind 2 gives 3, kinds 3 and 4 give 5, kinds 5 to 7 lead out of the chapters
// and give 0, and -1 means there is no number to give.
int32_t nextChapterNumber()
{
    const uint32_t kind = GameModeHelpers::currentKind();
    switch (kind) {
    case 0:
    case 1:
    case 2:
        return static_cast<int32_t>(kind) + 1;
    case 3:
    case 4:
        return 5;
    case 5:
    case 6:
    case 7:
        return 0;
    default:
        return -1;
    }
}

// The index here is kind - 1, where the successor uses the kind itself: kind 4 gives
// "*GameMode_Rogue_Junkyard*". Kind 0 has a case of its own, as it would index before the array.
std::string currentChapterGameModeName()
{
    const uint32_t kind = GameModeHelpers::currentKind();
    switch (kind) {
    case 0:
        return ChapterHelpers::homeLairModeName();
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return kChapterModes[kind - 1];
    case 6:
    case 7:
        return kHomeLairTutorial;
    default:
        return {};
    }
}

} // namespace ChapterSuccession

namespace GameModeHelpers {

bool chapterCompletionFlag()
{
    const GameModeDefinition* mode = currentMode();
    return mode && mode->companionFlag(GameModeCompanion::kChapterCompletion);
}

} // namespace GameModeHelpers

// ------------------------------------------------------------ room volumes

namespace {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

constexpr uint32_t kOnTriggerVolumeEnter = 0xaef43438;

// A function and not a stored flag, so that the mode can be asked when the condition is tested
// instead of when the logic is built.
G::ValueWord tutorialWord() { return G::ValueWord{GameModeHelpers::isTutorialMode() ? 1u : 0u, 0}; }

// The run's target actor exists and carries the hero bit.
G::BlockCondition* targetIsHero() { return RogueSteps::inScratch<G::ActorFlagsCondition>(1u); }

// Both volume builders hang their steps on this callback. It can be null, and they then leave the
// logic without steps.
G::LevelLogicCallback* onVolumeEnter(G::CLevelLogic* logic)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, kOnTriggerVolumeEnter);
}

G::LevelLogicBlock* selectTarget()
{
    G::ActorOfInterestParams params;
    return G::LevelLogicBlockRegistry::create(G::LB_SelectActorOfInterest::kHash, "LB_SelectActorOfInterest",
                                              &params);
}

G::LevelLogicBlock* boundsBuffEvent(uint32_t nameHash)
{
    G::CustomBuffEventParams params;
    params.mEvent = RoomBounds::RogueBuffEvent_OnRoomBoundsEntered;
    params.mFlag = 1;
    // The room travels as the hash of its bounds name, the form currentRoomBoundsHash gives for
    // named rooms, so a listener can compare the two.
    params.mValue3 = nameHash;
    params.mTarget = 1; // posted: raised on the hero's buffs here and on the peers
    return G::LevelLogicBlockRegistry::create(G::LB_CustomBuffEvent::kHash, "LB_CustomBuffEvent", &params);
}

// One bounds volume and its limits by mode: the first flag keeps it silent in the tutorial, the
// second keeps it silent everywhere else. If both were set, RoomBounds::build would follow the
// first.
struct BoundsRoom {
    const char* mpName;
    bool mbOutsideTutorial;
    bool mbTutorialOnly;
};

// The size is written out, so a new row needs it raised: too many rows do not compile, and a size
// too large leaves rows with a null name. In the tutorial the rooftops entry room stays silent and
// room 100 announces itself instead, which is why these two rows carry a flag.
constexpr std::array<BoundsRoom, 99> kBoundsRooms{{
    {"Sewers_Entry_Room_Bounds", false, false},
    {"Sewers_Break_Room_Bounds", false, false},
    {"Sewers_Miniboss_Room_Bounds", false, false},
    {"Sewers_Boss_Room_Bounds", false, false},
    {"Sewers_Room_01_Bounds", false, false},
    {"Sewers_Room_02_Bounds", false, false},
    {"Sewers_Room_03_Bounds", false, false},
    {"Sewers_Room_04_Bounds", false, false},
    {"Sewers_Room_05_Bounds", false, false},
    {"Sewers_Room_06_Bounds", false, false},
    {"Sewers_Room_07_Bounds", false, false},
    {"Sewers_Room_08_Bounds", false, false},
    {"Sewers_Room_09_Bounds", false, false},
    {"Sewers_Room_10_Bounds", false, false},
    {"Sewers_Room_11_Bounds", false, false},
    {"Sewers_Room_12_Bounds", false, false},
    {"Sewers_Room_13_Bounds", false, false},
    {"Sewers_Room_14_Bounds", false, false},
    {"Sewers_Room_15_Bounds", false, false},
    {"Docks_Entry_Room_Bounds", false, false},
    {"Docks_Break_Room_Bounds", false, false},
    {"Docks_Miniboss_Room_Bounds", false, false},
    {"Docks_Boss_Room_Bounds", false, false},
    {"Docks_Room_01_Bounds", false, false},
    {"Docks_Room_02_Bounds", false, false},
    {"Docks_Room_03_Bounds", false, false},
    {"Docks_Room_04_Bounds", false, false},
    {"Docks_Room_05_Bounds", false, false},
    {"Docks_Room_06_Bounds", false, false},
    {"Docks_Room_07_Bounds", false, false},
    {"Docks_Room_08_Bounds", false, false},
    {"Docks_Room_09_Bounds", false, false},
    {"Docks_Room_10_Bounds", false, false},
    {"Docks_Room_11_Bounds", false, false},
    {"Docks_Room_12_Bounds", false, false},
    {"Docks_Room_13_Bounds", false, false},
    {"Docks_Room_14_Bounds", false, false},
    {"Docks_Room_15_Bounds", false, false},
    {"Docks_Room_16_Bounds", false, false},
    {"Streets_Entry_Room_Bounds", false, false},
    {"Streets_Break_Room_Bounds", false, false},
    {"Streets_Miniboss_Room_Bounds", false, false},
    {"Streets_Boss_Room_Bounds", false, false},
    {"Streets_Room_01_Bounds", false, false},
    {"Streets_Room_02_Bounds", false, false},
    {"Streets_Room_03_Bounds", false, false},
    {"Streets_Room_04_Bounds", false, false},
    {"Streets_Room_05_Bounds", false, false},
    {"Streets_Room_06_Bounds", false, false},
    {"Streets_Room_07_Bounds", false, false},
    {"Streets_Room_08_Bounds", false, false},
    {"Streets_Room_09_Bounds", false, false},
    {"Streets_Room_10_Bounds", false, false},
    {"Streets_Room_11_Bounds", false, false},
    {"Streets_Room_12_Bounds", false, false},
    {"Streets_Room_13_Bounds", false, false},
    {"Streets_Room_14_Bounds", false, false},
    {"Streets_Room_15_Bounds", false, false},
    {"Junkyard_Entry_Room_Bounds", false, false},
    {"Junkyard_Break_Room_Bounds", false, false},
    {"Junkyard_Miniboss_Room_Bounds", false, false},
    {"Junkyard_Boss_Room_Bounds", false, false},
    {"Junkyard_Room_01_Bounds", false, false},
    {"Junkyard_Room_02_Bounds", false, false},
    {"Junkyard_Room_03_Bounds", false, false},
    {"Junkyard_Room_04_Bounds", false, false},
    {"Junkyard_Room_05_Bounds", false, false},
    {"Junkyard_Room_06_Bounds", false, false},
    {"Junkyard_Room_07_Bounds", false, false},
    {"Junkyard_Room_08_Bounds", false, false},
    {"Junkyard_Room_09_Bounds", false, false},
    {"Junkyard_Room_10_Bounds", false, false},
    {"Junkyard_Room_11_Bounds", false, false},
    {"Junkyard_Room_12_Bounds", false, false},
    {"Junkyard_Room_13_Bounds", false, false},
    {"Junkyard_Room_14_Bounds", false, false},
    {"Junkyard_Room_15_Bounds", false, false},
    {"Rooftops_Entry_Room_Bounds", true, false},
    {"Rooftops_Break_Room_Bounds", false, false},
    {"Rooftops_Miniboss_Room_Bounds", false, false},
    {"Rooftops_Boss_Room_Bounds", false, false},
    {"Rooftops_Room_01_Bounds", false, false},
    {"Rooftops_Room_02_Bounds", false, false},
    {"Rooftops_Room_03_Bounds", false, false},
    {"Rooftops_Room_04_Bounds", false, false},
    {"Rooftops_Room_05_Bounds", false, false},
    {"Rooftops_Room_06_Bounds", false, false},
    {"Rooftops_Room_07_Bounds", false, false},
    {"Rooftops_Room_08_Bounds", false, false},
    {"Rooftops_Room_09_Bounds", false, false},
    {"Rooftops_Room_10_Bounds", false, false},
    {"Rooftops_Room_11_Bounds", false, false},
    {"Rooftops_Room_12_Bounds", false, false},
    {"Rooftops_Room_13_Bounds", false, false},
    {"Rooftops_Room_14_Bounds", false, false},
    {"Rooftops_Room_15_Bounds", false, false},
    {"Rooftops_Room_100_Bounds", false, true},
    {"Combat_Bounds", false, false},
    {"Break_Bounds", false, false},
}};

// One builder serves all of these, as the event it raises does not say which trigger was entered.
constexpr std::array<const char*, 15> kEncounterTriggers{
    "ch1r1_EncounterTrigger",  "ch1r2_EncounterTrigger",  "ch1r3_EncounterTrigger",  "ch1r4_EncounterTrigger",
    "ch1r5_EncounterTrigger",  "ch1r6_EncounterTrigger",  "ch1r7_EncounterTrigger",  "ch1r8_EncounterTrigger",
    "ch1r9_EncounterTrigger",  "ch1r10_EncounterTrigger", "ch1r11_EncounterTrigger", "ch1r12_EncounterTrigger",
    "ch1r13_EncounterTrigger", "ch1r14_EncounterTrigger", "ch1r15_EncounterTrigger",
};

// The thunk takes a plain function and no data, so the row number goes in as a template argument
// and each row gets its own instantiation.
template <size_t I>
void buildBoundsRoom(G::CLevelLogic* logic)
{
    RoomBounds::build(logic, kBoundsRooms[I].mpName, kBoundsRooms[I].mbOutsideTutorial,
                      kBoundsRooms[I].mbTutorialOnly);
}

void buildEncounterTrigger(G::CLevelLogic* logic) { EncounterTrigger::build(logic); }

// The encounter triggers first, then the bounds in the table's order.
std::array<G::DefinitionListNode, kEncounterTriggers.size() + kBoundsRooms.size()> gVolumeLinks = []() {
    // Has room for 15 + 99 = 114 nodes, the sum of both tables.
    std::array<G::DefinitionListNode, kEncounterTriggers.size() + kBoundsRooms.size()> links{};
    size_t at = 0;
    for (const char* name : kEncounterTriggers)
        links[at++] = {name, &levelLogicThunk<&buildEncounterTrigger>, nullptr};
    // buildBoundsRoom needs its index at compile time, so a pack expansion takes the place of a
    // loop. A comma fold runs from left to right, which makes at++ go from 15 to 113 in the
    // table's order.
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((links[at++] = {kBoundsRooms[I].mpName, &levelLogicThunk<&buildBoundsRoom<I>>, nullptr}), ...);
    }(std::make_index_sequence<kBoundsRooms.size()>{});
    return links;
}();

struct VolumeLinker {
    VolumeLinker()
    {
        // The statics are set up before linking, because another source file's initialisation may
        // not have run yet.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gVolumeLinks));
    }
};

VolumeLinker gVolumeLinker;

} // namespace

namespace RoomBounds {

void build(G::CLevelLogic* logic, const char* name, bool outsideTutorial, bool tutorialOnly)
{
    auto* enter = onVolumeEnter(logic);
    if (!enter)
        return;
    // The target is selected for the buff event alone and released before the level event is
    // raised, so the steps leave no selection behind.
    StepList announce;
    announce << selectTarget() << boundsBuffEvent(Kiv::Base::hashFnv1a(name ? name : "")) << clearSelection()
             << raise(RogueEvent_OnRoomBoundsEntered, true);
    StepList hero;
    // The empty list is the branch that stays silent. A room without a flag uses the steps
    // directly, with no test of the mode.
    if (outsideTutorial)
        hero << ifThenElse(callbackIsSet(&tutorialWord), G::BuildingBlockList{}, announce.take());
    else if (tutorialOnly)
        hero << ifThenElse(callbackIsSet(&tutorialWord), announce.take(), G::BuildingBlockList{});
    else
        hero.mList = announce.take();
    // A target that is not a hero, such as an enemy walking in, takes the empty branch and
    // announces nothing.
    append(enter, ifThenElse(targetIsHero(), hero.take(), G::BuildingBlockList{}));
}

} // namespace RoomBounds

namespace EncounterTrigger {

void build(G::CLevelLogic* logic)
{
    auto* enter = onVolumeEnter(logic);
    if (!enter)
        return;
    // Raises the level event alone. No buff event goes to the hero, so no selection is needed.
    StepList entered;
    entered << raise(RogueEvent_OnEncounterTriggerEntered, true);
    append(enter, ifThenElse(targetIsHero(), entered.take(), G::BuildingBlockList{}));
}

} // namespace EncounterTrigger

// ------------------------------------------------------------ narrative and slow motion

namespace {

constexpr uint32_t kLB_ApplyBuff = 0xc3074731;
constexpr uint32_t kLB_CancelBuff = 0x8fe36eab;
constexpr uint32_t kLB_QueueAbility = 0x375c17cf;
constexpr uint32_t kLB_SelectTrackedActors = 0xa37b9448;
// Compared with RogueVar_CurrentChapter in the narrative lock: in this chapter heroes are locked
// without the idle ability.
constexpr uint32_t kChapterWithoutIdle = 7;
constexpr uint32_t kSloMoBossVictoryTag = 0xac6433c5; // "SloMo_BossVictory"

// Acts on the current selection, so it has to follow a selecting step. releaseActors cancels the
// buff by the hash of the same name, and the two strings must stay equal.
G::LevelLogicBlock* lockActors()
{
    G::ApplyBuffParams params("Buff_Cinematic_LockActor");
    params.mTarget = G::kLevelTargetSelection;
    return G::LevelLogicBlockRegistry::create(kLB_ApplyBuff, "LB_ApplyBuff", &params);
}

G::LevelLogicBlock* releaseActors()
{
    G::CancelBuffParams params;
    params.mBuff = Kiv::Base::hashFnv1a("Buff_Cinematic_LockActor");
    params.mMode = 1;
    return G::LevelLogicBlockRegistry::create(kLB_CancelBuff, "LB_CancelBuff", &params);
}

G::LevelLogicBlock* playIdle()
{
    constexpr const char* kName = "Actor_PlayIdle";
    G::QueueAbilityBlockParams params;
    // Abilities go by a seeded Lookup2 hash, while the buffs and events here go by FNV-1a. The two
    // give different numbers for one name, so they cannot be exchanged.
    params.mAbility =
        Kiv::Base::hashLookup2(kName, static_cast<uint32_t>(std::strlen(kName)), Kiv::Base::kLookup2TypeSeed);
    params.mFlags[0] = 1;
    params.mFlags[1] = 1;
    return G::LevelLogicBlockRegistry::create(kLB_QueueAbility, "LB_QueueAbility", &params);
}

G::LevelLogicBlock* reloadUpgradeActors()
{
    G::CustomBuffEventParams params;
    params.mEvent = Kiv::Base::hashFnv1a("HomeLairUpgradeActorReload");
    return G::LevelLogicBlockRegistry::create(G::LB_CustomBuffEvent::kHash, "LB_CustomBuffEvent", &params);
}

// Picks actors by the hash of a group name and not by a query preset. On resume it stands directly
// ahead of reloadUpgradeActors.
G::LevelLogicBlock* selectUpgradeActors()
{
    G::ActorNameFilter params(Kiv::Base::hashFnv1a("HomeLairUpgradeActors"), 1);
    return G::LevelLogicBlockRegistry::create(kLB_SelectTrackedActors, "LB_SelectTrackedActors", &params);
}

// `variable` is a level variable for the block to set to 0. The first two speed steps of
// speedSequence pass 0 as the hash and so do not name the lock.
G::LevelLogicBlock* setSpeed(float speed, float blend, uint32_t variable)
{
    SetSimulationSpeedParams params;
    params.mTargetSpeed = speed;
    params.mDuration = blend;
    params.mVariableHash = variable;
    params.mVariableValue = 0;
    return G::LevelLogicBlockRegistry::create(LB_SetSimulationSpeed::kHash, "LB_SetSimulationSpeed", &params);
}

// The speed sequence behind the lock: 0.01 for 0.003 s of game time, 0.125
// for `hold`, then back to 1.0 over `blend` s of real time.
G::LevelLogicBlock* speedSequence(float hold, float blend)
{
    // The lock is taken before time slows, and the last speed step names it so that it is given
    // back. With both delays in game time, 0.003 s at speed 0.01 lasts about 0.3 s, and a hold of
    // 0.1875 s at speed 0.125 lasts 1.5 s.
    StepList sequence;
    sequence << setLevelInt(SloMo::kRogueVar_SloMoActive, 1) << setSpeed(0.01f, 0.0f, 0) << delay(0.003f)
             << setSpeed(0.125f, 0.0f, 0) << delay(hold) << setSpeed(1.0f, blend, SloMo::kRogueVar_SloMoActive);
    // A sequence that finds the lock taken is dropped, not queued, so two of them cannot fight
    // over the speed.
    return ifThenElse(compareLevelInt(SloMo::kRogueVar_SloMoActive, kCompareEqual, 0), sequence.take(),
                      G::BuildingBlockList{});
}

// Gives its name a definition that can be instantiated but adds no callbacks.
void buildNothing(G::CLevelLogic*) {}

std::array<G::DefinitionListNode, 2> gNarrativeLinks{{
    {"Rogue_NarrativeControl", &levelLogicThunk<&NarrativeControl::build>, nullptr},
    {"Rogue_DontDoADamnThing", &levelLogicThunk<&buildNothing>, nullptr},
}};

struct NarrativeLinker {
    // Does not set up the statics itself: gVolumeLinker is defined earlier in this file, so its
    // constructor has already done it.
    NarrativeLinker() { linkDefinitions(std::span<G::DefinitionListNode>(gNarrativeLinks)); }
};

NarrativeLinker gNarrativeLinker;

} // namespace

namespace NarrativeControl {

void build(G::CLevelLogic* logic)
{
    auto* lock = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_OnNarrativeLock);
    auto* pause = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_OnNarrativePause);
    auto* resume = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_OnNarrativeResume);
    // All three or none: a lock without its resume would hold the actors for good, so a missing
    // callback ends the build before a step is added.
    if (!lock || !pause || !resume)
        return;

    append(lock, selectFiltered(&ActorQueryPresets::heroesNotForcedIdle));
    append(lock, ifThenElse(compareLevelInt(RogueVar_CurrentChapter, kCompareEqual, kChapterWithoutIdle),
                            G::BuildingBlockList{}, only(playIdle())));
    StepList locks;
    // The first clear drops the idle selection, which lacks the bearers of kBuffNoForceIdle; they
    // still have to be locked. The clear between heroes and enemies keeps one group from carrying
    // over into the other.
    locks << clearSelection() << selectFiltered(&ActorQueryPresets::allHeroes) << lockActors() << clearSelection()
          << selectFiltered(&ActorQueryPresets::enemies) << lockActors() << clearSelection();
    G::BuildingBlockList lockList = locks.take();
    lock->mBlocks.appendList(lockList);

    // A pause is a lock plus the paused flag. The event reuses the callback above, while a lock
    // raised by itself leaves the flag as it was.
    append(pause, raise(RogueEvent_OnNarrativeLock, false));
    append(pause, setLevelInt(RoguePortals::kRogueVar_NarrativePaused, 1));

    // The storm comes back only in an entered room (not a cleared one) that
    // has lightning.
    auto storm = [] {
        // Built from the inside out, since each branch takes a finished list. Room state 1 with
        // lightning 1 instantiates the storm; state 2 or lightning 0 ends in an empty list.
        StepList innermost;
        innermost << instantiate("RogueWeather_LightningStorm_Default");
        StepList notCleared2;
        notCleared2 << ifThenElse(compareLevelInt(kRogueVar_RoomState, kCompareEqual, 2), G::BuildingBlockList{},
                                  innermost.take());
        StepList lightning;
        lightning << ifThenElse(compareLevelInt(kRogueVar_CurrentRoomLightning, kCompareEqual, 1),
                                notCleared2.take(), G::BuildingBlockList{});
        StepList notCleared;
        notCleared << ifThenElse(compareLevelInt(kRogueVar_RoomState, kCompareEqual, 2), G::BuildingBlockList{},
                                 lightning.take());
        return ifThenElse(compareLevelInt(kRogueVar_RoomState, kCompareEqual, 1), notCleared.take(),
                          G::BuildingBlockList{});
    };
    StepList release;
    // Releases the same two groups that the lock selects. allHeroes includes flag 11, so a hero
    // who died under the lock is released too.
    release << setLevelInt(RoguePortals::kRogueVar_NarrativePaused, 0) << selectFiltered(&ActorQueryPresets::allHeroes)
            << releaseActors() << clearSelection() << selectFiltered(&ActorQueryPresets::enemies) << releaseActors()
            << clearSelection() << selectUpgradeActors() << reloadUpgradeActors() << clearSelection() << storm();
    G::BuildingBlockList releaseList = release.take();
    resume->mBlocks.appendList(releaseList);
}

} // namespace NarrativeControl

namespace SloMo {

G::BuildingBlockList bossVictoryBlocks()
{
    G::ApplyBuffParams invulnerable("Buff_Invulnerability");
    invulnerable.mIntParam4 = G::makeIntValue(static_cast<int32_t>(kSloMoBossVictoryTag));
    invulnerable.mTarget = G::kLevelTargetSelection;
    StepList list;
    // The invulnerability stands outside the slow-motion lock, so heroes get it even when a
    // running sequence makes speedSequence do nothing. It comes first, so it is in place before
    // time slows.
    list << selectFiltered(&ActorQueryPresets::allHeroes)
         << G::LevelLogicBlockRegistry::create(kLB_ApplyBuff, "LB_ApplyBuff", &invulnerable) << clearSelection()
         << speedSequence(0.1875f, 3.0f);
    return list.take();
}

// These three slow time without making the heroes invulnerable. In real time the holds come to
// about 0.7 s here and 0.5 s in the two below, which differ only in their return to full speed,
// 1.5 s against 2.0 s.
G::BuildingBlockList chapterEndBlocks() { return only(speedSequence(0.0875f, 1.8f)); }
G::BuildingBlockList shortBlocks() { return only(speedSequence(0.0625f, 1.5f)); }
G::BuildingBlockList mediumBlocks() { return only(speedSequence(0.0625f, 2.0f)); }

} // namespace SloMo

} // namespace Kiv::Solvane
