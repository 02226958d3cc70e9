#pragma once
// The plan of the current chapter: one planned room per room, in walking
// order, with the room-id bags the plan draws from and the room sequence the
// run flow walks. One process-wide instance, destroyed at exit.
#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

// One room of the plan. The fields match the saved room record one to one;
// a new entry holds the values below.
struct PlannedRoom {
    int32_t mRoomId = -1;
    int32_t mRoomType = 0;
    int32_t mReward = 2;
    int32_t mFaction = 0;
    int32_t mBehavior = 0;
    int32_t mPortal = 0;
    int32_t mPortalSecondary = 1;
    int32_t mPortalIfShimmering = 0;
    int32_t mRoomIfShimmering = 0;
    int32_t mWeatherState = 0;
    int32_t mChapterState = 0;
    int32_t mSelectedMinibossId = 212; // "none"
    int32_t mChapterStateStart = 0;
    int32_t mChapterStateFinal = 0;
    int32_t mEncounterOverride = 0;
    int32_t mStartLevelEvent = 0;
    int32_t mInjectedRoomMarker = 0;
    int32_t mScriptedRoomIndex = -1;
};
static_assert(sizeof(PlannedRoom) == 18 * sizeof(int32_t));

// A room id of a bag with its two flag bytes.
struct PlannedRoomId {
    int32_t mId = 0;
    uint8_t mFlagA = 0;
    uint8_t mFlagB = 0;
};

struct ChapterPlan {
    std::vector<PlannedRoomId> mBagA;
    std::vector<PlannedRoomId> mBagB;
    std::vector<PlannedRoomId> mBagC;
    std::vector<PlannedRoom> mRooms;
    // Kept by the run flow and the saved run.
    uint32_t mRoomSequenceSymbol = 0;
    std::vector<uint32_t> mRoomSequence;
};

} // namespace Kiv::Solvane
