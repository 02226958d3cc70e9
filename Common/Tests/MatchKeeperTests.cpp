// The match keeper's per-second checks on a fake wall clock: kicks for
// inactivity and disconnection, the host's absence and inactivity, the
// empty match, one pass per second, local sessions and an unknown host.
#include "Common/Tests/MatchKeeperWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Codec/LittleEndian.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::MatchKeeperWorld;

// A start second well above 0, because 0 is what mHostGoneSince and mEmptySince hold while no
// count runs. A count begun at second 0 could not be told from no count.
constexpr uint64_t kT0 = 1000000;

// What a case's play function gets to work with. It holds references to the test body's own
// locals, so it must not outlive that body.
struct KeeperRun {
    MatchKeeperWorld& world;
    CDidoStrategy* keeper;
    Kiv::Testing::ScopedWallClock& clock;

    // Plays one wall-clock second: the clock is set before the update, which reads it, and the
    // queue is flushed afterwards so that the actions of this pass are applied and recorded before
    // the next pass begins.
    void pass(uint64_t second)
    {
        clock.set(double(second));
        CDidoStrategy::update(keeper);
        Kiv::Gameplay::ActionQueue::flush();
    }
    // Adds a human on team 1 and stamps its times. A disconnected value of 0 stands for a player
    // who is still connected. The result of addHuman is used unchecked, so the world must have
    // passed ready() first.
    CPlayerInfo* player(const char* peerId, uint64_t lastActivity, uint64_t disconnected = 0, bool inDialog = false)
    {
        CPlayerInfo* info = nullptr;
        world.addHuman(peerId, 1, &info);
        info->mLastActivityTime = lastActivity;
        info->mDisconnectTime = disconnected;
        info->mbInDialog = inDialog ? 1 : 0;
        return info;
    }
};

// One row of the table: play drives the passes, then the recorded actions must equal the listed
// ones, with the leading kicks compared in any order.
struct KeeperCase {
    const char* name;
    const char* host;
    std::function<void(KeeperRun&)> play;
    std::vector<std::string> actions; // kicks, match ends and closes in order
    const char* logFragment;          // null: none asked for
};

TEST(MatchKeeper, PerSecondChecks)
{
    const KeeperCase cases[] = {
        {"afk after more than the limit", "H",
         [](KeeperRun& run) {
             // Both players reach the same ages: 3600 s is still allowed, 3601 s is not. Only P
             // goes, since the host's own idle limit is the much longer 80000 s.
             run.player("H", kT0);
             run.player("P", kT0);
             run.pass(kT0 + 3600);
             run.pass(kT0 + 3601);
         },
         {"leave P 2"}, "Kicking player P (avatar "},
        {"disconnected and inactive reads disconnect", "H",
         [](KeeperRun& run) {
             // The host's later stamp leaves it 601 s idle. P is 3601 s past both its activity and
             // its disconnection, so the log line shows which of the two reasons wins when both
             // hold.
             run.player("H", kT0 + 3000);
             run.player("P", kT0, kT0);
             run.pass(kT0 + 3601);
         },
         {"leave P 2"}, "because of disconnect timeout."},
        {"a dialogue keeps an idle player but not a disconnected one", "H",
         [](KeeperRun& run) {
             // At 3650 P is idle for too long, but the dialogue holds that kick back and the
             // disconnection is only 3550 s old. At 3701 the disconnection reaches 3601 s, which a
             // dialogue does not excuse.
             run.player("H", kT0 + 3000);
             run.player("P", kT0, kT0 + 100, true);
             run.pass(kT0 + 3650);
             run.pass(kT0 + 3701);
         },
         {"leave P 2"}, "because of disconnect timeout."},
        {"a dead player is skipped", "H",
         [](KeeperRun& run) {
             // P is 5000 s past both limits, so the dead flag alone is what keeps it from being
             // kicked.
             run.player("H", kT0 + 3000);
             CPlayerInfo* dead = run.player("P", kT0, kT0);
             Kiv::Gameplay::changeWorldFlags(Kiv::Gameplay::findActor(dead), CDidoStrategy::kDeadFlag, true);
             run.pass(kT0 + 5000);
         },
         {}, nullptr},
        {"host absent for more than 60 s", "H",
         [](KeeperRun& run) {
             // No player has the host's id, so the first pass starts the absence count. 60 s is
             // not yet more than the limit and 61 s is. The players leave before the match ends,
             // and the close comes last.
             run.player("P", kT0);
             run.player("Q", kT0);
             run.pass(kT0);
             run.pass(kT0 + 60);
             run.pass(kT0 + 61);
         },
         {"leave P 6", "leave Q 6", "end -1 1", "close"}, "Shutting down game because host is not in match with time: 61 s."},
        {"the host reconnecting cancels the count", "H",
         [](KeeperRun& run) {
             run.player("P", kT0);
             run.pass(kT0);
             const uint64_t avatar = 0;
             // A first connection (flag set) does not count.
             Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerConnect, "H", &avatar,
                                              uint8_t(1));
             EXPECT_EQ(run.keeper->mHostGoneSince, kT0);
             Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerConnect, "H", &avatar,
                                              uint8_t(0));
             EXPECT_EQ(run.keeper->mHostGoneSince, 0u);
             // Without the reset this pass would see an absence of 61 s and shut the game down.
             // Instead the host, still without a player here, starts a new count at this second.
             run.pass(kT0 + 61);
             EXPECT_EQ(run.keeper->mHostGoneSince, kT0 + 61);
             // The host's disconnection starts the count again.
             const std::string host = "H";
             // The disconnect handler takes its second from the clock and needs no pass, so the
             // clock is moved before the event is published.
             run.clock.set(double(kT0 + 70));
             Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerDisconnect, &host);
             EXPECT_EQ(run.keeper->mHostGoneSince, kT0 + 70);
         },
         {}, nullptr},
        {"host afk above 80000 s", "H",
         [](KeeperRun& run) {
             // P's stamp at 79000 leaves it 1001 s idle at the last pass, under its own limit. Its
             // leave, with 6 and not 2, therefore comes from the shutdown that follows the host's
             // kick.
             run.player("H", kT0);
             run.player("P", kT0 + 79000);
             run.pass(kT0 + 80000);
             run.pass(kT0 + 80001);
         },
         {"leave H 2", "leave P 6", "end -1 1", "close"}, "Kicking all players and killing match, because of host afk timeout."},
        {"an empty match shuts down after more than 3600 s", "",
         [](KeeperRun& run) {
             // The first pass starts the empty count, 3600 s is still allowed and 3601 s ends the
             // match. The count then restarts at that second, so a further pass would not close
             // the game again at once.
             run.pass(kT0);
             run.pass(kT0 + 3600);
             run.pass(kT0 + 3601);
             EXPECT_EQ(run.keeper->mEmptySince, kT0 + 3601);
         },
         {"end -1 1", "close"}, "Shutting down game becuase it has been empty for 3600 s."},
        {"a human returning resets the empty count", "",
         [](KeeperRun& run) {
             // The count has run since kT0 when P appears. The pass at 3001 finds P active one
             // second before, so it kicks nobody and sets the count back to 0.
             run.pass(kT0);
             run.player("P", kT0 + 3000);
             run.pass(kT0 + 3001);
             EXPECT_EQ(run.keeper->mEmptySince, 0u);
         },
         {}, nullptr},
        {"an activity stamp ahead of the clock is no age", "H",
         [](KeeperRun& run) {
             // Both stamps lie after the pass. The seconds are unsigned, so a plain subtraction of
             // 500 too many would wrap to a huge age and kick both players.
             run.player("H", kT0 + 500);
             run.player("P", kT0 + 500, kT0 + 400);
             run.pass(kT0);
         },
         {}, nullptr},
        {"two updates in one second run one pass", "H",
         [](KeeperRun& run) {
             // The host has no player, so its absence count stands at 10 s for both later updates,
             // far below 60 s, and no action may come of either.
             run.player("P", kT0 + 10);
             run.pass(kT0);
             run.pass(kT0 + 10);
             run.pass(kT0 + 10);
         },
         {}, nullptr},
        {"an unknown host skips the host checks", "",
         [](KeeperRun& run) {
             run.player("", kT0);
             // P is stamped 90000 s ahead so that its own idle limit stays out of play at the
             // second pass. That pass lies beyond both host limits, 60 s and 80000 s, and still
             // must not start an absence count.
             run.player("P", kT0 + 90000);
             run.pass(kT0);
             run.pass(kT0 + 90000);
             EXPECT_EQ(run.keeper->mHostGoneSince, 0u);
         },
         {}, nullptr},
    };
    for (const KeeperCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MatchKeeperWorld world;
        ASSERT_TRUE(world.ready());
        world.mpDelegate->mHost = testCase.host;
        CDidoStrategy* keeper = world.addKeeper(0, 0);
        ASSERT_NE(keeper, nullptr);
        Kiv::Testing::ScopedWallClock clock{static_cast<double>(kT0)};
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        // Declared after the world, so it is destroyed first and stops observing before the world
        // is torn down.
        Testing::KeeperActions actions;
        KeeperRun run{world, keeper, clock};
        testCase.play(run);
        std::vector<std::string> seen;
        for (const std::string& line : actions.mLines) {
            // Removed actors are recorded too, but the cases list kicks, ends and closes alone, so
            // the destroy lines are dropped before the comparison.
            if (line.rfind("destroy", 0) != 0)
                seen.push_back(line);
        }
        // Players are visited in pool order, not in the order they came.
        auto leaves = [](std::vector<std::string> lines) {
            // Sorts the run of kicks at the front and nothing behind it. "leave Q 6", "leave P 6",
            // "end -1 1", "close" becomes P, Q, end, close, while a kick that came after the end
            // would stay there and fail the comparison.
            auto end = lines.begin();
            while (end != lines.end() && end->rfind("leave", 0) == 0)
                ++end;
            std::sort(lines.begin(), end);
            return lines;
        };
        EXPECT_EQ(leaves(seen), leaves(testCase.actions));
        if (testCase.logFragment) {
            EXPECT_TRUE(log.contains(testCase.logFragment));
        }
    }
}

// Uses the absent host because that one path sends both packets: the kick of the remaining player
// and the close.
TEST(MatchKeeper, KicksAndTheCloseTravelInTheirSessionFrames)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    world.mpDelegate->mHost = "H";
    CDidoStrategy* keeper = world.addKeeper(0, 0);
    ASSERT_NE(keeper, nullptr);
    Kiv::Testing::ScopedWallClock clock{static_cast<double>(kT0)};
    Kiv::Testing::RecordingPacketSink sink;
    KeeperRun run{world, keeper, clock};
    CPlayerInfo* info = run.player("peer-7", kT0);
    // Read before the passes, since the player's info and actor need not outlive the kick.
    const uint64_t avatar = Kiv::Gameplay::getWorldId(Kiv::Gameplay::findActor(info));
    run.pass(kT0);
    run.pass(kT0 + 61);
    std::vector<uint8_t> leave;
    std::vector<uint8_t> close;
    // Keeps the last packet of either name. If one was not sent, its vector stays empty and the
    // comparison below fails.
    for (const Kiv::Testing::SentPacket& packet : sink.packets()) {
        if (packet.name == "PktPlayerLeave")
            leave = packet.bytes;
        if (packet.name == "PktCloseGame")
            close = packet.bytes;
    }
    // "PktPlayerLeave": u16 6, the 37-byte peer id, the avatar at 39, the
    // reason at 47.
    std::vector<uint8_t> expected(48, 0);
    // The 48 bytes are 2 for the id, 37 for the peer id, 8 for the avatar and 1 for the reason.
    // The vector starts at zero, so the 31 bytes after "peer-7" are expected to be zero padding.
    Kiv::Base::writeU16(expected.data(), 6);
    std::memcpy(expected.data() + 2, "peer-7", 6);
    Kiv::Base::writeU64(expected.data() + 39, avatar);
    expected[47] = CDidoStrategy::kReasonHostLeft;
    EXPECT_EQ(leave, expected);
    // "PktCloseGame": its id alone.
    EXPECT_EQ(close, std::vector<uint8_t>({60, 0}));
}

// The first update starts the absence count at kT0. Of the two updates five seconds later only the
// first runs a pass, so the line with 5 is logged once.
TEST(MatchKeeper, OneHostLogLinePerSecondAndLocalSessionsNeverCheck)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    world.mpDelegate->mHost = "H";
    CDidoStrategy* keeper = world.addKeeper(0, 0);
    ASSERT_NE(keeper, nullptr);
    Kiv::Testing::ScopedWallClock clock{static_cast<double>(kT0)};
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    CDidoStrategy::update(keeper);
    clock.set(double(kT0 + 5));
    CDidoStrategy::update(keeper);
    CDidoStrategy::update(keeper);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, "DIDO: host disconnected time : 5"), 1u);
    EXPECT_EQ(keeper->mLastTickSecond, kT0 + 5);

    // A local session: no pass at all, but the bots are still managed.
    world.mpDelegate->setLocalSession(true);
    keeper->mMinBots = 1;
    // Beyond each limit the table tests, so a pass in the local session would show up as an action
    // or a moved mLastTickSecond.
    clock.set(double(kT0 + 100000));
    Testing::KeeperActions actions;
    CDidoStrategy::update(keeper);
    EXPECT_EQ(keeper->mLastTickSecond, kT0 + 5);
    EXPECT_TRUE(actions.mLines.empty());
    // The one bot asked for by mMinBots proves that the update went on past the skipped checks and
    // did not simply return.
    EXPECT_EQ(TeamCensus::build().mBots, 1);
}

// Both directions run through bus events and the session's delegate, so the test needs neither a
// clock nor an update.
TEST(MatchKeeper, HostGoneSinceSurvivesASaveAndReload)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    CDidoStrategy* keeper = world.addKeeper(0, 0);
    ASSERT_NE(keeper, nullptr);
    keeper->mHostGoneSince = 1234;
    // The record is null, so the keeper must save through the delegate without touching it. The
    // casts give the arguments the exact types the event is published with.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_SaveGameState"),
                                     static_cast<GameStateRecord*>(nullptr), int32_t(0), uint32_t(0));
    EXPECT_EQ(world.mpDelegate->mSavedHostGoneSince, 1234u);
    // Cleared first, so that 1234 can come back from the delegate alone.
    keeper->mHostGoneSince = 0;
    const uint32_t definition = 7;
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onLevelCreated"), &definition);
    EXPECT_EQ(keeper->mHostGoneSince, 1234u);
    // Destroyed, the keeper hears nothing more.
    Kiv::Gameplay::freeComponentNow(keeper);
    // Passes by not crashing: a keeper still subscribed after being freed would be called through
    // a dead pointer.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onLevelCreated"), &definition);
}

} // namespace
} // namespace Kiv::Solvane
