// The narrative actions: what showing, closing and pausing raise on the
// server and on a client, their packets and addressing, and talking to the
// nearest character with something to say.
#include "Common/Tests/NarrativeWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CLevelLogic;
using Kiv::Solvane::Testing::NarrativeEvents;
using Kiv::Solvane::Testing::NarrativeWorld;
using Bytes = std::vector<uint8_t>;

// The level events a level logic heard.
std::vector<uint32_t> gLevelEvents;

// Every call adds one more handler, and the lambda captures nothing, so what it hears has to go
// into the global gLevelEvents. An event whose argument is null or names a live actor is left out
// of the list, so it shows up in a test as a missing event.
void listen(CLevelLogic* logic, uint32_t event)
{
    logic->mEvents.subscribe(event, Kiv::Gameplay::LocalEventHandler::make(
                                        nullptr, 0, [](Kiv::Gameplay::LocalEventHandler*, Kiv::Gameplay::Component*,
                                                       uint32_t* hash, void* argument) {
                                            const auto* args = static_cast<Kiv::Gameplay::LevelEventArgs*>(argument);
                                            // The argument's actors are always empty.
                                            if (args && !args->mActorA.target() && !args->mActorB.target() &&
                                                !args->mActorC.target())
                                                gLevelEvents.push_back(*hash);
                                        }));
}

// The level carries two level logics, both listening, so a level event that reaches them both is
// recorded twice; a single entry would mean that only one logic was told. NarrativeWorld starts as
// server and client at once, and a test switches the server side off where it needs a plain
// client.
class NarrativeActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The list is global and outlives each test; without this, the events of the previous test
        // would count in the next.
        gLevelEvents.clear();
        for (int i = 0; i < 2; ++i) {
            auto* logic = Kiv::Gameplay::componentAs<CLevelLogic>(
                Kiv::Gameplay::createComponent(mWorld.mpLevel, CLevelLogic::sTypeIndex));
            ASSERT_NE(logic, nullptr);
            listen(logic, kLevelEventNarrativePause);
            listen(logic, kLevelEventNarrativeResume);
        }
        mWorld.mSink.clear();
    }
    // Peers are kept by static functions, outside the world, so peer 4 of the addressing test
    // would otherwise still be known to the next test.
    void TearDown() override { Kiv::Gameplay::PeerInfoManager::removeAll(); }

    // Gives only the bytes, in sending order, and leaves the sink as it is. Peer and mode are
    // dropped here; the addressing test reads them from the packets itself.
    std::vector<Bytes> sent() const
    {
        std::vector<Bytes> packets;
        for (const auto& packet : mWorld.mSink.packets())
            packets.push_back(packet.bytes);
        return packets;
    }

    // mEvents comes after the world, so it subscribes once the world is built and unsubscribes
    // before the world goes; events raised during construction are not in its lines.
    NarrativeWorld mWorld;
    NarrativeEvents mEvents;
};

TEST_F(NarrativeActionsTest, ShowingAndClosingOnTheServerAndOnAClient)
{
    struct Case {
        const char* name;
        bool server;
        uint32_t dialog;
        uint8_t end;
        std::vector<std::string> events;
        std::vector<uint32_t> levelEvents;
        std::vector<Bytes> packets;
        const char* log;
    };
    // A dialog id other than 0 shows a scene, 0 closes. The packet is 194 in two bytes, the id
    // with its low byte first and the end byte: 0x1234abcd becomes cd ab 34 12. Only a scene shown
    // on the server adds the pause packet 220, and the two level logics turn that one pause into
    // two level events. The scene or close comes before the end, and the pause last.
    const Case cases[] = {
        {"the server shows a scene and pauses everybody", true, 0x1234abcd, 0,
         {"scene 1234abcd", "pause 1"},
         {kLevelEventNarrativePause, kLevelEventNarrativePause},
         {{194, 0, 0xcd, 0xab, 0x34, 0x12, 0}, {220, 0, 1}},
         "[ActionNarrativeDialog::onExecute] Show: 1 Signal end: 0"},
        {"a client shows the scene without pausing", false, 0x1234abcd, 0, {"scene 1234abcd"}, {},
         {{194, 0, 0xcd, 0xab, 0x34, 0x12, 0}}, "Show: 1 Signal end: 0"},
        {"closing with the end bit closes, then ends; no pause", true, 0, 1, {"close", "end"}, {},
         {{194, 0, 0, 0, 0, 0, 1}}, "Show: 0 Signal end: 1"},
        {"a scene with the end bit", true, 7, 1, {"scene 00000007", "end", "pause 1"},
         {kLevelEventNarrativePause, kLevelEventNarrativePause}, {{194, 0, 7, 0, 0, 0, 1}, {220, 0, 1}},
         "Show: 1 Signal end: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Gameplay::setServer(c.server);
        mEvents.mLines.clear();
        gLevelEvents.clear();
        mWorld.mSink.clear();
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        // False marks an action started here rather than received, which is what makes it send; -1
        // excludes no peer.
        ActionNarrativeDialog(c.dialog, ActorRef(), -1, c.end).execute(false);
        EXPECT_EQ(mEvents.mLines, c.events);
        EXPECT_EQ(gLevelEvents, c.levelEvents);
        EXPECT_EQ(sent(), c.packets);
        EXPECT_TRUE(log.contains(c.log));
    }
}

TEST_F(NarrativeActionsTest, ReceivedPacketsApplyWithoutSendingAgain)
{
    // A client: the server's scene and its pause arrive as two packets.
    Kiv::Gameplay::setServer(false);
    ActionNarrativeDialog(0x55, ActorRef(), -1, 0).execute(true);
    EXPECT_EQ(gLevelEvents, std::vector<uint32_t>{}) << "the scene alone pauses nothing";
    // On a client the pause is an action of its own: 1 and 0 each raise one game event and reach
    // both level logics, hence three game events with the scene but four level events.
    ActionNarrativePause(-1, 1).execute(true);
    ActionNarrativePause(-1, 0).execute(true);
    EXPECT_EQ(mEvents.mLines, (std::vector<std::string>{"scene 00000055", "pause 1", "pause 0"}));
    EXPECT_EQ(gLevelEvents, (std::vector<uint32_t>{kLevelEventNarrativePause, kLevelEventNarrativePause,
                                                   kLevelEventNarrativeResume, kLevelEventNarrativeResume}));
    EXPECT_EQ(mWorld.mSink.count(), 0u);
}

TEST_F(NarrativeActionsTest, RewardDialogShowsOnlyARealDialog)
{
    // Id 0 is still sent, as the first packet shows, but raises no event, so only the second call
    // appears in the lines. 0x0badf00d travels as 0d f0 ad 0b.
    ActionNarrativeRewardDialog(-1, 0).execute(false);
    ActionNarrativeRewardDialog(-1, 0x0badf00d).execute(false);
    EXPECT_EQ(mEvents.mLines, std::vector<std::string>{"reward 0badf00d"});
    EXPECT_EQ(sent(), (std::vector<Bytes>{{219, 0, 0, 0, 0, 0}, {219, 0, 0x0d, 0xf0, 0xad, 0x0b}}));
}

TEST_F(NarrativeActionsTest, AddressingByRecipientAndExcludedPeer)
{
    CActor* remote = mWorld.addPlayer();
    CActor* local = mWorld.addPlayer();
    CActor* gone = mWorld.addPlayer();
    ASSERT_TRUE(remote && local && gone);
    Kiv::Gameplay::changeWorldFlags(local, Kiv::Gameplay::kActorFlagLocalPlayer, true);
    Kiv::Gameplay::PeerInfo peer;
    peer.mActor = Kiv::Gameplay::getWorldId(remote);
    ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(4, peer));
    // The reference is taken while the actor exists and the actor freed afterwards, so it names
    // somebody but resolves to nobody. That must count as no recipient, not as a failure.
    ActorRef stale(gone);
    Kiv::Gameplay::freeComponentNow(gone);

    struct Case {
        const char* name;
        ActorRef recipient;
        int32_t excluded;
        std::vector<std::pair<int32_t, int32_t>> sends; // {peer, mode}
        bool shownHere;
    };
    using Sink = Kiv::Gameplay::PacketSink;
    // A recipient that resolves decides alone where the dialog goes. Otherwise the excluded peer
    // does: 2 gives {2, kAllButPeer}, while -1 gives {-1, kToPeer}, where peer -1 stands for
    // everybody.
    const Case cases[] = {
        {"a remote recipient: its peer only, nothing shown here", ActorRef(remote), -1, {{4, Sink::kToPeer}}, false},
        {"a local recipient without a peer: shown here, sent nowhere", ActorRef(local), -1, {}, true},
        {"a recipient gone: everybody but the excluded peer", stale, 2, {{2, Sink::kAllButPeer}}, true},
        {"nobody named: everybody", ActorRef(), -1, {{-1, Sink::kToPeer}}, true},
    };
    // On the server a shown scene also sends a pause packet, which would add a second entry to
    // sends.
    Kiv::Gameplay::setServer(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mEvents.mLines.clear();
        mWorld.mSink.clear();
        ActionNarrativeDialog(9, c.recipient, c.excluded, 0).execute(false);
        std::vector<std::pair<int32_t, int32_t>> sends;
        for (const auto& packet : mWorld.mSink.packets())
            sends.emplace_back(packet.peer, packet.mode);
        EXPECT_EQ(sends, c.sends);
        EXPECT_EQ(!mEvents.mLines.empty(), c.shownHere);
    }

    // The pause and the reward dialog leave the excluded peer out.
    mWorld.mSink.clear();
    ActionNarrativePause(3, 0).execute(false);
    ActionNarrativeRewardDialog(3, 1).execute(false);
    for (const auto& packet : mWorld.mSink.packets()) {
        EXPECT_EQ(packet.peer, 3);
        EXPECT_EQ(packet.mode, Sink::kAllButPeer);
    }
}

// ------------------------------------------------------------ nearest dialog

constexpr const char* kTalkDocument = R"({
  "responses": {
    "guard": {"name": "GuardLines", "lines": [{"type": "scene", "resource": "Scene_Guard"}]},
    "smith": {"name": "SmithLines", "lines": [{"type": "scene", "resource": "Scene_Smith"}]}
  },
  "rules": {
    "guard": {"name": "Guard", "event": "Talk_Guard", "response": "GuardLines"},
    "smith": {"name": "Smith", "event": "Talk_Smith", "response": "SmithLines"}
  }
})";

// Runs the whole path of a talk: an interaction put into the history becomes pending and marks its
// character, the action picks a character, and the rule whose event bears the interaction's name
// plays a scene through the response manager.
class NearestDialogTest : public NarrativeActionsTest {
protected:
    void SetUp() override
    {
        NarrativeActionsTest::SetUp();
        mpRules = Kiv::Gameplay::ResponseRuleSystem::create();
        ASSERT_NE(mpRules, nullptr);
        ASSERT_TRUE(mpRules->loadDocument("talk.response", kTalkDocument, std::strlen(kTalkDocument)));
        // Talk_Guard_Later has no rule in the document, so picking it instead of Talk_Guard would
        // play no scene. The records go into the image first; loadImage then loads them all
        // together.
        mWorld.addInteraction({"Talk_Guard", kGuard, "", {}});
        mWorld.addInteraction({"Talk_Guard_Later", kGuard, "", {}});
        mWorld.addInteraction({"Talk_Smith", kSmith, "", {}});
        ASSERT_TRUE(mWorld.loadImage());
        mpPlayer = mWorld.addPlayer();
        ASSERT_NE(mpPlayer, nullptr);
    }
    void TearDown() override
    {
        Kiv::Gameplay::ResponseRuleSystem::destroy();
        NarrativeActionsTest::TearDown();
    }
    void activate(const char* interaction) { mWorld.mpManager->history().add(Kiv::Base::hashFnv1a(interaction)); }
    // The scenes the level's response manager played after the talk.
    std::vector<std::string> talk()
    {
        mEvents.mLines.clear();
        // The action alone does not play the scene; that happens in the manager's update, so
        // without the next call the lines would stay empty.
        ActionStartNearestDialog(ActorRef(mpPlayer)).execute(false);
        mWorld.mpManager->update(0.1f);
        return mEvents.mLines;
    }

    static constexpr uint32_t kGuard = 0x6001;
    static constexpr uint32_t kSmith = 0x6002;
    Kiv::Gameplay::ResponseRuleSystem* mpRules = nullptr;
    CActor* mpPlayer = nullptr;
};

TEST_F(NearestDialogTest, TheNearestMarkedCharacterStartsItsFirstPendingInteraction)
{
    CActor* guard = mWorld.addCharacter(kGuard, 2.0f, 0.0f, 0.0f);
    CActor* smith = mWorld.addCharacter(kSmith, 0.0f, 5.0f, 0.0f);
    ASSERT_TRUE(guard && smith);
    activate("Talk_Guard");
    activate("Talk_Guard_Later");
    activate("Talk_Smith");
    EXPECT_EQ(NarrativeWorld::stacksOf(guard, NarrativeWorld::kDialogBuff), 2u) << "one stack per interaction";
    EXPECT_EQ(mWorld.mpInteractions->pendingFor(kGuard),
              (std::vector<uint32_t>{Kiv::Base::hashFnv1a("Talk_Guard"), Kiv::Base::hashFnv1a("Talk_Guard_Later")}));
    const std::string guardScene = "scene " + [] {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", Kiv::Base::hashFnv1a("Scene_Guard"));
        return std::string(text);
    }();
    EXPECT_EQ(talk(), (std::vector<std::string>{guardScene, "pause 1"}));

    // The talk travels to the server as the player's actor.
    mWorld.mSink.clear();
    // No update follows, so the scene and its pause are not sent yet and the talk's packet is the
    // only one.
    ActionStartNearestDialog(ActorRef(mpPlayer)).execute(false);
    ASSERT_EQ(mWorld.mSink.count(), 1u);
    Bytes expected(10, 0);
    Kiv::Base::writeU16(expected.data(), 216);
    Kiv::Base::writeU64(expected.data() + 2, Kiv::Gameplay::getWorldId(mpPlayer));
    EXPECT_EQ(mWorld.mSink.packets()[0].bytes, expected);
}

TEST_F(NearestDialogTest, OnATieTheFirstCollectedWins)
{
    ASSERT_NE(mWorld.addCharacter(kSmith, 3.0f, 0.0f, 0.0f), nullptr);
    // Opposite sides, each 3 away, both marked below: distance cannot decide.
    ASSERT_NE(mWorld.addCharacter(kGuard, -3.0f, 0.0f, 0.0f), nullptr);
    activate("Talk_Guard");
    activate("Talk_Smith");
    const std::vector<std::string> played = talk();
    ASSERT_FALSE(played.empty());
    // Collection order follows the actor pool's slots.
    CActor* first = nullptr;
    // The test asks for a single marked actor and takes that first hit as the expected winner, so
    // it does not depend on which of the two was placed first.
    Kiv::Gameplay::ActorQuery query;
    query.addRequiredBuff(kHasDialogBuff, true);
    ASSERT_EQ(Kiv::Gameplay::collectActorsMatching(query, &first, 1, nullptr), 1u);
    const char* scene = first->mDefinitionId == kSmith ? "Scene_Smith" : "Scene_Guard";
    char expected[32];
    std::snprintf(expected, sizeof expected, "scene %08x", Kiv::Base::hashFnv1a(scene));
    EXPECT_EQ(played[0], expected);
}

TEST_F(NearestDialogTest, NothingWithoutAMarkedCharacterOrAPlayer)
{
    ASSERT_NE(mWorld.addCharacter(kGuard, 1.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(talk(), std::vector<std::string>{}) << "nobody carries the marker";

    activate("Talk_Guard");
    ActorRef gone(mWorld.addPlayer());
    Kiv::Gameplay::freeComponentNow(gone.resolve());
    mWorld.mSink.clear();
    ActionStartNearestDialog(gone).execute(false);
    // A talk that had slipped through would play its scene in this update and send a packet.
    mWorld.mpManager->update(0.1f);
    EXPECT_EQ(mWorld.mSink.count(), 0u) << "no player: no talk, no packet";
}

} // namespace
