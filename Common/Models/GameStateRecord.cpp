/*
 * Writes the records of a save slot to a SaveFile, reads them back, copies and clears them, and
 * owns the one game state of the process. GameStateRecord is at the top: its toJson and fromJson
 * pass the file on to the run, player and lifetime records, which pass it on to their own parts. A
 * key stands as a literal in both the writer and the reader of its record, and the two must match;
 * only the room's integers share one table. Readers test the version before they fill members, so
 * a member they don't reach keeps the value it had. The statistics and inventory functions work on
 * the records in memory and touch no file.
 */
#include "Common/Models/GameStateRecord.h"

#include "Common/Models/RecordArray.h"
#include "Common/Models/SaveFile.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kiv::Solvane {

using namespace SaveRecords;

// ---------------------------------------------------------------- rooms

namespace {

// The room's integer members in writing order.
struct RoomMember {
    // The key as it stands in the save, so renaming one means that the value in existing saves is
    // no longer found under it.
    const char* mpKey;
    int32_t RoomRecord::*mpField;
};

// One table serves both writing and reading, so a new integer member needs a single row. The rows
// take int32_t members only: the two symbols are uint32_t and are handled by name below, and the
// version goes through its own helpers.
constexpr RoomMember kRoomMembers[] = {
    {"injected_room_marker", &RoomRecord::mInjectedRoomMarker},
    {"scripted_room_index", &RoomRecord::mScriptedRoomIndex},
    {"room_id", &RoomRecord::mRoomId},
    {"room_type", &RoomRecord::mRoomType},
    {"reward", &RoomRecord::mReward},
    {"faction", &RoomRecord::mFaction},
    {"behavior", &RoomRecord::mBehavior},
    {"portal", &RoomRecord::mPortal},
    {"portal_secondary", &RoomRecord::mPortalSecondary},
    {"portal_if_shimmering", &RoomRecord::mPortalIfShimmering},
    {"room_if_shimmering", &RoomRecord::mRoomIfShimmering},
    {"weather_state", &RoomRecord::mWeatherState},
    {"chapter_state", &RoomRecord::mChapterState},
    {"selected_miniboss_id", &RoomRecord::mSelectedMinibossId},
    {"chapter_state_start", &RoomRecord::mChapterStateStart},
    {"chapter_state_final", &RoomRecord::mChapterStateFinal},
};

} // namespace

void RoomRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    // Each row's member pointer is applied to this record: the "room_id" row, for instance, writes
    // mRoomId.
    for (const RoomMember& member : kRoomMembers)
        file.writeInt(member.mpKey, this->*member.mpField);
    writeSymbol(file, "encounter_override", mEncounterOverride);
    writeSymbol(file, "start_level_event", mStartLevelEvent);
}

void RoomRecord::fromJson(SaveFileReader& reader)
{
    // When the version is refused, the room keeps the values it had, which are the defaults of the
    // class for a newly made record.
    if (!readVersion(reader, mVersion))
        return;
    for (const RoomMember& member : kRoomMembers)
        reader.readInt(member.mpKey, this->*member.mpField);
    readSymbol(reader, "encounter_override", mEncounterOverride);
    readSymbol(reader, "start_level_event", mStartLevelEvent);
}

// ---------------------------------------------------------------- runs

RunRecord::RunRecord(const RunRecord& other) : SaveRecord(other), mVersion(other.mVersion) { assign(other); }

// assign leaves the version alone, so a full copy has to take it over separately, as the copy
// constructor does too.
RunRecord& RunRecord::operator=(const RunRecord& other)
{
    if (this != &other) {
        mVersion = other.mVersion;
        assign(other);
    }
    return *this;
}

void RunRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    file.writeInt("has_activated_challenge_portal", mHasActivatedChallengePortal);
    file.writeInt("has_declined_shimmering_portal", mHasDeclinedShimmeringPortal);
    file.writeInt("save_compatibility", mSaveCompatibility);
    file.writeInt("current_generated_chapter", mCurrentGeneratedChapter);
    file.writeInt("game_has_infinite_lives", mGameHasInfiniteLives);
    file.writeInt("current_run_is_multiplayer", mCurrentRunIsMultiplayer);
    file.writeInt("total_player_deaths", mTotalPlayerDeaths);
    file.writeInt("current_chapter", mCurrentChapter);
    file.writeInt("current_room", mCurrentRoom);
    file.writeInt("current_room_sequence_index", mCurrentRoomSequenceIndex);
    writeSymbol(file, "room_sequence_symbol", mRoomSequenceSymbol);
    file.writeInt("room_state", mRoomState);
    file.writeFloat3("slain_enemy_pos", mSlainEnemyPos);
    file.writeInt("match_id", mMatchId);
    file.writeString("level_name", mLevelName);
    file.writeInt("current_room_challenge", mCurrentRoomChallenge);
    file.writeInt("current_room_shimmering", mCurrentRoomShimmering);
    file.writeInt("current_room_weather", mCurrentRoomWeather);
    file.writeInt("last_room_weather", mLastRoomWeather);
    file.writeInt("current_room_lightning", mCurrentRoomLightning);
    file.writeInt("has_consumed", mHasConsumed);
    file.writeInt("has_activated", mHasActivated);
    appendSymbols(file, "rooms", mRooms);
    appendRecords(file, "room_sequence_elements", mRoomSequenceElements);
}

// Each version gate stands alone. Version 1 skips both portal flags, 2 reads the declined flag
// only, 3 and 4 read everything, and a version below 1 stops with the arrays emptied. A flag that
// is skipped keeps its earlier value, so an old save should be read into a new or reset record.
void RunRecord::fromJson(SaveFileReader& reader)
{
    mRooms.clear();
    mRoomSequenceElements.clear();
    reader.readInt("version", mVersion);
    if (mVersion >= 3)
        reader.readInt("has_activated_challenge_portal", mHasActivatedChallengePortal);
    if (mVersion >= 2)
        reader.readInt("has_declined_shimmering_portal", mHasDeclinedShimmeringPortal);
    if (mVersion < 1)
        return;
    reader.readInt("save_compatibility", mSaveCompatibility);
    reader.readInt("current_generated_chapter", mCurrentGeneratedChapter);
    reader.readInt("game_has_infinite_lives", mGameHasInfiniteLives);
    reader.readInt("current_run_is_multiplayer", mCurrentRunIsMultiplayer);
    reader.readInt("total_player_deaths", mTotalPlayerDeaths);
    reader.readInt("current_chapter", mCurrentChapter);
    reader.readInt("current_room", mCurrentRoom);
    reader.readInt("current_room_sequence_index", mCurrentRoomSequenceIndex);
    readSymbol(reader, "room_sequence_symbol", mRoomSequenceSymbol);
    reader.readInt("room_state", mRoomState);
    reader.readFloat3("slain_enemy_pos", mSlainEnemyPos);
    reader.readInt("match_id", mMatchId);
    reader.readString("level_name", mLevelName);
    reader.readInt("current_room_challenge", mCurrentRoomChallenge);
    reader.readInt("current_room_shimmering", mCurrentRoomShimmering);
    reader.readInt("current_room_weather", mCurrentRoomWeather);
    reader.readInt("last_room_weather", mLastRoomWeather);
    reader.readInt("current_room_lightning", mCurrentRoomLightning);
    reader.readInt("has_consumed", mHasConsumed);
    reader.readInt("has_activated", mHasActivated);
    // The elements are read as signed integers and turned back into unsigned symbols. The
    // conversion is modulo 2^32, so a stored -1 becomes 4294967295 and the bit pattern is kept.
    readIntegers(reader, "rooms", mRooms, [](int32_t value) { return uint32_t(value); });
    readRecords(reader, "room_sequence_elements", mRoomSequenceElements);
}

void RunRecord::reset()
{
    // The assignment from a new record would also bring in that record's version: a run at version
    // 2 would come out at 4. It is saved first and put back after. A member added to the class is
    // reset here without further work, through its default initializer.
    const int32_t version = mVersion;
    *this = RunRecord();
    mVersion = version;
}

// The copy constructor and the copy assignment both rely on this list. A new member has to be
// added here, or a copied record would silently hold its default and an assigned one its old
// value.
void RunRecord::assign(const RunRecord& from)
{
    if (this == &from)
        return;
    mHasActivatedChallengePortal = from.mHasActivatedChallengePortal;
    mHasDeclinedShimmeringPortal = from.mHasDeclinedShimmeringPortal;
    mSaveCompatibility = from.mSaveCompatibility;
    mCurrentGeneratedChapter = from.mCurrentGeneratedChapter;
    mGameHasInfiniteLives = from.mGameHasInfiniteLives;
    mCurrentRunIsMultiplayer = from.mCurrentRunIsMultiplayer;
    mTotalPlayerDeaths = from.mTotalPlayerDeaths;
    mCurrentChapter = from.mCurrentChapter;
    mCurrentRoom = from.mCurrentRoom;
    mCurrentRoomSequenceIndex = from.mCurrentRoomSequenceIndex;
    mRoomSequenceSymbol = from.mRoomSequenceSymbol;
    mRoomState = from.mRoomState;
    mSlainEnemyPos = from.mSlainEnemyPos;
    mMatchId = from.mMatchId;
    mLevelName = from.mLevelName;
    mCurrentRoomChallenge = from.mCurrentRoomChallenge;
    mCurrentRoomShimmering = from.mCurrentRoomShimmering;
    mCurrentRoomWeather = from.mCurrentRoomWeather;
    mLastRoomWeather = from.mLastRoomWeather;
    mCurrentRoomLightning = from.mCurrentRoomLightning;
    mHasConsumed = from.mHasConsumed;
    mHasActivated = from.mHasActivated;
    copyArray(mRooms, from.mRooms);
    copyArray(mRoomSequenceElements, from.mRoomSequenceElements);
}

// The enhancements start out empty and are filled by copyArray in the body. The other members are
// named one by one, here and in the assignment below, so a new member must go into both.
PlayerRunRecord::PlayerRunRecord(const PlayerRunRecord& other)
    : SaveRecord(other), mVersion(other.mVersion), mHero(other.mHero), mPlayerHealth(other.mPlayerHealth),
      mPlayerMaxHealth(other.mPlayerMaxHealth), mStats(other.mStats)
{
    copyArray(mEnhancements, other.mEnhancements);
}

PlayerRunRecord& PlayerRunRecord::operator=(const PlayerRunRecord& other)
{
    if (this != &other) {
        mVersion = other.mVersion;
        mHero = other.mHero;
        mPlayerHealth = other.mPlayerHealth;
        mPlayerMaxHealth = other.mPlayerMaxHealth;
        mStats = other.mStats;
        copyArray(mEnhancements, other.mEnhancements);
    }
    return *this;
}

void PlayerRunRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    writeSymbol(file, "hero", mHero);
    file.writeFloat("player_health", mPlayerHealth);
    file.writeFloat("player_max_health", mPlayerMaxHealth);
    file.writeRecord("stats", mStats);
    appendRecords(file, "enhancements", mEnhancements);
}

void PlayerRunRecord::fromJson(SaveFileReader& reader)
{
    // Emptied before the version test, so a refused version leaves no enhancements, while hero,
    // health and statistics stay as they were.
    mEnhancements.clear();
    if (!readVersion(reader, mVersion))
        return;
    readSymbol(reader, "hero", mHero);
    reader.readFloat("player_health", mPlayerHealth);
    reader.readFloat("player_max_health", mPlayerMaxHealth);
    reader.readRecord("stats", mStats);
    readRecords(reader, "enhancements", mEnhancements);
}

void RunIdRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    file.writeString("uuid", mUuid);
    file.writeRecord("run", mRun);
}

void RunIdRecord::fromJson(SaveFileReader& reader)
{
    if (!readVersion(reader, mVersion))
        return;
    reader.readString("uuid", mUuid);
    reader.readRecord("run", mRun);
}

// ---------------------------------------------------------------- lifetimes

MetaRecord::MetaRecord(const MetaRecord& other)
    : SaveRecord(other), mVersion(other.mVersion), mFtue(other.mFtue), mStats(other.mStats),
      mNarrative(other.mNarrative), mArtifact(other.mArtifact), mArtifactInventory(other.mArtifactInventory)
{
    copyArray(mUpgrades, other.mUpgrades);
}

MetaRecord& MetaRecord::operator=(const MetaRecord& other)
{
    if (this != &other) {
        mVersion = other.mVersion;
        mFtue = other.mFtue;
        mStats = other.mStats;
        mNarrative = other.mNarrative;
        mArtifact = other.mArtifact;
        mArtifactInventory = other.mArtifactInventory;
        copyArray(mUpgrades, other.mUpgrades);
    }
    return *this;
}

void MetaRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    file.writeInt("ftue", mFtue);
    file.writeRecord("stats", mStats);
    file.writeRecord("narrative", mNarrative);
    file.writeRecord("artifact", mArtifact);
    file.writeRecord("artifact_inventory", mArtifactInventory);
    appendRecords(file, "upgrades", mUpgrades);
}

// The gates rise in order, so an early return skips just what came later: version 1 ends after the
// upgrades, 2 adds the artifact and 3 the inventory. A member of a later version must be read
// after these, behind its own test.
void MetaRecord::fromJson(SaveFileReader& reader)
{
    mUpgrades.clear();
    if (!readVersion(reader, mVersion))
        return;
    reader.readInt("ftue", mFtue);
    reader.readRecord("stats", mStats);
    reader.readRecord("narrative", mNarrative);
    readRecords(reader, "upgrades", mUpgrades);
    if (mVersion < 2)
        return;
    reader.readRecord("artifact", mArtifact);
    if (mVersion < 3)
        return;
    reader.readRecord("artifact_inventory", mArtifactInventory);
}

// Any non-zero flag counts, negative ones included. The artifact is cleared field by field and not
// replaced by a new record, as that would also reset its version and aux.
void MetaRecord::clear(int32_t flag)
{
    if (flag == 0)
        return;
    mFtue = 0;
    mStats.clear();
    mUpgrades.clear();
    mArtifact.mArtifactSymbol = 0;
    mArtifact.mLevel = 0;
    mArtifactInventory.clear();
    mNarrative.clear();
}

void RunHashRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    writeSymbol(file, "hash", mHash);
    file.writeInt("valid", mValid);
    file.writeRecord("run", mRun);
    file.writeRecord("lifetime", mLifetime);
}

void RunHashRecord::fromJson(SaveFileReader& reader)
{
    if (!readVersion(reader, mVersion))
        return;
    // The hash is stored inside the entry because the co-op map is saved as a plain array;
    // GameStateRecord::fromJson takes the map key from here.
    readSymbol(reader, "hash", mHash);
    reader.readInt("valid", mValid);
    reader.readRecord("run", mRun);
    reader.readRecord("lifetime", mLifetime);
}

// ---------------------------------------------------------------- game states

namespace {

// Owned here alone. A pointer obtained from instance() dangles once the store is released, so
// callers should ask again and not keep it over the end of a world.
GameStateRecord* gpStore = nullptr;
bool gbReleaseAtExit = false;

// At exit the store is taken out of its pointer, which stays null, and then
// destroyed. Registered when the first store is made, so the process-wide
// objects go in the reverse order of their creation.
void releaseStore()
{
    GameStateRecord* store = std::exchange(gpStore, nullptr);
    delete store;
}

} // namespace

GameStateRecord* GameStateRecord::instance()
{
    if (!gpStore) {
        gpStore = new GameStateRecord();
        // The flag outlives the store: when release() is followed by another instance(), the new
        // store is covered by the exit handler already registered, and no second one is added. If
        // no store exists at exit, the handler deletes null, which does nothing.
        if (!gbReleaseAtExit) {
            gbReleaseAtExit = true;
            std::atexit(&releaseStore);
        }
    }
    return gpStore;
}

void GameStateRecord::release() { releaseStore(); }

void GameStateRecord::toJson(SaveFile& file) const
{
    writeVersion(file, mVersion, kCurrentVersion);
    file.writeRecord("level", mLevel);
    file.writeRecord("run", mRun);
    file.writeRecord("lifetime", mLifetime);
    // The path is given from the top of the document, while beginArray takes the bare key within
    // this record. Both must change together if the game state is ever written under another name.
    file.removePath("state.guests");
    file.beginArray("guests", true);
    for (const auto& [uuid, guest] : mGuests)
        file.appendRecord(guest);
    file.endArray();
    file.removePath("state.coop");
    file.beginArray("coop", true);
    for (const auto& [hash, player] : mCoop)
        file.appendRecord(player);
    file.endArray();
}

void GameStateRecord::fromJson(SaveFileReader& reader)
{
    // Guests go before the version test, so a refused version leaves none, while the level, the
    // run, the lifetime and the co-op entries stay untouched.
    mGuests.clear();
    if (!readVersion(reader, mVersion))
        return;
    reader.readRecord("level", mLevel);
    reader.readRecord("run", mRun);
    reader.readRecord("lifetime", mLifetime);
    const uint32_t guests = reader.beginArray("guests");
    for (uint32_t i = 0; i < guests; ++i) {
        // A new record for each element, as a reader leaves members it doesn't reach alone; a
        // reused one could carry values from one guest to the next.
        RunIdRecord guest;
        reader.readRecordAt(int32_t(i), guest);
        // The key is a copy because the guest has to keep its own uuid: toJson writes the record
        // and not the map key.
        std::string uuid = guest.mUuid;
        mGuests.insert_or_assign(std::move(uuid), std::move(guest));
    }
    reader.endArray();
    const uint32_t players = reader.beginArray("coop");
    for (uint32_t i = 0; i < players; ++i) {
        RunHashRecord player;
        reader.readRecordAt(int32_t(i), player);
        const uint32_t hash = player.mHash;
        mCoop.insert_or_assign(hash, std::move(player));
    }
    reader.endArray();
}

// Index 0 is the first room of a run and counts as in progress; -1 is the value of a new or reset
// run.
bool GameStateRecord::hasRunInProgress() const { return mLevel.mCurrentRoomSequenceIndex >= 0; }

// Play time is compared with a tolerance of just under 1, dark coins without any. With 100 for
// `a`, a `b` of 99.5 passes on to the coins and one of 98 fails. The tolerance needs some time in
// `b`: 0 against 0.5 fails at once. After that `b` must hold at least as many coins as `a`, so
// more play time doesn't make up for fewer coins.
bool GameStateRecord::isNotBehind(const GameStateRecord& a, const GameStateRecord& b)
{
    constexpr uint32_t kTimeInGame = 16;
    constexpr uint32_t kDarkCoins = 2;
    const float ta = a.mLifetime.mStats.getValue(kTimeInGame, 0);
    const float tb = b.mLifetime.mStats.getValue(kTimeInGame, 0);
    if (tb < ta && !(tb > 0.0f && tb - ta > -1.0f))
        return false;
    return b.mLifetime.mStats.getValue(kDarkCoins, 0) >= a.mLifetime.mStats.getValue(kDarkCoins, 0);
}

void GameStateRecord::mergeArtifactInventories()
{
    // Symbol -> position in the merged list, which keeps first-seen order.
    std::unordered_map<uint32_t, uint32_t> positions;
    // Levels are reached by position and not by pointer, as growing the vector may move its
    // elements.
    std::vector<std::pair<uint32_t, uint8_t>> merged;
    auto fold = [&](const ArtifactLevelsRecord& inventory, bool keepHigher) {
        for (uint32_t i = 0; i < inventory.mSymbols.count(); ++i) {
            const uint32_t symbol = inventory.mSymbols[i];
            // The two arrays are matched by index; a symbol with no level at its index counts as
            // level 0.
            const uint8_t level = i < inventory.mLevels.count() ? inventory.mLevels[i] : 0;
            const auto [at, inserted] = positions.try_emplace(symbol, uint32_t(merged.size()));
            if (inserted)
                merged.emplace_back(symbol, level);
            else if (keepHigher)
                merged[at->second].second = std::max(merged[at->second].second, level);
        }
    };
    // The host goes first and so sets the start of the order. With A at 2 for the host, and A at 5
    // and B at 1 for a co-op player, the list becomes A 5, B 1. A symbol repeated within the
    // host's own list keeps its first level, as keepHigher is false there.
    fold(mLifetime.mArtifactInventory, false);
    for (const auto& [hash, player] : mCoop)
        fold(player.mLifetime.mArtifactInventory, true);
    auto fill = [&](ArtifactLevelsRecord& inventory) {
        inventory.clear();
        inventory.mSymbols.reserve(uint32_t(merged.size()));
        inventory.mLevels.reserve(uint32_t(merged.size()));
        for (const auto& [symbol, level] : merged)
            inventory.add(symbol, level);
    };
    // Filling starts once every inventory has been folded in, since fill empties its target: done
    // in the same loop, the first players would miss what the later ones bring. An entry's mValid
    // is not looked at, so all co-op entries take part.
    fill(mLifetime.mArtifactInventory);
    for (auto& [hash, player] : mCoop)
        fill(player.mLifetime.mArtifactInventory);
}

// The pointer leads into this game state and is null for an unknown scope, which both readers
// below test for. setStat needs a set it can change and so names the scopes itself; a new scope
// has to be added in both places.
const AttributeSet* GameStateRecord::statsOf(int32_t scope) const
{
    switch (scope) {
    case int32_t(StatScope::Run):
        return &mRun.mStats;
    case int32_t(StatScope::Lifetime):
        return &mLifetime.mStats;
    default:
        return nullptr;
    }
}

void GameStateRecord::setStat(uint32_t id, int32_t scope, float value)
{
    if (scope == int32_t(StatScope::Run))
        mRun.mStats.setValue(id, 0, value);
    else if (scope == int32_t(StatScope::Lifetime))
        mLifetime.mStats.setValue(id, 0, value);
}

// An unknown scope and a missing value differ: with -1 as `absent`, scope 2 gives 0, while scope 1
// without the attribute gives -1.
float GameStateRecord::getStat(uint32_t id, int32_t scope, uint32_t context, float absent) const
{
    const AttributeSet* stats = statsOf(scope);
    if (!stats)
        return 0.0f;
    const AttributeValues* entry = stats->findEntry(id);
    return entry && entry->has(context) ? entry->value(context) : absent;
}

float GameStateRecord::sumStat(uint32_t id, int32_t scope, uint32_t flags) const
{
    const AttributeSet* stats = statsOf(scope);
    return stats ? stats->sumContexts(id, flags) : 0.0f;
}

// One shared bit is enough: flags 4 with mask 6 give true, though bit 2 of the mask's value is not
// set. A mask of 0 gives false.
bool Flags::test(const MetaRecord& meta, int32_t mask) { return (meta.mFtue & mask) != 0; }

// Adds to the lifetime only, not to the run's statistics, and under its own context, so these
// clears can be told apart from others. The call builds the game state if there is none yet.
void onTutorialLairCompleted()
{
    constexpr uint32_t kClears = 11;
    GameStateRecord::instance()->mLifetime.mStats.addValue(kClears, 1.0f, kTutorialLairContext);
}

} // namespace Kiv::Solvane
