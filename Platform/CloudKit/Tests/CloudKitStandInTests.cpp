// The iCloud stand-in below cloud storage: its host settings, the archived
// change token, and the account's store as two connections (two devices)
// share it: the feed names each writer, and a reopened store keeps it all.
#include "Platform/CloudKit/CloudDatabase.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/CloudKit/CloudKit.h"
#include "Testing/CloudSandbox.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Kiv::Platform;

// The cases run in order on the same settings, so the checks after the loop also show that a
// refused value leaves the last accepted one in place: "player-2" survives "..", "a/b" and the
// empty name, and "no-account" survives "flaky".
TEST(CloudHostTest, SettingsAreCheckedAndKept)
{
    Kiv::Testing::CloudSandbox sandbox;
    struct Case {
        const char* mpKey;
        const char* mpValue;
        bool mbAccepted;
    };
    const Case cases[] = {
        {"cloud_account", "player-2", true}, {"cloud_account", "..", false},  {"cloud_account", "a/b", false},
        {"cloud_account", "", false},        {"cloud_fault", "network", true}, {"cloud_fault", "quota", true},
        {"cloud_fault", "no-account", true}, {"cloud_fault", "flaky", false},  {"icloud_container", "0", true},
        {"icloud_container", "no", false},   {"cloud_poll_ms", "250", true},   {"cloud_poll_ms", "-1", false},
        {"cloud_poll_ms", "5x", false},      {"cloud_device", "Kim's pad", true}, {"cloud_other", "1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloudHost::setValue(c.mpKey, c.mpValue), c.mbAccepted) << c.mpKey << "=" << c.mpValue;
    const CloudHost::Settings settings = CloudHost::settings();
    EXPECT_EQ(settings.mAccount, "player-2");
    EXPECT_EQ(settings.mFault, CloudHost::kFaultNoAccount);
    EXPECT_FALSE(settings.mbContainer);
    EXPECT_EQ(settings.mPollMs, 250);
    EXPECT_EQ(CloudHost::deviceName(), "Kim's pad");
    // The account name becomes a folder name under the cloud root, which is why the table expects
    // names with a path meaning, such as ".." and "a/b", to be refused.
    EXPECT_EQ(CloudHost::accountFolder(), sandbox.cloudRoot() + "player-2/");
    EXPECT_EQ(CloudHost::cachesFolder(), sandbox.cachesFolder());
    CloudHost::reset();
    EXPECT_EQ(CloudHost::settings().mAccount, "local");
    EXPECT_EQ(CloudHost::settings().mFault, CloudHost::kFaultNone);
}

// Checks the round trip of a token first, then that damaged archives are refused without touching
// the output.
TEST(CloudKitTest, OnlyAWellFormedTokenArchiveUnarchives)
{
    CKServerChangeToken token{1234567};
    const std::string archive = archiveChangeToken(token);
    CKServerChangeToken back;
    ASSERT_TRUE(unarchiveChangeToken(archive, back));
    EXPECT_EQ(back.mSequence, 1234567);
    // In turn: nothing at all, the bare number without its archive form, an archive with its last
    // 7 characters cut off, one with a stray character added, and one with twenty more digits, a
    // number too large for 64 bits.
    for (const std::string& bad : {std::string(), std::string("1234567"), archive.substr(0, archive.size() - 7),
                                   archive + "x", archive + "99999999999999999999"}) {
        // The start value 5 differs from the archived 1234567, so a failed call that still wrote
        // its output would show.
        CKServerChangeToken untouched{5};
        EXPECT_FALSE(unarchiveChangeToken(bad, untouched)) << bad;
        EXPECT_EQ(untouched.mSequence, 5);
    }
}

TEST(CloudDatabaseTest, TwoConnectionsShareTheAccountAndTheFeedNamesEachWriter)
{
    Kiv::Testing::CloudSandbox sandbox;
    CloudDatabase a;
    CloudDatabase b;
    ASSERT_TRUE(a.open(sandbox.accountFolder(), "device-a"));
    ASSERT_TRUE(b.open(sandbox.accountFolder(), "device-b"));
    ASSERT_TRUE(a.saveZone("DataStore"));
    // Saving the same zone again must succeed and still leave one row, which the other connection
    // counts.
    ASSERT_TRUE(a.saveZone("DataStore"));
    EXPECT_EQ(b.rowCount("zones"), 1);

    // The explicit length 17 (5 + 1 + 11) keeps the bytes after the zero; built from the literal
    // alone, the string would end at "bytes" and the test would not cover binary contents.
    const std::string blob("bytes\0with a zero", 17);
    ASSERT_TRUE(a.saveRecord("DataStore", {"Data", "GameState0", "GameState0", blob}));
    CloudDatabase::Record record;
    ASSERT_EQ(b.fetchRecord("DataStore", "GameState0", record), CloudDatabase::kFetchFound);
    EXPECT_EQ(record.mContents, blob);
    EXPECT_EQ(record.mType, "Data");
    EXPECT_EQ(b.fetchRecord("Elsewhere", "GameState0", record), CloudDatabase::kFetchMissing);
    ASSERT_TRUE(b.setValue("volume", {false, 0.5, {}}));
    ASSERT_TRUE(b.deleteRecord("DataStore", "GameState0"));
    ASSERT_TRUE(b.deleteRecord("DataStore", "GameState0")) << "a missing record removes nothing";

    std::vector<CloudDatabase::Change> changes;
    ASSERT_TRUE(a.changesSince(0, changes));
    // The three are a's record save, b's value and b's first removal. Neither the two zone saves
    // nor the second removal may appear.
    ASSERT_EQ(changes.size(), 3u) << "a removal of nothing writes no change";
    EXPECT_EQ(changes[0].mDevice, "device-a");
    EXPECT_EQ(changes[0].mKind, CloudDatabase::kChangeRecord);
    EXPECT_EQ(changes[1].mDevice, "device-b");
    EXPECT_EQ(changes[1].mKind, CloudDatabase::kChangeValue);
    EXPECT_EQ(changes[1].mName, "volume");
    EXPECT_EQ(changes[2].mName, "GameState0");
    EXPECT_EQ(a.latestSequence(), changes[2].mSequence);
    // The start sequence is exclusive: asking from the second change returns only the third. The
    // vector still held three entries, so a size of 1 also requires the call to replace its
    // contents.
    ASSERT_TRUE(a.changesSince(changes[1].mSequence, changes));
    EXPECT_EQ(changes.size(), 1u);

    // The store is in write-ahead-log mode and keeps everything when reopened.
    a.close();
    ASSERT_TRUE(a.open(sandbox.accountFolder(), "device-a"));
    CloudDatabase::Value value;
    ASSERT_EQ(a.value("volume", value), CloudDatabase::kFetchFound);
    EXPECT_DOUBLE_EQ(value.mNumber, 0.5);
    // A separate plain connection asks for the mode, since write-ahead logging is stored in the
    // database file and so is visible to any connection that opens it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((sandbox.accountFolder() + "cloud.sqlite").c_str(), &raw), SQLITE_OK);
    std::string mode;
    sqlite3_exec(
        raw, "PRAGMA journal_mode",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            // Zero tells SQLite to go on; any other value would abort the query.
            return 0;
        },
        &mode, nullptr);
    sqlite3_close(raw);
    EXPECT_EQ(mode, "wal");
    // A failed count gives -1, distinct from the 0 of an empty table.
    EXPECT_EQ(a.rowCount("no such table"), -1);
}

// A regular file stands where a parent folder would be needed, so the account folder cannot be
// created. Later calls on the unopened database must then fail cleanly, and a fetch must report
// failure rather than a missing record.
TEST(CloudDatabaseTest, AnAccountFolderThatCannotBeMadeIsRefused)
{
    Kiv::Testing::CloudSandbox sandbox;
    ASSERT_TRUE(sandbox.dir().write("file", "x"));
    CloudDatabase db;
    EXPECT_FALSE(db.open(sandbox.dir().file("file/account/"), "device-a"));
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.saveZone("DataStore"));
    CloudDatabase::Record record;
    EXPECT_EQ(db.fetchRecord("DataStore", "x", record), CloudDatabase::kFetchFailed);
    // An empty folder path is refused as well.
    EXPECT_FALSE(db.open("", "device-a"));
}
