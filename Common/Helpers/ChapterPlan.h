#pragma once
// The plan of the current chapter: one planned room per room, in walking
// order, with the room-id bags the plan draws from and the room sequence the
// run flow walks. One process-wide instance, destroyed at exit.
#include <cstdint>
#include <vector>

namespace Kiv::Solvane {

class DesignRecord;
class GameModeDefinition;

// One scripted room of the mode, read from its "SolvaneRoom" record. A room
// asked for outside the mode's list reads as the default below.
struct ScriptedRoom {
    int32_t mFixedId = -1;
    int32_t mKind = 2;
    int32_t mRewardKind = 0;
    uint8_t mbPlainModifier = 0;
    uint8_t mbPowerTier = 0;
    uint32_t mStartEvent = 0; // FNV-1a of the start-event name, 0 for none
    uint32_t mEncounterOverride = 0;

    static ScriptedRoom at(const DesignRecord& mode, int32_t index);
};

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
    // The miniboss attribute of a room without one.
    static constexpr int32_t kNoMiniboss = 212;

    // Plans the chapter of the mode: rooms, injected rooms, the miniboss
    // slot and encounter, room ids, then exits, factions and weather. Every
    // draw comes from the game rules' source in a fixed order. A mode
    // without scripted rooms gives an empty plan.
    void generate(const GameModeDefinition* mode);
    // Fills one entry from a scripted room; true for a room of kind 5.
    bool applyScriptedRoom(uint32_t entry, const ScriptedRoom& room, int32_t modeKind, int32_t miniboss);
    // Draws the entry's room id from the bag of the room kind.
    void drawRoomId(uint32_t entry, int32_t previousRoomId, const DesignRecord& mode, int32_t roomKind,
                    int32_t avoidedRoomId);
    // One id out of a bag, refilled when empty, avoiding the previous room
    // once and the avoided id once. An empty source gives id -1 and no draw.
    PlannedRoomId drawFromBagA(const DesignRecord& mode, int32_t previousRoomId, int32_t avoidedRoomId);
    PlannedRoomId drawFromBagB(const DesignRecord& mode, int32_t previousRoomId, int32_t avoidedRoomId);
    PlannedRoomId drawFromBagC(const DesignRecord& mode, int32_t previousRoomId, int32_t avoidedRoomId);
    // The bag becomes its source list, in list order.
    void refillBagA(const DesignRecord& mode);
    void refillBagB(const DesignRecord& mode);
    void refillBagC(const DesignRecord& mode);

    // The stage of the pass that draws now ("" outside a pass); the draw
    // log of tests and scenarios labels its draws with it.
    static const char* currentStage();

    std::vector<PlannedRoomId> mBagA;
    std::vector<PlannedRoomId> mBagB;
    std::vector<PlannedRoomId> mBagC;
    std::vector<PlannedRoom> mRooms;
    // Kept by the run flow and the saved run.
    uint32_t mRoomSequenceSymbol = 0;
    std::vector<uint32_t> mRoomSequence;
};

} // namespace Kiv::Solvane
