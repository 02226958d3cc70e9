// The save slots over the cloud stand-in and the application-support folder
// of the test: which slot is chosen, what a load makes of the two copies,
// what a save and an upload write, and the progress rules of the game state
// that decide whether a save is taken.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/CloudDocuments.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/Tests/CloudModelsRig.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "Platform/Foundation/FileManager.h"
#include "Testing/TestCaseProcess.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>


namespace Kiv::Solvane {
namespace {

GameStateRecord stateWith(float earned, float spent, float playTime)
{
    GameStateRecord state;
    state.setStat(2, 1, earned);
    state.setStat(3, 1, spent);
    state.setStat(16, 1, playTime);
    return state;
}

// Whole multiples of 128 seconds: exact as 32-bit floats.
constexpr uint64_t kT = 1700000000;

struct Heard {
    std::vector<std::string> mEvents;
    // The file's dark coins at the moment the save icon was asked for.
    std::vector<float> mEarnedInFileAtSave;
    std::string mFile;

    static void conflict(void* self, int32_t slot)
    {
        static_cast<Heard*>(self)->mEvents.push_back("conflict " + std::to_string(slot));
    }
    static void ready(void* self) { static_cast<Heard*>(self)->mEvents.push_back("ready"); }
    static void saving(void* self)
    {
        Heard& heard = *static_cast<Heard*>(self);
        heard.mEvents.push_back("save");
        SaveFileReader reader(heard.mFile, true);
        ProgressionDocument document;
        document.read(reader);
        heard.mEarnedInFileAtSave.push_back(reader.isValid() ? document.mState.getStat(2, 1, 0) : -1.0f);
    }
};

class ProgressionSlots : public Testing::CloudModelsRig {
protected:
    void SetUp() override
    {
        CloudModelsRig::SetUp();
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(&mHeard, kEventSlotConflict, &Heard::conflict);
        bus.subscribe(&mHeard, kEventProgressionReady, &Heard::ready);
        bus.subscribe(&mHeard, kEventSaveGameState, &Heard::saving);
    }
    void TearDown() override
    {
        ProgressionModel::destroy();
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        CloudModelsRig::TearDown();
    }

    // A model over empty stores (the slots deleted, no active slot), its
    // cloud answers delivered.
    void freshModel()
    {
        ProgressionModel::destroy();
        ProgressionModel::create();
        settleCloud();
        for (uint32_t slot = 0; slot < ProgressionModel::kSlotCount; ++slot)
            ProgressionModel::deleteSlot(slot);
        ClientSettings::setActiveSlot(-1);
        mHeard.mEvents.clear();
        mHeard.mEarnedInFileAtSave.clear();
    }

    static ProgressionDocument document(const char* rev, const char* installation, uint64_t timestamp, float earned)
    {
        ProgressionDocument made;
        made.mRev = rev;
        made.mInstallation = installation;
        made.mDevice = "elsewhere";
        made.mTimestamp = timestamp;
        made.mState = stateWith(earned, 0, 10);
        return made;
    }
    static void writeLocal(uint32_t slot, const ProgressionDocument& made)
    {
        const std::string path = ProgressionModel::localPath(slot);
        Kiv::Platform::createFolderWithParents(std::filesystem::path(path).parent_path().string());
        SaveFile file(path, true, false);
        made.write(file, made.mTimestamp);
        file.write();
    }
    void storeCloud(uint32_t slot, const ProgressionDocument& made, const char* extra = nullptr)
    {
        CloudDocumentWriter writer(ProgressionModel::documentName(slot), false);
        made.write(writer, made.mTimestamp);
        if (extra)
            writer.writeInt(extra, 1);
        writer.write();
        settleCloud();
    }
    static bool readLocal(uint32_t slot, ProgressionDocument& out)
    {
        SaveFileReader reader(ProgressionModel::localPath(slot), true);
        out.read(reader);
        return reader.isValid();
    }
    static bool readCloud(uint32_t slot, ProgressionDocument& out)
    {
        CloudDocumentReader reader(ProgressionModel::documentName(slot), cloudText(ProgressionModel::documentName(slot)));
        out.read(reader);
        return reader.isValid();
    }
    static float earned(const ProgressionDocument& made) { return made.mState.getStat(2, 1, 0); }
    static bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

    Kiv::Testing::UserSettingsFile mUser;
    Heard mHeard;
};

// A first start finds nothing: slot 0 is chosen, a new state is written to
// the file (compressed) and the cloud under one revision, and a second load
// finds both copies equal.
TEST_F(ProgressionSlots, AFirstStartChoosesSlotZeroAndWritesAFreshStateToBothStores)
{
    freshModel();
    EXPECT_EQ(ProgressionModel::chooseMostRecentSlot(), 0u);
    EXPECT_EQ(ProgressionModel::currentSlot(), ProgressionModel::kNoSlot);
    EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(2, 1, 0), 0.0f);
    EXPECT_EQ(ProgressionModel::currentSlot(), 0u);
    EXPECT_EQ(ClientSettings::activeSlot(), 0);
    EXPECT_TRUE(ProgressionModel::hasGameState());

    const std::string path = ProgressionModel::localPath(0);
    EXPECT_EQ(std::filesystem::path(path).filename().string(), "local.GameState0.json");
    std::ifstream file(path, std::ios::binary);
    uint32_t magic = 0;
    file.read(reinterpret_cast<char*>(&magic), sizeof magic);
    EXPECT_EQ(magic, SaveFormat::kMagic) << "the compressed form";

    ProgressionDocument local, cloud;
    ASSERT_TRUE(readLocal(0, local));
    ASSERT_TRUE(readCloud(0, cloud));
    EXPECT_FALSE(local.mRev.empty());
    EXPECT_EQ(local.mRev, cloud.mRev);
    EXPECT_EQ(local.mTimestamp, kT);
    EXPECT_EQ(local.mInstallation, ClientSettings::installationId());
    EXPECT_EQ(cloudText("GameState0").front(), '{') << "the cloud holds the JSON text itself";

    ProgressionModel::loadSlot(0, true);
    EXPECT_FALSE(ProgressionModel::hasConflict());
    EXPECT_TRUE(mHeard.mEvents == std::vector<std::string>{"save"}) << "one save, no conflict";
}

// What a load makes of two copies: equal revisions agree; copies of one
// installation let the newer win (the file's on a tie) and write it over
// the other; copies of different installations (or of none) wait for the
// player, and only a load that notifies says so.
TEST_F(ProgressionSlots, TwoCopiesAgreeResolveByTimestampOrWaitForThePlayer)
{
    struct Case {
        const char* mpName;
        ProgressionDocument mLocal;
        ProgressionDocument mCloud;
        bool mbNotify;
        bool mbConflict;
        float mCurrent;
        float mFileAfter;
        float mCloudAfter;
        std::vector<std::string> mEvents;
    };
    const Case cases[] = {
        {"equal revisions", document("r1", "a", kT, 5), document("r1", "b", kT + 256, 7), true, false, 5, 5, 7, {}},
        {"same installation, file newer", document("r1", "a", kT + 256, 5), document("r2", "a", kT, 7), true, false,
         5, 5, 5, {}},
        {"same installation, cloud newer", document("r1", "a", kT, 5), document("r2", "a", kT + 256, 7), true, false,
         7, 7, 7, {}},
        {"same installation, same time", document("r1", "a", kT, 5), document("r2", "a", kT, 7), true, false, 5, 5, 5,
         {}},
        {"another installation", document("r1", "a", kT + 256, 5), document("r2", "b", kT, 7), true, true, 5, 5, 7,
         {"conflict 2"}},
        {"another installation, quiet", document("r1", "a", kT, 5), document("r2", "b", kT, 7), false, true, 5, 5, 7,
         {}},
        {"no installation", document("r1", "", kT, 5), document("r2", "", kT, 7), true, true, 5, 5, 7,
         {"conflict 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        freshModel();
        writeLocal(2, c.mLocal);
        storeCloud(2, c.mCloud);
        ProgressionModel::loadSlot(2, c.mbNotify);
        settleCloud();
        EXPECT_EQ(ProgressionModel::currentSlot(), 2u);
        EXPECT_EQ(ProgressionModel::hasConflict(), c.mbConflict);
        EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(2, 1, 0), c.mCurrent);
        ProgressionDocument local, cloud;
        ASSERT_TRUE(readLocal(2, local));
        ASSERT_TRUE(readCloud(2, cloud));
        EXPECT_FLOAT_EQ(earned(local), c.mFileAfter);
        EXPECT_FLOAT_EQ(earned(cloud), c.mCloudAfter);
        EXPECT_EQ(mHeard.mEvents, c.mEvents);
        EXPECT_EQ(ProgressionModel::slotSummary(2).mbConflict, c.mbConflict) << "the summary's rule agrees";
    }
}

// The player's answer: keeping the file writes it to the cloud record
// without the record's other members; keeping the cloud writes it to the
// file. Both clear the flag, and a second answer changes nothing.
TEST_F(ProgressionSlots, ResolvingAConflictWritesTheChosenCopyOverTheOther)
{
    for (bool keepLocal : {true, false}) {
        SCOPED_TRACE(keepLocal ? "keep the file" : "keep the cloud");
        freshModel();
        writeLocal(1, document("r1", "a", kT, 5));
        storeCloud(1, document("r2", "b", kT, 7), "other_member");
        ProgressionModel::loadSlot(1, false);
        ASSERT_TRUE(ProgressionModel::hasConflict());
        ProgressionModel::resolveConflict(keepLocal);
        settleCloud();
        EXPECT_FALSE(ProgressionModel::hasConflict());
        const float kept = keepLocal ? 5.0f : 7.0f;
        EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(2, 1, 0), kept);
        ProgressionDocument local, cloud;
        ASSERT_TRUE(readLocal(1, local));
        ASSERT_TRUE(readCloud(1, cloud));
        EXPECT_FLOAT_EQ(earned(local), kept);
        EXPECT_FLOAT_EQ(earned(cloud), kept);
        EXPECT_EQ(local.mRev, cloud.mRev);
        EXPECT_EQ(cloudText("GameState1").find("other_member") == std::string::npos, keepLocal);

        writeLocal(1, document("r3", "a", kT, 9));
        ProgressionModel::resolveConflict(!keepLocal);
        settleCloud();
        ASSERT_TRUE(readCloud(1, cloud));
        EXPECT_FLOAT_EQ(earned(cloud), kept) << "no conflict is pending";
    }
}

// A summary reads both stores as they are now, not the copies in memory.
TEST_F(ProgressionSlots, ASlotSummaryReadsBothCopiesFresh)
{
    freshModel();
    SlotSummary empty = ProgressionModel::slotSummary(3);
    EXPECT_FALSE(empty.mbHasLocal);
    EXPECT_FALSE(empty.mbHasCloud);
    EXPECT_FALSE(empty.mbConflict);

    writeLocal(3, document("r1", "a", kT, 5));
    storeCloud(3, document("r1", "b", kT, 5));
    ProgressionModel::loadSlot(3, false);
    writeLocal(3, document("r4", "a", kT + 256, 11));
    storeCloud(3, document("r5", "b", kT + 128, 13));
    SlotSummary summary = ProgressionModel::slotSummary(3);
    EXPECT_TRUE(summary.mbHasLocal);
    EXPECT_TRUE(summary.mbHasCloud);
    EXPECT_TRUE(summary.mbConflict);
    EXPECT_FLOAT_EQ(earned(summary.mLocal), 11.0f);
    EXPECT_FLOAT_EQ(earned(summary.mCloud), 13.0f);
    EXPECT_EQ(summary.mLocal.mTimestamp, kT + 256);
    EXPECT_EQ(summary.mCloud.mDevice, "elsewhere");
    EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(2, 1, 0), 5.0f) << "memory is not touched";
    EXPECT_FALSE(ProgressionModel::slotSummary(4).mbHasLocal);
}

// The save icon comes before anything is written; a local-only save waits
// for syncToCloud, which uploads it once under a new revision; a state
// that loses progress is not taken, but the previous one is written again
// with fresh header fields; a new slot takes a new state whatever the
// current one held.
TEST_F(ProgressionSlots, SavesWriteTheFileFirstAndUploadOnceWhenAsked)
{
    freshModel();
    mHeard.mFile = ProgressionModel::localPath(0);
    ProgressionModel::loadSlot(0, false);
    ProgressionDocument before;
    ASSERT_TRUE(readCloud(0, before));
    mHeard.mEvents.clear();
    mHeard.mEarnedInFileAtSave.clear();

    EXPECT_TRUE(ProgressionModel::saveGameState(stateWith(5, 1, 100), false));
    EXPECT_EQ(mHeard.mEarnedInFileAtSave, std::vector<float>{0.0f}) << "the icon comes before the write";
    settleCloud();
    ProgressionDocument local, cloud;
    ASSERT_TRUE(readLocal(0, local));
    ASSERT_TRUE(readCloud(0, cloud));
    EXPECT_FLOAT_EQ(earned(local), 5.0f);
    EXPECT_FLOAT_EQ(earned(cloud), 0.0f) << "not to the cloud";
    EXPECT_EQ(cloud.mRev, before.mRev);

    ProgressionModel::syncToCloud();
    settleCloud();
    ProgressionDocument uploaded, file;
    ASSERT_TRUE(readCloud(0, uploaded));
    ASSERT_TRUE(readLocal(0, file));
    EXPECT_FLOAT_EQ(earned(uploaded), 5.0f);
    EXPECT_NE(uploaded.mRev, before.mRev);
    EXPECT_EQ(uploaded.mRev, file.mRev);
    ProgressionModel::syncToCloud();
    settleCloud();
    ProgressionDocument again;
    ASSERT_TRUE(readCloud(0, again));
    EXPECT_EQ(again.mRev, uploaded.mRev) << "nothing more to upload";

    mWall.advance(1024);
    EXPECT_FALSE(ProgressionModel::saveGameState(stateWith(4, 1, 200), true)) << "fewer dark coins";
    EXPECT_FALSE(ProgressionModel::saveGameState(stateWith(5, 1, 99), true)) << "less play time";
    settleCloud();
    ASSERT_TRUE(readCloud(0, cloud));
    ASSERT_TRUE(readLocal(0, local));
    EXPECT_FLOAT_EQ(earned(cloud), 5.0f);
    EXPECT_FLOAT_EQ(local.mState.getStat(16, 1, 0), 100.0f);
    EXPECT_EQ(local.mTimestamp, kT + 1024) << "the header is fresh";
    EXPECT_NE(cloud.mRev, uploaded.mRev);
    EXPECT_EQ(ProgressionModel::saveCount(), 1u);

    ProgressionModel::deleteSlot(0);
    ProgressionModel::loadSlot(0, false);
    EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(2, 1, 0), 0.0f) << "a new slot starts anew";
    ASSERT_TRUE(readLocal(0, local));
    EXPECT_FLOAT_EQ(earned(local), 0.0f);
}

// A conflict is never uploaded over; guests never survive a load nor an
// upload.
TEST_F(ProgressionSlots, AnUploadWaitsForAConflictAndLeavesTheGuestsBehind)
{
    freshModel();
    writeLocal(1, document("r1", "a", kT, 5));
    storeCloud(1, document("r2", "b", kT, 7));
    ProgressionModel::loadSlot(1, false);
    ASSERT_TRUE(ProgressionModel::hasConflict());
    GameStateRecord withGuest = stateWith(8, 0, 20);
    withGuest.mGuests["guest-1"] = RunIdRecord();
    EXPECT_TRUE(ProgressionModel::saveGameState(withGuest, false));
    ProgressionModel::syncToCloud();
    settleCloud();
    ProgressionDocument cloud;
    ASSERT_TRUE(readCloud(1, cloud));
    EXPECT_EQ(cloud.mRev, "r2") << "the conflict's cloud copy stays";
    ProgressionModel::resolveConflict(false);
    EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(2, 1, 0), 7.0f) << "the player's choice holds";

    EXPECT_TRUE(ProgressionModel::saveGameState(withGuest, false));
    EXPECT_EQ(ProgressionModel::currentGameState().mGuests.size(), 1u);
    ProgressionModel::syncToCloud();
    settleCloud();
    EXPECT_EQ(cloudText("GameState1").find("guest-1"), std::string::npos);
    EXPECT_TRUE(ProgressionModel::currentGameState().mGuests.empty());
    ProgressionModel::saveGameState(withGuest, false);
    ProgressionModel::loadSlot(1, false);
    EXPECT_TRUE(ProgressionModel::currentGameState().mGuests.empty());
}

// The most recent slot: cloud copies first (strictly newer wins, so ties
// keep the lower slot), the files only when the cloud holds none.
TEST_F(ProgressionSlots, TheMostRecentSlotPrefersTheCloudAndTiesKeepTheLowerSlot)
{
    struct Case {
        const char* mpName;
        int64_t mCloud[4]; // -1: no copy
        int64_t mLocal[4];
        uint32_t mChosen;
    };
    const Case cases[] = {
        {"cloud ties", {500, 500, 900, 900}, {-1, -1, -1, -1}, 2},
        {"the cloud over a newer file", {-1, 300, -1, -1}, {-1, -1, -1, 9000}, 1},
        {"no cloud copy: the files", {-1, -1, -1, -1}, {-1, 400, 800, 200}, 2},
        {"slot 0 newest", {900, 500, -1, -1}, {-1, -1, -1, -1}, 0},
        {"slot 0 without a time", {0, -1, -1, -1}, {-1, -1, 300, -1}, 2},
        {"nothing", {-1, -1, -1, -1}, {-1, -1, -1, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        freshModel();
        for (uint32_t slot = 0; slot < 4; ++slot) {
            if (c.mCloud[slot] >= 0)
                storeCloud(slot, document("c", "b", uint64_t(c.mCloud[slot]), 1));
            if (c.mLocal[slot] >= 0)
                writeLocal(slot, document("l", "a", uint64_t(c.mLocal[slot]), 1));
        }
        EXPECT_EQ(ProgressionModel::chooseMostRecentSlot(), c.mChosen);
    }
}

// "active_slot" chooses the slot a first read loads; a stored slot above
// the last counts as none (the most recent is chosen and stored), and no
// slot above the last is ever loaded or written.
TEST_F(ProgressionSlots, TheActiveSlotChoosesAndASlotAboveTheLastIsRefused)
{
    struct Case {
        const char* mpName;
        int32_t mActive;
        uint32_t mLoaded;
    };
    const Case cases[] = {{"stored", 3, 3}, {"none", -1, 2}, {"above the last", 9, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        freshModel();
        storeCloud(2, document("c", "b", kT, 4));
        ClientSettings::setActiveSlot(c.mActive);
        ProgressionModel::currentGameState();
        EXPECT_EQ(ProgressionModel::currentSlot(), c.mLoaded);
        EXPECT_EQ(ClientSettings::activeSlot(), int32_t(c.mLoaded));
        ProgressionModel::loadSlot(9, true);
        ProgressionModel::deleteSlot(9);
        EXPECT_EQ(ProgressionModel::currentSlot(), c.mLoaded);
        settleCloud();
        EXPECT_TRUE(cloudText("GameState9").empty());
        EXPECT_FALSE(fileExists(ProgressionModel::localPath(9)));
    }
}

// A sign-in's end, finished or failed, loads the active slot again (a
// conflict found then waits quietly for the screens); a destroyed model
// hears nothing.
TEST_F(ProgressionSlots, TheSessionEventsLoadTheActiveSlot)
{
    for (uint32_t key : {kEventSessionStart, kEventSessionFailed}) {
        SCOPED_TRACE(key);
        freshModel();
        ClientSettings::setActiveSlot(2);
        writeLocal(2, document("r1", "a", kT, 5));
        storeCloud(2, document("r2", "b", kT, 7));
        Kiv::Base::gClientEventBus.publish(key);
        EXPECT_EQ(ProgressionModel::currentSlot(), 2u);
        EXPECT_TRUE(ProgressionModel::hasConflict());
        EXPECT_TRUE(mHeard.mEvents.empty());
    }
    ProgressionModel::destroy();
    ClientSettings::setActiveSlot(1);
    Kiv::Base::gClientEventBus.publish(kEventSessionStart);
    settleCloud();
    EXPECT_TRUE(cloudText("GameState1").empty());
}

// A save before any slot is chosen chooses one as a first read does.
TEST_F(ProgressionSlots, ASaveWithoutASlotChoosesOneFirst)
{
    freshModel();
    storeCloud(1, document("c", "b", kT, 4));
    EXPECT_TRUE(ProgressionModel::saveGameState(stateWith(6, 0, 30), false));
    EXPECT_EQ(ProgressionModel::currentSlot(), 1u);
    ProgressionDocument local;
    ASSERT_TRUE(readLocal(1, local));
    EXPECT_FLOAT_EQ(earned(local), 6.0f);
}

// The owner part of a file name: the signed-in Game Center player, else the
// last user, else the current player; bytes a file name may not hold
// become '_'.
TEST_F(ProgressionSlots, TheLocalFileIsNamedByItsOwner)
{
    ProgressionModel::create();
    const auto name = [](uint32_t slot) {
        return std::filesystem::path(ProgressionModel::localPath(slot)).filename().string();
    };
    EXPECT_EQ(name(1), "local.GameState1.json");
    ClientSettings::setLastUserId("u:7");
    EXPECT_EQ(name(1), "u_7.GameState1.json");
    ClientSettings::setLastUserId("");
    const std::string player = ClientSettings::currentPlayer();
    if (!player.empty()) {
        EXPECT_EQ(name(1), SavePaths::documentPath("", player, "GameState1").substr(1) + ".json");
    }
    set("gc_state", "signed-in");
    set("gc_player", "G:1234");
    Kiv::Services::serviceGameConnectAuthenticate(false, false);
    settleCloud();
    settle();
    Kiv::Services::servicesTick();
    ASSERT_FALSE(std::string(Kiv::Services::serviceGameConnectPlayerId()).empty());
    EXPECT_EQ(name(0), "G_1234.GameState0.json");
}

// In kiosk mode the documents are "GameState100" to "GameState103" and the
// model deletes all four at creation.
TEST_F(ProgressionSlots, KioskModeUsesItsOwnDocumentsAndStartsThemEmpty)
{
    mUser.use({"--kiosk"});
    ClientSettings::initKiosk();
    for (uint32_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(ProgressionModel::documentName(slot), "GameState" + std::to_string(100 + slot));
        storeCloud(slot, document("c", "b", kT, 4));
        writeLocal(slot, document("l", "a", kT, 4));
    }
    storeCloud(0, document("c", "b", kT, 4));
    ProgressionModel::create();
    settleCloud();
    for (uint32_t slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(cloudText(ProgressionModel::documentName(slot)).empty()) << slot;
        EXPECT_FALSE(fileExists(ProgressionModel::localPath(slot))) << slot;
    }
    ProgressionModel::loadSlot(0, false);
    settleCloud();
    EXPECT_FALSE(cloudText("GameState100").empty());
    EXPECT_TRUE(cloudText("GameState0").empty());
    ProgressionModel::destroy();
    ClientSettings::releaseKiosk();
    mUser.use({});
}

// Ready once the cloud answered for the four slots, whatever the answers;
// the event comes once.
TEST_F(ProgressionSlots, ReadyAtTheFourthCloudAnswerAndSaidOnce)
{
    storeCloud(1, document("c", "b", kT, 4));
    ProgressionModel::create();
    EXPECT_FALSE(ProgressionModel::isReady());
    EXPECT_TRUE(mHeard.mEvents.empty());
    settleCloud();
    EXPECT_TRUE(ProgressionModel::isReady());
    EXPECT_EQ(ProgressionModel::loadState(), 4u);
    Kiv::Services::serviceCloudStorageLoadDataAsync("GameState1");
    settleCloud();
    EXPECT_EQ(mHeard.mEvents, std::vector<std::string>{"ready"});
}

// Two devices on one cloud: this process is device B; a second process of
// this program (ProgressionOtherDevice.SavesSlotOne, another installation)
// saves slot 1 to the cloud. B's next load of slot 1 finds both copies from
// different installations, tells the screens, and keeping the cloud's copy
// makes B's file hold A's state.
TEST_F(ProgressionSlots, ASaveOnAnotherDeviceIsAConflictHereUntilThePlayerChooses)
{
    freshModel();
    ProgressionModel::loadSlot(1, false);
    settleCloud();
    ProgressionDocument mine;
    ASSERT_TRUE(readLocal(1, mine));
    ASSERT_EQ(mine.mInstallation, ClientSettings::installationId());
    mHeard.mEvents.clear();

    ASSERT_TRUE(Kiv::Testing::runTestCase("ProgressionOtherDevice.SavesSlotOne",
                                          {"KIV_PROGRESSION_SECOND_ROOT=" + mDir.file("cloud")}));

    ProgressionModel::loadSlot(1, true);
    EXPECT_TRUE(ProgressionModel::hasConflict());
    EXPECT_EQ(mHeard.mEvents, std::vector<std::string>{"conflict 1"});
    SlotSummary summary = ProgressionModel::slotSummary(1);
    EXPECT_TRUE(summary.mbConflict);
    EXPECT_FLOAT_EQ(earned(summary.mCloud), 42.0f);
    EXPECT_NE(summary.mCloud.mInstallation, mine.mInstallation);

    ProgressionModel::resolveConflict(false);
    EXPECT_FALSE(ProgressionModel::hasConflict());
    ProgressionDocument local;
    ASSERT_TRUE(readLocal(1, local));
    EXPECT_FLOAT_EQ(earned(local), 42.0f);
    EXPECT_FLOAT_EQ(local.mState.getStat(16, 1, 0), 500.0f);
    EXPECT_EQ(local.mRev, summary.mCloud.mRev);
    EXPECT_EQ(local.mInstallation, summary.mCloud.mInstallation);
}

class ProgressionOtherDevice : public ProgressionSlots {};

// The other device of the case above: on the cloud root it is given, loads
// slot 1 (the cloud's copy alone) and saves a state to the cloud.
TEST_F(ProgressionOtherDevice, SavesSlotOne)
{
    const char* root = std::getenv("KIV_PROGRESSION_SECOND_ROOT");
    if (!root)
        GTEST_SKIP() << "run by the two-device case";
    becomeSecondDevice(root);
    ProgressionModel::create();
    settleCloud();
    ProgressionModel::loadSlot(1, false);
    EXPECT_FALSE(ProgressionModel::hasConflict());
    EXPECT_TRUE(ProgressionModel::saveGameState(stateWith(42, 0, 500), true));
    settleCloud();
    ProgressionModel::destroy();
}

// Every function answers its neutral value without the model.
TEST_F(ProgressionSlots, EveryFunctionIsNeutralWithoutTheModel)
{
    ProgressionModel::destroy();
    EXPECT_FALSE(ProgressionModel::isReady());
    EXPECT_EQ(ProgressionModel::currentSlot(), 0u);
    EXPECT_EQ(ProgressionModel::chooseMostRecentSlot(), 0u);
    EXPECT_FALSE(ProgressionModel::hasConflict());
    EXPECT_FALSE(ProgressionModel::hasGameState());
    EXPECT_FALSE(ProgressionModel::saveGameState(stateWith(5, 0, 1), true));
    EXPECT_FALSE(ProgressionModel::acceptsState(stateWith(5, 0, 1)));
    ProgressionModel::loadSlot(0, true);
    ProgressionModel::resolveConflict(true);
    ProgressionModel::deleteSlot(0);
    ProgressionModel::syncToCloud();
    ProgressionModel::setLoadState(4);
    EXPECT_FALSE(ProgressionModel::slotSummary(0).mbHasLocal);
    EXPECT_FALSE(ProgressionModel::slotSummary(0).mbHasCloud);
    EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(2, 1, 0), 0.0f);
    GameStateRecord running = stateWith(3, 0, 1);
    ProgressionModel::applyToGameState(running);
    EXPECT_FLOAT_EQ(running.getStat(2, 1, 0), 3.0f);
    EXPECT_EQ(ProgressionModel::saveCount(), 0u);
    settleCloud();
    EXPECT_TRUE(cloudText("GameState0").empty());
    EXPECT_TRUE(mHeard.mEvents.empty());
}

// A state is accepted when it earned at least what it spent, or when the
// current state already spends more than it earned.
TEST_F(ProgressionSlots, AcceptsAStateThatSpendsNoMoreThanItEarned)
{
    struct Case {
        const char* mpName;
        float mSavedEarned; // < 0: nothing saved
        float mSavedSpent;
        float mEarned;
        float mSpent;
        bool mbAccepted;
    };
    const Case cases[] = {
        {"nothing saved, sound", -1, 0, 5, 5, true},
        {"nothing saved, spends more", -1, 0, 4, 5, false},
        {"sound save, spends more", 9, 1, 4, 5, false},
        {"save already spends more", 1, 9, 4, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        freshModel();
        if (c.mSavedEarned >= 0) {
            ASSERT_TRUE(ProgressionModel::saveGameState(stateWith(c.mSavedEarned, c.mSavedSpent, 1), false));
        }
        EXPECT_EQ(ProgressionModel::acceptsState(stateWith(c.mEarned, c.mSpent, 1)), c.mbAccepted);
    }
}

// The progress rule on lifetime play time (attribute 16) and dark coins
// (attribute 2), and the statistics' scopes with the answer for an
// attribute not held.
TEST(ProgressionRules, ProgressIsPlayTimeAndDarkCoinsAndStatsAnswerByScope)
{
    struct Case {
        float mPlayTime;
        bool mbNotBehind;
    };
    const Case cases[] = {{5.0f, true}, {7.0f, true}, {4.5f, true}, {3.9f, false}};
    const GameStateRecord current = stateWith(10, 0, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mPlayTime);
        EXPECT_EQ(GameStateRecord::isNotBehind(current, stateWith(10, 0, c.mPlayTime)), c.mbNotBehind);
        EXPECT_FALSE(GameStateRecord::isNotBehind(current, stateWith(9, 0, c.mPlayTime))) << "fewer dark coins";
    }

    GameStateRecord state;
    state.setStat(7, 0, 3.0f);
    state.setStat(7, 1, 11.0f);
    EXPECT_FLOAT_EQ(state.getStat(7, 0, 0), 3.0f);
    EXPECT_FLOAT_EQ(state.getStat(7, 1, 0), 11.0f);
    EXPECT_FLOAT_EQ(state.getStat(7, 2, 0), 0.0f);
    EXPECT_FLOAT_EQ(state.getStat(7, 2, 0, -1.0f), 0.0f) << "no set: 0, not the default";
    EXPECT_FLOAT_EQ(state.getStat(8, 1, 0, -1.0f), -1.0f) << "an attribute not held";
    EXPECT_FLOAT_EQ(state.getStat(7, 1, 5, -1.0f), -1.0f) << "a context not held";
    EXPECT_FLOAT_EQ(state.getStat(7, 1, 0, -1.0f), 11.0f);
    EXPECT_FLOAT_EQ(state.getStat(8, 1, 0), 0.0f);
}

} // namespace
} // namespace Kiv::Solvane
