// Capture points: counting the players in the radius, growth with the
// capturers' bonus, contest and decay, the capture on the simulating side,
// the pulse timing and the state accessors.
#include "Common/Actions/MatchActions.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// Expected values below are multiples of this step: one capturer adds 0.1 per update, while decay
// takes 0.2.
constexpr float kDt = 0.1f;
// The player-hero flag and the flags of a spawned, living actor.
constexpr uint64_t kPlayerHero = 1;
constexpr uint64_t kLive = ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17;

// Puts one capture point on a team 1 actor and lets tests change the design record, the players
// nearby or the point's fields before stepping it. updateCapture takes the time step as an
// argument, while the static update takes none and relies on the world clock, so tests that use
// update advance the scene first.
class CapturePointTest : public ::testing::Test {
protected:
    CapturePointTest() : mScene({hero()}) {}
    static Kiv::Testing::TestActor hero()
    {
        Kiv::Testing::TestActor actor;
        actor.name = "Hero";
        return actor;
    }
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // Client role is the default here, so progress can fill up without a capture; the capture
        // test turns the server role on itself.
        setServer(false);
        setClient(true);
        // Zeroing first leaves the pulse byte off. The amount of 10 is far above what one step
        // adds, so a test that needs a full point lowers it.
        std::memset(mRecord, 0, sizeof(mRecord));
        setF32(CapturePointLayout::kRadius, 5.0f);
        setF32(CapturePointLayout::kAmountToCapture, 10.0f);
        mpActor = mScene.spawnStandard("Hero");
        ASSERT_NE(mpActor, nullptr);
        mpActor->mTeam = 1;
        mpPoint = componentAs<CCapturePoint>(createComponent(mpActor, CCapturePoint::sTypeIndex));
        ASSERT_NE(mpPoint, nullptr);
        // The point reads the fixture's own array, so a setF32 made after SetUp still reaches it.
        mpPoint->mpDefinition = mRecord;
        // Team components for 0 to 3 cover the team numbers that the tests give to players and to
        // the point.
        for (uint8_t team = 0; team <= 3; ++team) {
            auto* created = componentAs<CTeam>(createComponent(mpActor, CTeam::sTypeIndex));
            ASSERT_NE(created, nullptr);
            created->setTeam(team);
        }
    }
    void TearDown() override
    {
        // The network session and both roles are set through free functions and not held by the
        // fixture, so they are put back here for the next test.
        networkStop();
        setServer(false);
        setClient(false);
    }
    // Copies raw bytes to a byte offset in the record. There is no bounds check: the offset must
    // leave room for four bytes before kSize.
    void setF32(uint32_t offset, float value) { std::memcpy(mRecord + offset, &value, sizeof(value)); }
    // A player hero of the team at the distance from the point.
    CActor* player(uint8_t team, float distance = 1.0f)
    {
        // The default distance of 1 lies inside the radius of 5. On a failed spawn the null
        // pointer is returned and nothing is set.
        CActor* actor = mScene.spawnStandard("Hero", {distance, 0.0f, 0.0f});
        if (actor) {
            actor->mTeam = team;
            changeWorldFlags(actor, kPlayerHero | kLive, true);
        }
        return actor;
    }

    Kiv::Solvane::Testing::RoleScene mScene;
    alignas(8) uint8_t mRecord[CapturePointLayout::kSize];
    CActor* mpActor = nullptr;
    CCapturePoint* mpPoint = nullptr;
};

TEST_F(CapturePointTest, ProgressFollowsWhoStandsInTheRadius)
{
    // The raw capturing team is a byte in which 255 means none; the accessor reports that state as
    // -1, hence the wider type of expectedTeam.
    struct Case {
        const char* name;
        std::vector<uint8_t> players; // teams of the players standing in the radius
        float startProgress;
        uint8_t startTeam;
        float expectedProgress;
        int32_t expectedTeam;
        uint8_t contested;
    };
    // Growth is the step times 1 + 0.5 for each capturer after the first, capped at 2: two players
    // give 0.15, three and four both give 0.2. Decay runs at twice the step, so 1.0 falls to 0.8,
    // and 0.1 is clamped at 0 instead of reaching -0.1.
    const Case cases[] = {
        {"one foreign player", {2}, 0.0f, 255, kDt * 1.0f, 2, 0},
        {"two foreign players", {2, 2}, 0.0f, 255, kDt * 1.5f, 2, 0},
        {"three foreign players", {2, 2, 2}, 0.0f, 255, kDt * 2.0f, 2, 0},
        {"four foreign players: the bonus is capped", {2, 2, 2, 2}, 0.0f, 255, kDt * 2.0f, 2, 0},
        {"the capturing team adds on", {2, 2}, 1.0f, 2, 1.0f + kDt * 1.5f, 2, 0},
        {"a third team contests", {2, 3}, 1.0f, 2, 1.0f, 2, 1},
        {"the owner contests a foreign player", {2, 1}, 1.0f, 2, 1.0f, 2, 1},
        {"the owner alone lets progress decay", {1}, 1.0f, 2, 1.0f - 2.0f * kDt, 2, 0},
        {"nobody: progress decays", {}, 1.0f, 2, 1.0f - 2.0f * kDt, 2, 0},
        {"nobody and no progress: nothing", {}, 0.0f, 255, 0.0f, -1, 0},
        {"another foreign team decays the first one's progress", {3}, 1.0f, 2, 1.0f - 2.0f * kDt, 2, 0},
        {"decay ends at 0 and frees the point", {3}, 0.1f, 2, 0.0f, -1, 0},
        {"team zero does not count", {0}, 1.0f, 2, 1.0f - 2.0f * kDt, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CActor*> spawned;
        for (uint8_t team : c.players) {
            spawned.push_back(player(team));
            ASSERT_NE(spawned.back(), nullptr);
        }
        // The rows share one point, so its progress fields are reset here. mbContested is not: the
        // row after a contested one also checks that the update clears the flag.
        mpPoint->mProgress = c.startProgress;
        mpPoint->mCapturingTeam = c.startTeam;
        mpPoint->mbProgressAnnounced = c.startProgress > 0.0f ? 1 : 0;
        mpPoint->updateCapture(kDt);
        EXPECT_FLOAT_EQ(mpPoint->getProgress(), c.expectedProgress);
        EXPECT_EQ(mpPoint->getCapturingTeam(), c.expectedTeam);
        EXPECT_EQ(mpPoint->mbContested, c.contested);
        for (CActor* actor : spawned)
            actor->destroy(0);
        // A frame of zero length after the destroys lets the next row start without these players
        // and without moving the clock.
        mScene.advance(0.0f);
    }
}

TEST_F(CapturePointTest, OnlyPlayerHeroesInsideTheRadiusCount)
{
    // Both actors are on a foreign team and each misses one condition: this one stands at 6 with a
    // radius of 5, the other has the living flags but not the hero flag.
    CActor* outside = player(2, 6.0f);
    CActor* notHero = mScene.spawnStandard("Hero", {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(outside && notHero);
    notHero->mTeam = 2;
    changeWorldFlags(notHero, kLive, true);
    mpPoint->updateCapture(kDt);
    EXPECT_EQ(mpPoint->getProgress(), 0.0f);
    EXPECT_EQ(mpPoint->getCapturingTeam(), -1);
}

TEST_F(CapturePointTest, AnotherTeamTakesOverOnlyAfterTheDecay)
{
    player(3);
    // With 0.2 of decay per step, 0.3 falls to 0.1, then is clamped to 0 and frees the point. Team
    // 3 starts growing only in the third update: the step that reaches 0 does not also begin the
    // new capture.
    mpPoint->mProgress = 0.3f;
    mpPoint->mCapturingTeam = 2;
    std::vector<float> progress;
    std::vector<int32_t> teams;
    for (int step = 0; step < 3; ++step) {
        mpPoint->updateCapture(kDt);
        progress.push_back(mpPoint->getProgress());
        teams.push_back(mpPoint->getCapturingTeam());
    }
    EXPECT_FLOAT_EQ(progress[0], 0.1f);
    EXPECT_EQ(progress[1], 0.0f);
    EXPECT_FLOAT_EQ(progress[2], kDt);
    EXPECT_EQ(teams, (std::vector<int32_t>{2, -1, 3}));
}

TEST_F(CapturePointTest, ProgressStopsAtTheAmountAndTheFractionIsExactlyOne)
{
    // Two capturers add 0.15 per step, so the second step would reach 0.30 and is clamped to 0.25.
    // The exact comparisons below depend on that clamp storing the amount itself.
    setF32(CapturePointLayout::kAmountToCapture, 0.25f);
    player(2);
    player(2);
    mpPoint->updateCapture(kDt);
    EXPECT_FLOAT_EQ(mpPoint->getProgressFraction(), 0.15f / 0.25f);
    mpPoint->updateCapture(kDt); // a client counts on but never captures
    EXPECT_EQ(mpPoint->getProgress(), 0.25f);
    EXPECT_EQ(mpPoint->getProgressFraction(), 1.0f);
    EXPECT_EQ(mpPoint->getCapturingTeam(), 2);
    // Progress set above the amount by hand shows that the fraction has its own cap.
    mpPoint->mProgress = 0.5f;
    EXPECT_EQ(mpPoint->getProgressFraction(), 1.0f);
}

TEST_F(CapturePointTest, InactivePointNeitherGrowsNorDecays)
{
    player(2);
    mpPoint->mbActive = 0;
    mpPoint->mProgress = 1.0f;
    mpPoint->mCapturingTeam = 3;
    // Gives the world a nonzero step; without it the first check would hold even for an active
    // point.
    mScene.advance(kDt);
    CCapturePoint::update(mpPoint);
    EXPECT_EQ(mpPoint->getProgress(), 1.0f);
    mpPoint->mbActive = 1;
    // Runs at the same world time as the first update with only mbActive changed, so that flag
    // alone explains the fall.
    CCapturePoint::update(mpPoint);
    EXPECT_LT(mpPoint->getProgress(), 1.0f);
}

TEST_F(CapturePointTest, FullProgressCapturesOnTheServer)
{
    setServer(true);
    ASSERT_TRUE(networkStart(5, -1));
    Kiv::Testing::RecordingPacketSink sink;
    // Two players add 0.15 per step, so the first update stays below 0.3 and the second reaches
    // it.
    setF32(CapturePointLayout::kAmountToCapture, 0.3f);
    player(2);
    player(2);
    mpPoint->updateCapture(kDt);
    EXPECT_EQ(mpActor->mTeam, 1);
    // Growth alone sends nothing; the packet belongs to the capture.
    EXPECT_EQ(sink.count(), 0u);
    mpPoint->updateCapture(kDt);
    EXPECT_EQ(mpActor->mTeam, 2);
    EXPECT_EQ(mpPoint->getProgress(), 0.0f);
    EXPECT_EQ(mpPoint->getCapturingTeam(), -1);
    EXPECT_EQ(mpPoint->mbProgressAnnounced, 0);
    // The message is 11 bytes: a 16-bit 167 at 0, the 64-bit world id of the actor at 2 and the
    // new team at 10.
    std::vector<uint8_t> expected(11, 0);
    Kiv::Base::writeU16(expected.data(), 167);
    Kiv::Base::writeU64(expected.data() + 2, getWorldId(mpActor));
    expected[10] = 2;
    // Looks for the message among all recorded packets, so other traffic in the same update does
    // not fail the test.
    bool sent = false;
    for (const auto& packet : sink.packets())
        sent = sent || packet.bytes == expected;
    EXPECT_TRUE(sent);
    // Now held by team 2, its own players let nothing grow.
    mpPoint->updateCapture(kDt);
    EXPECT_EQ(mpPoint->getProgress(), 0.0f);
}

TEST_F(CapturePointTest, PulsesComeEveryPointSixToOneSecond)
{
    mRecord[CapturePointLayout::kPulse] = 1;
    // A fixed seed makes the pulse gaps repeat from run to run.
    std::srand(7);
    float last = -1.0f;
    std::vector<float> gaps;
    // 400 frames of 0.01 cover 4 seconds. With gaps of at most about 1 second, that leaves room
    // for the two measured gaps required below.
    for (int frame = 0; frame < 400; ++frame) {
        mScene.advance(0.01f);
        const float before = mpPoint->mNextPulseTime;
        CCapturePoint::update(mpPoint);
        // A change of the next pulse time is the sign that a pulse happened in this update.
        if (mpPoint->mNextPulseTime != before) {
            const float now = getWorldTime();
            const float gap = mpPoint->mNextPulseTime - now;
            // The tolerance absorbs the rounding from adding the gap to the world time and
            // subtracting it again.
            EXPECT_GE(gap, 0.6f - 1e-4f);
            EXPECT_LT(gap, 1.0f + 1e-4f);
            if (last >= 0.0f)
                gaps.push_back(now - last);
            last = now;
        }
    }
    EXPECT_GE(gaps.size(), 2u);
    // Each pulse's buff (1.5 x interval + jitter) outlasts the longest gap.
    EXPECT_FLOAT_EQ(1.5f * mpPoint->mPulseInterval + mpPoint->mPulseJitter, 1.4f);
}

} // namespace
} // namespace Kiv::Solvane
