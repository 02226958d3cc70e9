// The listener of the client events: its subscriptions, the reward ids it
// reports, the chapter context it adds and the tutorial skip sequence.
#include "AnalyticsRecords.h"

#include "Client/App/HostHooks.h"
#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Models/RewardEntry.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/LogCapture.h"

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

namespace {

// Publishes client events on the global bus under the hash of their names and reads back the
// records that the listener caches for them. The fixture starts the client, creates the single
// listener instance and clears the local players, so the chapter context begins at zeros.
// Collection stays undecided throughout, which keeps accepted events in the cache where their JSON
// can be read. This list drives the subscription checks, so an event missing from it goes
// unchecked there.
constexpr const char* kEvents[] = {
    "clientevent_AnalyticsScreenEnter",          "clientevent_AnalyticsScreenClosed",
    "clientevent_AnalyticsVonnelChanged",        "clientevent_AnalyticsRecoverableError",
    "clientevent_AnalyticsDialogSeen",           "clientevent_AnalyticsRoomRewardsOffered",
    "clientevent_AnalyticsShopRewardsOffered",   "clientevent_AnalyticsEnhancementPackOffered",
    "clientevent_AnalyticsUpgradePackOffered",   "clientevent_AnalyticsRoomRewardChosen",
    "clientevent_AnalyticsShopRewardPurchased",  "clientevent_AnalyticsPermaUpgradePurchased",
    "clientevent_AnalyticsArtifactPurchased",    "clientevent_AnalyticsArtifactEquipped",
    "clientevent_AnalyticsTutorialFullSkip",
};

// Arguments are taken by value, so a literal such as "text" is published as const char* and not as
// an array. Callers must cast a null to its pointer type, since a bare nullptr would be deduced as
// std::nullptr_t.
template <typename... Args>
void post(const char* event, Args... args)
{
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(event), args...);
}

// Counts instead of stopping at the first match, so a double subscription shows as 2. An event
// with no list counts as 0. The subscriber is only compared by address and never read.
uint32_t entriesOf(const void* subscriber, const char* event)
{
    const Kiv::Base::EventBus::Subscriptions* list = Kiv::Base::gClientEventBus.find(Kiv::Base::hashFnv1a(event));
    uint32_t found = 0;
    for (uint32_t i = 0; list && i < list->mCount; ++i)
        found += list->mpEntries[i].mpSubscriber == subscriber ? 1 : 0;
    return found;
}

class AnalyticsListener : public AnalyticsTest {
protected:
    // The base reset has destroyed any earlier listener, so create makes a fresh one here. The
    // client is started before it so that events can be recorded from the first post.
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        startClient();
        AnalyticsNotificationsListener::create();
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
    void TearDown() override
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        AnalyticsTest::TearDown();
    }
};

} // namespace

TEST_F(AnalyticsListener, CreatingTwiceSubscribesOnceAndDestroyRemovesEverySubscription)
{
    // SetUp has already created the listener, so this is the second call; each event must still
    // have exactly one entry for it.
    AnalyticsNotificationsListener::create();
    const AnalyticsNotificationsListener* listener = AnalyticsNotificationsListener::instance();
    ASSERT_NE(listener, nullptr);
    for (const char* event : kEvents)
        EXPECT_EQ(entriesOf(listener, event), 1u) << event;
    // The pointer is kept past this call as a mere address, to look for entries that destroy left
    // on the bus. A leftover entry would make the bus call into a freed object.
    AnalyticsNotificationsListener::destroy();
    EXPECT_EQ(AnalyticsNotificationsListener::instance(), nullptr);
    for (const char* event : kEvents)
        EXPECT_EQ(entriesOf(listener, event), 0u) << event;
    // A second destroy finds no instance and must do nothing. The posts that follow give even the
    // reward events a text, which works only because no handler is left to read it as an entry
    // pointer.
    AnalyticsNotificationsListener::destroy();
    for (const char* event : kEvents)
        post(event, "text");
    EXPECT_TRUE(cachedRecords().empty());
}

TEST_F(AnalyticsListener, EachTextEventSendsItsBuildersEvent)
{
    // A row pairs the client event with the name of the analytics event it becomes and the key
    // under event_data that carries the posted text.
    struct Case {
        const char* mpClientEvent;
        const char* mpEvent;
        const char* mpKey;
    };
    const Case cases[] = {
        {"clientevent_AnalyticsScreenEnter", "screen_entered", "ui_screen_id"},
        {"clientevent_AnalyticsScreenClosed", "screen_left", "ui_screen_id"},
        {"clientevent_AnalyticsVonnelChanged", "appearance_changed", "player_appearance"},
        {"clientevent_AnalyticsDialogSeen", "dialog_seen", "dialogue_id"},
        {"clientevent_AnalyticsPermaUpgradePurchased", "perma_upgrade_purchased", "perma_upgrade_id"},
        {"clientevent_AnalyticsRecoverableError", "recoverable_error", "error_desc"},
    };
    for (const Case& c : cases) {
        // Clearing for each row ties the count of one to this row's three posts, of which the
        // empty and the null text send nothing.
        Kiv::Services::serviceAnalyticsClearRecords();
        post(c.mpClientEvent, "Value");
        post(c.mpClientEvent, "");
        post(c.mpClientEvent, static_cast<const char*>(nullptr));
        const std::vector<rapidjson::Document> records = cachedRecords();
        ASSERT_EQ(records.size(), 1u) << c.mpClientEvent;
        EXPECT_STREQ(records[0]["event_name"].GetString(), c.mpEvent);
        EXPECT_STREQ(records[0]["event_data"][c.mpKey].GetString(), "Value");
    }
}

// The error key arrives as its sender wrote it, and the run's trace names it.
TEST_F(AnalyticsListener, RecoverableErrorsAreRecordedWithTheirKeyAndTraced)
{
    // The trace hook is a plain function pointer, so its lambda can't capture and writes to a
    // static instead. The clear drops lines left by an earlier run of the case in the same
    // process.
    static std::vector<std::string> sTrace;
    sTrace.clear();
    const HostHooks saved = getHostHooks();
    // Starting from a copy of the saved hooks replaces the trace alone and leaves the others in
    // place.
    HostHooks hooks = saved;
    hooks.mpTrace = [](const char* line) { sTrace.emplace_back(line); };
    setHostHooks(hooks);
    // The key is 31 + 224 + 2 = 257 characters long, one more than 256, so a pass through a
    // 256-byte buffer would show as a cut text in the comparison below.
    const std::string longKey = "platform_splash_session_failed_" + std::string(224, 'x') + "_0";
    for (const char* key : {"connection_error", "platform_splash_session_failed_offline_0", longKey.c_str()})
        post("clientevent_AnalyticsRecoverableError", key);
    post("clientevent_AnalyticsRecoverableError", static_cast<const char*>(nullptr));
    // The hooks go back before the first ASSERT, since a failed ASSERT returns at once and would
    // leave the test's hook installed for later cases.
    setHostHooks(saved);
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0]["event_data"]["error_desc"].GetString(), "connection_error");
    EXPECT_STREQ(records[1]["event_data"]["error_desc"].GetString(), "platform_splash_session_failed_offline_0");
    EXPECT_EQ(records[2]["event_data"]["error_desc"].GetString(), longKey);
    // Three keys and one null were posted; the null adds neither a record nor a trace line.
    ASSERT_EQ(sTrace.size(), 3u);
    EXPECT_EQ(sTrace[1], "analytics recoverable_error platform_splash_session_failed_offline_0");
}

TEST_F(AnalyticsListener, RewardOffersReportEachEntrysId)
{
    // The two pack kinds report a fixed id in place of their own, so "pack_entry" arrives as
    // "enhancement_pack". An entry of another kind, like the third one, reports its own id.
    const RewardEntry pack{"pack_entry", RewardEntry::kKindEnhancementPack};
    const RewardEntry upgrade{"upgrade_entry", RewardEntry::kKindUpgradePack};
    const RewardEntry power{"Reward_Power_Fire", 3};
    post("clientevent_AnalyticsRoomRewardsOffered", &pack, &upgrade, &power, static_cast<const RewardEntry*>(nullptr));
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 1u);
    const rapidjson::Value& data = records[0]["event_data"];
    EXPECT_STREQ(records[0]["event_name"].GetString(), "reward_offered");
    EXPECT_STREQ(data["reward_type"].GetString(), "room");
    EXPECT_STREQ(data["offered_reward_id1"].GetString(), "enhancement_pack");
    EXPECT_STREQ(data["offered_reward_id2"].GetString(), "upgrade_pack");
    EXPECT_STREQ(data["offered_reward_id3"].GetString(), "Reward_Power_Fire");
    // A null entry leaves its key out altogether; it is not sent as an empty text.
    EXPECT_FALSE(data.HasMember("offered_reward_id4"));
    EXPECT_EQ(data["chapter_id"].GetInt(), 0);
    EXPECT_EQ(data["chapter_phase"].GetInt(), 0);

    struct Case {
        const char* mpClientEvent;
        const char* mpType;
    };
    const Case offers[] = {
        {"clientevent_AnalyticsShopRewardsOffered", "shop"},
        {"clientevent_AnalyticsEnhancementPackOffered", "enhancementPack"},
        {"clientevent_AnalyticsUpgradePackOffered", "upgradePack"},
    };
    // A typed null lets post deduce const RewardEntry*, the same type as the address of an entry.
    const RewardEntry* none = nullptr;
    for (const Case& c : offers) {
        Kiv::Services::serviceAnalyticsClearRecords();
        // Only the second place is filled. The key number follows the place in the offer, so the
        // result is offered_reward_id2 and the entry does not move up to id1.
        post(c.mpClientEvent, none, &power, none, none);
        const std::vector<rapidjson::Document> offer = cachedRecords();
        ASSERT_EQ(offer.size(), 1u) << c.mpClientEvent;
        EXPECT_STREQ(offer[0]["event_data"]["reward_type"].GetString(), c.mpType);
        EXPECT_EQ(parameterKeys(offer[0]),
                  (std::vector<std::string>{"chapter_id", "chapter_phase", "offered_reward_id2", "reward_type"}));
    }
}

TEST_F(AnalyticsListener, ChosenAndPurchasedRewardsReportTheirIds)
{
    const RewardEntry pack{"pack_entry", RewardEntry::kKindEnhancementPack};
    const RewardEntry power{"Reward_Power_Fire", 3};
    // An entry without an id is treated like a null one: four posts below give two records.
    const RewardEntry blank{"", 3};
    post("clientevent_AnalyticsRoomRewardChosen", &power);
    post("clientevent_AnalyticsShopRewardPurchased", &pack);
    post("clientevent_AnalyticsRoomRewardChosen", static_cast<const RewardEntry*>(nullptr));
    post("clientevent_AnalyticsShopRewardPurchased", &blank);
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0]["event_name"].GetString(), "reward_chosen");
    EXPECT_STREQ(records[0]["event_data"]["reward_id"].GetString(), "Reward_Power_Fire");
    EXPECT_STREQ(records[1]["event_name"].GetString(), "shop_reward_purchased");
    EXPECT_STREQ(records[1]["event_data"]["reward_id"].GetString(), "enhancement_pack");
}

TEST_F(AnalyticsListener, TheChapterContextComesFromTheLocalPlayersComponent)
{
    const RewardEntry power{"Reward_Power_Fire", 3};
    // No local player actor: zeros, and the slot lookup says so.
    {
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        // The event is still sent when no actor is found; only its chapter fields fall back to
        // zero.
        post("clientevent_AnalyticsRoomRewardChosen", &power);
        EXPECT_TRUE(log.contains("[getLocalPlayerActor] Inconsistency. Actor is null. slot:0"));
    }
    ContentWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::CActor* hero = world.addActor();
    ASSERT_NE(hero, nullptr);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    // An actor without the component: zeros.
    post("clientevent_AnalyticsRoomRewardChosen", &power);
    auto* analytics = static_cast<Kiv::Gameplay::CInMatchAnalytics*>(
        Kiv::Gameplay::createComponent(hero, Kiv::Gameplay::CInMatchAnalytics::sTypeIndex));
    ASSERT_NE(analytics, nullptr);
    // The fields are set directly, so no save is needed, and they differ from each other so that
    // swapped values would be noticed.
    analytics->mChapterId = 3;
    analytics->mChapterPhase = 2;
    post("clientevent_AnalyticsRoomRewardChosen", &power);
    post("clientevent_AnalyticsShopRewardsOffered", &power, &power, &power, &power);
    // The world and its hero end with this function, so the slot is emptied first. TearDown clears
    // it as well, which covers a return through a failed ASSERT.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);

    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 4u);
    // The pairs follow the posts: no actor, an actor without the component, then a chosen reward
    // and a shop offer with the component set to chapter 3, phase 2.
    const std::pair<int, int> expected[] = {{0, 0}, {0, 0}, {3, 2}, {3, 2}};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i]["event_data"]["chapter_id"].GetInt(), expected[i].first) << i;
        EXPECT_EQ(records[i]["event_data"]["chapter_phase"].GetInt(), expected[i].second) << i;
    }
}

TEST_F(AnalyticsListener, ArtifactKeysWithoutADefinitionSendNothing)
{
    // Artifact events carry a numeric key instead of a text. A key that finds no definition is
    // dropped, and zero gets no special treatment.
    post("clientevent_AnalyticsArtifactPurchased", 0xdeadbeefu);
    post("clientevent_AnalyticsArtifactEquipped", 0u);
    EXPECT_TRUE(cachedRecords().empty());
}

TEST_F(AnalyticsListener, AFullTutorialSkipSendsTheThreeTutorialEvents)
{
    // One post without arguments yields three records in a fixed order, of which only the middle
    // one has parameters beyond the four fixed members.
    post("clientevent_AnalyticsTutorialFullSkip");
    const std::vector<rapidjson::Document> records = cachedRecords();
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"ftux_started", "ftux_step_complete", "ftux_ended"}));
    ASSERT_EQ(records.size(), 3u);
    const rapidjson::Value& step = records[1]["event_data"];
    EXPECT_STREQ(step["ftux_chapter"].GetString(), "tutorial_skip_popup");
    EXPECT_STREQ(step["ftux_step_id"].GetString(), "full_skip_selected");
    EXPECT_STREQ(step["ftux_step_status"].GetString(), "Completed");
    EXPECT_STREQ(step["ftue_step_version"].GetString(), "1.0");
    EXPECT_TRUE(parameterKeys(records[0]).empty());
    EXPECT_TRUE(parameterKeys(records[2]).empty());
}
