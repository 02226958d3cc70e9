// The announcement, ping, HUD, music and revive blocks: whom each action
// addresses, what it carries, the ping callback's count kept within its
// area, and the revive signal staying on this machine.
#include "Common/Blocks/AnnouncementBlocks.h"
#include "Common/Actions/GameActionFrame.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// Holds a server-side world with three players on teams 1, 2 and 3, registered as peers 1, 2 and
// 3, and a sink that records the packets the blocks send. Each test fills mpRun or a buff context,
// executes a block and compares the recorded packets.
class AnnouncementBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use mpActors
        // without checking them again.
        ASSERT_TRUE(mWorld.ready());
        setServer(true);
        for (int i = 0; i < 3; ++i) {
            mpActors[i] = mWorld.addPlayer();
            ASSERT_NE(mpActors[i], nullptr);
            // The teams 1 to 3 differ from each other and from the constant side 7 in
            // announcement(), so a side byte in a packet tells which source it came from.
            mpActors[i]->mTeam = uint8_t(i + 1);
            // Actor 0 stands at (0, 0, 0), actor 1 at (1, 0, 10) and actor 2 at (2, 0, 20). The
            // ping tests recognise an actor by its z value.
            mpActors[i]->setTransformFromFacing({float(i), 0.0f, float(10 * i)}, {1.0f, 0.0f, 0.0f});
            PeerInfo peer;
            peer.mActor = getWorldId(mpActors[i]);
            // The peer number is the actor's index plus one, and it is what the tests compare with
            // the peer field of a recorded packet.
            ASSERT_TRUE(PeerInfoManager::addPeer(i + 1, peer));
        }
    }
    // The peers are registered through static calls and do not belong to the fixture, so they
    // would still be there for the next test if they were not removed here.
    void TearDown() override { PeerInfoManager::removeAll(); }

    std::vector<Kiv::Testing::SentPacket> sent() const { return mSink.packets(); }
    // Reads the packet id from the first two bytes, little endian. A packet shorter than that
    // gives 0, which fails the comparison with an expected id instead of reading past the end.
    static uint16_t idOf(const Kiv::Testing::SentPacket& packet)
    {
        return packet.bytes.size() >= 2 ? Kiv::Base::readU16(packet.bytes.data()) : 0;
    }
    std::unique_ptr<EvalContext> buffContextOn(CActor* bearer)
    {
        auto context = std::make_unique<EvalContext>();
        context->init(bearer);
        return context;
    }

    // Members are destroyed in reverse order, so the run context and the sink go before the world
    // whose actors they were used with.
    Testing::DesignWorld mWorld;
    Kiv::Testing::RecordingPacketSink mSink;
    // Held by pointer so that a test can swap in a fresh context between its cases, as the music
    // frame test does.
    std::unique_ptr<LevelLogicRunContext> mpRun = std::make_unique<LevelLogicRunContext>();
    CActor* mpActors[3] = {};
};

TypedValue8 byteValue(uint8_t value)
{
    TypedValue8 typed;
    typed.setConstant(value);
    return typed;
}

// Builds a record whose numbers can be told apart in the packet: -2 shows that the sign survives,
// and 300 does not fit in one byte. Tests set the sources and flags they need on top of it.
AnnouncementParams announcement(uint32_t id)
{
    AnnouncementParams record;
    record.mAnnouncementId = id;
    record.mSide = byteValue(7);
    record.mValue1 = makeIntValue(11);
    record.mValue2 = makeIntValue(-2);
    record.mValue3 = makeIntValue(300);
    record.mLastFlag = 1;
    return record;
}

// Id 169 is the announcement and id 170 the cancel. With three actors selected, a plain record
// still sends one packet to peer -1, while the per-actor form sends three, one to each of the
// peers 1, 2 and 3.
TEST_F(AnnouncementBlocksTest, AnnouncementsGoToEveryoneOrOncePerSelectedActor)
{
    struct Case {
        const char* name;
        bool perSelected;
        bool cancel;
        int selected;
        std::vector<uint16_t> ids;
        std::vector<int32_t> peers;
    };
    const Case cases[] = {
        {"broadcast", false, false, 3, {169}, {-1}},
        {"per selected actor", true, false, 3, {169, 169, 169}, {1, 2, 3}},
        {"per selected actor, none selected", true, false, 0, {}, {}},
        {"cancel wins over the rest", true, true, 3, {170}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnouncementParams record = announcement(0x1234);
        record.mbPerSelectedActor = c.perSelected;
        record.mbCancel = c.cancel;
        // The run context is shared by all rows, so the selection of the previous row has to go
        // first.
        mpRun->mSelection.clear();
        for (int i = 0; i < c.selected; ++i)
            mpRun->mSelection.add(mpActors[i]);
        LB_Announcement block;
        block.mParams = record;
        mSink.clear();
        // The result is 1 in every row, also in the one where nothing is selected and no packet
        // goes out.
        EXPECT_EQ(block.execute(*mpRun), 1u);
        const auto packets = sent();
        // This has to be fatal, because the loop below uses the packet index for the expected ids
        // and peers as well.
        ASSERT_EQ(packets.size(), c.ids.size());
        for (size_t i = 0; i < packets.size(); ++i) {
            EXPECT_EQ(idOf(packets[i]), c.ids[i]);
            EXPECT_EQ(packets[i].peer, c.peers[i]);
            // The cancel packet is checked for its id and peer alone; the layout below belongs to
            // the announcement.
            if (c.ids[i] != 169)
                continue;
            // The size adds up as 2 bytes of packet id, 4 of announcement id, 8 for each of two
            // actors, 1 of side, 4 for each of three values and 1 flag: 2 + 4 + 16 + 1 + 12 + 1 =
            // 36.
            ASSERT_EQ(packets[i].bytes.size(), 36u);
            // Every copy carries the same numbers, evaluated once.
            const uint8_t* bytes = packets[i].bytes.data();
            EXPECT_EQ(Kiv::Base::readU32(bytes + 2), 0x1234u);
            EXPECT_EQ(bytes[22], 7);
            EXPECT_EQ(Kiv::Base::readU32(bytes + 23), 11u);
            EXPECT_EQ(int32_t(Kiv::Base::readU32(bytes + 27)), -2);
            EXPECT_EQ(Kiv::Base::readU32(bytes + 31), 300u);
            EXPECT_EQ(bytes[35], 1);
        }
    }
}

// Checks how a source number becomes an actor: 1 takes the selected actor if there is exactly one,
// 2 the run's first actor and 3 its second. The sources 0 and 9 give no actor, which is sent as
// world id 0.
TEST_F(AnnouncementBlocksTest, AnnouncementActorsComeFromTheirSources)
{
    mpRun->mArgs.mActorA.set(mpActors[0]);
    mpRun->mArgs.mActorB.set(mpActors[1]);
    struct Case {
        const char* name;
        int32_t firstSource;
        int32_t secondSource;
        int selected;
        uint8_t sideFrom; // 1 first, 2 second
        CActor* first;
        CActor* second;
        uint8_t side;
    };
    // The last row asks for the side of a second actor that does not exist, so the record's own
    // side 7 stays. With the run's actors present, the side becomes their team, 1 or 2.
    const Case cases[] = {
        {"run's actors", 2, 3, 0, 0, mpActors[0], mpActors[1], 7},
        {"single selected", 1, 0, 1, 0, mpActors[2], nullptr, 7},
        {"two selected is none", 1, 0, 2, 0, nullptr, nullptr, 7},
        {"side from the first actor", 2, 3, 0, 1, mpActors[0], mpActors[1], 1},
        {"side from the second actor", 2, 3, 0, 2, mpActors[0], mpActors[1], 2},
        {"side from a missing actor", 0, 9, 0, 2, nullptr, nullptr, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnouncementParams record = announcement(5);
        record.mFirstActorSource = c.firstSource;
        record.mSecondActorSource = c.secondSource;
        record.mbSideFromFirstActor = c.sideFrom == 1;
        record.mbSideFromSecondActor = c.sideFrom == 2;
        mpRun->mSelection.clear();
        // The selection is filled from the last actor down, so a single selected actor is
        // mpActors[2]. It is neither of the run's two actors, and a mix-up of the sources would
        // show.
        for (int i = 0; i < c.selected; ++i)
            mpRun->mSelection.add(mpActors[2 - i]);
        LB_Announcement block;
        block.mParams = record;
        mSink.clear();
        block.execute(*mpRun);
        const auto packets = sent();
        ASSERT_EQ(packets.size(), 1u);
        const uint8_t* bytes = packets[0].bytes.data();
        EXPECT_EQ(Kiv::Base::readU64(bytes + 6), c.first ? getWorldId(c.first) : 0u);
        EXPECT_EQ(Kiv::Base::readU64(bytes + 14), c.second ? getWorldId(c.second) : 0u);
        EXPECT_EQ(bytes[22], c.side);
    }

    // The buff form: the bearer as first actor.
    AnnouncementParams record = announcement(6);
    // Source 2 meant the run's first actor above; in a buff context the same number gives the
    // bearer.
    record.mFirstActorSource = 2;
    BB_Announcement buff;
    buff.mParams = record;
    auto context = buffContextOn(mpActors[2]);
    mSink.clear();
    buff.execute(*context);
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(Kiv::Base::readU64(sent()[0].bytes.data() + 6), getWorldId(mpActors[2]));
}

// Side 255 stands for the bearer's team and any other side is kept. Lifetime 0 takes the default
// of the kind, here 8 for kind 2, 0 for kind 5 and 2.5 for kind 1, while the 3.0 given with kind 5
// stays 3.0.
TEST_F(AnnouncementBlocksTest, BearerPingTakesDefaultsByKind)
{
    struct Case {
        uint8_t kind;
        uint8_t side;
        float lifetime;
        float expectedLifetime;
        uint8_t expectedTeam;
    };
    // The bearer is on team 2.
    const Case cases[] = {
        {2, 255, 0.0f, 8.0f, 2}, {5, 255, 0.0f, 0.0f, 2}, {1, 4, 0.0f, 2.5f, 4}, {5, 9, 3.0f, 3.0f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        BuffPingParams record{c.kind, c.side, c.lifetime, 1};
        ActionGamePing ping;
        ASSERT_TRUE(AnnouncementBlocks::bearerPing(record, mpActors[1], ping));
        EXPECT_EQ(ping.mActor.resolve(), mpActors[1]);
        EXPECT_EQ(ping.mKind, c.kind);
        EXPECT_EQ(ping.mTeam, c.expectedTeam);
        EXPECT_FLOAT_EQ(ping.mLifetime, c.expectedLifetime);
        // The height of 10 along z is where SetUp put mpActors[1], so the ping took its position
        // from the bearer.
        EXPECT_FLOAT_EQ(ping.mPosition.z, 10.0f);
        EXPECT_EQ(ping.mExtra, 1);
    }
    // Without a bearer there is nothing to ping, and bearerPing says so by returning false.
    ActionGamePing none;
    EXPECT_FALSE(AnnouncementBlocks::bearerPing(BuffPingParams{}, nullptr, none));
}

// The test's ping callback: `data` says how many entries to write and what
// count to answer.
struct PingFill {
    // The entries written and the count answered are separate, so a row can claim more entries
    // than it wrote without writing past the area.
    int32_t written;
    int32_t answered;
    CActor* actor;
};

// Writes x, y and z at a stride of 16 bytes and leaves the last 4 bytes of each entry alone. Entry
// i is (i, 1, 100 + i), so its z value tells which entry a ping came from.
int32_t fillPositions(LevelLogicRunContext&, void* data, void* area)
{
    const auto* fill = static_cast<const PingFill*>(data);
    auto* bytes = static_cast<uint8_t*>(area);
    for (int32_t i = 0; i < fill->written; ++i) {
        const float xyz[3] = {float(i), 1.0f, float(100 + i)};
        std::memcpy(bytes + 16 * i, xyz, sizeof xyz);
    }
    return fill->answered;
}

// Writes the same actor pointer into each 8-byte slot. Twelve such slots take 96 bytes, as much as
// six positions of 16 bytes.
int32_t fillActors(LevelLogicRunContext&, void* data, void* area)
{
    const auto* fill = static_cast<const PingFill*>(data);
    for (int32_t i = 0; i < fill->written; ++i)
        std::memcpy(static_cast<uint8_t*>(area) + 8 * i, &fill->actor, sizeof fill->actor);
    return fill->answered;
}

TEST_F(AnnouncementBlocksTest, LevelPingsFollowTheCallbackWithinItsArea)
{
    struct Case {
        const char* name;
        int32_t mode;
        int32_t written;
        int32_t answered;
        uint32_t expected;
    };
    // The callback's answer is limited to the places of its mode: an answer of 40 becomes 6 for
    // positions and 12 for actors. An answer of -5 becomes 0, and mode 3 gives no pings although
    // the callback would answer 3.
    const Case cases[] = {
        {"three positions", 2, 3, 3, 3},
        {"positions clamped to six", 2, 6, 40, 6},
        {"actors clamped to twelve", 1, 12, 40, 12},
        {"a negative count is none", 2, 3, -5, 0},
        {"zero", 1, 0, 0, 0},
        {"other modes", 3, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PingFill fill{c.written, c.answered, mpActors[2]};
        LevelPingParams record;
        record.mpCallbackData = &fill;
        // Mode 3 gets the position callback too, so its expected 0 comes from the mode and not
        // from an absent callback.
        record.mpCallback = c.mode == 1 ? &fillActors : &fillPositions;
        record.mMode = c.mode;
        record.mKind = 2;
        record.mSide = 5;
        record.mFirstFlag = 1;
        ActionGamePing pings[AnnouncementBlocks::kMaxPings];
        const uint32_t count = AnnouncementBlocks::collectPings(record, *mpRun, pings);
        ASSERT_EQ(count, c.expected);
        for (uint32_t i = 0; i < count; ++i) {
            // The record's first flag marks the first ping of a batch and no later one.
            EXPECT_EQ(pings[i].mExtra, i == 0 ? 1 : 0);
            // In the actor mode, too, the ping names no actor; it takes over the actor's position,
            // z = 20 for mpActors[2].
            EXPECT_EQ(pings[i].mActor.resolve(), nullptr);
            EXPECT_EQ(pings[i].mTeam, 5);
            EXPECT_FLOAT_EQ(pings[i].mLifetime, 8.0f);
            EXPECT_FLOAT_EQ(pings[i].mPosition.z, c.mode == 1 ? 20.0f : float(100 + i));
        }
    }
    // A valid mode without a callback has to give 0 pings instead of calling through a null
    // pointer, and a default block still finishes with 1.
    LevelPingParams none;
    none.mMode = 2;
    ActionGamePing pings[AnnouncementBlocks::kMaxPings];
    EXPECT_EQ(AnnouncementBlocks::collectPings(none, *mpRun, pings), 0u);
    LB_Ping block;
    EXPECT_EQ(block.execute(*mpRun), 1u);
}

TEST_F(AnnouncementBlocksTest, HudTimerAndScoreboardCarryTheirValues)
{
    struct Case {
        uint8_t flag1;
        uint8_t flag2;
        float time;
        float sent;
    };
    // A negative time is sent as 0, so the -1 in a packet comes from one of the two flags and not
    // from the time: -3.0 goes out as 0.0, but 2.5 with a flag set goes out as -1.0.
    const Case cases[] = {{0, 0, 2.5f, 2.5f}, {0, 0, -3.0f, 0.0f}, {1, 0, 2.5f, -1.0f}, {0, 1, 2.5f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flag1) << int(c.flag2) << " " << c.time);
        LB_HUDTimer timer;
        timer.mParams.mValueA = 4;
        timer.mParams.mValueB = byteValue(9);
        timer.mParams.mTime = makeFloatValue(c.time);
        timer.mParams.mFlag1 = c.flag1;
        timer.mParams.mFlag2 = c.flag2;
        mSink.clear();
        EXPECT_EQ(timer.execute(*mpRun), 1u);
        const auto packets = sent();
        ASSERT_EQ(packets.size(), 1u);
        // The seven bytes hold the id at 0, value A at 2, value B at 3 and the time as a half
        // float at 4 and 5; the last byte is not compared here.
        ASSERT_EQ(packets[0].bytes.size(), 7u);
        EXPECT_EQ(idOf(packets[0]), 183);
        EXPECT_EQ(packets[0].bytes[2], 4);
        EXPECT_EQ(packets[0].bytes[3], 9);
        EXPECT_FLOAT_EQ(readHalfField(packets[0].bytes.data() + 4), c.sent);
    }
    LB_EventScoreboard board;
    board.mParams.mValue = makeFloatValue(1.5f);
    board.mParams.mFlag2 = 1;
    mSink.clear();
    EXPECT_EQ(board.execute(*mpRun), 1u);
    const auto packets = sent();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(idOf(packets[0]), 184);
    EXPECT_FLOAT_EQ(readHalfField(packets[0].bytes.data() + 2), 1.5f);
}

// musicAction fills the action and returns true when the music concerns this machine alone, which
// is the case when there is neither a broadcast nor a recipient. A recipient is kept in the action
// even when the broadcast flag is set.
TEST_F(AnnouncementBlocksTest, MusicGoesToItsRecipientOrStaysLocal)
{
    MusicControlParams record;
    Kiv::Gameplay::StringValue track;
    ASSERT_TRUE(track.setConstant("boss_theme"));
    record.setTrack(track, makeFloatValue(0.5f));
    record.mSecondFloat = makeFloatValue(2.0f);
    struct Case {
        const char* name;
        bool broadcast;
        CActor* recipient;
        bool localOnly;
    };
    const Case cases[] = {
        {"every player", true, nullptr, false},
        {"this machine", false, nullptr, true},
        {"one recipient", false, mpActors[1], false},
        {"a recipient wins over broadcast", true, mpActors[1], false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionControlMusic action;
        EXPECT_EQ(AnnouncementBlocks::musicAction(record, *mpRun, c.broadcast, c.recipient, action), c.localOnly);
        EXPECT_EQ(action.mCommand, MusicControlParams::kOperationTrack);
        EXPECT_EQ(action.mName, "boss_theme");
        EXPECT_FLOAT_EQ(action.mParameterA, 0.5f);
        EXPECT_FLOAT_EQ(action.mParameterB, 2.0f);
        EXPECT_EQ(action.mParameter, 6);
        EXPECT_EQ(action.mRecipient.resolve(), c.recipient);
    }
    // The buff form reads the same record in a buff's context.
    auto context = buffContextOn(mpActors[0]);
    ActionControlMusic action;
    EXPECT_TRUE(AnnouncementBlocks::musicAction(record, *context, false, nullptr, action));
    EXPECT_EQ(action.mName, "boss_theme");
    // Every target runs, also without a live first actor.
    for (uint8_t target : {0, 1, 2, 7}) {
        LB_ControlMusic block;
        block.mParams.mTarget = target;
        EXPECT_EQ(block.execute(*mpRun), 1u);
    }
}

// The frame of one ping: id 177, actor, kind, team, half-float position,
// lifetime and the first flag.
std::vector<uint8_t> pingFrame(uint64_t actor, uint8_t kind, uint8_t team, const Kiv::Math::Vector3& at, float lifetime,
                               uint8_t first)
{
    // The zero fill matters because whole frames are compared, so a byte that is not written below
    // is expected to be 0.
    std::vector<uint8_t> bytes(ActionGamePing::kPacketSize, 0);
    Kiv::Base::writeU16(bytes.data(), 177);
    Kiv::Base::writeU64(bytes.data() + 2, actor);
    bytes[10] = kind;
    bytes[11] = team;
    writeHalfField(bytes.data() + 12, at.x);
    writeHalfField(bytes.data() + 14, at.y);
    writeHalfField(bytes.data() + 16, at.z);
    // The lifetime is a full 4-byte float at 18 to 21, unlike the three position values of 2 bytes
    // each before it.
    Kiv::Base::writeF32(bytes.data() + 18, lifetime);
    bytes[22] = first;
    return bytes;
}

TEST_F(AnnouncementBlocksTest, PingBlocksSendOneFramePerPing)
{
    struct Case {
        uint8_t kind;
        float lifetime;
        float sent;
    };
    // The bearer stands at (1, 0, 10) on team 2.
    for (const Case& c : {Case{2, 0.0f, 8.0f}, Case{5, 0.0f, 0.0f}, Case{1, 4.0f, 4.0f}}) {
        SCOPED_TRACE(int(c.kind));
        mSink.clear();
        BB_Ping block;
        block.mParams = BuffPingParams{c.kind, 255, c.lifetime, 1};
        auto context = buffContextOn(mpActors[1]);
        EXPECT_EQ(block.execute(*context), 1);
        const auto packets = sent();
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].name, "PktGamePing");
        // The frame is compared as a whole, so side 255 must already have become the bearer's team
        // 2, and lifetime 0 the default of the kind.
        EXPECT_EQ(packets[0].bytes, pingFrame(getWorldId(mpActors[1]), c.kind, 2, {1.0f, 0.0f, 10.0f}, c.sent, 1));
    }

    // Three positions: three frames, the first flag on the first only; a
    // count of 40 from the callback stays within the six places.
    for (int32_t answered : {3, 40}) {
        SCOPED_TRACE(answered);
        // Six entries are written in both runs. An answer of 3 sends the first three, and an
        // answer of 40 sends the six that fit. The actor can be null because fillPositions does
        // not read it.
        PingFill fill{6, answered, nullptr};
        LB_Ping block;
        block.mParams.mpCallback = &fillPositions;
        block.mParams.mpCallbackData = &fill;
        block.mParams.mMode = 2;
        block.mParams.mKind = 3;
        // No bearer stands behind a level ping, so 255 is not replaced by a team here and goes out
        // as it is.
        block.mParams.mSide = 255;
        block.mParams.mFirstFlag = 1;
        mSink.clear();
        EXPECT_EQ(block.execute(*mpRun), 1u);
        const auto packets = sent();
        ASSERT_EQ(packets.size(), answered == 3 ? 3u : 6u);
        for (size_t i = 0; i < packets.size(); ++i)
            EXPECT_EQ(packets[i].bytes,
                      pingFrame(0, 3, 255, {float(i), 1.0f, float(100 + i)}, 2.5f, i == 0 ? 1 : 0));
    }
}

TEST_F(AnnouncementBlocksTest, MusicBlockFramesGoToTheirPeers)
{
    LB_ControlMusic block;
    Kiv::Gameplay::StringValue track;
    ASSERT_TRUE(track.setConstant("boss_theme"));
    block.mParams.setTrack(track, makeFloatValue(0.5f));
    std::vector<uint8_t> frame(ActionControlMusic::kPacketSize, 0);
    Kiv::Base::writeU16(frame.data(), 188);
    frame[2] = MusicControlParams::kOperationTrack;
    writeHalfField(frame.data() + 3, 0.5f);
    // The second float of the record is left unset in this test, and the frame carries -1 for it.
    writeHalfField(frame.data() + 5, -1.0f);
    // Ten characters are copied without a terminator; the zero fill ends the name and pads it up
    // to byte 38.
    std::memcpy(frame.data() + 7, "boss_theme", 10);
    frame[39] = 6;

    struct Case {
        const char* name;
        uint8_t target;
        bool firstActor;
        std::vector<int32_t> peers; // -1: every connection
    };
    const Case cases[] = {
        {"everyone", MusicControlParams::kTargetAll, false, {-1}},
        {"the first actor's peer", MusicControlParams::kTargetOwner, true, {2}},
        {"no live first actor", MusicControlParams::kTargetOwner, false, {}},
        {"each selected actor's peer", MusicControlParams::kTargetSelected, false, {1, 3}},
        {"an unknown target", 7, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context per row keeps the first actor of one row from reaching the next, which
        // has to run without one.
        mpRun = std::make_unique<LevelLogicRunContext>();
        if (c.firstActor)
            mpRun->mArgs.mActorA.set(mpActors[1]);
        // Actors 0 and 2 are selected in every row, so the rows for everyone and for the first
        // actor also show that the selection is ignored there. Their peers, 1 and 3, appear in the
        // selected row alone.
        mpRun->mSelection.add(mpActors[0]);
        mpRun->mSelection.add(mpActors[2]);
        block.mParams.mTarget = c.target;
        mSink.clear();
        EXPECT_EQ(block.execute(*mpRun), 1u);
        const auto packets = sent();
        ASSERT_EQ(packets.size(), c.peers.size());
        for (size_t i = 0; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i].name, "PktControlMusic");
            EXPECT_EQ(packets[i].peer, c.peers[i]);
            EXPECT_EQ(packets[i].bytes, frame);
        }
    }
}

std::vector<uint8_t> gRevived;
// The handler is a plain function and ignores its subscriber pointer, so it records into the
// global above.
void onRevive(void*, uint8_t value) { gRevived.push_back(value); }

TEST_F(AnnouncementBlocksTest, ForceReviveRaisesItsEventHereOnly)
{
    gRevived.clear();
    // The address of gRevived is the subscriber's key: unsubscribeAll below removes this handler
    // by the same address, before the checks run.
    Kiv::Base::gGameEventBus.subscribe(&gRevived, LB_ForceReviveAll::kOnForceReviveAll, &onRevive);
    LB_ForceReviveAll block;
    block.mParams.mValue = 3;
    mSink.clear();
    EXPECT_EQ(block.execute(*mpRun), 1u);
    Kiv::Base::gGameEventBus.unsubscribeAll(&gRevived);
    EXPECT_EQ(gRevived, std::vector<uint8_t>{3});
    // No packet means that the signal reached the local event bus and was not sent to any peer.
    EXPECT_EQ(mSink.count(), 0u);
}

} // namespace
