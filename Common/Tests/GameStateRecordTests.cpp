/*
 * Drives the game state records through save files, JSON text and in-memory edits, and checks what
 * each path keeps, replaces or resets. Records are compared through recordText, so two records
 * count as equal when they write the same JSON. Several reads go into records that already hold
 * values, because what a read leaves alone matters as much as what it sets, and some members
 * depend on the version number in the input. The process-wide instance is saved and put back by
 * the test that changes it.
 */
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/GameStateProfiles.h"
#include "Common/Tests/SaveFileFixtures.h"
#include "KivBase/Memory/Memory.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Testing::TempDir;

namespace {

// Returns the names in the order the members stand in the document, which rapidjson keeps as
// parsed. Comparing the result with a list therefore checks order as well as presence. The value
// must be a JSON object.
std::vector<std::string> memberNames(const rapidjson::Value& object)
{
    std::vector<std::string> names;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        names.emplace_back(it->name.GetString());
    return names;
}

// Binary mode keeps line endings untouched, so two results can be compared byte for byte. A file
// that can't be opened gives an empty string rather than an error.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Names = std::vector<std::string>;

// Expected member lists of "run" and "lifetime", in writing order. Reordering a write in either
// record makes the comparison fail even if no member is lost.
const Names kPlayerRunMembers = {"version", "hero", "player_health", "player_max_health", "stats", "enhancements"};
const Names kMetaMembers = {"version", "ftue", "stats", "narrative", "artifact", "artifact_inventory", "upgrades"};

} // namespace

TEST(GameStateRecordFile, FreshStateWritesInOrderAndReadsBackEqual)
{
    TempDir dir;
    const std::string name = dir.file("Slot0");
    const GameStateRecord fresh;
    {
        // The inner block ends the SaveFile's life before the text is read back from disk below.
        SaveFile file(name, true, false);
        fresh.toJson(file);
    }
    uint32_t length = 0;
    char* text = SaveFile::read(name + ".json", length);
    ASSERT_NE(text, nullptr);
    rapidjson::Document document;
    document.Parse(text);
    // The buffer belongs to the caller and goes back through memFreeArray. Parse, unlike
    // ParseInsitu, copies the strings it keeps, so the document stays valid after the buffer is
    // gone.
    Kiv::Base::memFreeArray(text);
    // Fatal on purpose of order: the lookups below index into the document and need a parsed
    // object.
    ASSERT_FALSE(document.HasParseError());

    // A braced list with commas needs the outer parentheses, or the preprocessor would split it
    // into extra macro arguments.
    EXPECT_EQ(memberNames(document), (Names{"version", "level", "run", "lifetime", "guests", "coop"}));
    EXPECT_EQ(memberNames(document["level"]),
              (Names{"version", "has_activated_challenge_portal", "has_declined_shimmering_portal",
                     "save_compatibility", "current_generated_chapter", "game_has_infinite_lives",
                     "current_run_is_multiplayer", "total_player_deaths", "current_chapter", "current_room",
                     "current_room_sequence_index", "room_sequence_symbol", "room_state", "slain_enemy_pos",
                     "match_id", "level_name", "current_room_challenge", "current_room_shimmering",
                     "current_room_weather", "last_room_weather", "current_room_lightning", "has_consumed",
                     "has_activated", "rooms", "room_sequence_elements"}));
    EXPECT_EQ(memberNames(document["run"]), kPlayerRunMembers);
    // With no attribute set, the statistics write nothing besides their version.
    EXPECT_EQ(memberNames(document["run"]["stats"]), Names{"version"});
    EXPECT_EQ(memberNames(document["lifetime"]), kMetaMembers);
    EXPECT_EQ(memberNames(document["lifetime"]["narrative"]),
              (Names{"version", "bits", "facts", "numeric_facts", "active_interactions", "completed_interactions"}));
    EXPECT_EQ(memberNames(document["lifetime"]["artifact"]), (Names{"version", "artifact_symbol", "level", "aux"}));
    EXPECT_EQ(memberNames(document["lifetime"]["artifact_inventory"]),
              (Names{"version", "artifact_symbols", "artifact_levels"}));
    // The records carry separate version numbers: 4 for the level, 3 for the lifetime and 3 for
    // the artifact inside it. Raising one doesn't raise the others.
    EXPECT_EQ(document["level"]["version"].GetInt(), 4);
    EXPECT_EQ(document["level"]["save_compatibility"].GetInt(), -1);
    EXPECT_EQ(document["level"]["room_state"].GetInt(), 1);
    EXPECT_EQ(document["lifetime"]["version"].GetInt(), 3);
    EXPECT_EQ(document["lifetime"]["artifact"]["version"].GetInt(), 3);

    SaveFileReader reader(name, true);
    ASSERT_TRUE(reader.isValid());
    // The target starts out filled, so a member that the read failed to reset would show in the
    // text comparison. Co-op entries are cleared by hand because reading keeps the ones already
    // there; guests need no such step, as reading replaces them.
    GameStateRecord back = makeProfile();
    back.mCoop.clear();
    back.fromJson(reader);
    EXPECT_EQ(recordText(back), recordText(fresh));

    // A second write of what was read gives the same bytes.
    const std::string first = fileBytes(name + ".json");
    // The first file has to be gone before the second write, so that the bytes compared at the end
    // can't be left over from it.
    ASSERT_EQ(std::remove((name + ".json").c_str()), 0);
    {
        SaveFile file(name, true, false);
        back.toJson(file);
    }
    EXPECT_EQ(fileBytes(name + ".json"), first);
}

TEST(GameStateRecordFile, FullProfileRoundTrips)
{
    const GameStateRecord profile = makeProfile();
    const std::string text = recordText(profile);
    GameStateRecord back;
    readRecordText(back, text);
    // Comparing texts covers the members that are written; the counts below also show that the
    // profile was really filled, since two empty records would match too.
    EXPECT_EQ(recordText(back), text);
    EXPECT_EQ(back.mGuests.size(), 4u);
    EXPECT_EQ(back.mCoop.size(), 4u);
    EXPECT_EQ(back.mLifetime.mStats.entryCount(), kAttributeCount);
    EXPECT_EQ(back.mLifetime.mUpgrades.count(), 64u);
    // Copies are deep and equal.
    GameStateRecord copy(back);
    // Changes the source after copying. If the copy shared its co-op statistics with the source,
    // the -1 would appear in the copy's text.
    back.mCoop.begin()->second.mLifetime.mStats.setValue(0, 0, -1.0f);
    EXPECT_EQ(recordText(copy), text);
    // Self-assignment must not empty the containers before copying from them.
    copy = copy;
    EXPECT_EQ(recordText(copy), text);
}

TEST(GameStateRecordFile, InstanceIsOneNewGameState)
{
    GameStateRecord* store = GameStateRecord::instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, GameStateRecord::instance());
    // The instance is shared by the whole process, so its contents are copied here and assigned
    // back at the end of the test.
    const GameStateRecord saved = *store;
    *store = GameStateRecord();
    EXPECT_EQ(recordText(*store), recordText(GameStateRecord()));
    EXPECT_FALSE(store->hasRunInProgress());

    // Each call adds one, so two calls give 2.0 under the tutorial context. The same statistic
    // under context 0 stays at 0, which shows that the count is kept per context.
    onTutorialLairCompleted();
    onTutorialLairCompleted();
    EXPECT_EQ(store->getStat(11, 1, kTutorialLairContext), 2.0f);
    EXPECT_EQ(store->getStat(11, 1, 0), 0.0f);
    *store = saved;
}

// ---------------------------------------------------------------- records

TEST(GameStateRecords, RoomsReadAsNewRoomsOrZero)
{
    RunRecord run;
    readRecordText(run, R"({"version":4,"room_sequence_elements":[{},{"version":1,"room_id":7},"x"]})");
    ASSERT_EQ(run.mRoomSequenceElements.count(), 3u);
    // Element 0 has no version and element 2 is a string, not an object. Both still take a place
    // in the array and hold the values of a new room, such as reward 2 and room id -1.
    for (uint32_t i : {0u, 2u}) {
        const RoomRecord& room = run.mRoomSequenceElements[i];
        EXPECT_EQ(room.mReward, 2);
        EXPECT_EQ(room.mPortalSecondary, 1);
        EXPECT_EQ(room.mScriptedRoomIndex, -1);
        EXPECT_EQ(room.mRoomId, -1);
        EXPECT_EQ(room.mSelectedMinibossId, 212);
    }
    // Once a version is present, members missing from the input read as zero instead of keeping
    // the new-room values: the reward becomes 0, not 2, and the scripted index 0, not -1.
    const RoomRecord& seven = run.mRoomSequenceElements[1];
    EXPECT_EQ(seven.mRoomId, 7);
    EXPECT_EQ(seven.mReward, 0);
    EXPECT_EQ(seven.mPortalSecondary, 0);
    EXPECT_EQ(seven.mScriptedRoomIndex, 0);
    EXPECT_EQ(seven.mSelectedMinibossId, 0);
}

TEST(GameStateRecords, RunPortalFlagsByVersion)
{
    // The value 5 marks a flag that the read left alone, and 1 is the value in the input. The
    // declined flag is read from version 2 on and the challenge flag from version 3 on, so version
    // 2 gives 5 and 1.
    const struct {
        int32_t mVersion;
        int32_t mChallenge;
        int32_t mDeclined;
    } cases[] = {{0, 5, 5}, {1, 5, 5}, {2, 5, 1}, {3, 1, 1}, {4, 1, 1}};
    for (const auto& c : cases) {
        RunRecord run;
        run.mHasActivatedChallengePortal = 5;
        run.mHasDeclinedShimmeringPortal = 5;
        run.mRooms.add(3u);
        readRecordText(run, "{\"version\":" + std::to_string(c.mVersion) +
                                ",\"has_activated_challenge_portal\":1,\"has_declined_shimmering_portal\":1}");
        EXPECT_EQ(run.mHasActivatedChallengePortal, c.mChallenge) << c.mVersion;
        EXPECT_EQ(run.mHasDeclinedShimmeringPortal, c.mDeclined) << c.mVersion;
        // The room added beforehand is dropped at each version, even though the input has no
        // "rooms" member.
        EXPECT_EQ(run.mRooms.count(), 0u) << c.mVersion;
    }
}

TEST(GameStateRecords, RunResetAndAssign)
{
    GameStateRecord state = makeProfile();
    EXPECT_TRUE(state.hasRunInProgress());
    // A version unlike the default of 4 makes it visible whether assign and reset touch the
    // number.
    state.mLevel.mVersion = 6;
    RunRecord copy;
    copy.assign(state.mLevel);
    // assign copies the contents but leaves the target's own version, so the copy keeps 4 although
    // the source has 6.
    EXPECT_EQ(copy.mVersion, 4);
    EXPECT_EQ(copy.mRoomSequenceElements.count(), 24u);
    EXPECT_EQ(copy.mLevelName, "Rooftops_Chapter2");
    // Assigning a record to itself must keep its 24 rooms.
    copy.assign(copy);
    EXPECT_EQ(copy.mRooms.count(), 24u);

    // reset empties the arrays and puts the room state back to 1, its value in a new record, but
    // leaves the version at 6.
    state.mLevel.reset();
    EXPECT_FALSE(state.hasRunInProgress());
    EXPECT_EQ(state.mLevel.mRoomState, 1);
    EXPECT_EQ(state.mLevel.mVersion, 6);
    EXPECT_EQ(state.mLevel.mRooms.count(), 0u);
    EXPECT_EQ(state.mLevel.mRoomSequenceElements.count(), 0u);
    RunRecord fresh;
    // The version is matched by hand because reset keeps it; without this line the two texts would
    // differ in that number alone.
    fresh.mVersion = 6;
    EXPECT_EQ(recordText(state.mLevel), recordText(fresh));
}

TEST(GameStateRecords, MetaArtifactAndInventoryByVersion)
{
    const char* input = R"({"version":%d,"ftue":3,"artifact":{"version":3,"artifact_symbol":9,"level":1,"aux":0},)"
                        R"("artifact_inventory":{"version":1,"artifact_symbols":[9],"artifact_levels":[1]},)"
                        R"("upgrades":[{"version":1,"buff_symbol":4,"level":2}]})";
    // The seeded values are artifact 5, inventory symbol 1 and one upgrade. Upgrades are read from
    // version 1 on, the artifact from 2 and the inventory from 3. At version 0 the seeded upgrade
    // is still removed, giving 0, and from version 1 the count is 1 rather than 2 because the list
    // is replaced, not extended.
    const struct {
        int32_t mVersion;
        uint32_t mArtifact;
        uint32_t mInventory;
        uint32_t mUpgrades;
    } cases[] = {{0, 5, 1, 0}, {1, 5, 1, 1}, {2, 9, 1, 1}, {3, 9, 9, 1}};
    for (const auto& c : cases) {
        MetaRecord meta;
        meta.mArtifact.mArtifactSymbol = 5;
        meta.mArtifactInventory.add(1, 1);
        meta.mUpgrades.add(1u, 1);
        char text[512];
        // The format's one %d takes the version. The finished text has to fit in 512 bytes, or
        // snprintf would cut it and leave broken JSON.
        std::snprintf(text, sizeof(text), input, c.mVersion);
        readRecordText(meta, text);
        EXPECT_EQ(meta.mArtifact.mArtifactSymbol, c.mArtifact) << c.mVersion;
        ASSERT_EQ(meta.mArtifactInventory.mSymbols.count(), 1u);
        EXPECT_EQ(meta.mArtifactInventory.mSymbols[0], c.mInventory) << c.mVersion;
        EXPECT_EQ(meta.mUpgrades.count(), c.mUpgrades) << c.mVersion;
    }
}

TEST(GameStateRecords, MetaClear)
{
    GameStateRecord state = makeProfile();
    MetaRecord& meta = state.mLifetime;
    meta.mVersion = 5;
    // An argument of 0 leaves the 64 upgrades in place, while 1 empties them along with the
    // statistics, narrative and inventory.
    meta.clear(0);
    EXPECT_EQ(meta.mUpgrades.count(), 64u);
    meta.clear(1);
    EXPECT_EQ(meta.mFtue, 0);
    EXPECT_EQ(meta.mStats.entryCount(), 0u);
    EXPECT_EQ(meta.mUpgrades.count(), 0u);
    EXPECT_EQ(meta.mArtifact.mArtifactSymbol, 0u);
    EXPECT_EQ(meta.mArtifact.mLevel, 0);
    // The artifact's aux value outlives the clear, although its symbol and level go to 0. The
    // record's version, checked below, is kept as well.
    EXPECT_EQ(meta.mArtifact.mAux, 5);
    EXPECT_EQ(meta.mArtifactInventory.mSymbols.count(), 0u);
    EXPECT_EQ(meta.mNarrative.mBits[0], 0);
    EXPECT_EQ(meta.mNarrative.mFacts.count(), 0u);
    EXPECT_EQ(meta.mNarrative.mCompletedInteractions.count(), 0u);
    EXPECT_EQ(meta.mVersion, 5);
    EXPECT_TRUE(Flags::test(state.mCoop.begin()->second.mLifetime, 4));
    EXPECT_FALSE(Flags::test(meta, 7));
}

TEST(GameStateRecords, GuestsAreReplacedAndCoopEntriesKept)
{
    GameStateRecord state = makeProfile({4, 1, 2, 2, 2, 1, 1});
    // Empty arrays act differently on the two maps: the guests are emptied, while both co-op
    // entries stay.
    readRecordText(state, R"({"version":1,"guests":[],"coop":[]})");
    EXPECT_TRUE(state.mGuests.empty());
    EXPECT_EQ(state.mCoop.size(), 2u);

    // Repeated keys let the later entry win, so guest "b" ends with hero 2 and hash 5 with valid
    // 2. The empty guest object is stored under an empty uuid, making three guests. Co-op grows
    // from the two kept entries to four by adding hashes 5 and 0.
    readRecordText(state, R"({"version":1,"guests":[{"version":1,"uuid":"b","run":{"version":1,"hero":1}},)"
                          R"({"version":1,"uuid":"a"},{"version":1,"uuid":"b","run":{"version":1,"hero":2}},{}],)"
                          R"("coop":[{"version":1,"hash":5,"valid":1},{"version":1,"hash":5,"valid":2},{"valid":3}]})");
    ASSERT_EQ(state.mGuests.size(), 3u);
    EXPECT_EQ(state.mGuests.at("b").mRun.mHero, 2u);
    EXPECT_EQ(state.mGuests.count(""), 1u);
    ASSERT_EQ(state.mCoop.size(), 4u);
    EXPECT_EQ(state.mCoop.at(5).mValid, 2);
    EXPECT_EQ(state.mCoop.at(0).mValid, 0); // read nothing: no version

    // Written in key order: guests by bytes of the uuid, co-op by hash.
    state.mGuests.emplace("\xc3\xa9", RunIdRecord());
    // The map key and the record's own uuid are separate values, so both are set; the check below
    // reads the uuid that was written.
    state.mGuests.at("\xc3\xa9").mUuid = "\xc3\xa9";
    rapidjson::Document document;
    const std::string text = recordText(state);
    document.Parse(text.c_str());
    const auto& guests = document["guests"];
    ASSERT_EQ(guests.Size(), 4u);
    EXPECT_STREQ(guests[0]["uuid"].GetString(), "");
    // The first byte, 0xC3, sorts after ASCII letters because std::string compares bytes as
    // unsigned. The order is therefore the empty uuid, "a", "b" and then this one.
    EXPECT_STREQ(guests[3]["uuid"].GetString(), "\xc3\xa9");
    const auto& coop = document["coop"];
    // Hashes stand in the JSON as signed integers, so one of 0x80000000 or more reads back
    // negative. The cast restores the unsigned value that the order is based on.
    for (rapidjson::SizeType i = 1; i < coop.Size(); ++i)
        EXPECT_LT(uint32_t(coop[i - 1]["hash"].GetInt()), uint32_t(coop[i]["hash"].GetInt()));
}

TEST(GameStateRecords, WritingRemovesTheStateArrays)
{
    SaveFile file;
    file.loadText(R"({"state":{"guests":[],"coop":[],"keep":1},"other":2})");
    // Writing takes "guests" and "coop" out of the loaded "state" object and puts them at the top
    // level. Other members, inside "state" and beside it, survive.
    GameStateRecord().toJson(file);
    rapidjson::Document document;
    document.Parse(file.toJsonText().c_str());
    EXPECT_EQ(memberNames(document["state"]), Names{"keep"});
    EXPECT_TRUE(document.HasMember("other"));
    EXPECT_TRUE(document["guests"].IsArray());
}

TEST(GameStateRecords, IsNotBehind)
{
    // The first pair may fall from a to b by a small margin relative to its size: 100 to 99.5
    // passes, 100 to 99 doesn't, and 0.5 to 0 fails although the difference is again 0.5. The
    // second pair must not drop at all in these rows, and a rise from 100 to 120 doesn't make up
    // for a fall from 3 to 2.
    const struct {
        float mTa;
        float mTb;
        float mCa;
        float mCb;
        bool mResult;
    } cases[] = {
        {100.0f, 99.5f, 3.0f, 3.0f, true}, {100.0f, 99.0f, 3.0f, 3.0f, false}, {0.5f, 0.0f, 3.0f, 3.0f, false},
        {100.0f, 120.0f, 3.0f, 2.0f, false}, {100.0f, 100.0f, 3.0f, 4.0f, true}, {0.0f, 0.0f, 0.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        GameStateRecord a;
        GameStateRecord b;
        a.mLifetime.mStats.setValue(16, 0, c.mTa);
        b.mLifetime.mStats.setValue(16, 0, c.mTb);
        a.setStat(2, 1, c.mCa);
        b.setStat(2, 1, c.mCb);
        EXPECT_EQ(GameStateRecord::isNotBehind(a, b), c.mResult) << c.mTa << " " << c.mTb;
    }
}

TEST(GameStateRecords, MergeArtifactInventories)
{
    const uint32_t a = 0xaaaa0001u;
    const uint32_t b = 0xbbbb0002u;
    GameStateRecord state;
    state.mLifetime.mArtifactInventory.add(a, 2);
    RunHashRecord& first = state.mCoop[7];
    first.mLifetime.mArtifactInventory.add(a, 3);
    first.mLifetime.mArtifactInventory.add(b, 1);
    RunHashRecord& second = state.mCoop[9];
    second.mLifetime.mArtifactInventory.add(b, 0);
    // Each inventory ends up with both symbols at the highest level found in any of them: a has 2
    // and 3, giving 3, and b has 1 and 0, giving 1.
    state.mergeArtifactInventories();
    for (const ArtifactLevelsRecord* inventory :
         {&state.mLifetime.mArtifactInventory, &first.mLifetime.mArtifactInventory,
          &second.mLifetime.mArtifactInventory}) {
        ASSERT_EQ(inventory->mSymbols.count(), 2u);
        // Symbols and levels are parallel arrays, so both counts are settled before the loop
        // indexes them. The loop looks up the symbol at each position and so accepts either order.
        ASSERT_EQ(inventory->mLevels.count(), 2u);
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_EQ(inventory->mLevels[i], inventory->mSymbols[i] == a ? 3 : 1);
    }
}

TEST(GameStateRecords, StatisticsByScope)
{
    GameStateRecord state;
    state.setStat(0, 0, 4.0f);
    state.setStat(0, 1, 6.0f);
    state.setStat(0, 2, 8.0f);
    state.mRun.mStats.setValue(0, 3, 1.0f);
    EXPECT_EQ(state.getStat(0, 0, 0), 4.0f);
    EXPECT_EQ(state.getStat(0, 1, 0), 6.0f);
    // A value set under scope 2 reads back as 0, unlike those under scopes 0 and 1.
    EXPECT_EQ(state.getStat(0, 2, 0), 0.0f);
    // Scope 0 has 4 under context 0 and 1 under context 3. A last argument of 0 leaves out context
    // 0 and gives 1; an argument of 1 includes it and gives 5.
    EXPECT_EQ(state.sumStat(0, 0, 0), 1.0f);
    EXPECT_EQ(state.sumStat(0, 0, 1), 5.0f);
    EXPECT_EQ(state.sumStat(0, 5, 1), 0.0f);
}
