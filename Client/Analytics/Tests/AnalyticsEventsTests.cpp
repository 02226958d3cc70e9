// The event builders: names, keys, value kinds and key order as they reach
// the record, the cases that send nothing, and the session events' clocks
// and calendar flags.
#include "AnalyticsRecords.h"

#include "Client/Analytics/AnalyticsEvents.h"
#include "Client/App/Settings/ClientSettings.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/PointerManager.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "Testing/UserSettingsFile.h"

#include <cstring>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

namespace {

constexpr uint64_t kSecond = 1000000000ull; // ticks at the 1/1 timebase

// Fixture for every test here: the client is already running when a test body starts, so builders
// can be called straight away.
class AnalyticsBuilders : public AnalyticsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that startClient() runs on a prepared fixture.
        AnalyticsTest::SetUp();
        startClient();
    }

    // The one record sent, or a failure.
    rapidjson::Document only()
    {
        // Reads the cache without clearing it. A test that sends again must clear the records
        // first, or the count below becomes 2.
        std::vector<rapidjson::Document> records = cachedRecords();
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(records.size(), 1u);
        // front() on an empty vector is undefined, so a missing record yields an empty document
        // after the failure is noted.
        return records.empty() ? rapidjson::Document() : std::move(records.front());
    }
};

// Gives each cell its own number, 100 + 9 * row + source, so a value stored under the wrong key is
// noticed. Dark coins from veterans, row 1 and source 3, hold 112.
AnalyticsCoinTally numberedTally()
{
    AnalyticsCoinTally tally;
    uint32_t value = 100;
    for (auto& row : tally.mCounts) {
        for (uint32_t& count : row)
            count = value++;
    }
    return tally;
}

} // namespace

TEST_F(AnalyticsBuilders, RecordsCarryTheClientsFixedMembers)
{
    AnalyticsEvents::ftuxStarted();
    const rapidjson::Document record = only();
    // Collected in document order, so the comparison below checks the order of the members as well
    // as their names.
    std::vector<std::string> members;
    for (auto it = record.MemberBegin(); it != record.MemberEnd(); ++it)
        members.emplace_back(it->name.GetString());
    EXPECT_EQ(members, (std::vector<std::string>{"event_id", "event_type", "event_name", "event_timestamp",
                                                 "event_version", "app_version", "event_data"}));
    EXPECT_STREQ(record["event_type"].GetString(), "ftux_started");
    // The test sets no time itself: 1700000000 is the fixture's wall clock, expected both in the
    // envelope and in the event data.
    EXPECT_EQ(record["event_timestamp"].GetUint64(), 1700000000u);
    EXPECT_STREQ(record["app_version"].GetString(), "1.11.1");
    const rapidjson::Value& data = record["event_data"];
    EXPECT_EQ(data["timestamp"].GetUint64(), 1700000000u);
    EXPECT_STREQ(data["event_version"].GetString(), "1.0");
    EXPECT_TRUE(data["app_revision"].IsInt());
    // parameterKeys() leaves out the members that every event's data carries, such as timestamp,
    // so an event without parameters gives an empty list.
    EXPECT_TRUE(parameterKeys(record).empty());
}

TEST_F(AnalyticsBuilders, PlayerDiedReportsTheTallyInOrderAndOneReviveLess)
{
    struct Case {
        int32_t mRevives;
        int32_t mReported;
    };
    // The subtraction is not clamped: 0 revives are reported as -1.
    for (const Case& c : {Case{3, 2}, Case{0, -1}, Case{1, 0}}) {
        SCOPED_TRACE(c.mRevives);
        // Each pass starts with an empty cache, since only() accepts exactly one record.
        Kiv::Services::serviceAnalyticsClearRecords();
        AnalyticsEvents::playerDied(4, 2, 7, numberedTally(), c.mRevives);
        const rapidjson::Document record = only();
        const rapidjson::Value& data = record["event_data"];
        EXPECT_EQ(data["ostravel_revives_left"].GetInt(), c.mReported);
    }
    // The cache is cleared at the start of a pass, not at its end, so the record of the last case
    // is still there for the key checks.
    std::vector<rapidjson::Document> all = cachedRecords();
    // Moved because a RapidJSON document cannot be copied.
    const rapidjson::Document record = std::move(all.front());
    std::vector<std::string> expected = {"chapter_id", "chapter_phase", "num_attempts"};
    // These keys come from the client's own table, so this part checks position only. The literal
    // pairs further down tie each key's text to its value.
    for (uint32_t i = 0; i < AnalyticsEvents::kTallyKeyCount; ++i)
        expected.emplace_back(AnalyticsEvents::tallyKey(i));
    expected.emplace_back("ostravel_revives_left");
    EXPECT_EQ(parameterKeys(record), expected);
    const rapidjson::Value& data = record["event_data"];
    EXPECT_EQ(data["chapter_id"].GetInt(), 4);
    EXPECT_EQ(data["chapter_phase"].GetInt(), 2);
    EXPECT_EQ(data["num_attempts"].GetInt(), 7);
    // Coins: all nine sources (100..108); dark and light: reward, bonus,
    // veteran, champion, miniboss, boss.
    const std::pair<const char*, int> values[] = {
        {"coins_earned_reward", 100},         {"coins_earned_reward_bonus", 101},
        {"coins_earned_enemy", 102},          {"coins_earned_veteran", 103},
        {"coins_earned_champion", 104},       {"coins_earned_miniboss", 105},
        {"coins_earned_boss", 106},           {"coins_earned_destructible", 107},
        {"coins_earned_running_start", 108},  {"dark_coins_earned_reward", 109},
        {"dark_coins_earned_reward_bonus", 110}, {"dark_coins_earned_veteran", 112},
        {"dark_coins_earned_champion", 113},  {"dark_coins_earned_miniboss", 114},
        {"dark_coins_earned_boss", 115},      {"light_coins_earned_reward", 118},
        {"light_coins_earned_reward_bonus", 119}, {"light_coins_earned_veteran", 121},
        {"light_coins_earned_champion", 122}, {"light_coins_earned_miniboss", 123},
        {"light_coins_earned_boss", 124},
    };
    // The numbers missing from the table, 111, 116 and 117 for dark coins and 120, 125 and 126 for
    // light coins, are enemy, destructible and running start, which have no key in those rows.
    // That leaves 9 + 6 + 6 = 21 keys.
    for (const auto& [key, value] : values)
        EXPECT_EQ(data[key].GetInt(), value) << key;
}

TEST_F(AnalyticsBuilders, CountsAboveTheSignedRangeWrap)
{
    AnalyticsEvents::chapterStart(0x80000001u, 1);
    // The bits are kept and read as signed: 2147483649 arrives as -2147483647.
    EXPECT_EQ(only()["event_data"]["chapter_id"].GetInt(), int32_t(0x80000001u));
}

TEST_F(AnalyticsBuilders, OwnedKeysComeInBytewiseOrder)
{
    AnalyticsEvents::chapterPhaseStart(1, 2, 3, "Hero", AnalyticsCoinTally{}, 2);
    const std::vector<std::string> keys = parameterKeys(only());
    // Three chapter numbers, 21 tally values, then hero and party size: 26 keys. The count is
    // checked first because a list with keys missing could still be sorted.
    EXPECT_EQ(keys.size(), 3u + AnalyticsEvents::kTallyKeyCount + 2u);
    // Unlike playerDied, which puts num_attempts ahead of the coin keys, this event's keys are
    // sorted by byte value whatever the argument order.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(),
                               [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }));
    Kiv::Services::serviceAnalyticsClearRecords();
    // The count and type are passed before the chapter but come out after it. portal_type precedes
    // portals_offered_count because the underscore has a lower byte value than "s".
    AnalyticsEvents::shimmeringPortalChallengeElected(3, 5, 1, 2);
    const rapidjson::Document record = only();
    EXPECT_EQ(parameterKeys(record),
              (std::vector<std::string>{"chapter_id", "chapter_phase", "portal_type", "portals_offered_count"}));
    EXPECT_EQ(record["event_data"]["portal_type"].GetInt(), 5);
    EXPECT_EQ(record["event_data"]["portals_offered_count"].GetInt(), 3);
}

TEST_F(AnalyticsBuilders, RewardOfferedCarriesOnlyTheIdsGiven)
{
    AnalyticsEvents::rewardOffered("room", "first", "second", nullptr, nullptr, 3, 1);
    const rapidjson::Document record = only();
    // A null id drops its key altogether; it is not sent as an empty text.
    EXPECT_EQ(parameterKeys(record), (std::vector<std::string>{"chapter_id", "chapter_phase", "offered_reward_id1",
                                                               "offered_reward_id2", "reward_type"}));
    EXPECT_STREQ(record["event_data"]["offered_reward_id2"].GetString(), "second");
    Kiv::Services::serviceAnalyticsClearRecords();
    // A missing type drops the whole event even though a valid id is given, whereas a missing id
    // costs only its own key.
    AnalyticsEvents::rewardOffered("", "first", nullptr, nullptr, nullptr, 3, 1);
    AnalyticsEvents::rewardOffered(nullptr, "first", nullptr, nullptr, nullptr, 3, 1);
    EXPECT_TRUE(cachedRecords().empty());
}

TEST_F(AnalyticsBuilders, IdTakingBuildersSendNothingWithoutAnId)
{
    // The cast gives both elements the same type; a bare nullptr beside a literal would leave the
    // list's element type undeducible.
    for (const char* id : {static_cast<const char*>(nullptr), ""}) {
        AnalyticsEvents::screenEntered(id);
        AnalyticsEvents::screenLeft(id);
        AnalyticsEvents::dialogSeen(id);
        AnalyticsEvents::appearanceChanged(id);
        AnalyticsEvents::permaUpgradePurchased(id);
        AnalyticsEvents::recoverableError(id);
        AnalyticsEvents::rewardChosen(id, 1, 1);
        AnalyticsEvents::shopRewardPurchased(id, 1, 1);
    }
    // Checked once for all sixteen calls: a single record from any builder fails the test.
    EXPECT_TRUE(cachedRecords().empty());
    struct Case {
        void (*mpSend)(const char*);
        const char* mpEvent;
        const char* mpKey;
    };
    // Only builders that take a single text fit the pointer type. rewardChosen and
    // shopRewardPurchased also need a chapter and phase, so they are covered by the silent cases
    // above only.
    const Case cases[] = {
        {&AnalyticsEvents::screenEntered, "screen_entered", "ui_screen_id"},
        {&AnalyticsEvents::screenLeft, "screen_left", "ui_screen_id"},
        {&AnalyticsEvents::dialogSeen, "dialog_seen", "dialogue_id"},
        {&AnalyticsEvents::appearanceChanged, "appearance_changed", "player_appearance"},
        {&AnalyticsEvents::permaUpgradePurchased, "perma_upgrade_purchased", "perma_upgrade_id"},
        {&AnalyticsEvents::recoverableError, "recoverable_error", "error_desc"},
    };
    for (const Case& c : cases) {
        Kiv::Services::serviceAnalyticsClearRecords();
        c.mpSend("Home");
        const rapidjson::Document record = only();
        EXPECT_STREQ(record["event_name"].GetString(), c.mpEvent);
        // Comparing the whole list also shows that the id is the event's only parameter.
        EXPECT_EQ(parameterKeys(record), std::vector<std::string>{c.mpKey});
        EXPECT_STREQ(record["event_data"][c.mpKey].GetString(), "Home");
    }
}

TEST_F(AnalyticsBuilders, ArenaFlexHexOfferedStoresTheInterleavedChoicesUnderTheirKeys)
{
    // Six different texts reveal a mix-up in the interleaving: reading them as three flexes
    // followed by three hexes would put "h1" under flex_2.
    AnalyticsEvents::arenaFlexHexOffered(9, 2, "Hero", "f1", "h1", "f2", "h2", "f3", "h3");
    const rapidjson::Document record = only();
    const rapidjson::Value& data = record["event_data"];
    EXPECT_STREQ(data["flex_2"].GetString(), "f2");
    EXPECT_STREQ(data["hex_2"].GetString(), "h2");
    EXPECT_STREQ(data["flex_3"].GetString(), "f3");
    EXPECT_STREQ(data["hex_1"].GetString(), "h1");
    EXPECT_STREQ(data["current_vonnel"].GetString(), "Hero");
    Kiv::Services::serviceAnalyticsClearRecords();
    // The second pair offered is chosen, yet it is reported under flex_1 and hex_1: in this event
    // the suffix does not tell the position in the offer.
    AnalyticsEvents::arenaFlexHexChosen(9, 2, "Hero", "f2", "h2");
    const rapidjson::Document chosen = only();
    EXPECT_EQ(parameterKeys(chosen),
              (std::vector<std::string>{"challenge_id", "current_vonnel", "flex_1", "hex_1", "stage_index"}));
    EXPECT_STREQ(chosen["event_data"]["flex_1"].GetString(), "f2");
}

TEST_F(AnalyticsBuilders, GameModeEventsAndTheirKinds)
{
    AnalyticsEvents::singleplayerGameStart();
    AnalyticsEvents::couchcoopGameEnd(3, 61.5f);
    AnalyticsEvents::multiplayerGameEnd(12.25f);
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0]["event_name"].GetString(), "singleplayer_game_start");
    // These keys keep the order in which the builder writes them; sorted, gameplay_session_time
    // would come first.
    EXPECT_EQ(parameterKeys(records[1]), (std::vector<std::string>{"num_players", "gameplay_session_time"}));
    EXPECT_EQ(records[1]["event_data"]["num_players"].GetInt(), 3);
    // 61.5 and 12.25 are exact in binary, so widening the float to a double loses nothing.
    EXPECT_DOUBLE_EQ(records[1]["event_data"]["gameplay_session_time"].GetDouble(), 61.5);
    EXPECT_DOUBLE_EQ(records[2]["event_data"]["gameplay_session_time"].GetDouble(), 12.25);
}

namespace {

// A definition pool of one artifact record whose first field is its id.
struct ArtifactRecord {
    const char* mpId;
    uint32_t mLevel;
};
// The asterisks belong to the id, and the event is expected to carry them unchanged.
const ArtifactRecord kArtifact = {"*PermaUpgrade_Artifact_001_ManholeCover*", 1};
// A key that resolves to a record without an id, a different case from a key that resolves to
// nothing.
const ArtifactRecord kNamelessArtifact = {nullptr, 1};
constexpr uint32_t kArtifactKey = 0x1234abcd;
constexpr uint32_t kNamelessKey = 0x1234abce;

// Answers by hash alone and ignores the pool. The const_cast only satisfies the return type: the
// records are const objects, so writing through the result would be undefined.
void* findArtifact(const Kiv::Gameplay::DefinitionPool*, uint32_t hash, const Kiv::RTTI::TypeInfo**)
{
    if (hash == kArtifactKey)
        return const_cast<ArtifactRecord*>(&kArtifact);
    if (hash == kNamelessKey)
        return const_cast<ArtifactRecord*>(&kNamelessArtifact);
    return nullptr;
}

// The pool is just the memory handed in, with no object constructed there. It can be passed around
// as a handle, but its members must not be read.
Kiv::Gameplay::DefinitionPool* createPool(void* memory, uint32_t) { return static_cast<Kiv::Gameplay::DefinitionPool*>(memory); }
void destroyPool(Kiv::Gameplay::DefinitionPool*) {}
uint32_t noBytes(const Kiv::Gameplay::DefinitionPool*) { return 0; }

} // namespace

TEST_F(AnalyticsBuilders, ArtifactsSendTheirDefinitionsIdOrNothing)
{
    // Without definition pools at all.
    const Kiv::Gameplay::DefinitionPoolOps* savedOps = Kiv::Gameplay::getDefinitionPoolOps();
    // Operations and pools are process-wide settings, so both are kept here and put back at the
    // end for the tests that follow.
    Kiv::Gameplay::DefinitionPools* savedPools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::setDefinitionPools(nullptr);
    // With no pools set, the key cannot be resolved and the event has to be dropped.
    AnalyticsEvents::artifactPurchased(kArtifactKey);
    EXPECT_TRUE(cachedRecords().empty());

    // Static because only its address is registered, and that must stay valid while the table is
    // in use.
    static const Kiv::Gameplay::DefinitionPoolOps ops = {&createPool, &destroyPool, &findArtifact, nullptr,
                                                          nullptr,     &noBytes,     &noBytes};
    Kiv::Gameplay::setDefinitionPoolOps(&ops);
    alignas(16) static uint8_t memory[256];
    {
        // The inner block ends the life of the pools before the old operations return, so they
        // never exist alongside a table other than the one they were made with.
        Kiv::Gameplay::DefinitionPools pools(memory, sizeof memory);
        // The first pool added gets index 0, the one in which artifact keys are looked up.
        ASSERT_EQ(pools.add(64), 0);
        Kiv::Gameplay::setDefinitionPools(&pools);
        // Two ways to miss: a key unknown to the pool, and a known key whose record has a null id.
        AnalyticsEvents::artifactPurchased(0xdeadbeef);
        AnalyticsEvents::artifactEquipped(kNamelessKey);
        EXPECT_TRUE(cachedRecords().empty());
        AnalyticsEvents::artifactPurchased(kArtifactKey);
        AnalyticsEvents::artifactEquipped(kArtifactKey);
        const std::vector<rapidjson::Document> records = cachedRecords();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_STREQ(records[0]["event_name"].GetString(), "artifact_purchased");
        EXPECT_STREQ(records[1]["event_name"].GetString(), "artifact_equipped");
        EXPECT_STREQ(records[1]["event_data"]["artifact_id"].GetString(), kArtifact.mpId);
        // Done inside the block, so the global pointer never refers to a destroyed object.
        Kiv::Gameplay::setDefinitionPools(savedPools);
    }
    Kiv::Gameplay::setDefinitionPoolOps(savedOps);
}

TEST_F(AnalyticsBuilders, TutorialStepCarriesItsFourTexts)
{
    AnalyticsEvents::ftuxStepComplete("chapter", "step", "Completed", "2.0");
    // Null texts do not hold this event back as a null id does elsewhere: it is sent with empty
    // texts.
    AnalyticsEvents::ftuxStepComplete(nullptr, nullptr, nullptr, nullptr);
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 2u);
    // The keys follow the argument order. The last one begins with ftue_, not ftux_, and must be
    // matched as spelled.
    EXPECT_EQ(parameterKeys(records[0]),
              (std::vector<std::string>{"ftux_chapter", "ftux_step_id", "ftux_step_status", "ftue_step_version"}));
    EXPECT_STREQ(records[0]["event_data"]["ftue_step_version"].GetString(), "2.0");
    EXPECT_STREQ(records[1]["event_data"]["ftux_chapter"].GetString(), "");
}

// --- Session events --------------------------------------------------------

namespace {

// The defaulted comparison lets a test check all four flags at once.
struct SessionFlags {
    bool mbEver, mbDay, mbWeek, mbMonth;
    bool operator==(const SessionFlags&) const = default;
};

SessionFlags flagsOf(const rapidjson::Document& record)
{
    const rapidjson::Value& data = record["event_data"];
    return {data["first_session_ever"].GetBool(), data["first_session_day"].GetBool(),
            data["first_session_week"].GetBool(), data["first_session_month"].GetBool()};
}

} // namespace

TEST_F(AnalyticsBuilders, SessionStartReportsTheInstallDate)
{
    struct Case {
        int64_t mFirstRun;
        const char* mpDate;
    };
    // Dates are month/day/year in UTC. 1709769600 is exactly midnight, so a conversion in a zone
    // west of Greenwich would give 03/06. A time of 0 is formatted like any other, while one that
    // cannot be converted gives a fixed text with the year first.
    const Case cases[] = {
        {1700000000, "11/14/2023"},
        {0, "01/01/1970"},
        {1709769600, "03/07/2024"},
        // Past any calendar year the C library can convert.
        {INT64_MAX, "1970/01/01"},
    };
    for (const Case& c : cases) {
        Kiv::Services::serviceAnalyticsClearRecords();
        AnalyticsEvents::sessionStart(true, c.mFirstRun, 0);
        const rapidjson::Document record = only();
        EXPECT_STREQ(record["event_data"]["app_install_date"].GetString(), c.mpDate) << c.mFirstRun;
        EXPECT_TRUE(record["event_data"]["has_completed_FTUX"].GetBool());
    }
    // The record of the last case is still cached. Its keys are in the order written, not sorted.
    EXPECT_EQ(parameterKeys(cachedRecords()[0]),
              (std::vector<std::string>{"startup_duration", "app_install_date", "has_completed_FTUX",
                                        "first_session_ever", "first_session_day", "first_session_week",
                                        "first_session_month"}));
}

TEST_F(AnalyticsBuilders, SessionStartFlagsFollowTheCalendar)
{
    // Now: Wednesday 2024-03-13 15:00:00 UTC. That week's Sunday is
    // 03-10; the month began on Thursday 02-29's next day, 03-01 (Friday).
    const int64_t now = 1710342000;
    mWall.set(double(now));
    const int64_t day = 86400;
    // 15 hours are 54000 seconds, so this is 1710288000, midnight UTC of the same Wednesday.
    const int64_t startOfDay = now - 15 * 3600;
    struct Case {
        const char* mpWhat;
        int64_t mLastRun;
        SessionFlags mFlags;
    };
    // A flag is set when the last run lies before the start of the current day, week or month. A
    // run exactly at midnight still counts as today. Yesterday, 03-12, is after both Sunday 03-10
    // and 03-01, so only the day flag is set. The last case is 02-29 at 01:00, before all three
    // starts.
    const Case cases[] = {
        {"never", 0, {true, true, true, true}},
        {"earlier today", startOfDay + 60, {false, false, false, false}},
        {"at today's start", startOfDay, {false, false, false, false}},
        {"yesterday", startOfDay - 60, {false, true, false, false}},
        {"last day of the previous month (before Sunday)", startOfDay - 13 * day + 3600, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        Kiv::Services::serviceAnalyticsClearRecords();
        // The first run time is set in every case, yet "never" expects the first-ever flag: that
        // flag follows the last run time.
        AnalyticsEvents::sessionStart(false, 1700000000, c.mLastRun);
        EXPECT_EQ(flagsOf(only()), c.mFlags) << c.mpWhat;
    }
    // Now on Tuesday 2024-10-01 10:00 UTC: the previous month's last day,
    // Monday 09-30, lies in the current week (from Sunday 09-29).
    const int64_t october = 1727776800;
    mWall.set(double(october));
    Kiv::Services::serviceAnalyticsClearRecords();
    // Week and month are judged separately: 09-30 is in an earlier month but the same week, so the
    // month flag is set without the week flag.
    AnalyticsEvents::sessionStart(false, 1700000000, october - day);
    EXPECT_EQ(flagsOf(only()), (SessionFlags{false, true, false, true}));
}

TEST_F(AnalyticsBuilders, SessionDurationsRunFromTheLastSessionStart)
{
    // Gives the clock a known zero, so the result does not depend on any mark made during set-up.
    AnalyticsEvents::markSessionStart();
    // 2.5 seconds as whole ticks, 2500000000.
    mTicks.advance(5 * kSecond / 2);
    // Reports the 2.5 seconds since the mark and then sets a new one. Without that, the first end
    // below would report 6.5 instead of 4.
    AnalyticsEvents::sessionStart(false, 1700000000, 0);
    mTicks.advance(4 * kSecond);
    AnalyticsEvents::sessionEnd();
    // The mark stays: a second end measures from the same moment.
    mTicks.advance(kSecond);
    // Ending a session sets no mark, so this one reports 4 + 1 = 5 seconds.
    AnalyticsEvents::sessionEnd();
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_DOUBLE_EQ(records[0]["event_data"]["startup_duration"].GetDouble(), 2.5);
    EXPECT_DOUBLE_EQ(records[1]["event_data"]["session_duration"].GetDouble(), 4.0);
    EXPECT_DOUBLE_EQ(records[2]["event_data"]["session_duration"].GetDouble(), 5.0);
    EXPECT_EQ(parameterKeys(records[1]),
              (std::vector<std::string>{"session_duration", "rendered_language", "control_scheme_used"}));
}

TEST_F(AnalyticsBuilders, SessionStartOpensANewSession)
{
    AnalyticsEvents::screenEntered("Home");
    AnalyticsEvents::sessionStart(false, 1700000000, 0);
    AnalyticsEvents::screenEntered("Home");
    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 3u);
    const std::string before = records[0]["event_data"]["session_id"].GetString();
    const std::string started = records[1]["event_data"]["session_id"].GetString();
    // The start event itself must already carry the new id, which holds only if the session is
    // opened before the event is sent.
    EXPECT_NE(before, started);
    EXPECT_EQ(started, records[2]["event_data"]["session_id"].GetString());
}

TEST_F(AnalyticsBuilders, SessionEndReportsTheLanguage)
{
    struct Case {
        const char* mpSetting;
        const char* mpCode;
    };
    // Region tags are reported by language alone, fr-FR as fr, and the two numeric texts are
    // reported as en.
    const Case cases[] = {{"", "en"}, {"fr-FR", "fr"}, {"99", "en"}, {"1", "en"}};
    // Declared outside the loop so that it is in place for every setting written below.
    Kiv::Testing::UserSettingsFile settings;
    for (const Case& c : cases) {
        ClientSettings::setUserText("player_language", c.mpSetting);
        Kiv::Services::serviceAnalyticsClearRecords();
        AnalyticsEvents::sessionEnd();
        EXPECT_STREQ(only()["event_data"]["rendered_language"].GetString(), c.mpCode) << c.mpSetting;
    }
}

namespace {

// Adds nothing to its base: the test needs a pointer device to be present, not to do anything.
class ScriptedPointer : public Kiv::Input::PointerManager {};

} // namespace

TEST_F(AnalyticsBuilders, SessionEndNamesTheControlScheme)
{
    // Sends a new session end on each call, so every check sees the scheme for the devices present
    // at that moment.
    auto scheme = [this] {
        Kiv::Services::serviceAnalyticsClearRecords();
        AnalyticsEvents::sessionEnd();
        return std::string(only()["event_data"]["control_scheme_used"].GetString());
    };
    // Devices are added one by one and none is taken away, so each step also shows precedence:
    // controller over touch, touch over keyboard, and "unknown" with none.
    EXPECT_EQ(scheme(), "unknown");
    Kiv::Testing::ScriptedKeyboard* keyboard = Kiv::Testing::ScriptedKeyboard::install();
    keyboard->setAvailable(true);
    EXPECT_EQ(scheme(), "keyboard");
    // The keyboard is still available here, so the answer "touch" shows that a pointer outranks
    // it.
    Kiv::Input::gInputDevices.mpPointer = new ScriptedPointer();
    EXPECT_EQ(scheme(), "touch");
    Kiv::Testing::ScriptedGamepads* pads = Kiv::Testing::ScriptedGamepads::install();
    pads->connect(2);
    // Runs one input update between connecting the pad and asking for the scheme.
    Kiv::Input::updateInput();
    EXPECT_EQ(scheme(), "controller");
    // The devices are held in process-wide state, so input is shut down before another test runs.
    Kiv::Input::shutdownInput();
}
