/*
 * Builds the ordered room list of a chapter from a game mode record and the chapter's encounter
 * map. generate runs fixed stages: it fills three bags of room ids, gathers miniboss candidates,
 * sizes the list, places injected, slot and scripted rooms, derives chapter states, gives out room
 * ids and hands the plan to the portal, faction and weather stages. Later stages read what earlier
 * ones wrote. The stages also draw random values in turn, so moving a stage or a draw changes the
 * plan that a given run of draws yields.
 */
#include "Common/Helpers/ChapterPlan.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace {

// Only the pointer is kept, so a text given to setStage must stay alive until the next call; the
// string literals used here do. The variable is shared by all plans in the process.
const char* gStage = "";

// The most injected rooms a chapter takes, whatever its map asks: the map's
// number only sizes the plan, and a damaged one must not exhaust memory.
constexpr int32_t kMaxInjectedRooms = 256;

// Attribute index that the encounter choice reads as the number of runs.
constexpr int32_t kRunsStarted = 10;

// Null and empty text both give 0 without being hashed, so 0 in a scripted room's event or
// override means none was set.
uint32_t hashOrZero(const char* text) { return text && *text ? Kiv::Base::hashFnv1a(text) : 0; }

// The chapter state a scripted room of the kind stands for.
int32_t stateOfKind(int32_t kind)
{
    switch (kind) {
    case 3:
    case 4:
    case 7:
        return 2;
    case 8:
        return 5;
    default:
        return 1; // 0, 1, 2, 5, 6, 9 and the kinds above 9
    }
}

// Kinds outside 1 to 5 give 2, the same reward value that generate writes to injected rooms.
int32_t rewardOfKind(int32_t rewardKind)
{
    switch (rewardKind) {
    case 1:
        return 4;
    case 2:
        return 5;
    case 3:
        return 7;
    case 4:
        return 8;
    case 5:
        return 9;
    default:
        return 2;
    }
}

// A miniboss encounter that passed its gates. mCounter is the index of a player attribute and not
// a count; the encounter choice reads the attribute's value through it.
struct Candidate {
    int32_t mRoomId;
    int32_t mCounter;
    int32_t mMiniboss;
};

// Replaces the whole content, so a half-used bag gets back the ids already drawn. An empty list in
// the mode leaves the bag empty, which drawFrom answers with id -1.
void refill(std::vector<PlannedRoomId>& bag, const DesignRecord& mode, uint32_t listOffset)
{
    bag.clear();
    const uint32_t count = mode.listCount(listOffset);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord id(mode.listAt(listOffset, i), RoomIdLayout::kSize);
        bag.push_back({id.readI32(RoomIdLayout::kId), static_cast<uint8_t>(id.readBool(RoomIdLayout::kFirstFlag)),
                       static_cast<uint8_t>(id.readBool(RoomIdLayout::kSecondFlag))});
    }
}

// Takes out a picked element; the rest keep their order.
PlannedRoomId takePicked(std::vector<PlannedRoomId>& bag)
{
    // The bag must not be empty here; drawFrom refills it where needed before each call.
    const uint32_t index = static_cast<uint32_t>(GameRandom::pick(static_cast<int>(bag.size())));
    const PlannedRoomId taken = bag[index];
    bag.erase(bag.begin() + index);
    if (bag.empty())
        bag.shrink_to_fit();
    return taken;
}

PlannedRoomId drawFrom(std::vector<PlannedRoomId>& bag, const DesignRecord& mode, uint32_t listOffset,
                       int32_t previousRoomId, int32_t avoidedRoomId)
{
    if (bag.empty())
        refill(bag, mode, listOffset);
    if (bag.empty())
        return {-1, 0, 0}; // nothing to draw from
    PlannedRoomId taken = takePicked(bag);
    // An unwanted id is redrawn once for each of the two tests and is not put back. Having no loop
    // here keeps the work bounded when the list offers no other id: if it holds only id 7 and the
    // previous room was 7, the redraw gives 7 again and is accepted. The second test looks at the
    // result of the first redraw.
    if (taken.mId == previousRoomId) {
        if (bag.empty())
            refill(bag, mode, listOffset);
        taken = takePicked(bag);
    }
    if (taken.mId == avoidedRoomId) {
        if (bag.empty())
            refill(bag, mode, listOffset);
        taken = takePicked(bag);
    }
    return taken;
}

} // namespace

namespace ChapterPlanStages {
// Null becomes the empty string, so currentStage always returns a readable text.
void setStage(const char* stage) { gStage = stage ? stage : ""; }
} // namespace ChapterPlanStages

const char* ChapterPlan::currentStage() { return gStage; }

ScriptedRoom ScriptedRoom::at(const DesignRecord& mode, int32_t index)
{
    ScriptedRoom room;
    // An index outside the list gives a default room instead of an error.
    if (index < 0 || static_cast<uint32_t>(index) >= mode.listCount(GameModeLayout::kScriptedRooms))
        return room;
    const DesignRecord record(mode.listAt(GameModeLayout::kScriptedRooms, static_cast<uint32_t>(index)),
                              SolvaneRoomLayout::kSize);
    room.mFixedId = record.readI32(SolvaneRoomLayout::kFixedId);
    room.mKind = record.readI32(SolvaneRoomLayout::kKind);
    room.mRewardKind = record.readI32(SolvaneRoomLayout::kRewardKind);
    room.mbPlainModifier = record.readBool(SolvaneRoomLayout::kPlainModifier) ? 1 : 0;
    room.mbPowerTier = record.readBool(SolvaneRoomLayout::kPowerTier) ? 1 : 0;
    room.mStartEvent = hashOrZero(record.readText(SolvaneRoomLayout::kStartEvent));
    room.mEncounterOverride = hashOrZero(record.readText(SolvaneRoomLayout::kEncounterOverride));
    return room;
}

void ChapterPlan::refillBagA(const DesignRecord& mode) { refill(mBagA, mode, GameModeLayout::kRoomIdsA); }
void ChapterPlan::refillBagB(const DesignRecord& mode) { refill(mBagB, mode, GameModeLayout::kRoomIdsB); }
void ChapterPlan::refillBagC(const DesignRecord& mode) { refill(mBagC, mode, GameModeLayout::kRoomIdsC); }

PlannedRoomId ChapterPlan::drawFromBagA(const DesignRecord& mode, int32_t previousRoomId, int32_t avoidedRoomId)
{
    return drawFrom(mBagA, mode, GameModeLayout::kRoomIdsA, previousRoomId, avoidedRoomId);
}

PlannedRoomId ChapterPlan::drawFromBagB(const DesignRecord& mode, int32_t previousRoomId, int32_t avoidedRoomId)
{
    return drawFrom(mBagB, mode, GameModeLayout::kRoomIdsB, previousRoomId, avoidedRoomId);
}

PlannedRoomId ChapterPlan::drawFromBagC(const DesignRecord& mode, int32_t previousRoomId, int32_t avoidedRoomId)
{
    return drawFrom(mBagC, mode, GameModeLayout::kRoomIdsC, previousRoomId, avoidedRoomId);
}

// Overwrites the type, reward, event, override and miniboss of one entry according to the scripted
// kind. It returns true only for kind 5, which tells generate that the miniboss room is placed. An
// entry past the list changes nothing and returns false.
bool ChapterPlan::applyScriptedRoom(uint32_t entry, const ScriptedRoom& room, int32_t modeKind, int32_t miniboss)
{
    if (entry >= mRooms.size())
        return false;
    PlannedRoom& planned = mRooms[entry];
    bool isMinibossRoom = false;
    switch (room.mKind) {
    case 0:
        planned.mRoomType = 1;
        planned.mReward = 0;
        break;
    case 1: {
        planned.mRoomType = 2;
        // The mode kind is the index: kind 1 gives 5, and kinds 3 and 4 both give 9. A mode kind
        // outside 0 to 7 gives 2, so the table is never read past its eight entries.
        static constexpr int32_t kRewards[] = {0, 5, 8, 9, 9, 7, 0, 0};
        planned.mReward = modeKind >= 0 && modeKind <= 7 ? kRewards[modeKind] : 2;
        break;
    }
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
        planned.mRoomType = 3;
        planned.mReward = rewardOfKind(room.mRewardKind);
        break;
    case 5:
        planned.mRoomType = 5;
        planned.mReward = 15;
        isMinibossRoom = true;
        break;
    case 6:
        planned.mRoomType = 4;
        planned.mReward = 3;
        break;
    case 9: {
        planned.mRoomType = 6;
        // Indexed by mode kind like the table above, with other values: kind 1 gives 11, kind 4
        // gives 2 and kind 5 gives 14.
        static constexpr int32_t kRewards[] = {0, 11, 12, 13, 2, 14, 0, 0};
        planned.mReward = modeKind >= 0 && modeKind <= 7 ? kRewards[modeKind] : 2;
        break;
    }
    default:
        planned.mRoomType = 0;
        planned.mReward = rewardOfKind(room.mRewardKind);
        break;
    }
    // The 32-bit hashes go into signed fields, so a hash with its top bit set reads as negative.
    // Cast it back to unsigned before comparing it with a hash.
    planned.mEncounterOverride = static_cast<int32_t>(room.mEncounterOverride);
    planned.mStartLevelEvent = static_cast<int32_t>(room.mStartEvent);
    // The id is stored whatever the kind, so scripted rooms ahead of the miniboss room carry it as
    // well.
    planned.mSelectedMinibossId = miniboss;
    return isMinibossRoom;
}

void ChapterPlan::drawRoomId(uint32_t entry, int32_t previousRoomId, const DesignRecord& mode, int32_t roomKind,
                             int32_t avoidedRoomId)
{
    if (entry >= mRooms.size())
        return;
    PlannedRoomId drawn;
    switch (roomKind) {
    case 3:
    case 9:
        // The coin is drawn before the bag is touched, so these kinds take one more random value
        // than the kinds tied to one bag. A coin of exactly 0.5 leads to bag B here and for kind 7
        // alike, because the comparison and the branch order differ together.
        drawn = GameRandom::unit() < 0.5f ? drawFromBagA(mode, previousRoomId, avoidedRoomId)
                                          : drawFromBagB(mode, previousRoomId, avoidedRoomId);
        break;
    case 4:
        drawn = drawFromBagB(mode, previousRoomId, avoidedRoomId);
        break;
    case 7:
        drawn = GameRandom::unit() <= 0.5f ? drawFromBagB(mode, previousRoomId, avoidedRoomId)
                                           : drawFromBagC(mode, previousRoomId, avoidedRoomId);
        break;
    case 8:
        drawn = drawFromBagC(mode, previousRoomId, avoidedRoomId);
        break;
    default: // 2, and the kinds without a bag of their own
        drawn = drawFromBagA(mode, previousRoomId, avoidedRoomId);
        break;
    }
    PlannedRoom& planned = mRooms[entry];
    planned.mRoomId = drawn.mId;
    // mFlagB wins over mFlagA: with both set the behavior is 1, with mFlagA alone it is 2, and
    // with neither it is 0.
    planned.mBehavior = drawn.mFlagB ? 1 : drawn.mFlagA ? 2 : 0;
}

void ChapterPlan::generate(const GameModeDefinition* modeDefinition)
{
    // Without a definition a default record stands in, so the reads below need no null test of
    // their own.
    const DesignRecord mode = modeDefinition ? modeDefinition->record() : DesignRecord();
    const int32_t modeKind = mode.readI32(GameModeLayout::kModeKind);
    const bool unlockAll = mode.readBool(GameModeLayout::kUnlockAll);

    // 1. Empty lists, full bags.
    ChapterPlanStages::setStage("bags");
    mRooms.clear();
    mRoomSequence.clear();
    // The bags are refilled even when ids are left in them, so what an earlier chapter drew has no
    // effect on this one.
    refillBagA(mode);
    refillBagB(mode);
    refillBagC(mode);

    // 2. The chapter's map and its scripted rooms.
    const EncounterChapterMap chapterMap = ChapterHelpers::encounterChapterMap();
    const DesignRecord map = chapterMap.record();
    const int32_t scriptedCount = static_cast<int32_t>(mode.listCount(GameModeLayout::kScriptedRooms));
    std::vector<ScriptedRoom> scripted;
    bool hasKind5 = false;
    for (int32_t i = 0; i < scriptedCount; ++i) {
        scripted.push_back(ScriptedRoom::at(mode, i));
        // A scripted kind 5 room is itself the miniboss room, so it rules out the extra slot
        // further down but still asks for an encounter to be chosen.
        hasKind5 = hasKind5 || scripted.back().mKind == 5;
    }
    // Returns a copy, and a default room for an index out of range, so its callers need not check
    // the index first.
    const auto scriptedAt = [&scripted](int32_t index) {
        return index >= 0 && index < static_cast<int32_t>(scripted.size()) ? scripted[index] : ScriptedRoom();
    };
    // The room lists are already cleared, so returning here leaves an empty plan. The steps below
    // count on at least one scripted room; kindBehind, for one, falls back to mRooms[0].
    if (scriptedCount == 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "ChapterPlan::generate: the game mode has no scripted rooms; the plan is empty");
        ChapterPlanStages::setStage("");
        return;
    }

    // 3. Miniboss candidates.
    std::vector<Candidate> candidates;
    const uint32_t encounterCount = map.listCount(EncounterChapterMapLayout::kMinibossEncounters);
    for (uint32_t i = 0; i < encounterCount; ++i) {
        const DesignRecord encounter(map.listAt(EncounterChapterMapLayout::kMinibossEncounters, i),
                                     BossEncounterLayout::kSize);
        const bool gates =
            PlayerProgression::isUnlocked(encounter.readU32(BossEncounterLayout::kFirstGate),
                                          static_cast<float>(encounter.readI32(BossEncounterLayout::kFirstThreshold))) &&
            PlayerProgression::isUnlocked(encounter.readU32(BossEncounterLayout::kSecondGate),
                                          static_cast<float>(encounter.readI32(BossEncounterLayout::kSecondThreshold)));
        // All conditions must hold: both gates, a positive enabled number, and an unlock-all mode
        // if the encounter asks for one. The list order is kept, and it matters in the encounter
        // choice.
        if (gates && encounter.readI32(BossEncounterLayout::kEnabled) > 0 &&
            (!encounter.readBool(BossEncounterLayout::kUnlockAllOnly) || unlockAll)) {
            candidates.push_back({encounter.readI32(BossEncounterLayout::kRoomId),
                                  encounter.readI32(BossEncounterLayout::kCounter),
                                  encounter.readI32(BossEncounterLayout::kMiniboss)});
        }
    }

    // 4. Injected count: always drawn, 0 in an unlock-all mode.
    ChapterPlanStages::setStage("injected count");
    const int32_t largest = std::clamp(map.readI32(EncounterChapterMapLayout::kInjectedRooms), 0, kMaxInjectedRooms);
    // The argument is one above the largest count, so a map number of 3 can give 0, 1, 2 or 3. The
    // clamp keeps it at 1 or more even for a negative map number. Drawing before the unlock-all
    // test keeps the later draws at the same place in the sequence for every mode.
    const int32_t drawnCount = GameRandom::pick(largest + 1);
    const int32_t injectedCount = unlockAll ? 0 : drawnCount;

    // 5. Miniboss chance; 6. placement coin.
    ChapterPlanStages::setStage("miniboss chance");
    // This draw and the placement coin below are made whether or not a slot comes out of them, so
    // the list of candidates does not shift the draws between here and the encounter choice.
    const bool chanceHit = GameRandom::unit() < map.readF32(EncounterChapterMapLayout::kMinibossChance);
    const bool hasSlot = chanceHit && !candidates.empty() && !hasKind5;
    ChapterPlanStages::setStage("placement coin");
    const float placementCoin = GameRandom::unit();

    // 7. Encounter choice.
    int32_t chosenRoomId = -1;
    int32_t chosenMiniboss = kNoMiniboss;
    if (!candidates.empty() && (chanceHit || hasKind5)) {
        ChapterPlanStages::setStage("encounter");
        // Three rounds in falling priority: a candidate whose counter is below 1, then one far
        // enough behind the run count, then a random one. The first two loops do not stop at a
        // match, so the last match in the list wins: counters of 0, 3 and 0 choose index 2. Only
        // the third round uses a draw.
        const float runs = PlayerProgression::attribute(kRunsStarted);
        int32_t chosen = -1;
        for (size_t i = 0; i < candidates.size(); ++i)
            if (PlayerProgression::attribute(static_cast<uint32_t>(candidates[i].mCounter)) < 1.0f)
                chosen = static_cast<int32_t>(i);
        // The gap must exceed 5: with 12 runs, a counter of 6 qualifies and a counter of 7 does
        // not.
        if (chosen < 0)
            for (size_t i = 0; i < candidates.size(); ++i)
                if (runs - PlayerProgression::attribute(static_cast<uint32_t>(candidates[i].mCounter)) > 5.0f)
                    chosen = static_cast<int32_t>(i);
        if (chosen < 0)
            chosen = GameRandom::pick(static_cast<int>(candidates.size()));
        chosenRoomId = candidates[static_cast<size_t>(chosen)].mRoomId;
        chosenMiniboss = candidates[static_cast<size_t>(chosen)].mMiniboss;
    }

    // 8. Layout: injected entries first, then the scripted rooms and the slot.
    ChapterPlanStages::setStage("injected rooms");
    int32_t count = scriptedCount + injectedCount + (hasSlot ? 1 : 0);
    mRooms.assign(static_cast<size_t>(count), PlannedRoom());
    for (int32_t n = 0; n < injectedCount; ++n) {
        // q is the first index that an injected room may not take. With more than three rooms the
        // last two are kept free, otherwise only the last: a count of 6 gives q = 4, a count of 3
        // gives q = 2.
        const int32_t q = count > 3 ? count - 2 : count - 1;
        int32_t index = GameRandom::pick(q + 1);
        // The search first climbs past index 0 and past taken entries. If it runs into q, the loop
        // below walks back down to the nearest free one, so index 0 is taken only when 1 to q - 1
        // are all in use.
        while (index < q && (index == 0 || mRooms[static_cast<size_t>(index)].mInjectedRoomMarker))
            ++index;
        bool placed = true;
        while (index >= q || mRooms[static_cast<size_t>(index)].mInjectedRoomMarker) {
            // Reached when every index below q is taken. With one scripted room, no slot and three
            // injections, count is 4 and q is 2; the first two take indices 1 and 0, and the third
            // is dropped.
            if (index == 0) {
                placed = false;
                break;
            }
            --index;
        }
        if (placed) {
            mRooms[static_cast<size_t>(index)].mInjectedRoomMarker = 1;
        } else {
            // No free index: the injection is dropped (the last entry is
            // never an injected one).
            mRooms.pop_back();
            --count;
        }
    }

    // The slot room goes where the placement test first holds, and once
    // only; when the test has not held by the last scripted room, it goes
    // right before that room, so every scripted room is placed in order.
    int32_t next = 0;
    bool kind5Placed = false;
    bool slotUsed = false;
    for (int32_t e = 0; e < count; ++e) {
        PlannedRoom& room = mRooms[static_cast<size_t>(e)];
        // Every entry records the current scripted index, but only a scripted room moves it on. An
        // injected or slot entry therefore points at the scripted room that follows it, which the
        // state and room id stages read later.
        room.mScriptedRoomIndex = next;
        // Once a miniboss room is placed, the rooms after it get kNoMiniboss.
        const int32_t miniboss = kind5Placed ? kNoMiniboss : chosenMiniboss;
        if (room.mInjectedRoomMarker) {
            room.mRoomType = 3;
            room.mReward = 2;
            room.mEncounterOverride = 0;
            room.mStartLevelEvent = 0;
            room.mSelectedMinibossId = kNoMiniboss;
            continue;
        }
        // Kind 6 anchors the slot. With scripted kinds 2, 2, 6, 2, 2, a coin of 0.8 puts the slot
        // before the second room, because the room after that one is kind 6. A coin of 0.3 fails
        // this test, and the slot goes right after the kind 6 room. Injected entries never get
        // this far.
        const bool placementTest = (next < scriptedCount - 1 && placementCoin > 0.5f && scriptedAt(next + 1).mKind == 6) ||
                                   (next > 0 && scriptedAt(next - 1).mKind == 6);
        const bool lastChance = next >= scriptedCount - 1;
        if (hasSlot && !slotUsed && (placementTest || lastChance)) {
            // The slot carries the marker of injected rooms too; its type of 5 keeps it apart from
            // them, as theirs is 3.
            room.mInjectedRoomMarker = 1;
            room.mRoomType = 5;
            room.mReward = 10;
            room.mEncounterOverride = 0;
            room.mStartLevelEvent = 0;
            room.mSelectedMinibossId = miniboss;
            kind5Placed = true;
            slotUsed = true;
            continue;
        }
        if (applyScriptedRoom(static_cast<uint32_t>(e), scriptedAt(next), modeKind, miniboss))
            kind5Placed = true;
        ++next;
    }

    // 9. Chapter states.
    ChapterPlanStages::setStage("chapter states");
    // Finds the scripted kind an entry goes by. A scripted entry uses its own; an injected one
    // borrows from the nearest scripted type 3 room after it, then from the nearest before it down
    // to entry 1, and at last from entry 0. It reads the types of other entries, so it can be used
    // only once the placement loop is done.
    const auto kindBehind = [&](int32_t e) {
        const PlannedRoom& room = mRooms[static_cast<size_t>(e)];
        if (!room.mInjectedRoomMarker)
            return scriptedAt(room.mScriptedRoomIndex).mKind;
        const auto plainType3 = [&](int32_t i) {
            const PlannedRoom& other = mRooms[static_cast<size_t>(i)];
            return !other.mInjectedRoomMarker && other.mRoomType == 3;
        };
        for (int32_t i = e; i < count; ++i)
            if (plainType3(i))
                return scriptedAt(mRooms[static_cast<size_t>(i)].mScriptedRoomIndex).mKind;
        for (int32_t i = e - 1; i >= 1; --i)
            if (plainType3(i))
                return scriptedAt(mRooms[static_cast<size_t>(i)].mScriptedRoomIndex).mKind;
        return scriptedAt(mRooms[0].mScriptedRoomIndex).mKind;
    };
    for (int32_t e = 0; e < count; ++e) {
        PlannedRoom& room = mRooms[static_cast<size_t>(e)];
        switch (room.mRoomType) {
        case 0:
        case 1:
            room.mChapterState = 1;
            break;
        case 2:
            room.mChapterState = 0;
            break;
        case 4:
            room.mChapterState = 4;
            break;
        case 5:
            room.mChapterState = 3;
            break;
        case 6:
            room.mChapterState = 6;
            break;
        default:
            // Type 3 does not fix the state, so the scripted kind decides it: kind 4 gives state 2
            // and kind 8 gives state 5.
            room.mChapterState = stateOfKind(kindBehind(e));
            break;
        }
        // Compares with the entry before, which this loop has already given its state; the test
        // for entry 0 comes first and keeps the index from going below zero.
        room.mChapterStateStart = e == 0 || room.mChapterState != mRooms[static_cast<size_t>(e - 1)].mChapterState;
    }
    // The final flag goes to the last entry of a state in the whole plan, not to the end of each
    // run. States 2, 3, 2 flag only the second and third entries as final, while all three are
    // marked as starts.
    for (int32_t state = 0; state <= 6; ++state) {
        int32_t last = -1;
        for (int32_t e = 0; e < count; ++e) {
            if (mRooms[static_cast<size_t>(e)].mChapterState == state) {
                mRooms[static_cast<size_t>(e)].mChapterStateFinal = 0;
                last = e;
            }
        }
        if (last >= 0)
            mRooms[static_cast<size_t>(last)].mChapterStateFinal = 1;
    }

    // Room ids.
    ChapterPlanStages::setStage("room ids");
    for (int32_t e = 0; e < count; ++e) {
        PlannedRoom& room = mRooms[static_cast<size_t>(e)];
        const ScriptedRoom behind = scriptedAt(room.mScriptedRoomIndex);
        // A fixed id of 0 counts differently by type: type 5 treats it as not set, while a
        // scripted type 3 room uses it as it is and draws only for a negative id.
        if (room.mRoomType != 3) {
            room.mRoomId = room.mRoomType == 5 && behind.mFixedId < 1 ? chosenRoomId : behind.mFixedId;
            room.mBehavior = 0;
        } else if (!room.mInjectedRoomMarker && behind.mFixedId >= 0) {
            room.mRoomId = behind.mFixedId;
            room.mBehavior = 0;
        } else {
            // Going in order means the entry before already has its id, which the draw needs in
            // order to notice a repeat. The first entry passes -1. The chosen miniboss room is
            // passed as the id to avoid and is -1 when no encounter was chosen.
            const int32_t previous = e == 0 ? -1 : mRooms[static_cast<size_t>(e - 1)].mRoomId;
            drawRoomId(static_cast<uint32_t>(e), previous, mode, kindBehind(e), chosenRoomId);
        }
    }

    // Exits, factions, weather.
    ChapterPlanStages::planPortals(*this, mode, scripted);
    ChapterPlanStages::planFactions(*this, map);
    ChapterPlanStages::planWeather(*this, mode, map);
    // An empty stage name marks the end of generation, as it does at the early return.
    ChapterPlanStages::setStage("");
}

} // namespace Kiv::Solvane
