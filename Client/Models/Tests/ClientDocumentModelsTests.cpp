// The consent and difficulty documents over the cloud stand-in: where the
// local file lies, what a first start writes, which copy each conflict rule
// keeps and where it is written, what a local-only change does later, the
// three reload triggers, and two processes that share one cloud account.
#include "Client/App/ClientEventKeys.h"
#include "Client/Models/ClientDocument.h"
#include "Client/Models/CloudDocuments.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/Tests/CloudModelsRig.h"
#include "Common/Models/ProgressionRecords.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "Platform/CloudKit/CloudDatabase.h"
#include "Platform/Foundation/FileManager.h"
#include "Testing/TestCaseProcess.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>


namespace Kiv::Solvane {
namespace {

constexpr uint64_t kT = 1700000000; // the rig's wall clock, a whole float step

// A document of the form as another writer left it.
struct Doc {
    const char* mpRev;
    int32_t mState; // consent state or difficulty mode
    int32_t mCounter;
    uint64_t mTimestamp;
};

std::string consentText(const Doc& d)
{
    return "{\"version\":1,\"player_id\":\"\",\"handle\":\"\",\"rev\":\"" + std::string(d.mpRev) +
           "\",\"device\":\"other\",\"timestamp\":" + std::to_string(d.mTimestamp) +
           ",\"state\":{\"version\":1,\"counter\":" + std::to_string(d.mCounter) +
           ",\"state\":" + std::to_string(d.mState) + "}}";
}

std::string difficultyText(const Doc& d)
{
    return "{\"version\":1,\"player_id\":\"\",\"rev\":\"" + std::string(d.mpRev) +
           "\",\"device\":\"other\",\"timestamp\":" + std::to_string(d.mTimestamp) +
           ",\"state\":{\"version\":1,\"difficultyMode\":" + std::to_string(d.mState) + "}}";
}

// What a copy holds, read member by member with the save-file reader.
struct Seen {
    bool mbValid = false;
    std::string mRev;
    std::string mPlayerId;
    std::string mHandle;
    bool mbHasHandle = false;
    int32_t mState = -1; // consent state or difficulty mode
    int32_t mCounter = -1;
    float mTimestamp = 0.0f;
};

// The difficulty document's record is a DifficultyRecord, the others'
// state counter records.
Seen seen(SaveFileReader& reader, bool difficulty)
{
    Seen s;
    s.mbValid = reader.isValid();
    reader.readString("rev", s.mRev);
    reader.readString("player_id", s.mPlayerId);
    s.mbHasHandle = reader.hasMember("handle");
    reader.readString("handle", s.mHandle);
    reader.readFloat("timestamp", s.mTimestamp);
    if (difficulty) {
        DifficultyRecord record;
        reader.readRecord("state", record);
        s.mState = record.mDifficultyMode;
    } else {
        StateCounterRecord record;
        reader.readRecord("state", record);
        s.mState = record.mState;
        s.mCounter = record.mCounter;
    }
    return s;
}

bool isDifficulty(const std::string& name) { return name == DifficultyModel::kDocumentName; }

class ClientDocumentModels : public Testing::CloudModelsRig {
protected:
    void SetUp() override
    {
        CloudModelsRig::SetUp();
        Kiv::Services::serviceCloudStorageAddListener(&mCloud);
    }
    void TearDown() override
    {
        ConsentModel::destroy(ConsentModel::Analytics);
        ConsentModel::destroy(ConsentModel::DataCollection);
        DifficultyModel::destroy();
        SessionDriver::destroy();
        Kiv::Services::serviceCloudStorageRemoveListener(&mCloud);
        mOther.close();
        CloudModelsRig::TearDown();
    }

    std::string localFile(const std::string& player, const std::string& name) const
    {
        return dataFolder() + "/com.kiv.solvane/" + player + "." + name + ".json";
    }
    // Writes the local file of the player "local" in the compressed form.
    void writeLocal(const std::string& name, const std::string& text, const std::string& player = "local")
    {
        ASSERT_TRUE(Kiv::Platform::createFolderWithParents(dataFolder() + "/com.kiv.solvane"));
        SaveFile file(localFile(player, name), true, false);
        file.loadText(text);
        file.write();
    }
    Seen local(const std::string& name, const std::string& player = "local")
    {
        SaveFileReader reader(localFile(player, name), true);
        return seen(reader, isDifficulty(name));
    }
    Seen cloud(const std::string& name)
    {
        CloudDocumentReader reader(name, cloudText(name));
        return seen(reader, isDifficulty(name));
    }
    void storeCloud(const std::string& name, const std::string& text)
    {
        Kiv::Services::serviceCloudStorageStoreDataAsync(name, text);
        settleCloud();
    }
    // The records this device stored since the last call.
    // The cloud's store answers since the last count, wherever they were
    // handed out (a sign-in's own ticks may hand its write's answer out).
    int stores()
    {
        settleCloud();
        int count = 0;
        for (const std::string& line : mLog)
            count += line.find("onDataStored") != std::string::npos ? 1 : 0;
        mLog.clear();
        return count;
    }
    // A write of another device of the account, seen here at the next poll.
    void storeFromOtherDevice(const std::string& name, const std::string& text)
    {
        if (!mOther.isOpen()) {
            ASSERT_TRUE(mOther.open(Kiv::Platform::CloudHost::accountFolder(), "device-b"));
        }
        ASSERT_TRUE(mOther.saveRecord("DataStore", {"Data", name, name, text}));
        pollCloud();
    }
    void removeFromOtherDevice(const std::string& name)
    {
        ASSERT_TRUE(mOther.isOpen());
        ASSERT_TRUE(mOther.deleteRecord("DataStore", name));
        pollCloud();
    }
    void pollCloud()
    {
        if (auto* apple = static_cast<Kiv::Services::CloudStorageApple*>(Kiv::Services::serviceCloudStorage()))
            apple->helper()->pollNow();
        settleCloud();
    }
    // Signs the GameKit stand-in's player in; the models hear it at the
    // next tick.
    void signIn(const char* player, const char* alias)
    {
        set("gc_state", "signed-in");
        set("gc_player", player);
        set("gc_alias", alias);
        ASSERT_TRUE(Kiv::Services::serviceGameConnectAuthenticate(false, false));
        // The sign-in's answer comes from GameKit's thread; the tick that
        // hands it to the listeners follows it.
        for (int i = 0; i < 500 && !Kiv::Services::serviceGameConnectIsAuthenticated(); ++i) {
            settle();
            Kiv::Services::servicesTick();
            if (!Kiv::Services::serviceGameConnectIsAuthenticated())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(Kiv::Services::serviceGameConnectIsAuthenticated());
        // Every Game Center event reaches the models here, so the writes
        // they start are answered at the next settle.
        Kiv::Services::GameConnectManager* games = Kiv::Services::serviceGameConnect();
        for (int i = 0; i < 50 && games && games->queuedCount() != 0; ++i) {
            settle();
            Kiv::Services::servicesTick();
        }
    }

    Kiv::Testing::UserSettingsFile mSettings;
    Kiv::Services::Testing::RecordingCloudListener mCloud{"C", mLog};
    Kiv::Platform::CloudDatabase mOther;
};

StateCounterRecord consentState(const char* kind)
{
    StateCounterRecord record;
    record.mCounter = -7;
    record.mState = -7;
    ConsentModel::getState(std::string(kind) == "data" ? ConsentModel::DataCollection : ConsentModel::Analytics,
                           record);
    return record;
}

// ---------------------------------------------------------------- consent

TEST_F(ClientDocumentModels, AFirstStartWritesTheDefaultAnswerToBothPlacesUnderOneRevision)
{
    StateCounterRecord untouched;
    untouched.mCounter = 5;
    untouched.mState = 2;
    ConsentModel::getState(ConsentModel::Analytics, untouched);
    EXPECT_EQ(untouched.mState, 2) << "no model: the record stays";
    EXPECT_EQ(untouched.mCounter, 5);

    ConsentModel::create(ConsentModel::Analytics);
    EXPECT_EQ(stores(), 0) << "create reads and writes nothing";
    ConsentModel::reload(ConsentModel::Analytics);
    EXPECT_EQ(stores(), 1);
    const Seen file = local("AnalyticsConsent");
    const Seen stored = cloud("AnalyticsConsent");
    ASSERT_TRUE(file.mbValid);
    ASSERT_TRUE(stored.mbValid);
    EXPECT_EQ(file.mRev.size(), 36u) << file.mRev;
    EXPECT_EQ(file.mRev, stored.mRev);
    EXPECT_EQ(file.mState, 0);
    EXPECT_EQ(stored.mState, 0);
    EXPECT_EQ(file.mTimestamp, float(kT));
    EXPECT_TRUE(file.mbHasHandle) << "consent documents carry the handle";
    EXPECT_EQ(consentState("analytics").mState, 0);

    // A second reload finds both copies of one revision: nothing is written.
    ConsentModel::reload(ConsentModel::Analytics);
    EXPECT_EQ(stores(), 0);
    EXPECT_EQ(local("AnalyticsConsent").mRev, file.mRev);
    EXPECT_FALSE(ConsentModel::get(ConsentModel::Analytics)->copies().isConflictPending());
}

TEST_F(ClientDocumentModels, TheConsentConflictRuleKeepsOneCopyAndWritesItOverTheOther)
{
    struct Case {
        const char* mpName;
        Doc mLocal;
        Doc mCloud;
        bool mbKeepLocal;
    };
    const Case cases[] = {
        {"a later answer in the cloud", {"L", 1, 0, kT}, {"C", 2, 0, kT + 100}, false},
        {"an earlier answer in the cloud", {"L", 2, 0, kT + 300}, {"C", 1, 0, kT}, true},
        {"an answer against none", {"L", 1, 0, kT}, {"C", 0, 2, kT + 900}, true},
        {"none against an answer", {"L", 0, 2, kT + 900}, {"C", 2, 0, kT}, false},
        {"no answers, the local counter higher", {"L", 0, 2, kT}, {"C", 0, 1, kT}, true},
        {"no answers, the counters equal", {"L", 0, 1, kT}, {"C", 0, 1, kT + 900}, true},
        {"no answers, the cloud counter higher", {"L", 0, 1, kT}, {"C", 0, 2, kT}, false},
        // Both within one 128-second float step: equal times keep the cloud.
        {"times in one float step", {"L", 1, 0, kT + 20}, {"C", 2, 0, kT + 10}, false},
        {"equal times", {"L", 1, 0, kT}, {"C", 2, 0, kT}, false},
    };
    ConsentModel::create(ConsentModel::DataCollection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        writeLocal("DataCollectionConsent", consentText(c.mLocal));
        storeCloud("DataCollectionConsent", consentText(c.mCloud));
        stores();
        ConsentModel::reload(ConsentModel::DataCollection);
        const Doc& kept = c.mbKeepLocal ? c.mLocal : c.mCloud;
        const StateCounterRecord state = consentState("data");
        EXPECT_EQ(state.mState, kept.mState);
        EXPECT_EQ(state.mCounter, kept.mCounter);
        EXPECT_EQ(stores(), c.mbKeepLocal ? 1 : 0) << "only keeping the local copy stores";
        const Seen file = local("DataCollectionConsent");
        const Seen stored = cloud("DataCollectionConsent");
        EXPECT_EQ(file.mRev, kept.mpRev);
        EXPECT_EQ(stored.mRev, kept.mpRev);
        EXPECT_EQ(file.mState, kept.mState);
        EXPECT_EQ(stored.mState, kept.mState);
        EXPECT_EQ(stored.mCounter, kept.mCounter);
        const ConsentModel::Copies& copies = ConsentModel::get(ConsentModel::DataCollection)->copies();
        EXPECT_FALSE(copies.isConflictPending());
        EXPECT_TRUE(copies.isCloudInStep());
    }
}

// A stored time no clock gives (below 0, beyond what 64 bits hold, not a
// number) reads as 0: such a copy is never the later one.
TEST_F(ClientDocumentModels, AStoredTimeOutOfRangeReadsAsZero)
{
    ConsentModel::create(ConsentModel::Analytics);
    for (const char* time : {"-5000", "1e30", "\"soon\""}) {
        SCOPED_TRACE(time);
        std::string text = consentText({"L", 1, 0, 0});
        const std::string zero = "\"timestamp\":0";
        text.replace(text.find(zero), zero.size(), std::string("\"timestamp\":") + time);
        writeLocal("AnalyticsConsent", text);
        storeCloud("AnalyticsConsent", consentText({"C", 2, 0, kT}));
        stores();
        ConsentModel::reload(ConsentModel::Analytics);
        EXPECT_EQ(consentState("analytics").mState, 2) << "the cloud copy is the later one";
        EXPECT_EQ(ConsentModel::get(ConsentModel::Analytics)->copies().local().mTimestamp, kT) << "as written over";
    }
}

TEST_F(ClientDocumentModels, EqualRevisionsAreNoConflictAndALoneCopyIsTakenAsItIs)
{
    struct Case {
        const char* mpName;
        const char* mpLocal; // null: no file
        const char* mpCloud; // null: no record
        int32_t mState;
    };
    const std::string sameLocal = consentText({"R", 1, 0, kT});
    const std::string sameCloud = consentText({"R", 2, 1, kT + 900});
    const std::string onlyLocal = consentText({"L", 2, 0, kT});
    const std::string onlyCloud = consentText({"C", 1, 0, kT});
    const Case cases[] = {
        {"one revision, different contents", sameLocal.c_str(), sameCloud.c_str(), 1},
        {"the file only", onlyLocal.c_str(), nullptr, 2},
        {"the record only", nullptr, onlyCloud.c_str(), 1},
    };
    ConsentModel::create(ConsentModel::Analytics);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        settleCloud();
        std::remove(localFile("local", "AnalyticsConsent").c_str());
        Kiv::Services::serviceCloudStorageRemoveData("AnalyticsConsent");
        if (c.mpLocal)
            writeLocal("AnalyticsConsent", c.mpLocal);
        if (c.mpCloud)
            storeCloud("AnalyticsConsent", c.mpCloud);
        stores();
        ConsentModel::reload(ConsentModel::Analytics);
        EXPECT_EQ(consentState("analytics").mState, c.mState);
        EXPECT_EQ(stores(), 0) << "nothing is written";
        EXPECT_EQ(cloudText("AnalyticsConsent"), c.mpCloud ? c.mpCloud : "");
        EXPECT_EQ(local("AnalyticsConsent").mbValid, c.mpLocal != nullptr);
    }
}

TEST_F(ClientDocumentModels, ACorruptLocalFileCountsAsAbsent)
{
    // A later answer in the file would win; with its digest broken the
    // cloud copy is all there is.
    writeLocal("AnalyticsConsent", consentText({"L", 2, 0, kT + 900}));
    const std::string path = localFile("local", "AnalyticsConsent");
    {
        FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fseek(file, 8, SEEK_SET), 0); // the digest's first digit
        const int digit = std::fgetc(file);
        ASSERT_EQ(std::fseek(file, 8, SEEK_SET), 0);
        std::fputc(digit == '0' ? '1' : '0', file);
        std::fclose(file);
    }
    ASSERT_FALSE(local("AnalyticsConsent").mbValid);
    storeCloud("AnalyticsConsent", consentText({"C", 1, 0, kT}));
    stores();
    ConsentModel::create(ConsentModel::Analytics);
    ConsentModel::reload(ConsentModel::Analytics);
    EXPECT_EQ(consentState("analytics").mState, 1);
    EXPECT_EQ(stores(), 0);

    // Both corrupt or missing: the default goes to both places.
    Kiv::Services::serviceCloudStorageStoreDataAsync("AnalyticsConsent", "{\"rev\":");
    stores();
    ConsentModel::reload(ConsentModel::Analytics);
    EXPECT_EQ(stores(), 1);
    EXPECT_EQ(local("AnalyticsConsent").mRev, cloud("AnalyticsConsent").mRev);
    EXPECT_EQ(cloud("AnalyticsConsent").mState, 0);
}

TEST_F(ClientDocumentModels, TheLocalFileIsNamedByThePlayer)
{
    struct Case {
        const char* mpName;
        const char* mpCurrentPlayer; // null: none stored
        const char* mpGameCenterPlayer; // null: not signed in
        const char* mpPart;
    };
    const Case cases[] = {
        {"no player at all", nullptr, nullptr, "local"},
        {"the settings' current player", "P:77", nullptr, "P_77"},
        {"the game-connect player first", "P:77", "G:1234", "G_1234"},
    };
    ConsentModel::create(ConsentModel::Analytics);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // Without a cloud copy the reload writes the default to the file.
        settleCloud();
        Kiv::Services::serviceCloudStorageRemoveData("AnalyticsConsent");
        if (c.mpCurrentPlayer)
            ClientSettings::switchPlayer(c.mpCurrentPlayer);
        if (c.mpGameCenterPlayer) {
            // The sign-in reloads the model: the default lands in the new
            // player's file.
            signIn(c.mpGameCenterPlayer, "Ada");
        } else {
            ConsentModel::reload(ConsentModel::Analytics);
        }
        EXPECT_EQ(ClientDocuments::localPath("AnalyticsConsent"), localFile(c.mpPart, "AnalyticsConsent"));
        EXPECT_TRUE(local("AnalyticsConsent", c.mpPart).mbValid);
    }
    EXPECT_EQ(DifficultyModel::localFilePath(), localFile("G_1234", "DifficultySelection"));
}

TEST_F(ClientDocumentModels, AChangeNamesThePlayerOnlyWithAPlatformIdentity)
{
    signIn("G:1234", "Ada");
    SessionDriver::create();
    ConsentModel::create(ConsentModel::Analytics);
    StateCounterRecord given;
    given.mCounter = 1;
    given.mState = 1;
    struct Case {
        int32_t mSignInState;
        const char* mpPlayerId;
    };
    for (const Case& c : {Case{0, ""}, Case{1, "G:1234"}, Case{2, "G:1234"}}) {
        SessionDriver::get()->setState(c.mSignInState);
        ConsentModel::setState(ConsentModel::Analytics, given, true);
        const Seen file = local("AnalyticsConsent", "G_1234");
        const Seen stored = cloud("AnalyticsConsent");
        EXPECT_EQ(file.mPlayerId, c.mpPlayerId) << c.mSignInState;
        EXPECT_EQ(stored.mPlayerId, c.mpPlayerId) << c.mSignInState;
        EXPECT_EQ(file.mHandle, "Ada");
        EXPECT_EQ(file.mState, 1);
        EXPECT_EQ(file.mCounter, 1);
        EXPECT_EQ(file.mRev, stored.mRev);
    }
}

TEST_F(ClientDocumentModels, ALocalOnlyChangeReachesTheCloudAtTheLateSaveWithANewRevision)
{
    ConsentModel::create(ConsentModel::Analytics);
    ConsentModel::reload(ConsentModel::Analytics);
    stores();
    const std::string first = cloud("AnalyticsConsent").mRev;
    StateCounterRecord refused;
    refused.mState = 2;
    ConsentModel::setState(ConsentModel::Analytics, refused, false);
    EXPECT_EQ(stores(), 0);
    EXPECT_EQ(local("AnalyticsConsent").mState, 2);
    EXPECT_EQ(local("AnalyticsConsent").mRev, first) << "a local-only change keeps the revision";
    EXPECT_FALSE(ConsentModel::get(ConsentModel::Analytics)->copies().isCloudInStep());

    mWall.advance(1000);
    ConsentModel::destroy(ConsentModel::Analytics);
    EXPECT_EQ(stores(), 1) << "destroy saves what the cloud lacks";
    const Seen stored = cloud("AnalyticsConsent");
    EXPECT_EQ(stored.mState, 2);
    EXPECT_NE(stored.mRev, first);
    EXPECT_EQ(local("AnalyticsConsent").mRev, stored.mRev);
    EXPECT_EQ(stored.mTimestamp, float(kT + 1000));

    // In step: neither a late save nor a destroy writes again.
    ConsentModel::create(ConsentModel::Analytics);
    ConsentModel::reload(ConsentModel::Analytics);
    ConsentModel::saveIfUnsynced(ConsentModel::Analytics);
    ConsentModel::destroy(ConsentModel::Analytics);
    EXPECT_EQ(stores(), 0);
}

// ---------------------------------------------------------------- difficulty

int32_t difficultyMode()
{
    DifficultyRecord record;
    record.mDifficultyMode = -7;
    DifficultyModel::getState(record);
    return record.mDifficultyMode;
}

TEST_F(ClientDocumentModels, TheDifficultyConflictRuleKeepsAChoiceAndTheLaterOfTwo)
{
    struct Case {
        const char* mpName;
        Doc mLocal;
        Doc mCloud;
        bool mbKeepLocal;
    };
    const Case cases[] = {
        {"none here, a choice in the cloud", {"L", 0, 0, kT + 900}, {"C", 2, 0, kT}, false},
        {"two choices at one time", {"L", 1, 0, kT}, {"C", 2, 0, kT}, false},
        {"the later choice here", {"L", 2, 0, kT + 200}, {"C", 1, 0, kT}, true},
        {"the later choice in the cloud", {"L", 2, 0, kT}, {"C", 1, 0, kT + 200}, false},
        {"a choice here, none in the cloud", {"L", 1, 0, kT}, {"C", 0, 0, kT + 900}, true},
        {"no choices", {"L", 0, 0, kT}, {"C", 0, 0, kT + 900}, true},
    };
    DifficultyModel::create();
    EXPECT_EQ(difficultyMode(), 0) << "before any reload";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        writeLocal("DifficultySelection", difficultyText(c.mLocal));
        storeCloud("DifficultySelection", difficultyText(c.mCloud));
        stores();
        DifficultyModel::reload();
        const Doc& kept = c.mbKeepLocal ? c.mLocal : c.mCloud;
        EXPECT_EQ(difficultyMode(), kept.mState);
        EXPECT_EQ(stores(), c.mbKeepLocal ? 1 : 0);
        const Seen file = local("DifficultySelection");
        const Seen stored = cloud("DifficultySelection");
        EXPECT_EQ(file.mRev, kept.mpRev);
        EXPECT_EQ(stored.mRev, kept.mpRev);
        EXPECT_EQ(file.mState, kept.mState);
        EXPECT_EQ(stored.mState, kept.mState);
        EXPECT_FALSE(DifficultyModel::get()->copies().isConflictPending());
    }
}

TEST_F(ClientDocumentModels, TheDifficultyDocumentIsWrittenWithoutAHandle)
{
    signIn("G:1234", "Ada");
    // A handle another writer left is read without harm.
    std::string withHandle = difficultyText({"L", 2, 0, kT});
    withHandle.insert(1, "\"handle\":\"Bo\",");
    writeLocal("DifficultySelection", withHandle, "G_1234");
    DifficultyModel::create();
    DifficultyModel::reload();
    EXPECT_EQ(difficultyMode(), 2);

    DifficultyRecord story;
    story.mDifficultyMode = 1;
    DifficultyModel::setState(story);
    EXPECT_EQ(stores(), 1);
    EXPECT_EQ(cloudText("DifficultySelection").find("handle"), std::string::npos) << cloudText("DifficultySelection");
    EXPECT_FALSE(cloud("DifficultySelection").mbHasHandle);
    EXPECT_EQ(local("DifficultySelection", "G_1234").mState, 1);
    EXPECT_EQ(local("DifficultySelection", "G_1234").mRev, cloud("DifficultySelection").mRev);

    // The default of a first start has none either.
    settleCloud();
    Kiv::Services::serviceCloudStorageRemoveData("DifficultySelection");
    std::remove(localFile("G_1234", "DifficultySelection").c_str());
    DifficultyModel::reload();
    EXPECT_EQ(cloudText("DifficultySelection").find("handle"), std::string::npos);
    EXPECT_EQ(cloud("DifficultySelection").mState, 0);
}

// Each trigger reloads the model once: with both copies gone, each reload
// writes one default. After destroy none reaches the model (the sanitizer
// would see a freed model called).
TEST_F(ClientDocumentModels, TheDifficultyModelReloadsOnceAtEachTriggerAndNotAfterDestroy)
{
    DifficultyModel::create();
    signIn("G:1234", "Ada");
    EXPECT_EQ(stores(), 1) << "the sign-in";
    EXPECT_TRUE(local("DifficultySelection", "G_1234").mbValid);

    const auto forget = [this] {
        settleCloud();
        std::remove(localFile("G_1234", "DifficultySelection").c_str());
        Kiv::Services::serviceCloudStorageRemoveData("DifficultySelection");
        stores();
    };
    forget();
    Kiv::Base::gClientEventBus.publish(kEventSessionStart);
    EXPECT_EQ(stores(), 1) << "the session start";

    // Another device's change: its record is taken, nothing written.
    forget();
    storeFromOtherDevice("DifficultySelection", difficultyText({"B", 2, 0, kT}));
    EXPECT_EQ(difficultyMode(), 2) << "the cloud change";
    EXPECT_EQ(stores(), 0);
    EXPECT_EQ(local("DifficultySelection", "G_1234").mbValid, false) << "a lone cloud copy is not written";
    // Its removal leaves neither copy: the one reload writes one default.
    removeFromOtherDevice("DifficultySelection");
    EXPECT_EQ(stores(), 1) << "the cloud change";
    EXPECT_EQ(difficultyMode(), 0);

    DifficultyModel::destroy();
    Kiv::Base::gClientEventBus.publish(kEventSessionStart);
    storeFromOtherDevice("DifficultySelection", difficultyText({"B2", 1, 0, kT}));
    set("gc_player", "G:5678");
    Kiv::Services::serviceGameConnectAuthenticate(false, false);
    settle();
    Kiv::Services::servicesTick();
    EXPECT_EQ(stores(), 0);
    EXPECT_EQ(difficultyMode(), -7) << "no model";
}

// ---------------------------------------------------------------- two devices

// The second device: its own data folder and installation, the first
// device's cloud account. It takes the account's documents, answers the
// data-collection consent and chooses the challenge mode.
TEST_F(ClientDocumentModels, SecondDeviceAnswersAndChooses)
{
    const char* root = std::getenv("KIV_DOCUMENTS_SECOND_ROOT");
    if (!root)
        GTEST_SKIP() << "run by the two-device case";
    becomeSecondDevice(root);
    ClientSettings::setInstallationId("installation-b");

    ConsentModel::create(ConsentModel::DataCollection);
    DifficultyModel::create();
    ConsentModel::reload(ConsentModel::DataCollection);
    DifficultyModel::reload();
    ASSERT_EQ(consentState("data").mState, 0);
    ASSERT_EQ(difficultyMode(), 0);
    StateCounterRecord given;
    given.mState = 1;
    ConsentModel::setState(ConsentModel::DataCollection, given, true);
    DifficultyRecord challenge;
    challenge.mDifficultyMode = 2;
    DifficultyModel::setState(challenge);
    settleCloud();
}

TEST_F(ClientDocumentModels, TwoDevicesOfOneAccountSeeEachOthersConsentAndDifficulty)
{
    ClientSettings::setInstallationId("installation-a");
    ConsentModel::create(ConsentModel::DataCollection);
    DifficultyModel::create();
    ConsentModel::reload(ConsentModel::DataCollection);
    DifficultyModel::reload();
    EXPECT_EQ(stores(), 2) << "the defaults";

    // The child's fixture gives it a data folder of its own.
    ASSERT_TRUE(Kiv::Testing::runTestCase("ClientDocumentModels.SecondDeviceAnswersAndChooses",
                                          {"KIV_DOCUMENTS_SECOND_ROOT=" + mDir.file("cloud")}));

    EXPECT_EQ(consentState("data").mState, 0) << "not before the change is heard";
    pollCloud();
    EXPECT_EQ(consentState("data").mState, 1);
    EXPECT_EQ(difficultyMode(), 2);
    EXPECT_EQ(local("DataCollectionConsent").mState, 1) << "the cloud's answer is written here";
    EXPECT_EQ(local("DifficultySelection").mState, 2);
    EXPECT_EQ(local("DifficultySelection").mRev, cloud("DifficultySelection").mRev);
    EXPECT_EQ(stores(), 0);
}

} // namespace
} // namespace Kiv::Solvane
