#pragma once
// Everything a save slot keeps: the run in progress with its rooms, the host
// player's run and lifetime, the guests' runs and the co-op players' saved
// state; and the one game state of the running game. A new record holds the
// values a reset gives; copies are deep.
#include "Common/Models/AttributeSet.h"
#include "Common/Models/ProgressionRecords.h"
#include "Common/Models/SaveDocument.h"
#include "Common/Models/SaveRecord.h"
#include "KivBase/Containers/Array.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Solvane {

// The context under which the tutorial lair's completion counts a clear.
constexpr uint32_t kTutorialLairContext = 0x22391967u;

class RoomRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    int32_t mVersion = kCurrentVersion;
    int32_t mInjectedRoomMarker = 0;
    int32_t mScriptedRoomIndex = -1;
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
    int32_t mSelectedMinibossId = 212;
    int32_t mChapterStateStart = 0;
    int32_t mChapterStateFinal = 0;
    uint32_t mEncounterOverride = 0;
    uint32_t mStartLevelEvent = 0;
};

// The run in progress; one is in progress while the room sequence index is
// 0 or more.
class RunRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 4;

    RunRecord() = default;
    RunRecord(const RunRecord& other);
    RunRecord& operator=(const RunRecord& other);
    RunRecord(RunRecord&&) noexcept = default;
    RunRecord& operator=(RunRecord&&) noexcept = default;

    void toJson(SaveFile& file) const override;
    // Empties the rooms first; the portal flags came with versions 2 and 3.
    void fromJson(SaveFileReader& reader) override;

    // Every member but the version back to a new run's value.
    void reset();
    // Copies every member but the version.
    void assign(const RunRecord& from);
    // Exactly `count` room elements: removed ones are destroyed, new ones
    // are copies of the prototype.
    void resizeRoomElements(uint32_t count, const RoomRecord& prototype);

    int32_t mVersion = kCurrentVersion;
    int32_t mHasActivatedChallengePortal = 0;
    int32_t mHasDeclinedShimmeringPortal = 0;
    int32_t mSaveCompatibility = -1;
    int32_t mCurrentGeneratedChapter = -1;
    int32_t mGameHasInfiniteLives = 0;
    int32_t mCurrentRunIsMultiplayer = 0;
    int32_t mTotalPlayerDeaths = 0;
    int32_t mCurrentChapter = 0;
    int32_t mCurrentRoom = -1;
    int32_t mCurrentRoomSequenceIndex = -1;
    uint32_t mRoomSequenceSymbol = 0;
    int32_t mRoomState = 1;
    Float3 mSlainEnemyPos;
    int32_t mMatchId = 0;
    std::string mLevelName;
    int32_t mCurrentRoomChallenge = 0;
    int32_t mCurrentRoomShimmering = 0;
    int32_t mCurrentRoomWeather = 0;
    int32_t mLastRoomWeather = 0;
    int32_t mCurrentRoomLightning = 0;
    // Shimmering modifiers, bit n for code n.
    int32_t mHasConsumed = 0;
    int32_t mHasActivated = 0;
    Kiv::Base::Array<uint32_t> mRooms;
    Kiv::Base::Array<RoomRecord> mRoomSequenceElements;
};

// One player's state in the current run.
class PlayerRunRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    PlayerRunRecord() = default;
    PlayerRunRecord(const PlayerRunRecord& other);
    PlayerRunRecord& operator=(const PlayerRunRecord& other);
    PlayerRunRecord(PlayerRunRecord&&) noexcept = default;
    PlayerRunRecord& operator=(PlayerRunRecord&&) noexcept = default;

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    // Copies everything, the versions included.
    void assign(const PlayerRunRecord& from);
    // No hero, no health, no statistics, no enhancements; versions stay.
    void clear();

    int32_t mVersion = kCurrentVersion;
    uint32_t mHero = 0;
    float mPlayerHealth = 0.0f;
    float mPlayerMaxHealth = 0.0f;
    AttributeSet mStats;
    Kiv::Base::Array<EnhancementRecord> mEnhancements;
};

// A guest player's run, keyed by its uuid.
class RunIdRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    int32_t mVersion = kCurrentVersion;
    std::string mUuid;
    PlayerRunRecord mRun;
};

// A player's lifetime progression.
class MetaRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 3;

    MetaRecord() = default;
    MetaRecord(const MetaRecord& other);
    MetaRecord& operator=(const MetaRecord& other);
    MetaRecord(MetaRecord&&) noexcept = default;
    MetaRecord& operator=(MetaRecord&&) noexcept = default;

    void toJson(SaveFile& file) const override;
    // The artifact came with version 2, the inventory with 3.
    void fromJson(SaveFileReader& reader) override;

    // With a non-zero flag: everything back to empty but the versions and the
    // artifact's aux. Nothing with 0.
    void clear(int32_t flag);
    // "ftue" |= mask; nothing else.
    void addFtueFlags(int32_t mask);

    int32_t mVersion = kCurrentVersion;
    // First-time-experience steps, one bit each.
    int32_t mFtue = 0;
    AttributeSet mStats;
    FactsRecord mNarrative;
    ArtifactRecord mArtifact;
    ArtifactLevelsRecord mArtifactInventory;
    Kiv::Base::Array<UpgradeRecord> mUpgrades;
};

// An online co-op player's saved state, keyed by its hash.
class RunHashRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    void toJson(SaveFile& file) const override;
    void fromJson(SaveFileReader& reader) override;

    int32_t mVersion = kCurrentVersion;
    uint32_t mHash = 0;
    int32_t mValid = 0;
    PlayerRunRecord mRun;
    MetaRecord mLifetime;
};

class GameStateRecord : public SaveRecord {
public:
    static constexpr int32_t kCurrentVersion = 1;

    // The game state of the running game, built on first use with a new
    // record's values and kept until its world ends (release) or the process
    // does. Frame thread only.
    static GameStateRecord* instance();
    // Destroys the game state of the world that ended: the next instance()
    // builds a new record, as the process's first did. Nothing when none
    // was built.
    static void release();

    // Guests in byte order of their uuid, co-op entries in ascending hash;
    // "state.guests" and "state.coop" of the document are removed first.
    void toJson(SaveFile& file) const override;
    // Guests are replaced, co-op entries are added to and replaced; a later
    // element wins over an earlier one with the same key.
    void fromJson(SaveFileReader& reader) override;

    // Clears the run side: the run in progress, the host's run, every guest,
    // and each co-op entry's run and validity. A non-zero flag also clears
    // every lifetime. Versions stay.
    void reset(int32_t flag);
    void resetRun() { reset(0); }
    // Copies the source into this game state: the guests are replaced, co-op
    // entries of the source are overwritten or added, the others keep their
    // lifetime but lose their run and validity. Versions stay.
    void assign(const GameStateRecord& source);

    bool hasRunInProgress() const;
    // Whether `b` is at least as far as `a` by play time and dark coins of
    // their lifetimes.
    static bool isNotBehind(const GameStateRecord& a, const GameStateRecord& b);
    // The host and every co-op player end with the union of their artifact
    // inventories, each artifact at its highest level.
    void mergeArtifactInventories();

    // Scope 0 is the host's run statistics, 1 its lifetime statistics; any
    // other scope sets nothing and reads 0. An attribute the set does not
    // hold in that context reads as `absent`.
    void setStat(uint32_t id, int32_t scope, float value);
    float getStat(uint32_t id, int32_t scope, uint32_t context, float absent = 0.0f) const;
    float sumStat(uint32_t id, int32_t scope, uint32_t flags) const;

    int32_t mVersion = kCurrentVersion;
    RunRecord mLevel;
    PlayerRunRecord mRun;
    MetaRecord mLifetime;
    std::map<std::string, RunIdRecord> mGuests;
    std::map<uint32_t, RunHashRecord> mCoop;

private:
    const AttributeSet* statsOf(int32_t scope) const;
};

namespace Flags {
// Whether the lifetime's first-time-experience bits meet the mask.
bool test(const MetaRecord& meta, int32_t mask);
} // namespace Flags

// Counts a clear of the tutorial lair in the running game's lifetime.
void onTutorialLairCompleted();

} // namespace Kiv::Solvane
