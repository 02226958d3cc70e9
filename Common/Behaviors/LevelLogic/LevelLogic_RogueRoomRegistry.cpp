#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"

#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Models/GameModeDefinition.h"

#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <cstring>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

// ------------------------------------------------------------ selections

namespace ActorQueryPresets {

void livingHeroes(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.includeStateFlag14();
}

void allHeroes(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

void deadHeroes(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.onlyStateFlag11();
    query.includeStateFlag14();
}

void heroesNotForcedIdle(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.addExcludedBuff(kBuffNoForceIdle, false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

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

void enemies(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag5(true);
    query.addRequiredBuff(kBuffEnemyActor, false);
    query.includeStateFlag14();
}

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

} // namespace ActorQueryPresets

// ------------------------------------------------------------ room names

namespace RoomNames {

namespace {

// The pieces of text shown stay far below this; a longer one is cut. The
// hashes take the whole name.
constexpr size_t kNameCapacity = 192;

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

bool isNumbered(int32_t type) { return type == 3 || type == 5; }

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
    size_t at = sizeof digits;
    digits[--at] = '\0';
    digits[--at] = '_';
    int64_t value = id < 0 ? -int64_t(id) : int64_t(id);
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (id >= 0 && id <= 9)
        digits[--at] = '0';
    if (id < 0)
        digits[--at] = '-';
    return digits + at;
}

// A name assembled in place, cut at the capacity.
class NameBuffer {
public:
    NameBuffer() { mText[0] = '\0'; }
    void append(const char* text)
    {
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
    void append(const char* text)
    {
        for (; *text; ++text) {
            mValue ^= static_cast<uint8_t>(*text);
            mValue *= 16777619u;
        }
    }
    uint32_t value() const { return mValue; }

private:
    uint32_t mValue = 2166136261u;
};

template <class Name>
void appendRoomPrefix(Name& name, const char* prefix, const RoomAt& room)
{
    name.append(prefix);
    name.append("_");
    if (const char* kind = roomKindText(room.mType)) {
        name.append(kind);
        name.append("_");
    }
    if (isNumbered(room.mType) && room.mId != -1) {
        char digits[16];
        name.append(formatRoomNumber(room.mId, digits));
    }
}

} // namespace

RoomAt roomAt(RoomPosition position)
{
    const PlannedRoom& entry = position == RoomPosition::kCurrent ? RoomQueries::currentEntry() : RoomQueries::nextEntry();
    return RoomAt{entry.mRoomId, entry.mRoomType};
}

std::string modePrefix() { return std::string(modePrefixText()) + "_"; }

std::string roomKindPart(RoomPosition position)
{
    const char* kind = roomKindText(roomAt(position).mType);
    return kind ? std::string(kind) + "_" : std::string();
}

std::string roomNumberPart(RoomPosition position)
{
    const RoomAt room = roomAt(position);
    if (!isNumbered(room.mType) || room.mId == -1)
        return {};
    char digits[16];
    return formatRoomNumber(room.mId, digits);
}

std::string roomPrefix(RoomPosition position)
{
    NameBuffer name;
    appendRoomPrefix(name, modePrefixText(), roomAt(position));
    return name.text();
}

namespace {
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
    const int32_t kind = mode ? mode->record().readI32(GameModeLayout::kModeKind) : 0;
    if (kind == 8 || kind == 10 || kind == 11 || kind == 12) {
        const CArenaManager* arena = findArenaManager();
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
uint32_t currentRoomExitStartHash1() { return current("Portal"); }
uint32_t currentRoomExitStartHash2() { return current("Portal"); }
uint32_t currentRoomExitStartHash3() { return current("Portal"); }
uint32_t currentRoomExitStartHash4() { return current("Portal"); }
uint32_t currentRoomExitEndHash1() { return current("Exit_End_1"); }
uint32_t currentRoomExitEndHash2() { return current("Exit_End_2"); }
uint32_t currentRoomExitEndHash3() { return current("Exit_End_3"); }
uint32_t currentRoomExitEndHash4() { return current("Exit_End_4"); }
uint32_t currentRoomHardExitEndHash1() { return current("PortalHard"); }
uint32_t currentRoomHardExitEndHash2() { return current("PortalHard"); }
uint32_t currentRoomHardExitEndHash3() { return current("PortalHard"); }
uint32_t currentRoomHardExitEndHash4() { return current("PortalHard"); }
uint32_t currentRoomRewardHash() { return current("Reward"); }
uint32_t currentRoomPortalHash() { return current("Portal"); }
uint32_t currentRoomHardPortalHash() { return current("PortalHard"); }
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
    return mode && mode->record().readBool(GameModeLayout::kChapterCompletion);
}

} // namespace GameModeHelpers

} // namespace Kiv::Solvane
