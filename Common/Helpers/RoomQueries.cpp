/*
 * Answers questions about where a run stands by turning a room index kept in the level variables
 * into an entry of the generated chapter plan. An index outside the plan yields the shared default
 * room, so the one-line queries always have an entry to read. The plan and the index must stay in
 * step: regenerating the plan puts the index back to 0, and advancing moves it by one. Other
 * functions add the game mode's records, to look up a room's scripted event and encounter, to test
 * whether an enemy set suits the room, and to scale prices by mode and chapter state.
 */
#include "Common/Helpers/RoomQueries.h"

#include "Common/Components/ComponentTriggers.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Kiv::Solvane::RoomQueries {

namespace {

// An absent index reads as -1, which every position rule below treats the
// way it treats an absent variable.
constexpr int32_t kNoIndex = -1;

int32_t currentIndex() { return LevelVariables::getInt(kRogueVar_CurrentRoomSequenceIndex, kNoIndex); }

// The plan lives as long as the process: one look-up serves every query.
const std::vector<PlannedRoom>& rooms()
{
    static const std::vector<PlannedRoom>& sRooms = GameStatics::chapterPlan().mRooms;
    return sRooms;
}

// The position is 64-bit so that callers can add 1 to any 32-bit index without overflow. The
// result refers into the plan's vector, so don't hold it across a regeneration.
const PlannedRoom& entryAt(int64_t position)
{
    const std::vector<PlannedRoom>& all = rooms();
    if (position < 0 || position >= static_cast<int64_t>(all.size()))
        return GameStatics::defaultRoom();
    return all[static_cast<size_t>(position)];
}

// The current entry's scripted room, or an empty record when the entry has
// none in the mode's list (or there is no mode).
DesignRecord scriptedRoomOf(const PlannedRoom& entry)
{
    const GameModeDefinition* mode = GameModeHelpers::currentMode();
    if (!mode || entry.mScriptedRoomIndex < 0)
        return {};
    const DesignRecord& record = mode->record();
    const uint32_t index = static_cast<uint32_t>(entry.mScriptedRoomIndex);
    // The index comes from the plan and the list from the current mode, so it is checked against
    // that list before use.
    if (index >= record.listCount(GameModeLayout::kScriptedRooms))
        return {};
    return DesignRecord(record.listAt(GameModeLayout::kScriptedRooms, index), SolvaneRoomLayout::kSize);
}

// Folds a null and an empty text into null, so callers need a single test for "no name".
const char* nonEmpty(const char* text) { return text && text[0] ? text : nullptr; }

const char* startEventName() { return nonEmpty(scriptedRoomOf(currentEntry()).readText(SolvaneRoomLayout::kStartEvent)); }

const char* encounterOverrideName()
{
    return nonEmpty(scriptedRoomOf(currentEntry()).readText(SolvaneRoomLayout::kEncounterOverride));
}

// Decides by the room's faction which set kinds may appear, with two kinds also tied to the mode.
// For faction 0, kind 6 passes only in mode kinds 1 to 4, and kinds 3 and 5 never do. For faction
// 1, kind 4 passes only in mode kind 2. A faction outside 0 to 3 accepts every kind.
bool factionAccepts(int32_t faction, int32_t kind, int32_t modeKind)
{
    switch (faction) {
    case 0:
        if (kind == 6 && (modeKind < 1 || modeKind > 4))
            return false;
        return kind != 3 && kind != 5;
    case 1:
        if (kind == 1 || kind == 5 || kind == 6)
            return false;
        return !(kind == 4 && modeKind != 2);
    case 2:
        return kind == 0 || kind == 4 || kind == 5 || kind >= 7;
    case 3:
        return kind < 2 || kind > 5;
    default:
        return true;
    }
}

} // namespace

const PlannedRoom& currentEntry() { return entryAt(currentIndex()); }

const PlannedRoom& nextEntry()
{
    const int32_t index = currentIndex();
    // The test for a negative index is needed: an absent index is -1, and -1 + 1 would wrongly
    // name room 0 as the next one.
    return index < 0 ? GameStatics::defaultRoom() : entryAt(static_cast<int64_t>(index) + 1);
}

const PlannedRoom& previousEntry()
{
    const int32_t index = currentIndex();
    return index <= 0 ? GameStatics::defaultRoom() : entryAt(static_cast<int64_t>(index) - 1);
}

// The index is not held to the plan's size. Once it passes the last room, the current entry is the
// default room.
void advanceIndex()
{
    const int32_t index = currentIndex();
    // An absent index reads as -1 and so starts the walk at 0.
    const int32_t next = index == INT32_MAX ? index : index + 1;
    LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, next);
}

bool isFirstRoom() { return currentIndex() == 0; }
bool isFirstRoom(Kiv::Gameplay::EvalContext&) { return isFirstRoom(); }

// With 10 rooms, index 9 gives 10 >= 10 and answers true, while index 8 answers false. An absent
// index also counts as past the end, as does index 0 in an empty plan.
bool isAtOrPastLastRoom()
{
    const int32_t index = currentIndex();
    return index == kNoIndex || static_cast<int64_t>(index) + 1 >= static_cast<int64_t>(rooms().size());
}
bool isAtOrPastLastRoom(Kiv::Gameplay::EvalContext&) { return isAtOrPastLastRoom(); }

void regenerateForMode(const GameModeDefinition* mode)
{
    GameStatics::chapterPlan().generate(mode);
    LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, 0);
}

bool isType0() { return currentEntry().mRoomType == 0; }
bool isType1() { return currentEntry().mRoomType == 1; }
bool isType1(Kiv::Gameplay::EvalContext&) { return isType1(); }
bool isType2() { return currentEntry().mRoomType == 2; }
bool isType2(Kiv::Gameplay::EvalContext&) { return isType2(); }
bool isType3() { return currentEntry().mRoomType == 3; }
bool isType3(Kiv::Gameplay::EvalContext&) { return isType3(); }
bool isBreakRoom() { return currentEntry().mRoomType == 4; }
bool isBreakRoom(Kiv::Gameplay::EvalContext&) { return isBreakRoom(); }
bool isMinibossRoom() { return currentEntry().mRoomType == 5; }
bool isBossRoom() { return currentEntry().mRoomType == 6; }
int32_t nextRoomType() { return nextEntry().mRoomType; }
bool isNextBreakRoom() { return nextEntry().mRoomType == 4; }
bool isNextMinibossRoom() { return nextEntry().mRoomType == 5; }
bool isNextBossRoom() { return nextEntry().mRoomType == 6; }
bool isNextBossRoom(Kiv::Gameplay::EvalContext&) { return isNextBossRoom(); }
int32_t previousRoomType() { return previousEntry().mRoomType; }
int32_t currentRoomId() { return currentEntry().mRoomId; }
int32_t previousRoomId() { return previousEntry().mRoomId; }
int32_t nextRoomId() { return nextEntry().mRoomId; }
int32_t currentPortal() { return currentEntry().mPortal; }
int32_t currentPortalSecondary() { return currentEntry().mPortalSecondary; }
int32_t currentPortalSecondary(Kiv::Gameplay::EvalContext&) { return currentPortalSecondary(); }
bool portalSecondaryIsNotOne() { return currentEntry().mPortalSecondary != 1; }
bool portalSecondaryIsNotOne(Kiv::Gameplay::EvalContext&) { return portalSecondaryIsNotOne(); }
int32_t currentWeatherState() { return currentEntry().mWeatherState; }
int32_t currentMiniboss() { return currentEntry().mSelectedMinibossId; }

// Reads a different variable from the other queries: the position in the plan's room sequence, not
// the index into its rooms. A 0 can mean either a position out of range or a stored 0.
int32_t currentSequenceElement()
{
    const std::vector<uint32_t>& sequence = GameStatics::chapterPlan().mRoomSequence;
    const int32_t position = LevelVariables::getInt(kRogueVar_CurrentRoom, -1);
    if (position < 0 || static_cast<size_t>(position) >= sequence.size())
        return 0;
    return static_cast<int32_t>(sequence[static_cast<size_t>(position)]);
}

// The forcing variable wins only when it holds exactly 1. The result comes from level variables,
// not from the plan entry's own weather state.
int32_t currentWeather()
{
    if (LevelVariables::getInt(kForcedWeatherVariable, 0) == 1)
        return 3;
    return LevelVariables::getInt(kRogueVar_CurrentRoomWeather, 0);
}

// Values 0 and 3 both count as no challenge.
bool hasRoomChallenge()
{
    const int32_t challenge = LevelVariables::getInt(kRogueVar_CurrentRoomChallenge, 0);
    return challenge != 0 && challenge != 3;
}
bool hasRoomChallenge(Kiv::Gameplay::EvalContext&) { return hasRoomChallenge(); }

uint32_t portalModifierType()
{
    return static_cast<uint32_t>(LevelVariables::getInt(kScriptVar_Transitions_PortalModifierType, 0));
}

int32_t scaledPrice(int32_t amount) { return effectivePrice(amount); }

// Chapter states 1, 2 and 5 and behaviors 1 and 2 each need their own flag on the set; other
// values are not restricted here. A room with state 2 and behavior 1 needs both the middle-rooms
// and the behavior-1 flag before the faction is asked.
bool encounterFitsCurrentRoom(const DesignRecord& set)
{
    const PlannedRoom& room = currentEntry();
    const int32_t kind = set.readI32(EncounterEnemiesLayout::kKind);
    if ((room.mChapterState == 1 && !set.readBool(EncounterEnemiesLayout::kEarlyRooms)) ||
        (room.mChapterState == 2 && !set.readBool(EncounterEnemiesLayout::kMiddleRooms)) ||
        (room.mChapterState == 5 && !set.readBool(EncounterEnemiesLayout::kLateRooms)))
        return false;
    if ((room.mBehavior == 2 && !set.readBool(EncounterEnemiesLayout::kBehavior2Rooms)) ||
        (room.mBehavior == 1 && !set.readBool(EncounterEnemiesLayout::kBehavior1Rooms)))
        return false;
    return factionAccepts(room.mFaction, kind, GameModeHelpers::modeKind());
}

bool hasStartEvent() { return currentEntry().mInjectedRoomMarker == 0 && startEventName() != nullptr; }

// Does not look at the injected-room marker, so ask hasStartEvent first, as runScriptedRoomHooks
// does.
uint32_t startEventId()
{
    const char* name = startEventName();
    return name ? Kiv::Base::hashFnv1a(name) : 0;
}

bool hasEncounterOverride()
{
    const PlannedRoom& room = currentEntry();
    return room.mRoomId != -1 && room.mInjectedRoomMarker == 0 && encounterOverrideName() != nullptr;
}

uint32_t encounterOverrideId()
{
    const char* name = encounterOverrideName();
    return name ? Kiv::Base::hashFnv1a(name) : 0;
}

// Raises the start event before it looks for the encounter override. The answer concerns the
// override alone: a room with only a start event returns false.
bool runScriptedRoomHooks(Kiv::Gameplay::LevelLogicRunContext& context)
{
    if (hasStartEvent())
        ComponentTriggers::raiseOnAll(startEventId(), nullptr);
    const bool result = hasEncounterOverride();
    if (result) {
        // The payload is the context's event arguments, field by field: each
        // actor handle as its target and serial, then the value.
        const Kiv::Gameplay::WeakHandle* handles[] = {&context.mArgs.mActorA, &context.mArgs.mActorB,
                                                      &context.mArgs.mActorC};
        LevelLogicPayload payload;
        for (uint32_t i = 0; i < 3; ++i) {
            // Each handle fills two neighbouring words: the second actor (i = 1) has its target in
            // word 2 and its serial in word 3.
            payload.mWords[2 * i] = reinterpret_cast<uintptr_t>(handles[i]->target());
            payload.mWords[2 * i + 1] = handles[i]->serial();
        }
        payload.mValue = context.mArgs.mValue;
        LevelHelpers::spawnLevelLogic(encounterOverrideId(), payload);
    }
    return result;
}

} // namespace Kiv::Solvane::RoomQueries

namespace Kiv::Solvane {

int32_t effectivePrice(int32_t amount)
{
    // A free item stays free and skips the balancer look-up, along with its error line.
    if (amount == 0)
        return 0;
    const float multiplier = ShimmeringPortals::isPaupersActive() ? 2.0f : 1.0f;
    const int32_t modeKind = GameModeHelpers::modeKind();
    const int32_t chapterState = RoomQueries::currentEntry().mChapterState;
    DesignRecord balancer = RewardHelpers::balancerFor(modeKind, chapterState);
    if (!balancer.isValid())
        balancer = RewardHelpers::findBalancer(RewardHelpers::kFallbackBalancer);
    float factor = 1.0f;
    if (balancer.isValid()) {
        factor = balancer.readF32(RewardBalancerLayout::kPriceFactor);
    } else {
        static std::set<std::pair<int32_t, int32_t>> sReported;
        // The insert succeeds only the first time a pair is seen, so each mode kind and chapter
        // state is reported once per process, however often prices are asked for.
        if (sReported.insert({modeKind, chapterState}).second)
            KIV_LOG(Kiv::Base::kLogError,
                    "effectivePrice: no reward balancer for mode kind %d, chapter state %d, not even the fallback; "
                    "prices stay unscaled",
                    modeKind, chapterState);
    }
    return saturatedPrice(amount, multiplier, factor);
}

// Rounds towards negative infinity: base 15 with multiplier 1 and factor 0.5 gives 7.5 and so 7,
// while base -15 gives -8. With multiplier 2 and factor 1.5, base 50 becomes 150.
int32_t saturatedPrice(int32_t base, float multiplier, float factor)
{
    if (base == 0)
        return 0;
    const float price = std::floor(multiplier * static_cast<float>(base) * factor);
    // A factor out of the design range must not turn into an undefined
    // conversion: NaN and the far side of either limit are held there.
    if (std::isnan(price))
        return INT32_MAX;
    if (price < -2147483648.0f)
        return INT32_MIN;
    // The limit is 2 to the power 31, which a float holds exactly; INT32_MAX itself would round up
    // to it. Hence >= here, but a strict < at the lower limit, whose value still fits.
    if (price >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(price);
}

} // namespace Kiv::Solvane
