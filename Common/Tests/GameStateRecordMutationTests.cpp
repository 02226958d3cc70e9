/*
 * Feeds damaged, mistyped and very large saves to the record readers and checks that what comes
 * out is still well formed. The expectSound overloads test the structure, from single statistics
 * up to the whole state, and readAndCheck adds a round trip through text. Nothing here demands
 * that damaged data be recovered, only that the records stay consistent.
 */
#include "Common/Models/GameStateRecord.h"
#include "Common/Tests/GameStateProfiles.h"
#include "Common/Tests/SaveFileFixtures.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

namespace {

// What every record must be after any read: parallel lists of one length,
// sorted keys.
void expectSound(const AttributeSet& stats, const std::string& what)
{
    // Lookups pair a key with the entry at the same index, so lists of unequal length would read
    // past the shorter one. A failing ASSERT leaves only this helper: the caller carries on with
    // its next check.
    ASSERT_EQ(stats.mEntryKeys.count(), stats.mEntries.count()) << what;
    for (uint32_t i = 0; i < stats.mEntries.count(); ++i) {
        if (i > 0) {
            // Strictly less, so a duplicate key fails as well as one out of order.
            ASSERT_LT(stats.mEntryKeys[i - 1], stats.mEntryKeys[i]) << what;
        }
        const AttributeValues& entry = stats.mEntries[i];
        ASSERT_EQ(entry.mContextKeys.count(), entry.mValues.count()) << what;
        for (uint32_t j = 1; j < entry.count(); ++j)
            ASSERT_LT(entry.mContextKeys[j - 1], entry.mContextKeys[j]) << what;
    }
}

void expectSound(const MetaRecord& meta, const std::string& what)
{
    expectSound(meta.mStats, what);
    // Only the lengths have to match here; the symbols need not be sorted.
    ASSERT_EQ(meta.mArtifactInventory.mSymbols.count(), meta.mArtifactInventory.mLevels.count()) << what;
}

void expectSound(const GameStateRecord& state, const std::string& what)
{
    expectSound(state.mRun.mStats, what);
    expectSound(state.mLifetime, what);
    for (const auto& [uuid, guest] : state.mGuests) {
        // A record filed under a key other than its own id could not be found again by that id.
        ASSERT_EQ(uuid, guest.mUuid) << what;
        expectSound(guest.mRun.mStats, what);
    }
    for (const auto& [hash, player] : state.mCoop) {
        ASSERT_EQ(hash, player.mHash) << what;
        expectSound(player.mRun.mStats, what);
        expectSound(player.mLifetime, what);
    }
}

// Reads the text into a state and writes the result back: it must read
// back to itself.
void readAndCheck(const std::string& text, const std::string& what)
{
    GameStateRecord state;
    readRecordText(state, text);
    expectSound(state, what);
    // The result is not compared with the input, as damaged text may lose data on the way. It is
    // the text written from the first read that must survive a second read and write unchanged.
    const std::string written = recordText(state);
    GameStateRecord again;
    readRecordText(again, written);
    ASSERT_EQ(recordText(again), written) << what;
}

} // namespace

TEST(GameStateRecordMutation, CorruptTextGivesSoundRecords)
{
    // A small profile with 3 attributes, 2 contexts and 2 rooms: each mutation is read twice and
    // written twice, so the text is kept short.
    const std::string original = recordText(makeProfile({3, 2, 2, 1, 1, 1, 1, 1, 2}));
    int checks = 0;
    forEachMutation(original, 41, [&](const std::string& text, const std::string& what) {
        readAndCheck(text, what);
        ++checks;
    });
    // Guards against passing for nothing, should the callback run only a few times or not at all.
    EXPECT_GT(checks, 1000);
}

TEST(GameStateRecordMutation, CorruptFilesGiveSoundRecords)
{
    Kiv::Testing::TempDir dir;
    const std::string original = RawSaveFile().bytes(recordText(makeProfile({2, 2, 1, 1, 1, 1, 1, 1, 1})));
    forEachMutation(
        original, 42,
        [&](const std::string& bytes, const std::string& what) {
            // Each mutation overwrites the same file. The reader is given the name without its
            // extension, so it is the reader that arrives at slot.json.
            ASSERT_TRUE(dir.write("slot.json", bytes));
            SaveFileReader reader(dir.file("slot"), true);
            GameStateRecord state;
            state.fromJson(reader);
            expectSound(state, what);
        },
        100);
}

TEST(GameStateRecordMutation, SwappedKindsReadAsDefaults)
{
    // Valid JSON in which values have the wrong kind: lists for objects, strings for numbers,
    // numbers far out of range. The checks after the loop pick out entry 7 by position, so new
    // documents belong at the end.
    const char* documents[] = {
        "[]",
        "7",
        R"({"version":"1"})",
        R"({"version":1,"level":[],"run":7,"lifetime":"x","guests":{},"coop":"y"})",
        R"({"version":1,"level":{"version":4,"rooms":{"a":1},"room_sequence_elements":[1,[],null],)"
        R"("slain_enemy_pos":"p","level_name":5,"current_room":"3"}})",
        R"({"version":1,"run":{"version":1,"stats":[1],"enhancements":{"a":{}}}})",
        R"({"version":1,"lifetime":{"version":3,"stats":{"coins":[],"kills":{"value":"1","values":{}}},)"
        R"("narrative":{"version":1,"bits":"1111111","facts":{}},"artifact":[],)"
        R"("artifact_inventory":{"version":1,"artifact_symbols":"1","artifact_levels":[1,2,3]},"upgrades":[[]]}})",
        R"({"version":1,"guests":[1,"a",{"version":1,"uuid":7},{"version":1,"uuid":"x","run":[]}],)"
        R"("coop":[{"version":1,"hash":"5","lifetime":{"version":3,"artifact_inventory":)"
        R"({"version":1,"artifact_symbols":[1,2,3,4],"artifact_levels":[9]}}}]})",
        R"({"version":1e300,"level":{"version":-1e300,"current_room":1.5e10}})",
    };
    for (const char* text : documents)
        readAndCheck(text, text);

    GameStateRecord state;
    readRecordText(state, documents[7]);
    // Four list elements leave two guests. The uuid 7 is not a string and reads as empty, while 1
    // and "a" add no further key.
    EXPECT_EQ(state.mGuests.size(), 2u); // "" and "x"
    ASSERT_EQ(state.mCoop.size(), 1u);
    // The hash "5" is a string, not a number, so the player is filed under 0. Four symbols against
    // one level are cut to the shorter length, which leaves one pair with level 9.
    const ArtifactLevelsRecord& inventory = state.mCoop.at(0).mLifetime.mArtifactInventory;
    ASSERT_EQ(inventory.mSymbols.count(), 1u);
    EXPECT_EQ(inventory.mLevels[0], 9);
}

TEST(GameStateRecordMutation, TenThousandRooms)
{
    std::string text = R"({"version":1,"level":{"version":4,"current_room_sequence_index":0,"rooms":[)";
    std::string elements;
    for (int i = 0; i < 10000; ++i) {
        // Room numbers run from -5000 to 4999. They are stored unsigned, so -5000 comes back as
        // 4294962296, and the check below casts in the same way.
        text += (i ? "," : "") + std::to_string(i - 5000);
        elements += std::string(i ? "," : "") + R"({"version":1,"room_id":)" + std::to_string(i) + "}";
    }
    text += R"(],"room_sequence_elements":[)" + elements + "]}}";
    GameStateRecord state;
    readRecordText(state, text);
    ASSERT_EQ(state.mLevel.mRooms.count(), 10000u);
    ASSERT_EQ(state.mLevel.mRoomSequenceElements.count(), 10000u);
    EXPECT_EQ(state.mLevel.mRooms[0], uint32_t(-5000));
    EXPECT_EQ(state.mLevel.mRoomSequenceElements[9999].mRoomId, 9999);
    // A sequence index of 0, the first room, already counts as a run in progress.
    EXPECT_TRUE(state.hasRunInProgress());
    readAndCheck(text, "10000 rooms");
}
