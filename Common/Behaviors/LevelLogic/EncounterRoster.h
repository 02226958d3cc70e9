#pragma once
// The encounter roster: one object for the process that, once per chapter
// and once per room, turns the chapter's encounter records into the room's
// choices: which mini-boss encounter the room holds and, for each of four
// slots (0 the room's main enemies, 1 to 3 the adds A, B and C of the
// mini-boss encounter), which enemy entry is selected and which spawn
// profiles it stands for. The encounter builders read it while they build;
// the chapter flow drives it through two "LB_Callback" callbacks. Records
// are held as copies of their bytes (texts and lists still point into the
// loaded data). Frame thread only.
#include "Common/DesignData/DesignRecord.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiv::Gameplay {
struct LevelLogicRunContext;
}

namespace Kiv::Solvane {

struct EncounterChapterMap;

// A record's bytes, copied; zero-filled when made from null.
template <uint32_t Size>
struct RecordCopy {
    alignas(8) uint8_t mBytes[Size] = {};

    static RecordCopy of(const void* data)
    {
        RecordCopy copy;
        if (data)
            std::memcpy(copy.mBytes, data, Size);
        return copy;
    }
    DesignRecord record() const { return DesignRecord(mBytes, Size); }
};

using EnemyEntryCopy = RecordCopy<EncounterEnemiesLayout::kSize>;
using BossEncounterCopy = RecordCopy<BossEncounterLayout::kSize>;
using ScalingProfileCopy = RecordCopy<ActorScalingProfileLayout::kSize>;

struct RosterSlot {
    std::vector<EnemyEntryCopy> mSource;
    std::vector<EnemyEntryCopy> mCandidates;
    int32_t mSelected = -1; // index into mCandidates
    std::vector<ScalingProfileCopy> mProfiles;
    std::vector<uint32_t> mProfileIds;
    // Empty between picks; they seed the rank picks.
    std::vector<ScalingProfileCopy> mWorkProfiles;
    std::vector<uint32_t> mWorkIds;

    // The selected candidate, or null when none is selected or the index no
    // longer lies inside the candidate list.
    const EnemyEntryCopy* selected() const;
};

// The three rank profiles of one pick (common, veteran, champion) and the
// suggested grade. A rank without a profile has mbValid false and id 0.
struct RankProfiles {
    ScalingProfileCopy mProfiles[3];
    uint32_t mIds[3] = {};
    bool mbValid[3] = {};
    int32_t mGrade = 1;
};

struct EncounterFactors4 {
    float mValues[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
struct EncounterFactors3 {
    float mValues[3] = {1.0f, 1.0f, 1.0f};
};

class EncounterRoster {
public:
    static constexpr uint32_t kSlotCount = 4;
    static constexpr int32_t kRankCommon = 0;
    static constexpr int32_t kRankVeteran = 1;
    static constexpr int32_t kRankChampion = 2;

    static EncounterRoster& instance();

    // "LB_Callback" forms, run on the process-wide roster with the current
    // chapter map.
    static uint32_t prepareChapter(Kiv::Gameplay::LevelLogicRunContext& context);
    static uint32_t prepareRoom(Kiv::Gameplay::LevelLogicRunContext& context);

    // The same with a given chapter map.
    void loadChapter(const EncounterChapterMap& map);
    void selectForRoom(const EncounterChapterMap& map);

    RankProfiles pickRankProfiles(uint32_t slot);
    // True when a new entry was selected.
    bool repickSlot(uint32_t slot, bool allowRebuild);
    // Removes the selected candidate of the slot and draws another one,
    // expanding it; with fewer than two candidates nothing changes.
    void replaceSelection(uint32_t slot);

    static EncounterFactors4 elitenessFactors(const DesignRecord& profile, int32_t n);
    static EncounterFactors3 gradeFactors(const DesignRecord& profile, int32_t grade);

    // Empties everything, the chapter mini-boss list too, and forgets the
    // first-use initialisation.
    void reset();

    const RosterSlot& slot(uint32_t index) const { return mSlots[index < kSlotCount ? index : 0]; }
    RosterSlot& slot(uint32_t index) { return mSlots[index < kSlotCount ? index : 0]; }
    const std::vector<BossEncounterCopy>& chapterMinibosses() const { return mChapterMinibosses; }
    const std::vector<BossEncounterCopy>& selectableMinibosses() const { return mSelectable; }
    // The selected mini-boss encounter, or null.
    const BossEncounterCopy* selectedMiniboss() const;

private:
    void initialiseOnce(const EncounterChapterMap& map);
    void clearSlots();
    void loadMinibossList(const EncounterChapterMap& map, uint32_t offset);
    void rebuildCandidates(uint32_t slot);
    void pickEntry(uint32_t slot);
    void expandSelection(uint32_t slot);
    void pickMiniboss();

    bool mbInitialised = false;
    std::vector<BossEncounterCopy> mChapterMinibosses;
    std::vector<BossEncounterCopy> mSelectable;
    int32_t mSelectedMiniboss = -1;
    RosterSlot mSlots[kSlotCount];
};

} // namespace Kiv::Solvane
