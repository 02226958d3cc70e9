// The player info component: play and excluded time, the session and peer
// events it follows, linked actors, the info-field and statistic operations,
// the stat kinds and the death recorder.
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::gGameEventBus;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::DesignWorld;
namespace Attr = StatAttribute;

// Moves world time forward by one frame of the given length. Successive calls add up, and play
// time is measured on this clock, not on the wall clock.
void advance(float seconds) { Kiv::Gameplay::beginWorldFrame(0, 0, 0, seconds, seconds); }

// Announces a death on the event bus, so every attached player info hears it. A null killer stands
// for the environment. The trailing arguments are typed explicitly to match what subscribers
// expect.
void publishDeath(CActor* dead, CActor* killer)
{
    gGameEventBus.publish(Kiv::Gameplay::ActorLifecycle::kOnActorDeath, dead, killer, int32_t(0), 0.0f,
                          static_cast<const void*>(nullptr));
}

// Runs player infos against two separate clocks: mClock supplies the wall time used for activity
// and disconnect stamps, while advance() moves the world time behind elapsed and excluded time.
class PlayerInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Gameplay::setServer(true);
        mpLevel = mWorld.addLevel();
    }

    // A player whose info has been attached, in a mode of the kind.
    CPlayerInfo& addPlayer(CActor** outActor = nullptr)
    {
        CPlayerInfo* info = nullptr;
        CActor* actor = mWorld.addPlayer(&info);
        // The function returns a reference, so the fatal ASSERT form, which needs a void function,
        // can't be used here.
        EXPECT_NE(info, nullptr);
        // Attaching connects the info to the event bus; the tests below depend on it when they
        // publish events.
        PlayerInfo::attach(*info);
        if (outActor)
            *outActor = actor;
        return *info;
    }
    // Can be called repeatedly in one test: the field is rewritten each time, but the mode itself
    // is added only once.
    void setModeKind(int32_t kind)
    {
        mWorld.setModeI32(GameModeLayout::kModeKind, kind);
        if (!mWorld.mpMode)
            mWorld.addMode();
    }
    // May return null, so callers that need the session check it. The cast assumes the recording
    // delegate that the test world installs.
    Kiv::Gameplay::CGameSession* addSession(bool local)
    {
        Kiv::Gameplay::CGameSession* session = mWorld.addSession();
        if (session)
            static_cast<Kiv::Testing::RecordingSessionDelegate*>(session->getDelegate())->setLocalSession(local);
        return session;
    }

    // Declared before the world, so the fixed time is in place before any player info is made.
    Kiv::Testing::ScopedWallClock mClock{1'700'000'000.0};
    DesignWorld mWorld;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
};

// ---------------------------------------------------------------- times

TEST_F(PlayerInfoTest, PausesAreExcludedFromPlayTime)
{
    // The kind must not be 0, because a kind-0 mode keeps the excluded period open after a resume.
    setModeKind(1);
    CPlayerInfo& info = addPlayer();
    const auto pause = [] { gGameEventBus.publish(hashFnv1a("gameEvent_onPauseSimulation")); };
    const auto resume = [] { gGameEventBus.publish(hashFnv1a("gameEvent_onResumeSimulation")); };
    advance(10.0f);
    pause();
    advance(15.0f);
    resume();
    // The pause lasted from 10 s to 25 s. Elapsed time still reads 25, so it includes the excluded
    // part; subtracting is left to the caller.
    EXPECT_NEAR(PlayerInfo::excludedTime(info), 15.0f, 1e-3f);
    EXPECT_FALSE(info.isExcludedOpen());
    EXPECT_NEAR(PlayerInfo::elapsedTime(info), 25.0f, 1e-3f);

    // Two pauses count the first period up to the second and keep one open.
    pause();
    advance(2.0f);
    pause();
    advance(3.0f);
    EXPECT_TRUE(info.isExcludedOpen());
    // The first 15 s, plus 2 s up to the second pause, plus 3 s of the period still open, make 20.
    // An open period therefore counts before it is closed.
    EXPECT_NEAR(PlayerInfo::excludedTime(info), 20.0f, 1e-3f);
    resume();
    // No time passed since the last reading, so closing the period must not change the total or
    // count it twice.
    EXPECT_NEAR(PlayerInfo::excludedTime(info), 20.0f, 1e-3f);
}

TEST_F(PlayerInfoTest, AModeOfKindZeroKeepsAPeriodOpen)
{
    setModeKind(0);
    CPlayerInfo& info = addPlayer();
    advance(10.0f);
    gGameEventBus.publish(hashFnv1a("gameEvent_onPauseSimulation"));
    advance(15.0f);
    gGameEventBus.publish(hashFnv1a("gameEvent_onResumeSimulation"));
    // The resume event is heard, but in a kind-0 mode it does not end the period.
    EXPECT_TRUE(info.isExcludedOpen());
    advance(5.0f);
    // Counting starts at the pause, not at the player's start: 15 s before the resume and 5 s
    // after it make 20, while the first 10 s are left out.
    EXPECT_NEAR(PlayerInfo::excludedTime(info), 20.0f, 1e-3f);

    // A spawn in a playing mode closes it; one in a kind-0 mode opens it.
    setModeKind(2);
    // The handler is called directly, so the outcome depends only on the mode kind at the moment
    // of the spawn.
    PlayerInfo::onActorSpawned(info, 0);
    EXPECT_FALSE(info.isExcludedOpen());
    setModeKind(0);
    PlayerInfo::onActorSpawned(info, 0);
    EXPECT_TRUE(info.isExcludedOpen());
}

TEST_F(PlayerInfoTest, MatchEndTimes)
{
    Kiv::Gameplay::CGameSession* session = addSession(false);
    ASSERT_NE(session, nullptr);
    CPlayerInfo& early = addPlayer();
    advance(4.0f);
    // Only the event is published here; the session's own state is changed further down, for the
    // player who joins late.
    gGameEventBus.publish(hashFnv1a("gameEvent_onMatchStatePost"), int32_t(0));
    EXPECT_NEAR(early.mMatchEndTime, 4.0f, 1e-3f);
    advance(6.0f);
    gGameEventBus.publish(hashFnv1a("gameEvent_onMatchStatePost"), int32_t(0));
    EXPECT_NEAR(early.mMatchEndTime, 4.0f, 1e-3f); // already set: unchanged
    // World time has reached 10 s, but elapsed time stays frozen at the recorded end.
    EXPECT_NEAR(PlayerInfo::elapsedTime(early), 4.0f, 1e-3f);

    // A player who joins after the match ended has played almost nothing.
    session->mMatchState = Kiv::Gameplay::CGameSession::kMatchStatePost;
    CPlayerInfo& late = addPlayer();
    // The late player never hears the event, so the end time comes from the session state when the
    // info is set up. It is a small positive number and not 0, and elapsed time returns it
    // directly.
    EXPECT_FLOAT_EQ(late.mMatchEndTime, 0.01f);
    EXPECT_FLOAT_EQ(PlayerInfo::elapsedTime(late), 0.01f);
}

TEST_F(PlayerInfoTest, ConstructionDefaults)
{
    CPlayerInfo& info = addPlayer();
    // The activity stamp starts at the current wall time, so a new player does not look long idle.
    EXPECT_EQ(info.mLastActivityTime, 1'700'000'000u);
    EXPECT_EQ(info.mLocalSlot, 255u);
    EXPECT_EQ(info.mPlatformFamily, 3u);
    EXPECT_FLOAT_EQ(info.mExcludedSince, -1.0f);
    // Position matters as well as kind: the queue must hold 3, 4 and 13 in this order.
    const std::vector<std::pair<uint32_t, int32_t>> currencies = {{3, 0}, {4, 0}, {13, 0}};
    ASSERT_EQ(info.mQueuedCurrencies.count(), currencies.size());
    for (size_t i = 0; i < currencies.size(); ++i)
        EXPECT_EQ(info.mQueuedCurrencies[i].mKind, currencies[i].first);
    // The order is not numeric: 19 stands between 8 and 9, and 20 between 13 and 14. Code that
    // reads the queue by index depends on these positions.
    const uint32_t materials[] = {2, 3, 4, 5, 6, 7, 8, 19, 9, 10, 11, 12, 13, 20, 14, 18};
    ASSERT_EQ(info.mQueuedMaterials.count(), std::size(materials));
    for (size_t i = 0; i < std::size(materials); ++i)
        EXPECT_EQ(info.mQueuedMaterials[i].mKind, materials[i]);
}

// ---------------------------------------------------------------- session events

TEST_F(PlayerInfoTest, PeerEventsMatchOnlyThePlayersOwnPeer)
{
    CActor* actor = nullptr;
    CPlayerInfo& info = addPlayer(&actor);
    // Planted now and read again at the end, to show that leaving does not wipe the run
    // statistics.
    info.mRunStats.setValue(0, 0, 5.0f);
    Kiv::Gameplay::PeerInfo other;
    other.mUuid = "someone-else";
    // One above the player's own world id, so the event names a different actor and must be
    // ignored.
    other.mActor = Kiv::Gameplay::getWorldId(actor) + 1;
    gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPeerInfoChanged, &other);
    EXPECT_EQ(info.mPeerId, "");

    // A nonzero start value makes the reset visible when the player's own peer shows up again.
    info.mDisconnectTime = 7;
    Kiv::Gameplay::PeerInfo own;
    own.mUuid = "peer-1";
    own.mActor = Kiv::Gameplay::getWorldId(actor);
    gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPeerInfoChanged, &own);
    EXPECT_EQ(info.mPeerId, "peer-1");
    EXPECT_EQ(info.mDisconnectTime, 0u);

    mClock.set(1'700'000'100.0);
    // This id begins with the player's own id, \"peer-1\", so comparing only a prefix would
    // wrongly mark the player as disconnected.
    gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPeerLeft, "peer-10");
    EXPECT_EQ(info.mDisconnectTime, 0u);
    gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPeerLeft, "peer-1");
    EXPECT_EQ(info.mDisconnectTime, 1'700'000'100u);

    // Someone else leaving changes nothing; the player's own leave drops the
    // peer id and keeps both statistics sets.
    const uint64_t stranger = Kiv::Gameplay::getWorldId(actor) + 5;
    // The leave event carries the actor's world id by pointer, and that id belongs to someone else
    // here.
    gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerLeave, "x", &stranger, uint8_t(0));
    EXPECT_EQ(info.mPeerId, "peer-1");
    // Set beforehand so that the check after the leave can see the bit being cleared.
    Kiv::Gameplay::changeWorldFlags(actor, 0x40000, true);
    const uint64_t own_id = Kiv::Gameplay::getWorldId(actor);
    gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerLeave, "peer-1", &own_id, uint8_t(0));
    EXPECT_EQ(info.mPeerId, "");
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(actor) & 0x40000, 0u);
    EXPECT_FLOAT_EQ(info.mRunStats.getValue(0, 0), 5.0f);
}

TEST_F(PlayerInfoTest, ActivityDialogAndLinks)
{
    CActor* actor = nullptr;
    CPlayerInfo& info = addPlayer(&actor);
    mClock.set(1'700'000'050.0);
    Kiv::Gameplay::sendToChildren(actor, CPlayerInfo::kMsgPlayerActivity);
    EXPECT_EQ(info.mLastActivityTime, 1'700'000'050u);
    gGameEventBus.publish(hashFnv1a("gameEvent_onSetNarrativeDialogScene"), uint32_t(9));
    EXPECT_EQ(info.mbInDialog, 1);
    mClock.set(1'700'000'060.0);
    gGameEventBus.publish(hashFnv1a("gameEvent_onCloseNarrativeDialog"));
    EXPECT_EQ(info.mbInDialog, 0);
    // Closing the dialog counts as activity too, so the stamp moves on to the new wall time.
    EXPECT_EQ(info.mLastActivityTime, 1'700'000'060u);

    CActor* friendActor = mWorld.addPlayer();
    Kiv::Gameplay::sendToChildren(actor, CPlayerInfo::kMsgLinkPlayerActor, friendActor);
    Kiv::Gameplay::sendToChildren(actor, CPlayerInfo::kMsgLinkPlayerActor, friendActor);
    // The same actor was linked twice but is held once, so a single leave is enough to remove it.
    EXPECT_EQ(info.mLinkedActors.count(), 1u);
    const uint64_t friendId = Kiv::Gameplay::getWorldId(friendActor);
    gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerLeave, "f", &friendId, uint8_t(0));
    EXPECT_EQ(info.mLinkedActors.count(), 0u);
}

// ---------------------------------------------------------------- operations

TEST_F(PlayerInfoTest, NamesSplitAtTheFirstHash)
{
    struct Case {
        const char* name;
        const char* display;
    };
    // Only the first hash counts, so \"A#B#C\" shows as \"A\", and a leading hash gives an empty
    // display name. The full name is always kept whole.
    const Case cases[] = {{"Mira#0417", "Mira"}, {"Solo", "Solo"}, {"#1", ""}, {"A#B#C", "A"}, {"", ""}};
    CPlayerInfo& info = addPlayer();
    // One info is reused for all rows, so each call must replace both names; the final empty name
    // checks that nothing of \"A#B#C\" remains.
    for (const Case& c : cases) {
        PlayerInfo::setName(info, Kiv::Base::WString(c.name));
        EXPECT_EQ(info.mFullName.str(), Kiv::Base::String(c.name)) << c.name;
        EXPECT_EQ(info.mDisplayName.str(), Kiv::Base::String(c.display)) << c.name;
    }
}

TEST_F(PlayerInfoTest, InfoFields)
{
    CPlayerInfo& info = addPlayer();
    PlayerInfo::addToInfoField(info, 3, 77, 2.6f);
    // Field 3 keeps whole numbers per key, dropping the fraction on each write. Adding 2.6 stores
    // 2, and adding 1.9 then gives 3, whereas the plain sum 4.5 would have given 4.
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(info, 3, 77), 2.0f);
    PlayerInfo::addToInfoField(info, 3, 77, 1.9f);
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(info, 3, 77), 3.0f);
    // These are seven new keys, 100 to 106; with key 77 already present, the field is full at
    // eight.
    for (uint32_t key = 100; key < 107; ++key)
        PlayerInfo::addToInfoField(info, 3, key, 1.0f);
    // Eight keys are held; a ninth is dropped by add and by set.
    PlayerInfo::addToInfoField(info, 3, 999, 4.0f);
    PlayerInfo::setInfoField(info, 3, 998, 4.0f);
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(info, 3, 999), 0.0f);
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(info, 3, 998), 0.0f);
    // A full field still accepts writes to a key it holds. Truncation goes toward zero, so -5.7
    // becomes -5 and not -6.
    PlayerInfo::setInfoField(info, 3, 77, -5.7f);
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(info, 3, 77), -5.0f);

    PlayerInfo::addToInfoField(info, 1, 0, 0.5f);
    PlayerInfo::addToInfoField(info, 1, 0, 0.25f);
    // Field 1 keeps fractions, unlike field 3: 0.5 and 0.25 add up to 0.75.
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(info, 1, 0), 0.75f);
    // Fields above 3 hold nothing.
    PlayerInfo::setInfoField(info, 4, 0, 1.0f);
    PlayerInfo::addToInfoField(info, 200, 0, 1.0f);
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(info, 4, 0), 0.0f);
}

// Collects each announcement as one text line of stat, mode, key and delta. The delta goes through
// std::to_string, which prints six decimals, so 1.5 appears as 1.500000.
struct StatAdded {
    std::vector<std::string> lines;
    static void on(void* self, uint32_t stat, uint32_t mode, uint32_t key, double delta)
    {
        static_cast<StatAdded*>(self)->lines.push_back(std::to_string(stat) + " " + std::to_string(mode) + " " +
                                                       std::to_string(key) + " " + std::to_string(delta));
    }
};

TEST_F(PlayerInfoTest, AddToStatByModeAlwaysAnnounces)
{
    StatAdded added;
    gGameEventBus.subscribe(&added, PlayerInfo::kOnPlayerStatAdded, &StatAdded::on);
    struct Case {
        uint32_t stat;
        uint32_t mode;
        float run;
        float lifetime;
    };
    // Mode 0 writes the run set, 1 the lifetime set, 2 both, and 3 neither. Stat 354 is stored in
    // neither set even with mode 2, yet it is still announced.
    const Case cases[] = {{7, 0, 1.5f, 0.0f}, {7, 1, 0.0f, 1.5f}, {7, 2, 1.5f, 1.5f}, {7, 3, 0.0f, 0.0f},
                          {354, 2, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stat << " mode " << c.mode);
        // A fresh player per row keeps the sets empty at the start, so the values and entry counts
        // belong to this row alone.
        CPlayerInfo& info = addPlayer();
        PlayerInfo::addToStat(info, c.stat, c.mode, 5, 1.5f);
        EXPECT_FLOAT_EQ(info.mRunStats.getValue(c.stat, 5), c.run);
        EXPECT_FLOAT_EQ(info.mLifetimeStats.getValue(c.stat, 5), c.lifetime);
        // Counts entries as well as values: a write that is refused must not leave an entry
        // holding zero behind. Mode 2 expects two entries, modes 0 and 1 expect one, and the last
        // two rows none.
        EXPECT_EQ(info.mRunStats.entryCount() + info.mLifetimeStats.entryCount(),
                  uint32_t(c.run != 0.0f) + uint32_t(c.lifetime != 0.0f));
        ASSERT_FALSE(added.lines.empty());
        EXPECT_EQ(added.lines.back(), std::to_string(c.stat) + " " + std::to_string(c.mode) + " 5 1.500000");
    }
    // One line per call, so the players added by earlier rows do not repeat the announcement.
    EXPECT_EQ(added.lines.size(), std::size(cases));
    // The collector is a local variable; the bus must forget its address before the test returns.
    gGameEventBus.unsubscribeAll(&added);
}

TEST_F(PlayerInfoTest, GetOrCreateAttachesOnce)
{
    // A bare actor without a player info, unlike those from addPlayer, so the first call has to
    // create one.
    CActor* actor = Kiv::Gameplay::componentAs<CActor>(
        Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    CPlayerInfo* info = PlayerInfo::getOrCreate(actor);
    ASSERT_NE(info, nullptr);
    // The second call finds the existing component instead of adding another, which would also
    // count events twice.
    EXPECT_EQ(PlayerInfo::getOrCreate(actor), info);
    EXPECT_EQ(PlayerInfo::getOrCreate(nullptr), nullptr);
    // Attached: it follows the pause events.
    gGameEventBus.publish(hashFnv1a("gameEvent_onPauseSimulation"));
    EXPECT_TRUE(info->isExcludedOpen());
}

// ---------------------------------------------------------------- stat kinds

TEST_F(PlayerInfoTest, StatKindsAndAccessors)
{
    CPlayerInfo& info = addPlayer();
    info.mRunStats.setValue(Attr::Coins, 0, 3.0f);
    info.mRunStats.setValue(Attr::SpentCoins, 0, 5.0f);
    // Coins are earned minus spent, here 3 - 5, and the result is not clamped at zero.
    EXPECT_EQ(PlayerInfo::statValue(info, 15), -2); // balances may be negative
    EXPECT_EQ(PlayerInfo::runCoins(info), -2);

    // The earned value is truncated before the spent one is taken off; the
    // accessors subtract first.
    info.mLifetimeStats.setValue(Attr::DarkCoins, 0, 5.9f);
    info.mLifetimeStats.setValue(Attr::SpentDarkCoins, 0, 0.5f);
    // With 5.9 earned and 0.5 spent, statValue cuts 5.9 to 5, takes off 0.5 and cuts 4.5 to 4. The
    // accessor computes 5.4 first and gets 5. The two can differ by one, so they are not
    // interchangeable.
    EXPECT_EQ(PlayerInfo::statValue(info, 0), 4);
    EXPECT_EQ(PlayerInfo::darkCoins(info), 5);
    // The amounts were written to the lifetime set, so the run version finds nothing.
    EXPECT_EQ(PlayerInfo::runDarkCoins(info), 0);

    // Ties together four views of one statistic: the accessor, the set it lives in (0 for run, 1
    // for lifetime), its attribute and its stat kind. A new statistic of this sort needs a row
    // with all four.
    struct Accessor {
        int32_t (*read)(const CPlayerInfo&);
        uint32_t set;
        uint32_t attribute;
        int32_t kind; // -1: not a stat kind
    };
    const Accessor accessors[] = {
        {&PlayerInfo::reviveTokens, 0, Attr::ReviveTokens, 16},
        {&PlayerInfo::gauntletMedallions, 1, Attr::GauntletMedallion, 18},
        {&PlayerInfo::shadowTokens, 1, Attr::ShadowTokens, 2},
        {&PlayerInfo::shimmeringBlades, 1, Attr::ShimmeringBlades, 3},
        {&PlayerInfo::astralHearts, 1, Attr::AstralHearts, 14},
        {&PlayerInfo::jexamundeTalismans, 1, Attr::JexamundeTalismans, 4},
        {&PlayerInfo::zevrakinTalismans, 1, Attr::ZevrakinTalismans, 5},
        {&PlayerInfo::yuskavarinTalismans, 1, Attr::YuskavarinTalismans, 6},
        {&PlayerInfo::praxtonTalismans, 1, Attr::PraxtonTalismans, 7},
        {&PlayerInfo::ulveydorskTalismans, 1, Attr::UlveydorskTalismans, 8},
        {&PlayerInfo::kettlejawTalismans, 1, Attr::KettlejawTalismans, 19},
        {&PlayerInfo::jexamundeWraps, 1, Attr::JexamundeWraps, 9},
        {&PlayerInfo::zevrakinWraps, 1, Attr::ZevrakinWraps, 10},
        {&PlayerInfo::yuskavarinWraps, 1, Attr::YuskavarinWraps, 11},
        {&PlayerInfo::praxtonWraps, 1, Attr::PraxtonWraps, 12},
        {&PlayerInfo::ulveydorskWraps, 1, Attr::UlveydorskWraps, 13},
        {&PlayerInfo::kettlejawWraps, 1, Attr::KettlejawWraps, 20},
    };
    float value = 10.0f;
    for (const Accessor& a : accessors) {
        SCOPED_TRACE(a.attribute);
        // Every row gets its own number, so an accessor reading another row's attribute would show
        // a wrong value. The first row stores 11.75 and expects 11, while the opposite set holds
        // 999 to expose a read from the wrong one.
        value += 1.0f;
        (a.set == 0 ? info.mRunStats : info.mLifetimeStats).setValue(a.attribute, 0, value + 0.75f);
        // The other set does not show.
        (a.set == 0 ? info.mLifetimeStats : info.mRunStats).setValue(a.attribute, 0, 999.0f);
        EXPECT_EQ(a.read(info), int32_t(value));
        EXPECT_EQ(PlayerInfo::statValue(info, uint32_t(a.kind)), int32_t(value));
    }
    // One past the highest kind in the table, 20; an unknown kind reads as zero.
    EXPECT_EQ(PlayerInfo::statValue(info, 21), 0);
}

// ---------------------------------------------------------------- the death recorder

class DeathRecorderTest : public PlayerInfoTest {
protected:
    // Runs the base setup first, since the mode kind is written through its world. Kind 3 matters
    // later as a key under which deaths are counted.
    void SetUp() override
    {
        PlayerInfoTest::SetUp();
        setModeKind(3);
        Kiv::Testing::DesignImage image;
        for (const char* name : {"Test_Boss", "*Morthane*"}) {
            const uint32_t boss = image.record(ActorLayout::kSize);
            const uint32_t tag = image.record(4);
            // The tag value 2 is what sets the two bosses apart from the grunt, which gets a
            // record with no tags.
            image.i32(tag, 2);
            image.list(boss + ActorLayout::kTags, {tag});
            image.symbol(boss, "Actor", name);
        }
        image.symbol(image.record(ActorLayout::kSize), "Actor", "Test_Grunt");
        ASSERT_TRUE(image.load());
    }

    // Makes a bare actor that is linked to a definition only through the hash of its name. Use a
    // name from SetUp, or there will be no definition to find the tags in.
    CActor* addFoe(const char* definition)
    {
        auto* foe = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        foe->mDefinitionId = hashFnv1a(definition);
        return foe;
    }
};

TEST_F(DeathRecorderTest, StreaksOnTheirOwnDeath)
{
    struct Case {
        float current;
        float best;
        float bestAfter;
    };
    // The rows cover a new record, a record that stands, and no streak at all. With 7 against 5
    // the best becomes 7; with 7 against 9 it stays 9.
    const Case cases[] = {{7.0f, 5.0f, 7.0f}, {7.0f, 9.0f, 9.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " " << c.best);
        CActor* actor = nullptr;
        CPlayerInfo& info = addPlayer(&actor);
        info.mLifetimeStats.setValue(Attr::CurrentStreak, 0, c.current);
        info.mLifetimeStats.setValue(Attr::BestStreak, 0, c.best);
        // Called directly instead of through the bus, so the players made by earlier rows are not
        // involved.
        PlayerInfo::onActorDeath(info, actor, nullptr);
        EXPECT_FLOAT_EQ(info.mLifetimeStats.getValue(Attr::BestStreak, 0), c.bestAfter);
        // The current streak ends in each case, whether or not it set a record, so the best value
        // has to be taken before the reset.
        EXPECT_FLOAT_EQ(info.mLifetimeStats.getValue(Attr::CurrentStreak, 0), 0.0f);
    }
}

TEST_F(DeathRecorderTest, DeathsAndKillsByKey)
{
    CActor* self = nullptr;
    CPlayerInfo& info = addPlayer(&self);
    // Killed by the environment: keys 0 and the mode kind only.
    publishDeath(self, nullptr);
    Kiv::Base::Array<uint32_t> keys = info.mRunStats.contextKeys(Attr::Deaths);
    // Exactly two keys: 0 for the total and 3 for the mode kind from SetUp. With no killer there
    // is no definition key.
    ASSERT_EQ(keys.count(), 2u);
    EXPECT_EQ(keys[0], 0u);
    EXPECT_EQ(keys[1], 3u);
    EXPECT_FLOAT_EQ(info.mLifetimeStats.getValue(Attr::Deaths, 3), 1.0f);

    // Killed by a grunt: also under the grunt's definition.
    CActor* grunt = addFoe("Test_Grunt");
    publishDeath(self, grunt);
    // Key 0 sums deaths of any cause, so it is now 2, while the grunt's own key has seen just one.
    EXPECT_FLOAT_EQ(info.mRunStats.getValue(Attr::Deaths, 0), 2.0f);
    EXPECT_FLOAT_EQ(info.mRunStats.getValue(Attr::Deaths, hashFnv1a("Test_Grunt")), 1.0f);

    // Killing the grunt counts kills under 0 and its definition.
    publishDeath(grunt, self);
    EXPECT_FLOAT_EQ(info.mLifetimeStats.getValue(Attr::Kills, 0), 1.0f);
    EXPECT_FLOAT_EQ(info.mLifetimeStats.getValue(Attr::Kills, hashFnv1a("Test_Grunt")), 1.0f);
    // The grunt has no boss tag, so its death counts as a kill but not as a boss kill.
    EXPECT_FLOAT_EQ(info.mRunStats.getValue(Attr::BossKills, hashFnv1a("Test_Grunt")), 0.0f);

    // After the match has ended nothing is recorded.
    info.mMatchEndTime = 3.0f;
    // A nonzero end time closes the recorder in both directions: the player's own death and the
    // player's kill leave the totals at 2 and 1.
    publishDeath(self, grunt);
    publishDeath(grunt, self);
    EXPECT_FLOAT_EQ(info.mRunStats.getValue(Attr::Deaths, 0), 2.0f);
    EXPECT_FLOAT_EQ(info.mRunStats.getValue(Attr::Kills, 0), 1.0f);
}

TEST_F(DeathRecorderTest, BossKillsCreditEveryPlayer)
{
    struct Case {
        const char* name;
        int session; // 0 none, 1 local, 2 online
        int32_t challenge;
        float multiplayer;
        float hard;
    };
    // The row order matters. A session made by one row stays for the rest, so the row without a
    // session has to come first.
    const Case cases[] = {
        {"no session", 0, 0, 0.0f, 0.0f},
        {"local session", 1, 0, 0.0f, 0.0f},
        {"online", 2, 0, 1.0f, 0.0f},
        {"online, hard room", 2, 1, 1.0f, 1.0f},
    };
    CActor* killer = nullptr;
    CPlayerInfo& killerInfo = addPlayer(&killer);
    CPlayerInfo& bystander = addPlayer();
    const uint32_t key = hashFnv1a("Test_Boss");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CPlayerInfo* info : {&killerInfo, &bystander}) {
            // Both infos are reused, so clearing them lets each row expect exactly one kill
            // instead of a running total.
            info->mRunStats.clear();
            info->mLifetimeStats.clear();
        }
        // The session, once made, stays (ending it stops the action queue).
        if (c.session && !mWorld.mpSession)
            addSession(false);
        // The session outlives the row that made it, so whether it is local has to be set again
        // for each row.
        if (mWorld.mpSession)
            static_cast<Kiv::Testing::RecordingSessionDelegate*>(mWorld.mpSession->getDelegate())
                ->setLocalSession(c.session == 1);
        // Written even when 0, so that a hard room from another row can't linger in the level.
        mWorld.setLevelInt(kRogueVar_CurrentRoomChallenge, c.challenge);
        publishDeath(addFoe("Test_Boss"), killer);
        for (CPlayerInfo* info : {&killerInfo, &bystander}) {
            // The boss kill reaches both players, although only one of them is the killer.
            EXPECT_FLOAT_EQ(info->mRunStats.getValue(Attr::BossKills, key), 1.0f);
            EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(Attr::BossKills, key), 1.0f);
            EXPECT_FLOAT_EQ(info->mRunStats.getValue(Attr::MultiplayerBossKills, key), c.multiplayer);
            EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(Attr::HardBossKills, key), c.hard);
        }
        // Ordinary kills are credited to the killer alone: the bystander has a boss kill but no
        // kill under key 0.
        EXPECT_FLOAT_EQ(killerInfo.mRunStats.getValue(Attr::Kills, key), 1.0f);
        EXPECT_FLOAT_EQ(bystander.mRunStats.getValue(Attr::Kills, 0), 0.0f);
    }
}

TEST_F(DeathRecorderTest, OnlyAProcessThatIsNotJustAClientRecords)
{
    struct Case {
        const char* name;
        bool server;
        bool client;
        float recorded;
    };
    // Recording is refused only when the process is a client and not a server. Having no role at
    // all still records, so testing for the server role alone would be wrong.
    const Case cases[] = {
        {"server", true, false, 1.0f},
        {"host", true, true, 1.0f},
        {"no role", false, false, 1.0f},
        // The server's own recording reaches a client as its statistic packets.
        {"client", false, true, 0.0f},
    };
    CActor* self = nullptr;
    CPlayerInfo& info = addPlayer(&self);
    const uint32_t boss = hashFnv1a("Test_Boss");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info.mRunStats.clear();
        info.mLifetimeStats.clear();
        Kiv::Gameplay::setServer(c.server);
        Kiv::Gameplay::setClient(c.client);
        Kiv::Testing::RecordingPacketSink sink;
        // Two deaths cover three statistics: the boss gives a boss kill and a kill, and the
        // player's own death gives a death.
        publishDeath(addFoe("Test_Boss"), self);
        publishDeath(self, nullptr);
        // Roles are not tied to the fixture. They go back to the server-only state that SetUp
        // made, so the client role does not leak into later tests.
        Kiv::Gameplay::setClient(false);
        Kiv::Gameplay::setServer(true);
        EXPECT_FLOAT_EQ(info.mRunStats.getValue(Attr::BossKills, boss), c.recorded);
        EXPECT_FLOAT_EQ(info.mLifetimeStats.getValue(Attr::Kills, 0), c.recorded);
        EXPECT_FLOAT_EQ(info.mRunStats.getValue(Attr::Deaths, 0), c.recorded);
        // The packet count is checked only for the pure client, which must neither record nor send
        // anything.
        if (c.recorded == 0.0f) {
            EXPECT_EQ(sink.count(), 0u);
        }
    }
}

// ---------------------------------------------------------------- attribute sets

TEST(AttributeSetSearch, RandomPairsAreFoundAfterRandomInsertion)
{
    // A fixed seed gives the same numbers on each run, so a failure can be repeated. The engine's
    // sequence is set by the C++ standard, and taking a remainder avoids library distributions,
    // whose results may vary.
    std::mt19937 random(54);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    std::set<std::pair<uint32_t, uint32_t>> seen;
    while (pairs.size() < 1000) {
        const std::pair<uint32_t, uint32_t> pair{uint32_t(random() % kAttributeCount), uint32_t(random())};
        // Duplicates are skipped because a second write to a pair would replace its value, and the
        // check for the earlier index would then fail.
        if (seen.insert(pair).second)
            pairs.push_back(pair);
    }
    AttributeSet set;
    // Values start at 1 because a missing pair reads as 0. Whole numbers up to 1000 are exact in a
    // float, so the comparison below can use plain equality.
    for (size_t i = 0; i < pairs.size(); ++i)
        set.setValue(pairs[i].first, pairs[i].second, float(i + 1));
    for (size_t i = 0; i < pairs.size(); ++i)
        ASSERT_EQ(set.getValue(pairs[i].first, pairs[i].second), float(i + 1)) << i;
    // Keys must rise strictly after insertion in random order: the list stays sorted for
    // searching, and no pair has two entries.
    for (uint32_t i = 1; i < set.mEntryKeys.count(); ++i)
        ASSERT_LT(set.mEntryKeys[i - 1], set.mEntryKeys[i]);
    // Asks for the key right next to a stored one: the search must match exactly and not return
    // the nearest entry.
    EXPECT_EQ(set.getValue(pairs[0].first, pairs[0].second + 1), 0.0f);
}

} // namespace
} // namespace Kiv::Solvane
