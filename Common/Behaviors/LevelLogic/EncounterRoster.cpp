/*
 * Draws a room's boss encounter and enemy entries from the chapter's design data and turns the
 * drawn entry into spawn profiles. One shared roster holds the state: the chapter's boss
 * encounters, the subset that fits the room, and the slots. In a slot, data moves from source
 * entries to candidates, to one weighted selection, to the profiles that the selection names. Slot
 * 0 is fed by the chapter's enemy list, the later slots by the drawn boss's adds lists. The rank
 * profiles and the grade are read from what the last expansion left, so a room has to be selected
 * before they are asked for.
 */
#include "Common/Behaviors/LevelLogic/EncounterRoster.h"

#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"

namespace Kiv::Solvane {

namespace {

bool isHubKind(int32_t kind) { return kind == 8 || kind == 10 || kind == 11 || kind == 12; }

// A gate is two adjacent 32-bit fields: the id at the offset and the required amount four bytes
// on, an integer that is widened to float for the query.
bool gatePasses(const DesignRecord& record, uint32_t offset)
{
    return PlayerProgression::isUnlocked(record.readU32(offset), static_cast<float>(record.readI32(offset + 4)));
}

// Rule 0 admits every rank, 1 only the common rank, 2 the two upper ranks and 3 only the top one.
// An unknown rule admits none, so its profile can only be drawn through the whole-list fallback in
// pickRankProfiles.
bool rankAdmits(int32_t rule, int32_t rank)
{
    switch (rule) {
    case 0:
        return true;
    case 1:
        return rank == 0;
    case 2:
        return rank == 1 || rank == 2;
    case 3:
        return rank == 2;
    default:
        return false;
    }
}

// An expanded entry already stands in the candidates once per point of weight, so each copy counts
// 1. Weight 3 thus gives three copies of 1, the same share of the total as one plain entry of
// weight 3.
int32_t entryWeight(const EnemyEntryCopy& entry)
{
    const DesignRecord record = entry.record();
    return record.readBool(EncounterEnemiesLayout::kExpand) ? 1 : record.readI32(EncounterEnemiesLayout::kWeight);
}

// Id 0 or absent pools skip the lookup and leave the data null, so callers have to expect a null
// result.
const void* findProfile(uint32_t id)
{
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools && id ? pools->find(0, id, &type) : nullptr;
    return DesignRecord::ofType(data, type, DesignTypes::gActorScalingProfile.value).data();
}

} // namespace

// Null when nothing is selected or the index no longer fits the list. The pointer leads into
// mCandidates, so erasing from or rebuilding that list invalidates it.
const EnemyEntryCopy* RosterSlot::selected() const
{
    if (mSelected < 0 || static_cast<size_t>(mSelected) >= mCandidates.size())
        return nullptr;
    return &mCandidates[static_cast<size_t>(mSelected)];
}

EncounterRoster& EncounterRoster::instance()
{
    static EncounterRoster roster;
    return roster;
}

uint32_t EncounterRoster::prepareChapter(Kiv::Gameplay::LevelLogicRunContext&)
{
    instance().loadChapter(ChapterHelpers::encounterChapterMap());
    return 1;
}

uint32_t EncounterRoster::prepareRoom(Kiv::Gameplay::LevelLogicRunContext&)
{
    instance().selectForRoom(ChapterHelpers::encounterChapterMap());
    return 1;
}

// Dropping the flag makes the next chapter or room call load the mini-boss list again.
void EncounterRoster::reset()
{
    mbInitialised = false;
    mChapterMinibosses.clear();
    clearSlots();
}

// Leaves mChapterMinibosses alone, so encounters already removed from the chapter's list stay
// removed from one room to the next.
void EncounterRoster::clearSlots()
{
    mSelectable.clear();
    mSelectedMiniboss = -1;
    for (RosterSlot& slot : mSlots)
        slot = RosterSlot();
}

// Appends only; callers empty mChapterMinibosses first, or entries would be held twice.
void EncounterRoster::loadMinibossList(const EncounterChapterMap& map, uint32_t offset)
{
    const DesignRecord record = map.record();
    const uint32_t count = record.listCount(offset);
    for (uint32_t i = 0; i < count; ++i)
        mChapterMinibosses.push_back(BossEncounterCopy::of(record.listAt(offset, i)));
}

// Lets a room be prepared even if no chapter was loaded before it. Later calls change nothing,
// which preserves the removals made by pickMiniboss.
void EncounterRoster::initialiseOnce(const EncounterChapterMap& map)
{
    if (mbInitialised)
        return;
    mbInitialised = true;
    mChapterMinibosses.clear();
    clearSlots();
    loadMinibossList(map, EncounterChapterMapLayout::kMinibossEncounters);
}

void EncounterRoster::loadChapter(const EncounterChapterMap& map)
{
    initialiseOnce(map);
    // On the very first call initialiseOnce has just loaded this same list, so it is emptied again
    // before the second load.
    mChapterMinibosses.clear();
    clearSlots();
    loadMinibossList(map, EncounterChapterMapLayout::kMinibossEncounters);
}

const BossEncounterCopy* EncounterRoster::selectedMiniboss() const
{
    if (mSelectedMiniboss < 0 || static_cast<size_t>(mSelectedMiniboss) >= mSelectable.size())
        return nullptr;
    return &mSelectable[static_cast<size_t>(mSelectedMiniboss)];
}

// Weighted draw over mSelectable: the first entry whose running sum exceeds the remainder wins.
// With weights 2, 3 and 5 a draw of 14 leaves 4; the sums run 2, then 5, so index 1 is chosen.
void EncounterRoster::pickMiniboss()
{
    int64_t total = 0;
    for (const BossEncounterCopy& entry : mSelectable)
        total += entry.record().readI32(BossEncounterLayout::kWeight);
    // Drawn before the empty test, so a call consumes one draw even when there is nothing to pick.
    const int draw = GameRandom::draw();
    if (mSelectable.empty() || total <= 0)
        return;
    const int64_t r = draw % total;
    int64_t sum = 0;
    for (size_t i = 0; i < mSelectable.size(); ++i) {
        sum += mSelectable[i].record().readI32(BossEncounterLayout::kWeight);
        if (sum > r) {
            mSelectedMiniboss = static_cast<int32_t>(i);
            break;
        }
    }
    const BossEncounterCopy* chosen = selectedMiniboss();
    if (!chosen)
        return;
    // The same encounter is not chosen again in this chapter.
    const char* name = chosen->record().readText(BossEncounterLayout::kLogicName);
    // Erases from the chapter's list and not from mSelectable, so mSelectedMiniboss keeps pointing
    // at the chosen entry.
    std::erase_if(mChapterMinibosses, [name](const BossEncounterCopy& entry) {
        return entry.record().readText(BossEncounterLayout::kLogicName) == name;
    });
}

void EncounterRoster::selectForRoom(const EncounterChapterMap& map)
{
    initialiseOnce(map);
    // Returns before anything is cleared: in these modes the slots keep what they held.
    if (isHubKind(GameModeHelpers::modeKind()))
        return;
    const PlannedRoom& room = RoomQueries::currentEntry();
    switch (room.mRoomType) {
    case 0:
    case 1:
    case 2:
    case 4:
        // These room types end with empty slots and no boss, and the chapter's enemy list is not
        // read for them.
        clearSlots();
        return;
    case 5: {
        clearSlots();
        // If at least one entry names this room, only such entries compete; otherwise all do. This
        // is settled before the gates are tested, so a locked entry for the room still shuts out
        // the others and the room may get no mini-boss.
        bool anyForRoom = false;
        for (const BossEncounterCopy& entry : mChapterMinibosses)
            anyForRoom = anyForRoom || entry.record().readI32(BossEncounterLayout::kRoomId) == room.mRoomId;
        const bool unlockAll = GameModeHelpers::isUnlockAll();
        for (const BossEncounterCopy& entry : mChapterMinibosses) {
            const DesignRecord record = entry.record();
            if (anyForRoom && record.readI32(BossEncounterLayout::kRoomId) != room.mRoomId)
                continue;
            // A room planned without a particular mini-boss accepts any, and unlock-all overrides
            // the planned one. The gates and the positive weight are still required.
            const bool fits = room.mSelectedMinibossId == ChapterPlan::kNoMiniboss ||
                              room.mSelectedMinibossId == record.readI32(BossEncounterLayout::kMiniboss) || unlockAll;
            if (fits && gatePasses(record, BossEncounterLayout::kFirstGate) &&
                gatePasses(record, BossEncounterLayout::kSecondGate) && record.readI32(BossEncounterLayout::kWeight) > 0)
                mSelectable.push_back(entry);
        }
        pickMiniboss();
        break;
    }
    case 6:
        // The boss room's list takes the place of the chapter's mini-bosses. They return only
        // through loadChapter, or through reset and the initialisation that follows it.
        mChapterMinibosses.clear();
        clearSlots();
        loadMinibossList(map, EncounterChapterMapLayout::kBossRoomEncounters);
        for (const BossEncounterCopy& entry : mChapterMinibosses) {
            const DesignRecord record = entry.record();
            if (gatePasses(record, BossEncounterLayout::kFirstGate) &&
                gatePasses(record, BossEncounterLayout::kSecondGate) && record.readI32(BossEncounterLayout::kWeight) > 0)
                mSelectable.push_back(entry);
        }
        pickMiniboss();
        break;
    default:
        break;
    }

    const DesignRecord chapter = map.record();
    const uint32_t count = chapter.listCount(EncounterChapterMapLayout::kEnemies);
    for (uint32_t i = 0; i < count; ++i)
        mSlots[0].mSource.push_back(EnemyEntryCopy::of(chapter.listAt(EncounterChapterMapLayout::kEnemies, i)));
    if (const BossEncounterCopy* boss = selectedMiniboss()) {
        // Copied first: the adds lists are read from the copy's pointers.
        const BossEncounterCopy held = *boss;
        const DesignRecord record = held.record();
        for (uint32_t add = 0; add < 3; ++add) {
            // The three adds lists lie 8 bytes apart in the record and feed slots 1 to 3 in order.
            const uint32_t offset = BossEncounterLayout::kAddsLists + 8 * add;
            const uint32_t adds = record.listCount(offset);
            for (uint32_t i = 0; i < adds; ++i)
                mSlots[1 + add].mSource.push_back(EnemyEntryCopy::of(record.listAt(offset, i)));
        }
    }
    // Without a chosen boss only slot 0 is worked on. The three steps depend on each other: the
    // pick reads the candidates, and the expansion reads the pick.
    const uint32_t slots = selectedMiniboss() ? kSlotCount : 1;
    for (uint32_t slot = 0; slot < slots; ++slot) {
        rebuildCandidates(slot);
        pickEntry(slot);
        expandSelection(slot);
    }
}

// Filters mSource afresh, so gates and room fit are judged as they stand now. mSelected is not
// touched and may no longer match the new list; the caller has to reset it before picking.
void EncounterRoster::rebuildCandidates(uint32_t index)
{
    RosterSlot& s = slot(index);
    s.mCandidates.clear();
    for (const EnemyEntryCopy& entry : s.mSource) {
        const DesignRecord record = entry.record();
        const int32_t weight = record.readI32(EncounterEnemiesLayout::kWeight);
        if (weight < 1 || !gatePasses(record, EncounterEnemiesLayout::kFirstGate) ||
            !gatePasses(record, EncounterEnemiesLayout::kSecondGate) || !RoomQueries::encounterFitsCurrentRoom(record))
            continue;
        const int32_t copies = record.readBool(EncounterEnemiesLayout::kExpand) ? weight : 1;
        for (int32_t i = 0; i < copies; ++i)
            s.mCandidates.push_back(entry);
    }
}

// Same running-sum draw as pickMiniboss, but with no draw consumed when the list is empty.
// mSelected then keeps its value, which is why callers set it to -1 beforehand.
void EncounterRoster::pickEntry(uint32_t index)
{
    RosterSlot& s = slot(index);
    int64_t total = 0;
    for (const EnemyEntryCopy& entry : s.mCandidates)
        total += entryWeight(entry);
    if (s.mCandidates.empty() || total <= 0)
        return;
    const int64_t r = GameRandom::draw() % total;
    int64_t sum = 0;
    for (size_t i = 0; i < s.mCandidates.size(); ++i) {
        sum += entryWeight(s.mCandidates[i]);
        if (sum > r) {
            s.mSelected = static_cast<int32_t>(i);
            return;
        }
    }
}

// Without a selection it returns early and the profiles of the previous one remain.
void EncounterRoster::expandSelection(uint32_t index)
{
    RosterSlot& s = slot(index);
    const EnemyEntryCopy* entry = s.selected();
    if (!entry)
        return;
    s.mProfiles.clear();
    s.mProfileIds.clear();
    const DesignRecord record = entry->record();
    const uint32_t count = record.listCount(EncounterEnemiesLayout::kProfiles);
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord reference(record.listAt(EncounterEnemiesLayout::kProfiles, i), StringEntryLayout::kSize);
        // The design data names a profile by text, while the pools are searched by the hash of
        // that text.
        const uint32_t id = Kiv::Base::hashFnv1a(reference.readText(StringEntryLayout::kText));
        const void* profile = findProfile(id);
        if (!profile) {
            Kiv::Base::logMessage(Kiv::Base::kLogWarning, EncounterIds::kLogUnit, __LINE__,
                                  "Encounter roster: no spawn profile 0x%08x; the reference is skipped", id);
            continue;
        }
        // Both lists grow together, after the lookup has succeeded, so one index serves for a
        // profile and its id.
        s.mProfiles.push_back(ScalingProfileCopy::of(profile));
        s.mProfileIds.push_back(id);
    }
    if (s.mProfiles.empty())
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, EncounterIds::kLogUnit, __LINE__,
                              "Encounter roster: the selected enemy entry of slot %u has no spawn profile", index);
}

// Needs two candidates so that one is left to pick after the erase; with fewer, the current
// selection stays. Only one copy is erased, so an expanded entry of weight 3 can be drawn again
// from its other two.
void EncounterRoster::replaceSelection(uint32_t index)
{
    RosterSlot& s = slot(index);
    if (!s.selected() || s.mCandidates.size() < 2)
        return;
    s.mCandidates.erase(s.mCandidates.begin() + s.mSelected);
    s.mSelected = -1;
    pickEntry(index);
    expandSelection(index);
}

// Uses up the candidates one by one, and true means a new selection is in place. At the last
// candidate, refusing a rebuild returns false and keeps the selection. A rebuild may bring the
// same entry back; if it finds none, the result is false with nothing selected.
bool EncounterRoster::repickSlot(uint32_t index, bool allowRebuild)
{
    RosterSlot& s = slot(index);
    if (!s.selected())
        return false;
    if (s.mCandidates.size() > 1) {
        s.mCandidates.erase(s.mCandidates.begin() + s.mSelected);
    } else {
        if (!allowRebuild)
            return false;
        rebuildCandidates(index);
    }
    s.mSelected = -1;
    if (s.mCandidates.empty())
        return false;
    pickEntry(index);
    expandSelection(index);
    return s.selected() != nullptr;
}

RankProfiles EncounterRoster::pickRankProfiles(uint32_t index)
{
    const RosterSlot& s = slot(index);
    RankProfiles out;
    // These lists carry over from rank to rank. With profiles of rules 1 and 3, the common and
    // veteran draws see only the first, and the champion draw sees both.
    std::vector<ScalingProfileCopy> work;
    std::vector<uint32_t> workIds;
    for (int32_t rank = kRankCommon; rank <= kRankChampion; ++rank) {
        for (size_t i = 0; i < s.mProfiles.size(); ++i) {
            if (rankAdmits(s.mProfiles[i].record().readI32(ActorScalingProfileLayout::kRankRule), rank)) {
                work.push_back(s.mProfiles[i]);
                workIds.push_back(s.mProfileIds[i]);
            }
        }
        // When no profile is admitted so far, the rank draws from all of the entry's profiles. The
        // list is therefore empty only if the entry has none, and the three ranks are valid
        // together or not at all.
        if (work.empty()) {
            work = s.mProfiles;
            workIds = s.mProfileIds;
        }
        if (work.empty())
            continue; // an entry without profiles: no rank profile
        const size_t at = static_cast<size_t>(GameRandom::draw()) % work.size();
        out.mProfiles[rank] = work[at];
        out.mIds[rank] = workIds[at];
        out.mbValid[rank] = true;
    }
    const auto ruleOf = [&out](int32_t rank) {
        return out.mProfiles[rank].record().readI32(ActorScalingProfileLayout::kRankRule);
    };
    // Checking the common rank is enough before reading the veteran's rule, since validity is
    // shared. A common profile open to every rank also serves as the veteran unless the veteran
    // draw has rule 2.
    if (out.mbValid[kRankCommon] && ruleOf(kRankCommon) == 0 && ruleOf(kRankVeteran) != 2) {
        out.mProfiles[kRankVeteran] = out.mProfiles[kRankCommon];
        out.mIds[kRankVeteran] = out.mIds[kRankCommon];
    }
    // Runs after the veteran is settled, because it copies that result. If the common profile has
    // rule 0 and no draw has rule 2 or 3, all three ranks end with the common profile.
    if (out.mbValid[kRankChampion] && ruleOf(kRankChampion) != 3) {
        out.mProfiles[kRankChampion] = out.mProfiles[kRankVeteran];
        out.mIds[kRankChampion] = out.mIds[kRankVeteran];
    }

    const EnemyEntryCopy* entry = s.selected();
    // A negative bound means no limit, as does having no selected entry. The maximum is applied
    // after the minimum and wins over it: grade 2 with minimum 5 and maximum 4 becomes 5, then 4.
    // The result is never below 1.
    const int32_t minimum = entry ? entry->record().readI32(EncounterEnemiesLayout::kMinGrade) : -1;
    const int32_t maximum = entry ? entry->record().readI32(EncounterEnemiesLayout::kMaxGrade) : -1;
    for (int32_t rank = kRankCommon; rank <= kRankChampion; ++rank) {
        int32_t grade = EncounterSpawner::gradeOfKind(GameModeHelpers::modeKind());
        if (minimum >= 0 && minimum > grade)
            grade = minimum;
        if (maximum >= 0 && maximum < grade)
            grade = maximum;
        if (grade < 1)
            grade = 1;
        Kiv::Base::logMessage(Kiv::Base::kLogInfo, EncounterIds::kLogUnit, __LINE__, "Enemy suggested grade is %d\n",
                              grade);
        out.mGrade = grade;
    }
    return out;
}

// n counts from 1 and is clamped to the list: with three entries, 0 reads the first and 5 the
// third. An empty list returns the default factors.
EncounterFactors4 EncounterRoster::elitenessFactors(const DesignRecord& profile, int32_t n)
{
    EncounterFactors4 out;
    const uint32_t count = profile.listCount(ActorScalingProfileLayout::kEliteness);
    if (count == 0)
        return out;
    const uint32_t at = static_cast<uint32_t>(n < 1 ? 1 : n) < count ? static_cast<uint32_t>(n < 1 ? 1 : n) : count;
    const DesignRecord entry(profile.listAt(ActorScalingProfileLayout::kEliteness, at - 1), ActorElitenessLayout::kSize);
    for (uint32_t i = 0; i < 4; ++i)
        out.mValues[i] = entry.readF32(ActorElitenessLayout::kFactors + 4 * i);
    return out;
}

EncounterFactors3 EncounterRoster::gradeFactors(const DesignRecord& profile, int32_t grade)
{
    EncounterFactors3 out;
    const uint32_t count = profile.listCount(ActorScalingProfileLayout::kGrades);
    if (count == 0)
        return out;
    // Raising the grade to 1 before the cast keeps a negative value from turning into a huge
    // unsigned one, which would select the last entry instead of the first.
    const uint32_t want = static_cast<uint32_t>(grade < 1 ? 1 : grade);
    const uint32_t at = want < count ? want : count;
    const DesignRecord entry(profile.listAt(ActorScalingProfileLayout::kGrades, at - 1), ActorGradeLayout::kSize);
    for (uint32_t i = 0; i < 3; ++i)
        out.mValues[i] = entry.readF32(ActorGradeLayout::kFactors + 4 * i);
    return out;
}

} // namespace Kiv::Solvane
