// The region latency map and the multiplayer model: the best latency per
// region, the match PIN and its kept copy, the reported players, the
// published session record, the platform identity queries and the shared
// drop-in and invitation links.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Models/ClientSessionInfo.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/SessionDriver.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivServices/GameConnectManager.h"
#include "KivServices/Services.h"
#include "KivServices/ServicesFactory.h"
#include "Testing/ShareSheetStage.h"
#include "Testing/StringsWriter.h"
#include "Testing/TimeHooks.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Items = std::vector<Kiv::Platform::ActivityItem>;

// A merge keeps the lower value per region and takes measurements from 0 to 9999; negative ones
// and those from 10000 up are ignored, even for a region not yet in the map.
TEST(RegionLatencyMap, EachRegionKeepsItsBestLatency)
{
    // Merging before create must neither crash nor bring the map into being.
    RegionLatencyMap::mergeBest({{"A", 10}});
    EXPECT_EQ(RegionLatencyMap::get(), nullptr) << "nothing without the map";
    RegionLatencyMap::create();
    RegionLatencyMap* map = RegionLatencyMap::get();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isEmpty());
    struct Step {
        const char* mpName;
        std::map<std::string, int> mMerged;
        std::map<std::string, int32_t> mAfter;
    };
    // The steps run in order on one map, and mAfter is the whole map after that step, so a changed
    // or moved step alters the expectations of those below it. For example, B stays 120 when 121
    // arrives in the fourth step, and A goes 60, 40, then 0 in the last.
    const Step steps[] = {
        {"two new regions", {{"A", 60}, {"B", 120}}, {{"A", 60}, {"B", 120}}},
        {"a worse latency keeps the best", {{"A", 80}}, {{"A", 60}, {"B", 120}}},
        {"a better latency replaces it", {{"A", 40}}, {{"A", 40}, {"B", 120}}},
        {"a new region is inserted", {{"C", 300}, {"B", 121}}, {{"A", 40}, {"B", 120}, {"C", 300}}},
        {"no measurement is skipped", {{"D", 10000}, {"E", -1}, {"C", 12000}}, {{"A", 40}, {"B", 120}, {"C", 300}}},
        {"the probe's highest measurement counts", {{"D", 9999}, {"A", 0}},
         {{"A", 0}, {"B", 120}, {"C", 300}, {"D", 9999}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mpName);
        RegionLatencyMap::mergeBest(step.mMerged);
        EXPECT_EQ(map->latencies(), step.mAfter);
    }
    // The map pointer taken earlier must still be the current one, so callers may hold it across a
    // repeated create, up to destroy.
    RegionLatencyMap::create();
    EXPECT_EQ(RegionLatencyMap::get(), map) << "a second create keeps the first";
    RegionLatencyMap::destroy();
    EXPECT_EQ(RegionLatencyMap::get(), nullptr);
}

TEST(MultiPlayerModel, WithoutTheModelEveryQueryIsNeutral)
{
    // The model is shared by the whole process, so a test that leaves one behind makes this one
    // stop here.
    ASSERT_FALSE(MultiPlayerModel::exists());
    MultiPlayerModel::setMatchPin("AB12");
    MultiPlayerModel::setOnlineRunFlag(true);
    MultiPlayerModel::addReportedPlayer("abc");
    // The address 0x10 points to no real record: without a model the call has to return without
    // reading through it.
    MultiPlayerModel::onSessionStarted(reinterpret_cast<const ClientSessionInfo*>(0x10));
    EXPECT_EQ(MultiPlayerModel::getMatchPin(), "");
    EXPECT_FALSE(MultiPlayerModel::getOnlineRunFlag());
    EXPECT_FALSE(MultiPlayerModel::isPlayerReported("abc"));
    EXPECT_EQ(MultiPlayerModel::getSession(), nullptr);
    EXPECT_EQ(MultiPlayerModel::get(), nullptr);
}

// The PIN is kept in the player's settings with the wall clock; clearing
// it empties only the model's copy.
TEST(MultiPlayerModel, TheMatchPinIsKeptWithTheClock)
{
    Kiv::Testing::UserSettingsFile user;
    Kiv::Testing::ScopedWallClock clock(1700000000.0);
    MultiPlayerModel::create();
    MultiPlayerModel::setMatchPin("AB12");
    EXPECT_EQ(MultiPlayerModel::getMatchPin(), "AB12");
    // Read while the model still lives, which shows that setMatchPin itself writes the PIN and its
    // time, not the model's destruction.
    const std::string text = user.text();
    EXPECT_NE(text.find("pin_ip=AB12"), std::string::npos) << text;
    EXPECT_NE(text.find("pin_ip_ts=1700000000"), std::string::npos) << text;
    // The clock moves on 100 seconds before the clear, so a clear that touched the settings would
    // show up below as 1700000100 in place of 1700000000.
    clock.set(1700000100.0);
    MultiPlayerModel::clearMatchPin();
    EXPECT_EQ(MultiPlayerModel::getMatchPin(), "");
    std::string pin;
    int64_t seconds = 0;
    ClientSettings::storedPin(pin, seconds);
    EXPECT_EQ(pin, "AB12") << "the kept PIN stays";
    EXPECT_EQ(seconds, 1700000000);
    // The model from above still exists, so this is a repeated create, and the one destroy at the
    // end is enough for both.
    MultiPlayerModel::create();
    MultiPlayerModel::setOnlineRunFlag(true);
    EXPECT_TRUE(MultiPlayerModel::getOnlineRunFlag());
    MultiPlayerModel::setOnlineRunFlag(false);
    EXPECT_FALSE(MultiPlayerModel::getOnlineRunFlag());
    MultiPlayerModel::destroy();
}

TEST(MultiPlayerModel, ReportedPlayersAreComparedAsWholeIds)
{
    MultiPlayerModel::create();
    // The longer id goes in first, so a comparison by prefix would wrongly report "abc", and one
    // by the reported id's length would wrongly report "abcde".
    MultiPlayerModel::addReportedPlayer("abcd");
    EXPECT_FALSE(MultiPlayerModel::isPlayerReported("abc")) << "a prefix of a reported id";
    EXPECT_FALSE(MultiPlayerModel::isPlayerReported("abcde"));
    EXPECT_FALSE(MultiPlayerModel::isPlayerReported(""));
    MultiPlayerModel::addReportedPlayer("abc");
    // Reporting the same player twice is allowed and leaves the answer unchanged.
    MultiPlayerModel::addReportedPlayer("abc");
    EXPECT_TRUE(MultiPlayerModel::isPlayerReported("abc"));
    EXPECT_TRUE(MultiPlayerModel::isPlayerReported("abcd"));
    MultiPlayerModel::destroy();
    MultiPlayerModel::create();
    EXPECT_FALSE(MultiPlayerModel::isPlayerReported("abc")) << "the list lives with the model";
    MultiPlayerModel::destroy();
}

// The session record comes with "clientevent_onSessionStarted"; a light
// sign-in publishes null; the destroyed model hears nothing.
TEST(MultiPlayerModel, TheSessionRecordComesWithTheSessionEvent)
{
    // The model hands back this very address, not a copy, so the record has to outlive its use
    // through getSession.
    ClientSessionInfo record;
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    MultiPlayerModel::create();
    MultiPlayerModel::create();
    EXPECT_EQ(MultiPlayerModel::getSession(), nullptr);
    bus.publish(kEventSessionStart, static_cast<const ClientSessionInfo*>(&record));
    EXPECT_EQ(MultiPlayerModel::getSession(), &record) << "a second create subscribed nothing twice";
    // The cast keeps the published argument a ClientSessionInfo pointer; a bare nullptr would have
    // a type of its own.
    bus.publish(kEventSessionStart, static_cast<const ClientSessionInfo*>(nullptr));
    EXPECT_EQ(MultiPlayerModel::getSession(), nullptr);
    MultiPlayerModel::destroy();
    // Published while no model exists. The model created next must not pick it up, which shows
    // that the event is not kept for later subscribers.
    bus.publish(kEventSessionStart, static_cast<const ClientSessionInfo*>(&record));
    MultiPlayerModel::create();
    EXPECT_EQ(MultiPlayerModel::getSession(), nullptr) << "a new model starts without a session";
    MultiPlayerModel::destroy();
}

// The game service's identity through the services' forwarders.
class SignedInFactory : public Kiv::Services::ServicesFactory {
public:
    // The factory keeps no pointer to the new manager, so its release is up to the caller.
    Kiv::Services::GameConnectManager* createGameConnectManager() override
    {
        return new Kiv::Services::GameConnectManager();
    }
};

// The id needs both a signed-in player and a session driver that has reached the platform
// identity. The display name comes from the game connect manager alone, so it is there in all
// three driver states and goes away once the services stop.
TEST(MultiPlayerModel, ThePlatformPlayerIdNeedsThePlatformIdentity)
{
    SignedInFactory factory;
    // Installed before the services start, so that the game connect service can be made by this
    // factory.
    Kiv::Services::ServicesFactory::install(&factory);
    Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect});
    ASSERT_NE(Kiv::Services::serviceGameConnect(), nullptr);
    Kiv::Services::serviceGameConnect()->reportAuthenticated(Kiv::Base::WString("Ada"), "G:42", "", {});
    EXPECT_EQ(MultiPlayerModel::getPlatformPlayerId(), "") << "no session driver";
    SessionDriver::create();
    struct Row {
        int32_t mState;
        const char* mpPlayerId;
    };
    // The same authenticated player stays in place throughout; the driver's state alone switches
    // the id from empty to "G:42", and the backend session keeps it.
    for (const Row& row : {Row{SessionDriver::kNotSignedIn, ""}, Row{SessionDriver::kPlatformIdentity, "G:42"},
                           Row{SessionDriver::kBackendSession, "G:42"}}) {
        SessionDriver::get()->setState(row.mState);
        EXPECT_EQ(MultiPlayerModel::getPlatformPlayerId(), row.mpPlayerId) << row.mState;
        EXPECT_EQ(MultiPlayerModel::getPlatformDisplayName().str(), "Ada") << "the name needs no identity";
    }
    SessionDriver::destroy();
    Kiv::Services::servicesStop();
    // The factory is a local object, so its pointer is taken out before the test returns;
    // otherwise a later start could use a dead object.
    Kiv::Services::ServicesFactory::install(nullptr);
    EXPECT_EQ(MultiPlayerModel::getPlatformDisplayName().str(), "") << "no game connect manager";
}

// The share sheet gets the link, then the shared text.
class MultiPlayerLinks : public ::testing::Test {
protected:
    // The deep link base is a process-wide buffer. It is saved before being overwritten, so that
    // TearDown can put it back for the tests that follow.
    void SetUp() override
    {
        ASSERT_TRUE(mStage.isReady());
        Kiv::Base::Localization::init();
        // The text stored under this key is what the tests expect as the second shared item.
        const std::string table = Kiv::Testing::stringsRecord("#840027E9", "Join my run!");
        ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
        mKeptBase = Kiv::Base::gDeviceInfo.mDeepLinkUrl;
        Kiv::Base::strCopy(Kiv::Base::gDeviceInfo.mDeepLinkUrl, sizeof(Kiv::Base::gDeviceInfo.mDeepLinkUrl),
                           "solvane://");
    }
    // Runs even after a failed ASSERT in a test, so the model is destroyed here and not at the end
    // of the tests. The invitation test creates none, and the destroy has to cope with that.
    void TearDown() override
    {
        MultiPlayerModel::destroy();
        Kiv::Base::strCopy(Kiv::Base::gDeviceInfo.mDeepLinkUrl, sizeof(Kiv::Base::gDeviceInfo.mDeepLinkUrl),
                           mKeptBase.c_str());
        Kiv::Base::Localization::shutdown();
    }

    // Holds its own copy of the characters, since the buffer they came from is overwritten in
    // SetUp.
    std::string mKeptBase;

    // These members are built before SetUp and destroyed after TearDown, so the settings file, the
    // clock and the stage are in place for the whole of a test.
    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Testing::ScopedWallClock mClock{1700000000.0};
    Kiv::Testing::ShareSheetStage mStage;
};

// The time in the link is that of the share, not of setting the PIN: the clock goes to 1700000042
// after the PIN's last change, and the second link carries that value.
TEST_F(MultiPlayerLinks, TheDropInLinkCarriesThePinAndTheTime)
{
    MultiPlayerModel::shareDropInLink();
    EXPECT_TRUE(mStage.presented().empty()) << "no model, no link";
    MultiPlayerModel::create();
    MultiPlayerModel::setMatchPin("AB12");
    MultiPlayerModel::shareDropInLink();
    const auto presented = mStage.presented();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0], (Items{{true, "solvane://dropin/?matchPIN=AB12&timestamp=1700000000"},
                                   {false, "Join my run!"}}));

    // While the sheet is up a second share is dropped.
    MultiPlayerModel::shareDropInLink();
    // The invitation is held back by the open drop-in sheet too, so the count stays at 1.
    MultiPlayerModel::shareInviteLink();
    EXPECT_EQ(mStage.presented().size(), 1u);
    // The next share gets through only once this sheet is finished. Finished sheets stay in the
    // stage's list, so the second one is found at index 1.
    ASSERT_TRUE(mStage.finishOldest());

    // The settings still hold "AB12" after the clear, yet the next link has an empty PIN: the link
    // is built from the model's copy.
    MultiPlayerModel::clearMatchPin();
    mClock.set(1700000042.0);
    MultiPlayerModel::shareDropInLink();
    ASSERT_EQ(mStage.presented().size(), 2u);
    EXPECT_EQ(mStage.presented()[1][0].mText, "solvane://dropin/?matchPIN=&timestamp=1700000042")
        << "an empty PIN still gives a link";
}

// The invitation carries neither PIN nor time, so it needs no model, whereas the drop-in share
// does nothing without one.
TEST_F(MultiPlayerLinks, TheInvitationSharesTheBareBaseAlsoWithoutAModel)
{
    MultiPlayerModel::shareInviteLink();
    auto presented = mStage.presented();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0], (Items{{true, "solvane://"}, {false, "Join my run!"}}));
}

// The link is a plain joining of base, "dropin/?matchPIN=", PIN, "&timestamp=" and time. No slash
// is added after the base, so a base has to bring its own.
TEST(MultiPlayerModel, TheDropInLinkTakesTheBaseAsItIs)
{
    struct Row {
        const char* mpBase;
        const char* mpPin;
        unsigned long long mTime;
        const char* mpLink;
    };
    // An empty or null base leaves a link that starts at "dropin/". The largest 64-bit time is
    // printed in full as an unsigned number, and "%s%n" comes out unchanged: the PIN is neither
    // read as a format nor escaped.
    const Row rows[] = {
        {"solvane://", "AB12", 1700000000ull, "solvane://dropin/?matchPIN=AB12&timestamp=1700000000"},
        {"https://play.example/", "9", 0ull, "https://play.example/dropin/?matchPIN=9&timestamp=0"},
        {"", "X", 18446744073709551615ull, "dropin/?matchPIN=X&timestamp=18446744073709551615"},
        {nullptr, "", 1ull, "dropin/?matchPIN=&timestamp=1"},
        {"s://", "%s%n", 2ull, "s://dropin/?matchPIN=%s%n&timestamp=2"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MultiPlayerModel::dropInLink(row.mpBase, row.mpPin, row.mTime), row.mpLink);
}

} // namespace
} // namespace Kiv::Solvane
