#pragma once
// The arena's manager, a child of the arena's level: one arena challenge
// with its rooms and encounter pools, the ordered stages the players go
// through (shops, combats, minibosses, a boss), where they are in it and how
// strong the enemies have grown. The arena flow's level logic finds it among
// the level's children and drives it; room transitions, the encounter
// builder, the rules look-up and the run music read it.
//
// Random choices use the C library's rand (seeded once per process); per
// generated stage the type is drawn first, then the encounter (from a random
// pool), then the room. Frame thread only.
#include "Common/DesignData/DesignRecord.h"
#include "Common/Models/ValueArray.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Containers/Array.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane {

enum class ArenaStageType : uint32_t {
    None = 0,
    Shop = 1,
    Combat = 2,
    Miniboss = 3,
    Boss = 4,
    PreferredCombat = 5, // a combat with its own count and pool, ahead of plain combat
    Complete = 6, // only as the current stage once the sequence has run out
};

struct ArenaStage {
    ArenaStageType mType = ArenaStageType::None;
    // The level logic that runs the stage's fight; empty for generated shops
    // and the first generated stage.
    std::string mEncounterName;
    float mMovementSpeed = 1.0f;
    float mHealth = 1.0f;
    float mDamage = 1.0f;
    // The key of the stage's room in the room list of its type.
    std::string mRoomName;
};

struct ArenaRoomEntry {
    std::string mName;
    DesignRecord mLayout; // the ArenaRoomLayout record (design data)
};

struct ArenaEncounterChoice {
    std::string mName;
    float mMovementSpeed = 1.0f;
    float mHealth = 1.0f;
    float mDamage = 1.0f;
    ValueArray<std::string> mRooms; // where the encounter may be played
};

// The remaining counts of the generators, by stage type 1 to 5.
struct ArenaStageCounts {
    int64_t mByType[6] = {};
    int64_t& operator[](ArenaStageType type) { return mByType[static_cast<uint32_t>(type) % 6]; }
    int64_t operator[](ArenaStageType type) const { return mByType[static_cast<uint32_t>(type) % 6]; }
};

class CArenaManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Generator flags.
    static constexpr uint8_t kNoMiniboss = 8;
    static constexpr uint8_t kNoBoss = 16;
    static constexpr uint32_t kPoolCount = 4;
    // The locator of the break shop's entry, where every challenge starts.
    static constexpr uint32_t kShopEntryLocator = 0xf5dd9fdb;
    static constexpr uint32_t kBreakBounds = 0x49bb7128;
    static constexpr uint32_t kCombatBounds = 0x4be4728b;
    static constexpr uint32_t kDefaultSpawnLocator = 0xcbd1f530;
    // The variables of a new blocker logic: its buff and its locator.
    static constexpr uint32_t kBlockerBuffVariable = 0x7c6f725a;
    static constexpr uint32_t kBlockerLocatorVariable = 0x7e036b0d;

    ~CArenaManager() override;

    // Set-up.
    // Takes the selection holder's challenge (when it exists) and starts it
    // when it is not 0.
    void startFromSelection();
    void startChallenge(uint32_t challengeId);
    void loadRoomLists(const DesignRecord& roomSet);
    void loadEncounterPool(const DesignRecord& pool, uint32_t poolIndex);
    void buildStageSequence(const DesignRecord& roomSet);
    void generateByRuns(const DesignRecord& config);
    void generateBySegments(const DesignRecord& config);
    // 0 when no special stage may follow.
    ArenaStageType chooseSpecialStage(ArenaStageType lastPick, const ArenaStageCounts& remaining,
                                      const DesignRecord& config);
    // Ends the room logics of the previous start (one set per level), then
    // starts "Arena_Room_Management", "ArenaMode_RoomInitializer",
    // "Arena_OnRoundCompleteForceTransition" and "Arena_Debug".
    void startArenaLogics();

    // Picks.
    ArenaEncounterChoice pickEncounter(ArenaStageType type);
    ArenaEncounterChoice pickFromPool(uint32_t poolIndex);
    std::string pickRoom(ArenaStageType type);
    // The stage's room layout; empty when the type is outside 1 to 5 or its
    // room list has no room of that name.
    DesignRecord findRoom(const ArenaStage& stage) const;
    DesignRecord currentStageRoom() const;
    DesignRecord nextStageRoom() const;

    // Progression.
    void advanceStage();
    void enterCurrentStage();
    void onRoomTransitionStart();
    // Nothing for an empty layout.
    void prepareRoom(const DesignRecord& layout);
    void endChallenge(bool success);
    void createPortalFromShop();

    // Accessors (u32 results are name hashes unless said otherwise).
    bool isCurrentStageShop() const { return mCurrentStage.mType == ArenaStageType::Shop; }
    bool isCurrentStageOfType(uint32_t type) const;
    bool isChallengeActive() const { return mActiveChallenge != 0; }
    uint32_t getPortalType() const;
    uint32_t getEntryLocator() const { return mEntryLocator; }
    uint32_t getPortalLocator() const { return mPortalLocator; }
    uint32_t getRespawnLocator() const { return mRespawnLocator; }
    uint32_t getBoundsName() const { return mRespawnLocator == kShopEntryLocator ? kBreakBounds : kCombatBounds; }
    uint32_t getSpawnLocator() const { return mSpawnLocators.empty() ? kDefaultSpawnLocator : mSpawnLocators[0]; }
    // The holder's challenge; 0 without a holder.
    static uint32_t getSelectedChallenge();
    uint32_t getStagesEntered() const { return mCombatStagesEntered + mMinibossStagesEntered + mBossStagesEntered; }
    float getMovementSpeedModifier() const;
    float getHealthModifier() const;
    float getDamageModifier() const;

    uint32_t mSelectedChallenge = 0;
    uint32_t mActiveChallenge = 0;
    uint32_t mEntryLocator = 0;
    uint32_t mPortalLocator = 0;
    uint32_t mRespawnLocator = 0;
    // The challenge's rules definition; the rules look-up of the arena
    // mode uses it in place of the game mode's.
    uint32_t mRulesNameHash = 0;
    uint32_t mRandomCombatRooms = 0;
    uint32_t mRandomSpecialRooms = 0;
    Kiv::Base::Array<ArenaRoomEntry> mShopRooms;
    Kiv::Base::Array<ArenaRoomEntry> mCombatRooms;
    Kiv::Base::Array<ArenaRoomEntry> mSpecialRooms;
    uint32_t mPoolRandom[kPoolCount] = {};
    // By stage type: 0 preferred combat, 1 combat, 2 miniboss, 3 boss.
    Kiv::Base::Array<ArenaEncounterChoice> mPools[kPoolCount];
    uint32_t mPoolCursors[kPoolCount] = {};
    Kiv::Base::Array<uint32_t> mSpawnLocators;
    Kiv::Base::Array<uint32_t> mBlockerScratch;
    // Movement speed, health, damage each.
    float mScalingBase[3] = {};
    float mScalingStep[3] = {};
    float mScalingCap[3] = {};
    float mCurrentScaling[3] = {};
    Kiv::Base::Array<ArenaStage> mStages;
    ArenaStage mPreviousStage;
    ArenaStage mCurrentStage;
    uint8_t mFlags = 0;
    uint32_t mCurrentStageIndex = 0;
    uint32_t mRoomSetIndex = 0;
    uint32_t mCombatRoomCursor = 0;
    uint32_t mSpecialRoomCursor = 0;
    uint32_t mCombatStagesEntered = 0;
    uint32_t mMinibossStagesEntered = 0;
    uint32_t mBossStagesEntered = 0;
    // The room logics of the last start.
    Kiv::Gameplay::WeakHandle mArenaLogics[4];

private:
    // Appends one generated stage of the type: its encounter, then its room.
    void appendGeneratedStage(ArenaStageType type);
    void stepScaling();
    // The challenge record of the active id, by the rule of the analytics:
    // none while the holder exists and no challenge is active.
    DesignRecord activeChallenge() const;
    // The challenge id the analytics records carry: the challenge held for
    // this game (the one its victory counts and pays, and the one the
    // flex-hex records name) when one is held, else the given record's id;
    // 0 without a record, as before a challenge is active. A later start
    // with another record (the art set-up's, which one biome's challenges
    // share) leaves the records naming the challenge played.
    uint32_t analyticsChallengeId(const DesignRecord& challenge) const;
};

// The level's arena manager; null without a live level or manager.
CArenaManager* findArenaManager();

} // namespace Kiv::Solvane
