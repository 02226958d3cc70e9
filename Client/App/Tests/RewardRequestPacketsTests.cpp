// A client's reward and store requests (and its marks of a currency seen
// and of activity in the store screens) as the server's packet table reads
// them: each one carried out on the server's world for the peer's own
// player, answered only through the actions the server sends itself, and
// every request the server must not carry out dropped with one Warning and
// no change.
#include "Client/App/GamePackets.h"
#include "Client/App/RewardRequestPackets.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Server/ClientOriginPolicy.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/RewardRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::ActionQueue;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::PacketRouter;
using Manager = CSolvaneRoomRewardsManager;

// The two numbers serve both as peer ids in addPeer and as the connection a packet arrives on in
// deliver. That shared number is how a request is matched to the player its sender may act for.
constexpr int32_t kPeer = 3;
constexpr int32_t kOtherPeer = 4;
// No player made here has this world id, so a packet naming it has a well-formed player field that
// resolves to nothing.
constexpr uint64_t kNobody = 0x0000fedcba987654ull;
// These are stat fields, read with a second key. The coin and dice counts use key 0, while the
// currency mark in field 259 is kept under the hash of a name.
constexpr uint32_t kSpentCoins = 1;
constexpr uint32_t kLuckyDice = 29;
constexpr uint32_t kSpentLuckyDice = 30;
constexpr uint32_t kCurrencySeen = 259;
// The packet carries the bare number 3, but the mark is stored under the hash of this whole name.
// The number therefore has to end up as the suffix of the name for the check to find it.
const uint32_t kCurrency3Seen = Kiv::Base::hashFnv1a("currency_was_seen_3");

// Builds the part the requests share: the id in bytes 0 and 1 and the player's world id in bytes 2
// to 9, little-endian. Whatever a request adds starts at byte 10, and bytes the caller leaves
// alone stay zero. The size must be at least 10, or the id is written past the end.
std::vector<uint8_t> packetOf(uint16_t id, uint32_t size, uint64_t player)
{
    std::vector<uint8_t> bytes(size, 0);
    Kiv::Base::writeU16(bytes.data(), id);
    Kiv::Base::writeU64(bytes.data() + 2, player);
    return bytes;
}

// The stat field that holds artifact marks, with the artifact's own number as the second key.
constexpr uint32_t kArtifactSeen = 265;
constexpr uint32_t kArtifact = 0x8f5886e3;

// A seen mark of the artifact for the player.
std::vector<uint8_t> seenMarkOf(uint64_t player, uint32_t artifact, uint8_t seen)
{
    // The size of 15 is the 10 shared bytes, 4 for the artifact at offset 10 and 1 for the mark at
    // offset 14.
    std::vector<uint8_t> bytes = packetOf(223, 15, player);
    Kiv::Base::writeU32(bytes.data() + 10, artifact);
    bytes[14] = seen;
    return bytes;
}

// The subscriber is a plain function without a fixture to write to, so the events are collected at
// file scope. The vector's address also names the subscription, which lets TearDown remove it.
std::vector<CActor*> gObtained;
void onObtained(void*, CActor* actor) { gObtained.push_back(actor); }

// Plays a server with two players, each bound to a peer of its own, and feeds packets through a
// private router. Outgoing packets land in mSink and messages in mLog, so a test can compare the
// change in the world, the answer sent and the warnings given. The usual order is reset,
// preparation, clearing of sink and log, deliver, then the checks.
class RewardRequestTest : public ::testing::Test {
public: // the cases' steps take the fixture
    void SetUp() override
    {
        // The assertions on the roles matter because the handlers act differently on a server and
        // on a client; with the wrong role the later checks would fail for a misleading reason.
        ASSERT_TRUE(mWorld.ready());
        ASSERT_TRUE(Kiv::Gameplay::isServer());
        ASSERT_FALSE(Kiv::Gameplay::isClient());
        registerGamePackets(mRouter);
        ASSERT_TRUE(Kiv::Gameplay::networkStart(5, -1));
        Kiv::Base::gGameEventBus.subscribe(&gObtained, kEventOnRewardObtained, &onObtained);
        // Runs last because it spawns into the ready world, and because it empties the sink, the
        // log and gObtained of whatever the set-up left there.
        reset();
    }
    void TearDown() override
    {
        // The subscription is made on the global bus, which outlives the fixture. Left in place,
        // it would be added again by the next test and one event would be recorded twice.
        Kiv::Base::gGameEventBus.unsubscribeAll(&gObtained);
        Kiv::Gameplay::networkStop();
        // Some tests turn the world into a client. The roles are not held by the fixture, so they
        // are put back here for whatever runs next.
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(false);
    }

    // A fresh manager, two players and their peers, the server's roles.
    void reset()
    {
        // The roles come first: a round that played a client leaves them switched, and the manager
        // and the players below are to be made on a server.
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(false);
        // The peers go before the actors they refer to are freed, and their ids 3 and 4 become
        // free for the addPeer calls below.
        Kiv::Gameplay::PeerInfoManager::removeAll();
        // The casts give the three pointers one common type, which the braced list needs. On the
        // first call all three are null and nothing is freed.
        for (Kiv::Gameplay::Component* old : {static_cast<Kiv::Gameplay::Component*>(mpManager),
                                              static_cast<Kiv::Gameplay::Component*>(mpPlayer),
                                              static_cast<Kiv::Gameplay::Component*>(mpOther)})
            if (old)
                Kiv::Gameplay::freeComponentNow(old);
        mpManager = Kiv::Gameplay::componentAs<Manager>(Kiv::Gameplay::spawnComponent(Manager::sTypeIndex, nullptr));
        ASSERT_NE(mpManager, nullptr);
        mpPlayer = addPlayer(&mpInfo);
        mpOther = addPlayer(&mpOtherInfo);
        addPeer(kPeer, "player", mpPlayer);
        addPeer(kOtherPeer, "other", mpOther);
        // Cleared after the spawning, so that nothing sent, logged or raised while the world was
        // rebuilt counts towards the next check.
        gObtained.clear();
        mSink.clear();
        mLog.clear();
    }

    // Hands back the actor and, through the parameter, the player info created on it. Every reset
    // replaces both, so a pointer kept from an earlier round must not be used.
    CActor* addPlayer(CPlayerInfo** info)
    {
        auto* actor = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        *info = Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex));
        return actor;
    }
    static void addPeer(int32_t id, const char* uuid, CActor* actor)
    {
        Kiv::Gameplay::PeerInfo peer;
        peer.mUuid = uuid;
        // The peer refers to its player by world id and not by pointer. This is the value a
        // request's player field must agree with for the server to carry it out.
        peer.mActor = Kiv::Gameplay::getWorldId(actor);
        ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(id, peer));
    }
    uint64_t player() const { return Kiv::Gameplay::getWorldId(mpPlayer); }
    uint64_t other() const { return Kiv::Gameplay::getWorldId(mpOther); }

    // Frames the packet and hands it to the router as from the connection.
    void deliver(const std::vector<uint8_t>& packet, int32_t connection = kPeer)
    {
        // The buffer is sized for the longest possible encoding; encode then reports the length
        // really used in total, and only that much is handed on.
        std::vector<uint8_t> frame(mRouter.codec().maxEncodedSize(uint32_t(packet.size())));
        uint32_t total = 0;
        ASSERT_TRUE(mRouter.codec().encode(packet.data(), uint32_t(packet.size()), frame.data(), total));
        // The router answers how many bytes it consumed. Anything other than total would mean that
        // the frame was taken as incomplete or split wrongly.
        EXPECT_EQ(mRouter.receive(connection, frame.data(), total), total);
        // A handler may queue an action instead of running it at once, so the queue is emptied
        // here and callers can check the world straight after deliver.
        ActionQueue::flush();
    }

    // An offer holding two power rewards, cached for the player.
    void cacheOfferOfTwoPowers()
    {
        // The rewards have to be in the loaded image before the offer can refer to them, since the
        // offer holds just the hashes of their names.
        Kiv::Testing::addReward(mImage, {"Reward_Power_A", "Buff_A", 9});
        Kiv::Testing::addReward(mImage, {"Reward_Power_B", "Buff_B", 9});
        ASSERT_TRUE(mImage.load());
        RoomRewardsData offer = Manager::freshRecord(Manager::kSourceRoom);
        offer.mRewards.push(Kiv::Base::hashFnv1a("Reward_Power_A"));
        offer.mRewards.push(Kiv::Base::hashFnv1a("Reward_Power_B"));
        // Written straight into the manager's table, under the key it uses for the player. No
        // request is made, so the offer is known exactly and does not depend on a roll.
        mpManager->mOffers[Manager::playerKey(mpPlayer)] = offer;
    }

    std::vector<std::string> sentNames() const { return mSink.names(); }
    size_t warnings() const
    {
        // Counts messages of exactly the Warning level; a message at another level does not show
        // up in this number.
        size_t count = 0;
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            count += message.level == Kiv::Base::kLogWarning ? 1 : 0;
        return count;
    }

    // Declared first, so it is built before the router, the sink and the log and destroyed after
    // them.
    Kiv::Solvane::Testing::SolvaneWorld mWorld{&Kiv::Solvane::Testing::setTestCapacities,
                                               Kiv::Solvane::GameRole::kServer};
    PacketRouter mRouter;
    Kiv::Testing::RecordingPacketSink mSink;
    Kiv::Testing::LogCapture mLog;
    Kiv::Testing::DesignImage mImage;
    Manager* mpManager = nullptr;
    CActor* mpPlayer = nullptr;
    CActor* mpOther = nullptr;
    CPlayerInfo* mpInfo = nullptr;
    CPlayerInfo* mpOtherInfo = nullptr;
    // Carries the roll id from a case's preparation to its check, because the steps capture
    // nothing and share only the fixture.
    uint64_t mRollBefore = 0;
};

TEST_F(RewardRequestTest, EachRequestIsCarriedOutForThePeersOwnPlayer)
{
    // One request with its whole story: before prepares the world, packet builds the bytes, check
    // looks at the result. The steps are functions and not values because the player ids change
    // with every reset.
    struct Case {
        const char* name;
        std::function<void(RewardRequestTest&)> before;
        std::function<std::vector<uint8_t>(RewardRequestTest&)> packet;
        std::function<void(RewardRequestTest&)> check;
        // What the server sends: the answer, never the request again.
        std::vector<std::string> sent;
    };
    const auto nothing = [](RewardRequestTest&) {};
    const Case cases[] = {
        {"room offer asked", nothing,
         [](RewardRequestTest& t) {
             auto bytes = packetOf(202, 11, t.player());
             bytes[10] = Manager::kSourceRoom;
             return bytes;
         },
         [](RewardRequestTest& t) {
             const RoomRewardsData* offer = t.mpManager->cachedOffer(t.mpPlayer);
             ASSERT_NE(offer, nullptr);
             EXPECT_EQ(offer->mSource, Manager::kSourceRoom);
             EXPECT_EQ(t.mpManager->cachedOffer(t.mpOther), nullptr);
             // The offer goes to the asking peer alone.
             const std::vector<Kiv::Testing::SentPacket> sent = t.mSink.packets();
             // Stops here if nothing was sent, as back() on an empty vector is undefined.
             ASSERT_FALSE(sent.empty());
             EXPECT_EQ(sent.back().peer, kPeer);
             // The roll id sits at offset 10 of the answer. Comparing it with the cached offer
             // shows that the client was sent the very offer the server keeps.
             EXPECT_EQ(Kiv::Base::readU64(sent.back().bytes.data() + 10), offer->mRollId);
         },
         {"PktRewards"}},
        {"shop offer asked", nothing,
         [](RewardRequestTest& t) {
             auto bytes = packetOf(202, 11, t.player());
             bytes[10] = Manager::kSourceShop;
             return bytes;
         },
         [](RewardRequestTest& t) {
             const RoomRewardsData* offer = t.mpManager->cachedOffer(t.mpPlayer);
             ASSERT_NE(offer, nullptr);
             EXPECT_EQ(offer->mSource, Manager::kSourceShop);
         },
         {"PktRewards"}},
        {"main slot claimed", [](RewardRequestTest& t) { t.cacheOfferOfTwoPowers(); },
         [](RewardRequestTest& t) {
             auto bytes = packetOf(207, 18, t.player());
             // The remaining six bytes of the claim stay zero.
             bytes[10] = 1; // a reward of a kind
             bytes[11] = 5;
             return bytes;
         },
         [](RewardRequestTest& t) {
             const RoomRewardsData* offer = t.mpManager->cachedOffer(t.mpPlayer);
             ASSERT_NE(offer, nullptr);
             // The first power in the offer is the one marked, and the second stays open: a claim
             // takes a single slot even though both rewards are powers.
             EXPECT_EQ(offer->mClaimed.at(0), 1);
             EXPECT_EQ(offer->mClaimed.at(1), 0);
         },
         {}},
        {"whole offer rerolled with a die",
         [](RewardRequestTest& t) {
             // The roll needs an offer to replace and a die to pay with. The offer made here is
             // itself sent to the peer, which is why the sink is emptied again before the reroll.
             t.mpInfo->mRunStats.setValue(kLuckyDice, 0, 1.0f);
             t.mpManager->requestRewards(t.mpPlayer, Manager::kSourceRoom, 0);
             t.mRollBefore = t.mpManager->cachedOffer(t.mpPlayer)->mRollId;
             t.mSink.clear();
         },
         [](RewardRequestTest& t) { return packetOf(203, 12, t.player()); },
         [](RewardRequestTest& t) {
             // The die shows up as spent in both the run and the lifetime set, and the new roll id
             // proves that the offer was really replaced. The statistic is expected to be sent
             // before the offer.
             EXPECT_FLOAT_EQ(t.mpInfo->mRunStats.getValue(kSpentLuckyDice, 0), 1.0f);
             EXPECT_FLOAT_EQ(t.mpInfo->mLifetimeStats.getValue(kSpentLuckyDice, 0), 1.0f);
             const RoomRewardsData* offer = t.mpManager->cachedOffer(t.mpPlayer);
             ASSERT_NE(offer, nullptr);
             EXPECT_NE(offer->mRollId, t.mRollBefore);
         },
         {"PktIncPlayerStatField", "PktRewards"}},
        {"reward obtained", nothing, [](RewardRequestTest& t) { return packetOf(197, 10, t.player()); },
         [](RewardRequestTest& t) { EXPECT_EQ(gObtained, std::vector<CActor*>{t.mpPlayer}); },
         {}},
        {"coins spent", nothing,
         [](RewardRequestTest& t) {
             auto bytes = packetOf(204, 12, t.player());
             // 300 is 0x012C, stored as the bytes 2C 01. It does not fit in one byte, so a handler
             // that read only the low byte would record 44 coins and fail the check.
             Kiv::Base::writeU16(bytes.data() + 10, 300);
             return bytes;
         },
         [](RewardRequestTest& t) {
             EXPECT_FLOAT_EQ(t.mpInfo->mRunStats.getValue(kSpentCoins, 0), 300.0f);
             EXPECT_FLOAT_EQ(t.mpInfo->mLifetimeStats.getValue(kSpentCoins, 0), 300.0f);
             EXPECT_FLOAT_EQ(t.mpOtherInfo->mRunStats.getValue(kSpentCoins, 0), 0.0f);
             // Every peer, the spender too, takes the server's values.
             const std::vector<Kiv::Testing::SentPacket> sent = t.mSink.packets();
             // Two sets of statistics change, yet a single packet goes out, addressed to -1 and
             // not to the spender's own connection.
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_EQ(sent[0].peer, -1);
             EXPECT_EQ(sent[0].mode, 0);
         },
         {"PktIncPlayerStatField"}},
        {"currency seen", nothing,
         [](RewardRequestTest& t) {
             auto bytes = packetOf(222, 14, t.player());
             // The currency's number 3 is what must lead to the mark stored under kCurrency3Seen.
             Kiv::Base::writeU32(bytes.data() + 10, 3);
             return bytes;
         },
         [](RewardRequestTest& t) {
             EXPECT_FLOAT_EQ(t.mpInfo->mLifetimeStats.getValue(kCurrencySeen, kCurrency3Seen), 1.0f);
             EXPECT_FLOAT_EQ(t.mpOtherInfo->mLifetimeStats.getValue(kCurrencySeen, kCurrency3Seen), 0.0f);
         },
         {}},
        {"activity in a store screen", [](RewardRequestTest& t) { t.mpInfo->mLastActivityTime = 0; },
         [](RewardRequestTest& t) { return packetOf(224, 10, t.player()); },
         [](RewardRequestTest& t) { EXPECT_NE(t.mpInfo->mLastActivityTime, 0u); },
         {}},
        {"artifact seen",
         [](RewardRequestTest& t) {
             // An explicit zero for both players makes the 1 checked below attributable to the
             // packet, and shows that the other player's mark was left alone.
             t.mpInfo->mLifetimeStats.setValue(kArtifactSeen, kArtifact, 0.0f);
             t.mpOtherInfo->mLifetimeStats.setValue(kArtifactSeen, kArtifact, 0.0f);
         },
         [](RewardRequestTest& t) { return seenMarkOf(t.player(), kArtifact, 1); },
         [](RewardRequestTest& t) {
             EXPECT_FLOAT_EQ(t.mpInfo->mLifetimeStats.getValue(kArtifactSeen, kArtifact), 1.0f);
             EXPECT_FLOAT_EQ(t.mpOtherInfo->mLifetimeStats.getValue(kArtifactSeen, kArtifact), 0.0f);
         },
         {}},
        {"artifact chosen", nothing,
         [](RewardRequestTest& t) {
             auto bytes = packetOf(213, 18, t.player());
             // The artifact is at offset 10 and its extra number at offset 14, which fills the 18
             // bytes. Different values in the two fields would reveal a swap.
             Kiv::Base::writeU32(bytes.data() + 10, 0x1234u);
             Kiv::Base::writeU32(bytes.data() + 14, 2);
             return bytes;
         },
         [](RewardRequestTest& t) {
             EXPECT_EQ(t.mpInfo->mChosenArtifact, 0x1234u);
             EXPECT_EQ(t.mpInfo->mChosenArtifactAux, 2);
             EXPECT_EQ(t.mpOtherInfo->mChosenArtifact, 0u);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new world, so an offer or a spent die from one case cannot help
        // or spoil the next.
        reset();
        c.before(*this);
        // The preparation may send packets or log on its own; only what the delivery causes is to
        // be compared.
        mSink.clear();
        mLog.clear();
        deliver(c.packet(*this));
        c.check(*this);
        // Compares names and order together, so an extra packet, a missing one or a request echoed
        // back all fail here.
        EXPECT_EQ(sentNames(), c.sent);
        EXPECT_EQ(warnings(), 0u);
    }
}

// Crosses nine requests with five faults, less one pair that is skipped, which makes 44 rounds.
// Each round must leave both players untouched and send nothing; the rounds differ in what is
// logged and counted.
TEST_F(RewardRequestTest, RequestsTheServerMustNotCarryOutAreDropped)
{
    // The request's correct length and the first two bytes after the player id. For the short ones
    // these bytes do not exist and are not written.
    struct Request {
        uint16_t id;
        uint32_t size;
        uint8_t at10;
        uint8_t at11;
    };
    // The bodies ask for something that would be noticed if carried out. The spend names 9 coins,
    // the currency mark names 3, and the artifact mark names artifact 3, the key looked up in the
    // checks below.
    const Request requests[] = {{197, 10, 0, 0}, {202, 11, 1, 0}, {203, 12, 0, 0}, {204, 12, 9, 0},
                                {207, 18, 1, 5}, {222, 14, 3, 0}, {224, 10, 0, 0}, {213, 18, 0, 0},
                                {223, 15, 3, 0}};
    enum class Fault { kOtherPeersPlayer, kUnknownPlayer, kNoPlayer, kShort, kOnAClient };
    const std::pair<Fault, const char*> faults[] = {
        {Fault::kOtherPeersPlayer, "another peer's player"},
        {Fault::kUnknownPlayer, "a player not in this world"},
        {Fault::kNoPlayer, "no player"},
        {Fault::kShort, "one byte short"},
        {Fault::kOnAClient, "received on a client"},
    };
    for (const Request& request : requests) {
        for (const auto& [fault, name] : faults) {
            // A client keeps the server's seen marks (below).
            if (request.id == 223 && fault == Fault::kOnAClient)
                continue;
            SCOPED_TRACE(std::to_string(request.id) + " " + name);
            reset();
            // Both players hold a die, so a reroll cannot be refused merely for lack of one. The
            // activity time is zeroed so that any touch of it shows.
            for (CPlayerInfo* info : {mpInfo, mpOtherInfo}) {
                info->mRunStats.setValue(kLuckyDice, 0, 1.0f);
                info->mLastActivityTime = 0;
            }
            // For the short packet and the client round this gives the sender's own player. Each
            // round thus has exactly one thing wrong with it.
            const uint64_t named = fault == Fault::kOtherPeersPlayer ? other()
                                   : fault == Fault::kUnknownPlayer  ? kNobody
                                   : fault == Fault::kNoPlayer       ? 0
                                                                     : player();
            std::vector<uint8_t> bytes = packetOf(request.id, request.size, named);
            // A 10-byte request ends with the player id and an 11-byte one has a single byte more,
            // so each write is guarded by the size.
            if (request.size > 10)
                bytes[10] = request.at10;
            if (request.size > 11)
                bytes[11] = request.at11;
            // The mark must ask for 1. With 0 the stat would read 0 whether or not the request was
            // carried out, and the check would prove nothing.
            if (request.id == 223)
                bytes[14] = 1;
            // Switched only now, since reset always puts the server's roles back and builds the
            // world under them.
            if (fault == Fault::kOnAClient) {
                Kiv::Gameplay::setServer(false);
                Kiv::Gameplay::setClient(true);
            }
            // The count outlives a round and even a test, so it is read beforehand and compared by
            // difference.
            const uint32_t droppedOnClient = RewardRequestPackets::droppedOnClient(request.id);
            mSink.clear();
            mLog.clear();
            // The router drops a short packet before its handler; the
            // handler guards itself all the same.
            if (fault == Fault::kShort)
                mRouter.handlerFor(request.id)(kPeer, bytes.data(), request.size - 1);
            else
                deliver(bytes);
            // deliver has emptied the queue already; this covers the short packet, which is given
            // directly to the handler.
            ActionQueue::flush();
            for (CPlayerInfo* info : {mpInfo, mpOtherInfo}) {
                EXPECT_FLOAT_EQ(info->mRunStats.getValue(kSpentCoins, 0), 0.0f);
                EXPECT_FLOAT_EQ(info->mRunStats.getValue(kSpentLuckyDice, 0), 0.0f);
                EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(kCurrencySeen, kCurrency3Seen), 0.0f);
                EXPECT_EQ(info->mLastActivityTime, 0u);
                EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(kArtifactSeen, 3), 0.0f);
            }
            EXPECT_EQ(mpManager->cachedOffer(mpPlayer), nullptr);
            EXPECT_EQ(mpManager->cachedOffer(mpOther), nullptr);
            EXPECT_TRUE(gObtained.empty());
            EXPECT_TRUE(sentNames().empty());
            if (fault == Fault::kOnAClient) {
                // Counted; reported the first time only.
                EXPECT_EQ(RewardRequestPackets::droppedOnClient(request.id), droppedOnClient + 1);
                // The first drop of a kind in the process is reported and later ones are silent,
                // so the expected number depends on whether an earlier test has already caused
                // one.
                EXPECT_EQ(warnings(), droppedOnClient == 0 ? 1u : 0u);
            } else {
                // Drops made while playing the server do not touch the client's count.
                EXPECT_EQ(RewardRequestPackets::droppedOnClient(request.id), droppedOnClient);
                // A player that does not resolve (none, or gone: a hero's
                // requests on their way at a switch of game mode) is no
                // fault and says nothing at Warning level.
                const bool unresolved = fault == Fault::kUnknownPlayer || fault == Fault::kNoPlayer;
                // That leaves one warning for a request naming another peer's player and one for a
                // short packet.
                EXPECT_EQ(warnings(), unresolved ? 0u : 1u);
            }
        }
    }
}

TEST_F(RewardRequestTest, AClientReportsTheFirstRequestOfEachKindAndCountsTheRest)
{
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    // Run alone, this is 0 and one warning is expected. After the test above it is already 1,
    // because that test drops a 197 as a client, and then none is expected.
    const uint32_t before = RewardRequestPackets::droppedOnClient(197);
    // The packets are well formed and name the sender's own player, so the role is the sole reason
    // to drop them.
    for (int i = 0; i < 3; ++i)
        deliver(packetOf(197, 10, player()));
    EXPECT_EQ(RewardRequestPackets::droppedOnClient(197), before + 3);
    EXPECT_EQ(warnings(), before == 0 ? 1u : 0u);
    EXPECT_TRUE(gObtained.empty());
    EXPECT_TRUE(sentNames().empty());
}

// A client takes the seen marks the server made, for whichever player: the
// host's player reads them on the client too. A mark once set stays set.
TEST_F(RewardRequestTest, AClientKeepsTheServersSeenMarks)
{
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    mpOtherInfo->mLifetimeStats.setValue(kArtifactSeen, kArtifact, 0.0f);
    // Read to show that this id is handled on a client and does not join the dropped requests.
    const uint32_t before = RewardRequestPackets::droppedOnClient(223);
    // The packet comes over kPeer but names the other peer's player. A server would refuse that,
    // while a client accepts it, because the rule of the sender's own player does not apply there.
    deliver(seenMarkOf(other(), kArtifact, 1), kPeer);
    EXPECT_FLOAT_EQ(mpOtherInfo->mLifetimeStats.getValue(kArtifactSeen, kArtifact), 1.0f);
    EXPECT_FLOAT_EQ(mpInfo->mLifetimeStats.getValue(kArtifactSeen, kArtifact), 0.0f);
    // The mark is 1 and the packet says 0; the stored 1 must win.
    deliver(seenMarkOf(other(), kArtifact, 0), kPeer);
    EXPECT_FLOAT_EQ(mpOtherInfo->mLifetimeStats.getValue(kArtifactSeen, kArtifact), 1.0f);
    // A player this world does not hold changes nothing.
    deliver(seenMarkOf(kNobody, kArtifact, 1), kPeer);
    // Covers the three deliveries together: none counted as dropped, none answered and none warned
    // about, not even the one for an unknown player.
    EXPECT_EQ(RewardRequestPackets::droppedOnClient(223), before);
    EXPECT_TRUE(sentNames().empty());
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(RewardRequestTest, FreeWholeOfferRerollsAndSpendsWithoutPlayerInfoAreRefused)
{
    // With a die in hand, the refusals below can come only from the request's own bytes.
    mpInfo->mRunStats.setValue(kLuckyDice, 0, 1.0f);
    mpManager->requestRewards(mpPlayer, Manager::kSourceRoom, 0);
    // The roll id changes whenever the offer is rerolled, as the test of accepted requests shows,
    // so an unchanged id means that the offer was left alone.
    const uint64_t roll = mpManager->cachedOffer(mpPlayer)->mRollId;
    for (uint8_t kind : {0, 1}) {
        SCOPED_TRACE(int(kind));
        // Cleared in every pass, so that the one warning expected below belongs to this kind and
        // does not add up over the loop.
        mSink.clear();
        mLog.clear();
        std::vector<uint8_t> bytes = packetOf(203, 12, player());
        bytes[10] = kind;
        bytes[11] = 1; // free
        deliver(bytes);
        EXPECT_EQ(mpManager->cachedOffer(mpPlayer)->mRollId, roll);
        EXPECT_TRUE(sentNames().empty());
        EXPECT_EQ(warnings(), 1u);
    }
    // An unknown reroll kind is refused as the reroll itself refuses it:
    // nothing changes, no die is spent.
    mSink.clear();
    mLog.clear();
    std::vector<uint8_t> bytes = packetOf(203, 12, player());
    bytes[10] = 9;
    // Byte 11 stays 0, so this reroll would have to be paid for and is not stopped by the check on
    // free ones.
    deliver(bytes);
    EXPECT_EQ(mpManager->cachedOffer(mpPlayer)->mRollId, roll);
    EXPECT_FLOAT_EQ(mpInfo->mRunStats.getValue(kSpentLuckyDice, 0), 0.0f);
    EXPECT_TRUE(sentNames().empty());
    // No warning here, in contrast to the free rerolls: the handler lets the request through and
    // it is the reroll that does nothing.
    EXPECT_EQ(warnings(), 0u);

    // A player that lost its player info spends nothing.
    Kiv::Gameplay::detachAndFree(mpInfo);
    // mpInfo points at freed memory from here on, so the checks below look only at the sink and
    // the log. The actor still exists and still belongs to the peer.
    mLog.clear();
    std::vector<uint8_t> spend = packetOf(204, 12, player());
    Kiv::Base::writeU16(spend.data() + 10, 5);
    deliver(spend);
    EXPECT_TRUE(sentNames().empty());
    EXPECT_EQ(warnings(), 1u);
}

// The server's policy lets the requests through only from the peer whose
// actor they name, to be read here and never relayed.
TEST(RewardRequestPolicy, RequestsOfTheSendersPlayerAreReadHereAndNeverRelayed)
{
    using Verdict = Kiv::Gameplay::ClientOriginPolicy::Verdict;
    // Does not fit in 32 bits. If only the low four bytes of the packet's player id were read, it
    // would come out as 1 and the sender's own request would be dropped.
    constexpr uint64_t kOwn = 0x100000001ull;
    Kiv::Gameplay::ClientOriginPolicy policy;
    struct Request {
        uint16_t id;
        uint32_t size;
    };
    // The ids with their full lengths. The same list is run before and after the rows are added,
    // so the change of verdict is due to allowClientRequests alone.
    const Request requests[] = {{197, 10}, {202, 11}, {203, 12}, {204, 12}, {207, 18}, {222, 14}, {224, 10},
                                {213, 18}};
    for (const Request& request : requests) {
        const std::vector<uint8_t> own = packetOf(request.id, request.size, kOwn);
        EXPECT_EQ(policy.decide(own.data(), request.size, kOwn).mVerdict, Verdict::kDrop) << "no row yet";
    }
    // Adds the rows to the policy that has just refused these very packets.
    RewardRequestPackets::allowClientRequests(policy);
    for (const Request& request : requests) {
        SCOPED_TRACE(request.id);
        const std::vector<uint8_t> own = packetOf(request.id, request.size, kOwn);
        const std::vector<uint8_t> other = packetOf(request.id, request.size, 7);
        // Four verdicts per request: the sender's own player is handled, while another player's id
        // (7), a sender that has no actor yet (0) and a packet one byte short are dropped.
        EXPECT_EQ(policy.decide(own.data(), request.size, kOwn).mVerdict, Verdict::kHandle);
        EXPECT_EQ(policy.decide(other.data(), request.size, kOwn).mVerdict, Verdict::kDrop);
        EXPECT_EQ(policy.decide(own.data(), request.size, 0).mVerdict, Verdict::kDrop);
        EXPECT_EQ(policy.decide(own.data(), request.size - 1, kOwn).mVerdict, Verdict::kDrop);
    }
    // None is counted among the packets only a dedicated server reads.
    for (uint16_t id : policy.serverOnlyIds())
        for (const Request& request : requests)
            EXPECT_NE(id, request.id);
}

} // namespace
