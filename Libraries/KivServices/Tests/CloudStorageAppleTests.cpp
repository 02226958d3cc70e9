// Cloud storage over the iCloud stand-in: records, key-value entries and
// documents in the account's store under a test's own cloud root, what a
// synchronous and an asynchronous call answer, the faults, and what reaches
// the listeners when another device (a second connection to the account's
// store, or a second process) changes something.
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "Platform/CloudKit/CloudDatabase.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "RecordingListeners.h"
#include "Testing/TestCaseProcess.h"
#include "Testing/CloudSandbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>


using namespace Kiv::Services;
using Kiv::Platform::CloudDatabase;
using Kiv::Platform::CloudHost::setValue;
using Kiv::Services::Testing::CallLog;
using Kiv::Services::Testing::RecordingCloudListener;

namespace {

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The fixture plays one device, with a second connection as the other. start() and stop() are
// separate from SetUp() and TearDown() so that a test can restart the service midway while the
// sandbox, and with it the store and the user defaults, stays as it is.
class CloudStorageAppleTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    void start()
    {
        mpCloud = std::make_unique<CloudStorageApple>();
        mpCloud->initialize();
        // Each start makes a new service object, so the listener has to be added again each time.
        mpCloud->addListener(&mListener);
    }
    void stop()
    {
        // A test may already have stopped the service when TearDown() comes, so a second stop does
        // nothing.
        if (mpCloud)
            mpCloud->shutdown();
        mpCloud.reset();
    }
    // The other device: a connection of its own to the account's store.
    CloudDatabase& other()
    {
        if (!mOther.isOpen()) {
            // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
            // method must return one.
            EXPECT_TRUE(mOther.open(mSandbox.accountFolder(), "device-b"));
        }
        return mOther;
    }
    void poll() { mpCloud->helper()->pollNow(); }
    // Finishes the pending operations, then returns just the calls that this dispatch made. Tests
    // use it both to read events and to let asynchronous work end before they look at its effect.
    CallLog dispatch()
    {
        // Twice: a store's save is queued by its fetch's completion.
        mpCloud->helper()->waitForOperations();
        mpCloud->helper()->waitForOperations();
        // Clearing after the wait and before the dispatch keeps calls from earlier dispatches out
        // of the result.
        mLog.clear();
        mpCloud->dispatchEvents();
        return mLog;
    }

    Kiv::Testing::CloudSandbox mSandbox;
    CallLog mLog;
    // The listener writes into mLog, which therefore has to be declared before it.
    RecordingCloudListener mListener{"C", mLog};
    std::unique_ptr<CloudStorageApple> mpCloud;
    CloudDatabase mOther;
};

} // namespace

TEST_F(CloudStorageAppleTest, StartMakesTheZoneAndTheSubscriptionOncePerDevice)
{
    CloudDatabase& db = other();
    EXPECT_EQ(db.rowCount("zones"), 1);
    EXPECT_TRUE(db.hasZone("DataStore"));
    EXPECT_EQ(db.rowCount("subscriptions"), 1);
    EXPECT_TRUE(db.hasSubscription("data-subscription-id"));
    auto& defaults = Kiv::Platform::NSUserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults.boolForKey("isCloudKitZoneCreated", false));
    EXPECT_TRUE(defaults.boolForKey("isCloudKitDataSubscribed", false));

    // A second start on the same device (its user defaults) asks for
    // neither: with both gone from the server they stay gone.
    stop();
    // A raw connection removes the rows behind the service's back, so its defaults still say that
    // both exist.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((mSandbox.accountFolder() + "cloud.sqlite").c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "DELETE FROM zones; DELETE FROM subscriptions;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    start();
    EXPECT_EQ(db.rowCount("zones"), 0);
    EXPECT_EQ(db.rowCount("subscriptions"), 0);

    // Another device (empty defaults) finds the subscription missing and makes both.
    stop();
    // Without its stored flags the device no longer knows of an earlier setup and has to ask the
    // server.
    defaults.reset();
    start();
    EXPECT_EQ(db.rowCount("zones"), 1);
    EXPECT_EQ(db.rowCount("subscriptions"), 1);
    EXPECT_TRUE(dispatch().empty()) << "starting posts nothing";
}

TEST_F(CloudStorageAppleTest, RecordsStoreLoadCheckAndRemove)
{
    // Quotes, a line break and UTF-8 sequences of two and four bytes show that the text comes back
    // byte for byte.
    const std::string text = "{\"hero\":\"Zoë\",\"gold\":5}\n\xF0\x9F\x90\x89";
    // The failed fetch is logged although the store succeeds, so both the answer and the log are
    // checked. A capture has to be collected before the next one begins.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(mpCloud->storeData("GameState0", text, false)) << "a new key: the fetch fails with 11, the save goes on";
    const std::string storeLog = testing::internal::GetCapturedStderr();
    // The expected text stops at the opening quote, which leaves the wording of the error itself
    // open.
    EXPECT_NE(storeLog.find("Failed to fetch iCloud record while preparing to store data. Error: '"), std::string::npos);
    EXPECT_EQ(other().rowCount("records"), 1);

    EXPECT_EQ(mpCloud->loadData("GameState0", false), text);
    EXPECT_TRUE(mpCloud->dataExists("GameState0", false));
    EXPECT_TRUE(mpCloud->storeData("GameState0", "v2", false)) << "a store overwrites";
    EXPECT_EQ(mpCloud->loadData("GameState0", false), "v2");
    // The overwrite changed the existing record and added no second one.
    EXPECT_EQ(other().rowCount("records"), 1);
    EXPECT_EQ(mpCloud->queuedCount(), 0u) << "synchronous calls post nothing";

    // Asynchronous calls answer false or empty at once and post their result.
    EXPECT_FALSE(mpCloud->storeData("GameState1", text, true));
    EXPECT_EQ(dispatch(), (CallLog{"C: onDataStored GameState1 1"}));
    EXPECT_EQ(mpCloud->loadData("GameState1", true), "");
    EXPECT_FALSE(mpCloud->dataExists("GameState1", true));
    // Both calls were queued before the dispatch, and their events come in the order of the calls.
    EXPECT_EQ(dispatch(), (CallLog{"C: onDataLoaded GameState1 '" + text + "' 1", "C: onDataExists GameState1 1"}));

    // A missing key.
    testing::internal::CaptureStderr();
    // An empty answer alone does not tell a missing record from an empty one; the asynchronous
    // event does, by its closing 0.
    EXPECT_EQ(mpCloud->loadData("GameState3", false), "");
    EXPECT_EQ(mpCloud->loadData("GameState3", true), "");
    EXPECT_FALSE(mpCloud->dataExists("GameState3", true));
    EXPECT_EQ(dispatch(), (CallLog{"C: onDataLoaded GameState3 '' 0", "C: onDataExists GameState3 0"}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to load iCloud record: "), std::string::npos);

    // Removals post nothing.
    EXPECT_TRUE(mpCloud->removeData("GameState0", false));
    // False again, although the removal is carried out, as the check of this key further down
    // shows.
    EXPECT_FALSE(mpCloud->removeData("GameState1", true));
    // This also waits for the queued removal, without which the checks below could still find the
    // record.
    EXPECT_TRUE(dispatch().empty());
    EXPECT_FALSE(mpCloud->dataExists("GameState0", false));
    EXPECT_FALSE(mpCloud->dataExists("GameState1", false));
    // Removing a key that has no record counts as success.
    EXPECT_TRUE(mpCloud->removeData("never-stored", false));
}

TEST_F(CloudStorageAppleTest, FaultsAnswerFalseOrEmptyAfterCloudKitAnswers)
{
    ASSERT_TRUE(mpCloud->storeData("GameState0", "kept", false));
    struct Case {
        const char* mpFault;
        bool mbAccount;
    };
    // Only the quota fault leaves the account available, so an available account does not promise
    // that a store succeeds.
    for (const Case& c : {Case{"network", false}, Case{"no-account", false}, Case{"quota", true}}) {
        SCOPED_TRACE(c.mpFault);
        ASSERT_TRUE(setValue("cloud_fault", c.mpFault));
        EXPECT_EQ(mpCloud->isAccountAvailable(), c.mbAccount);
        EXPECT_FALSE(mpCloud->storeData("GameState0", "lost", false));
        // An asynchronous store answers false in any case, so the failure shows in the 0 of the
        // event below.
        EXPECT_FALSE(mpCloud->storeData("GameState0", "lost", true));
        EXPECT_EQ(dispatch(), (CallLog{"C: onDataStored GameState0 0"}));
        // Loading, checking and removing are tried under the two faults that cut off the account
        // or the network. A removal that went through would take away the record read at the end
        // of the round.
        if (std::string(c.mpFault) != "quota") {
            EXPECT_EQ(mpCloud->loadData("GameState0", false), "");
            EXPECT_FALSE(mpCloud->dataExists("GameState0", false));
            EXPECT_FALSE(mpCloud->removeData("GameState0", false));
        }
        // The fault has to be lifted first, since a load under it answers empty whatever the
        // record holds.
        ASSERT_TRUE(setValue("cloud_fault", "none"));
        EXPECT_EQ(mpCloud->loadData("GameState0", false), "kept") << "the record is as it was";
    }
    EXPECT_TRUE(mpCloud->isAccountAvailable());
}

TEST_F(CloudStorageAppleTest, AKeysTemporaryFileStaysInTheCachesFolder)
{
    struct Case {
        const char* mpKey;
        const char* mpFile;
    };
    // A leading dot, a slash, a space and each byte outside ASCII become an underscore, while a
    // later dot stays. So "../x" turns into "_._x", and the two bytes of the accented letter give
    // two underscores.
    const Case cases[] = {
        {"GameState0", "GameState0.tmp"}, {"../x", "_._x.tmp"}, {"/etc/y", "_etc_y.tmp"}, {".hidden", "_hidden.tmp"},
        {"a b\xC3\xA9", "a_b__.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpKey);
        ASSERT_TRUE(mpCloud->storeData(c.mpKey, "text", false));
        EXPECT_TRUE(exists(mSandbox.cachesFolder() + c.mpFile));
        // Loading by the original key works, so the replacement affects the file's name and not
        // the record's.
        EXPECT_EQ(mpCloud->loadData(c.mpKey, false), "text") << "the record keeps the key";
    }
    EXPECT_FALSE(exists(mSandbox.dir().file("cache/x.tmp")));
}

TEST_F(CloudStorageAppleTest, KeyValuesReadBackAndOtherDevicesChangesArriveOnce)
{
    mpCloud->setInt("level", 7);
    mpCloud->setFloat("volume", 0.25f);
    mpCloud->setBool("tutorial", true);
    mpCloud->setString("name", "Zoë");
    EXPECT_EQ(mpCloud->getInt("level", 0), 7);
    EXPECT_FLOAT_EQ(mpCloud->getFloat("level", 0.0f), 7.0f) << "integers are doubles";
    // 0.25 is cut to 0. The default of 9 would mean that the key was not found or held a text.
    EXPECT_EQ(mpCloud->getInt("volume", 9), 0);
    EXPECT_FLOAT_EQ(mpCloud->getFloat("volume", 0.0f), 0.25f);
    EXPECT_TRUE(mpCloud->getBool("tutorial", false));
    EXPECT_EQ(mpCloud->getString("name", ""), "Zoë");
    EXPECT_EQ(mpCloud->getString("level", "none"), "none") << "a number is not a text";
    EXPECT_EQ(mpCloud->getInt("name", 3), 3) << "a text is not a number";
    EXPECT_TRUE(mpCloud->hasKey("name"));
    mpCloud->removeKey("name");
    EXPECT_FALSE(mpCloud->hasKey("name"));
    EXPECT_EQ(mpCloud->getString("name", "gone"), "gone");
    poll();
    EXPECT_TRUE(dispatch().empty()) << "this device's own writes are not reported";

    // In these values the first member marks a text, the second holds the number and the third the
    // text.
    other().setValue("level", CloudDatabase::Value{false, 8.0, {}});
    other().setValue("hat", CloudDatabase::Value{true, 0.0, "red"});
    other().setValue("level", CloudDatabase::Value{false, 9.0, {}});
    poll();
    // "level" changed twice between the polls but is named once, at the place of its first change;
    // reading it gives the latest value, 9.
    EXPECT_EQ(dispatch(), (CallLog{"C: onKeyValuesChanged [level,hat]"}));
    EXPECT_EQ(mpCloud->getInt("level", 0), 9);
    poll();
    // The changes were used up by the previous poll, so the same ones are not reported again.
    EXPECT_TRUE(dispatch().empty());

    // Numbers another device wrote that no int holds saturate.
    other().setValue("huge", CloudDatabase::Value{false, 1e12, {}});
    other().setValue("tiny", CloudDatabase::Value{false, -1e12, {}});
    // The new values can be read before the poll: polling brings the notice, not the value. 1e12
    // lies far above the largest 32-bit integer, 2147483647, and a plain conversion of it to int
    // would be undefined.
    EXPECT_EQ(mpCloud->getInt("huge", 0), INT32_MAX);
    EXPECT_EQ(mpCloud->getInt("tiny", 0), INT32_MIN);
    poll();
    EXPECT_EQ(dispatch(), (CallLog{"C: onKeyValuesChanged [huge,tiny]"}));

    // Over quota the write is refused and the change of reason 2 posts nothing.
    ASSERT_TRUE(setValue("cloud_fault", "quota"));
    mpCloud->setInt("level", 10);
    // setInt() returns nothing, so the refusal shows only when the old value is read back.
    EXPECT_EQ(mpCloud->getInt("level", 0), 9);
    EXPECT_TRUE(dispatch().empty());
}

TEST_F(CloudStorageAppleTest, DocumentsChangedElsewhereAreReportedTogetherOnceCurrent)
{
    const std::string folder = mSandbox.accountFolder() + "Documents/";
    ASSERT_TRUE(exists(folder));
    // Documents go by their bare name in every call and event; in the folder they carry the ending
    // ".data".
    EXPECT_TRUE(mpCloud->storeDocument("settings", "mine"));
    EXPECT_TRUE(mpCloud->documentExists("settings"));
    EXPECT_EQ(mpCloud->loadDocument("settings"), "mine");
    poll();
    poll();
    EXPECT_TRUE(dispatch().empty()) << "a document stored here is not reported back";

    // Writing straight into the folder bypasses the service, as another device's change would. The
    // stream is a temporary and closes at the end of the statement, so the file is complete before
    // the next poll.
    auto write = [&](const char* name, const char* text) { std::ofstream(folder + name) << text; };
    write("a.data", "A");
    poll(); // a: not downloaded, its download starts
    // The second document comes one poll after the first. This makes a poll at which "a" is
    // current and "b" still downloading, and the report of both has to wait for it to pass.
    write("b.data", "B");
    write("notes.txt", "not a document");
    poll(); // a: downloading; b: not downloaded, started
    EXPECT_TRUE(dispatch().empty());
    poll(); // a: current; b: downloading
    EXPECT_TRUE(dispatch().empty()) << "nothing while a download runs";
    poll(); // b: current
    // "notes.txt" is missing from the list because it lacks the ending of a document.
    EXPECT_EQ(dispatch(), (CallLog{"C: onDocumentsUpdated [a,b]"}));
    poll();
    poll();
    EXPECT_TRUE(dispatch().empty()) << "reported once";

    EXPECT_EQ(mpCloud->loadDocument("a"), "A");
    EXPECT_TRUE(mpCloud->removeDocument("a"));
    EXPECT_FALSE(mpCloud->documentExists("a"));
    // A document that is already gone answers false, unlike a record that was never stored.
    EXPECT_FALSE(mpCloud->removeDocument("a"));
    EXPECT_EQ(mpCloud->loadDocument("a"), "");
    // An empty name, a slash or ".." is refused here, whereas a record's key may contain such
    // characters and has them replaced in its temporary file's name.
    for (const char* bad : {"", "../x", "a/b", ".."}) {
        EXPECT_FALSE(mpCloud->storeDocument(bad, "x")) << bad;
    }
}

TEST_F(CloudStorageAppleTest, WithoutAContainerDocumentsAnswerNoAndRecordsStillWork)
{
    // The service is restarted around the change so that it starts up without the container.
    stop();
    ASSERT_TRUE(setValue("icloud_container", "0"));
    start();
    EXPECT_FALSE(mpCloud->storeDocument("settings", "x"));
    EXPECT_FALSE(mpCloud->documentExists("settings"));
    EXPECT_EQ(mpCloud->loadDocument("settings"), "");
    EXPECT_FALSE(mpCloud->removeDocument("settings"));
    // Records go through the account's database and need no container folder.
    EXPECT_TRUE(mpCloud->storeData("GameState0", "x", false));
    EXPECT_EQ(mpCloud->loadData("GameState0", false), "x");
}

TEST_F(CloudStorageAppleTest, AnotherDevicesRecordChangeArrivesAtTheNextDispatchAfterAPoll)
{
    ASSERT_TRUE(mpCloud->storeData("GameState0", "mine", false));
    poll();
    EXPECT_TRUE(dispatch().empty()) << "this device's own store";

    ASSERT_TRUE(other().saveRecord("DataStore", {"Data", "GameState0", "GameState0", "theirs"}));
    EXPECT_TRUE(dispatch().empty()) << "nothing before the poll";
    poll();
    EXPECT_EQ(dispatch(), (CallLog{"C: onDataChanged"}));
    // The event names no key, so a listener has to load the records it cares about to see what
    // changed.
    EXPECT_EQ(mpCloud->loadData("GameState0", false), "theirs");
    std::string archive;
    // This checks that a token is kept in the user defaults, not what it contains; the restarts
    // below rely on it.
    EXPECT_TRUE(Kiv::Platform::NSUserDefaults::standardUserDefaults().stringForKey("cloudKitLastChangeToken", archive));

    // Another zone's change: the notification comes, no event.
    ASSERT_TRUE(other().saveZone("Elsewhere"));
    ASSERT_TRUE(other().saveRecord("Elsewhere", {"Data", "x", "x", "y"}));
    poll();
    EXPECT_TRUE(dispatch().empty());

    // Not registered for remote notifications: nothing comes.
    Kiv::Platform::CloudHost::setRemoteNotificationsCheck([] { return false; });
    // This change stays unreported for now. It lies after the stored token, so it is not lost and
    // comes up after the restart.
    ASSERT_TRUE(other().saveRecord("DataStore", {"Data", "GameState1", "GameState1", "x"}));
    poll();
    EXPECT_TRUE(dispatch().empty());
    // Passing null ends the override; otherwise the polls below would bring nothing either.
    Kiv::Platform::CloudHost::setRemoteNotificationsCheck(nullptr);

    // A restart takes up the archived token: only later changes come.
    stop();
    start();
    poll();
    EXPECT_EQ(dispatch(), (CallLog{"C: onDataChanged"})) << "the change made while unregistered";
    // The poll above moved the stored token on, so the second restart must not report the same
    // change again.
    stop();
    start();
    poll();
    EXPECT_TRUE(dispatch().empty());
    // A deletion is reported in the same way as a store.
    ASSERT_TRUE(other().deleteRecord("DataStore", "GameState1"));
    poll();
    EXPECT_EQ(dispatch(), (CallLog{"C: onDataChanged"}));
}

// The second process is CloudStorageSecondProcess.StoresARecord (with the
// concurrency cases, so that their program holds it too).
TEST_F(CloudStorageAppleTest, TwoProcessesOnOneCloudRootSeeEachOthersRecords)
{
    ASSERT_TRUE(mpCloud->storeData("GameState0", "from A", false));
    // The child process gets the cloud root and the key to write through its environment. The test
    // goes on only if that run succeeded, so the record exists before the poll.
    ASSERT_TRUE(Kiv::Testing::runTestCase("CloudStorageSecondProcess.StoresARecord",
                                          {"KIV_CLOUD_SECOND_ROOT=" + mSandbox.cloudRoot(),
                                           "KIV_CLOUD_SECOND_KEY=GameState1"}));

    poll();
    EXPECT_EQ(dispatch(), (CallLog{"C: onDataChanged"}));
    EXPECT_EQ(mpCloud->loadData("GameState1", false), "from B");
    // The other process wrote under its own key and left this process's record as it was.
    EXPECT_EQ(mpCloud->loadData("GameState0", false), "from A");
}
