// Save records as packets: the sizes they report, the round trip through
// "PktSaveGameState" and "PktInitializePlayer", the frame ceiling, and the
// receivers' refusal of sizes and streams that do not add up.
#include "Common/Actions/GameActions.h"
#include "Common/Models/GearItem.h"
#include "Common/Models/SaveFile.h"
#include "Common/Models/SaveRecordPackets.h"
#include "Common/Tests/GameStateProfiles.h"
#include "Common/Tests/SaveFileFixtures.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Text/WString.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::SaveRecordPackets;
using Kiv::Solvane::Testing::makeProfile;
using Kiv::Solvane::Testing::recordText;

namespace {

// A record of one text member.
class TextRecord : public SaveRecord {
public:
    // Reader and writer must use the same key "t", or the round trip would leave mText as it was.
    void toJson(SaveFile& file) const override { file.writeString("t", mText); }
    void fromJson(SaveFileReader& reader) override { reader.readString("t", mText); }

    std::string mText;
};

// The pretty text a record packs.
std::string packedText(const SaveRecord& record)
{
    // The size tests measure against this text, so these arguments must give the same layout as
    // the packer writes.
    SaveFile writer(std::string(), false, true);
    record.toJson(writer);
    return writer.toJsonText();
}

// Letters no compressor shrinks much.
std::string noise(size_t length)
{
    // A fixed seed gives the same letters on every run, so the compressed sizes the tests depend
    // on don't vary.
    std::mt19937 engine(7);
    std::string text(length, 'a');
    for (char& c : text)
        c = char('!' + engine() % 90);
    // Quotes and backslashes would be escaped in JSON and make the text longer than asked for, so
    // they become a plain letter.
    for (char& c : text)
        if (c == '"' || c == '\\')
            c = 'q';
    return text;
}

// A game state of every kind of member, small enough for one packet.
GameStateRecord smallProfile()
{
    // Every kind of member is kept but in small numbers, so the round trips cover them all while
    // the packed state stays below both capacities.
    Kiv::Solvane::Testing::ProfileShape shape;
    shape.mAttributes = 24;
    shape.mContexts = 2;
    shape.mRooms = 6;
    shape.mGuests = 2;
    shape.mCoop = 2;
    shape.mUpgrades = 8;
    shape.mFacts = 8;
    shape.mEnhancements = 3;
    shape.mArtifacts = 4;
    shape.mPeerAttributes = 8;
    return makeProfile(shape);
}

// Frames carry a u16 length and the packet padded to 8 bytes.
uint32_t frameSize(size_t packetLength) { return 2 + uint32_t((packetLength + 7) / 8 * 8); }

// Watches the actions the queue applies and keeps the text of each received state. Because it
// stores text and not the action, the tests don't depend on how long the action lives.
class ReceivedActions : public Kiv::Gameplay::ActionDispatchObserver {
public:
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        // Other kinds of action give null in the cast and are passed over.
        if (auto* save = dynamic_cast<const ActionSaveGameState*>(&action))
            mStates.push_back(recordText(save->mState));
    }
    std::vector<std::string> mStates;
};

class SaveRecordPacketsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Kiv::Gameplay::ActionQueue::create(true)); }
    void TearDown() override
    {
        // The observer is a local of the test body and is already gone when TearDown runs, so the
        // pointer is cleared before the queue is taken down.
        Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr);
        Kiv::Gameplay::ActionQueue::destroy();
    }

    // Collects the packets instead of sending them, so a test can read their bytes, names and
    // target peers.
    Kiv::Testing::RecordingPacketSink mSink;
};

} // namespace

TEST_F(SaveRecordPacketsTest, TheUncompressedSizeCountsTheTerminator)
{
    TextRecord record;
    record.mText = std::string(85, 'x');
    // The 85 letters plus 15 characters of braces, quotes, key and line breaks make 100. The
    // assertion fixes this, so the 101 below can be nothing but the text and its terminator.
    ASSERT_EQ(packedText(record).size(), 100u);
    std::vector<uint8_t> buffer(256);
    uint32_t c = 0;
    uint32_t u = 0;
    ASSERT_TRUE(SaveRecords::packForNetwork(record, buffer.data(), uint32_t(buffer.size()), c, u));
    EXPECT_EQ(u, 101u);
    // The compressed size for such repetitive text depends on the compressor, so it is just
    // bounded by zero and the buffer.
    EXPECT_GT(c, 0u);
    EXPECT_LE(c, buffer.size());
    // The pretty text is indented by four spaces.
    EXPECT_NE(packedText(record).find("\n    \"t\""), std::string::npos);
}

TEST_F(SaveRecordPacketsTest, AGameStateTravelsThroughSaveGameState)
{
    ReceivedActions received;
    // Installed before the packet is received, because the state is seen only at the moment the
    // action is applied.
    Kiv::Gameplay::ActionQueue::setDispatchObserver(&received);
    const GameStateRecord state = smallProfile();
    ASSERT_TRUE(sendSaveGameState(4, state));
    const auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    const auto& packet = packets[0];
    EXPECT_EQ(packet.name, "PktSaveGameState");
    EXPECT_EQ(packet.peer, 4);
    // Asserted first, since the reads that follow would go past the end of a shorter packet.
    ASSERT_GE(packet.bytes.size(), kSaveGameStateHeader);
    EXPECT_EQ(Kiv::Base::readU16(packet.bytes.data()), kSaveGameStateId);
    // The 32-bit word at offset 2 is the compressed size, and the header and stream together must
    // make up the whole packet with no bytes left over.
    EXPECT_EQ(Kiv::Base::readU32(packet.bytes.data() + 2) + kSaveGameStateHeader, packet.bytes.size());
    // The whole padded frame has to stay within 32768 bytes. By frameSize a packet of 9 bytes pads
    // to 16 and takes 18 with its length.
    EXPECT_LE(frameSize(packet.bytes.size()), 32768u);

    receiveSaveGameState(0, packet.bytes.data(), uint32_t(packet.bytes.size()));
    ASSERT_EQ(received.mStates.size(), 1u);
    // The states are compared as text, so a member lost anywhere in the nested records shows up as
    // a difference.
    EXPECT_EQ(received.mStates[0], recordText(state));
    EXPECT_EQ(mSink.count(), 1u); // received local-only: nothing sent back
}

TEST_F(SaveRecordPacketsTest, AJoiningPlayerSendsItsStateAndFields)
{
    const GameStateRecord state = smallProfile();
    LoadoutRecord loadout;
    // Slots 0 and 2 are filled and slot 1 stays empty, which shows that each slot has its own
    // fixed place and that an empty one is not closed up.
    loadout.mSlots[0].mItem.mItemId = "gear-one";
    loadout.mSlots[2].mItem.mItemId = std::string(40, 'g'); // cut to its field
    Kiv::Base::WString name;
    // At 70 letters the name is longer than its field, which keeps 60.
    name.assign(std::string(70, 'n').c_str());
    ASSERT_TRUE(sendInitializePlayer(-1, name, "player-7", 0x01020304u, &loadout, "", 5, 6, state, 77u, 2,
                                     "further"));
    const auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    const std::vector<uint8_t>& bytes = packets[0].bytes;
    EXPECT_EQ(packets[0].name, "PktInitializePlayer");
    ASSERT_GE(bytes.size(), kInitializePlayerHeader);
    EXPECT_LE(frameSize(bytes.size()), 32768u);
    const uint8_t* p = bytes.data();
    EXPECT_EQ(Kiv::Base::readU16(p), kInitializePlayerId);
    // The string is built up to the first zero byte, so equality proves both the cut at 60 and the
    // terminator after it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + kNameOffset)), std::string(60, 'n'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + kPlayerIdOffset)), "player-7");
    EXPECT_EQ(Kiv::Base::readU32(p + kValueOffset), 0x01020304u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + kGearIdOffset)), "gear-one");
    EXPECT_EQ(p[kGearIdOffset + kGearIdSize], 0);
    // The third slot starts two field widths in. Of its 40 letters 31 remain, with room for the
    // terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + kGearIdOffset + 2 * kGearIdSize)), std::string(31, 'g'));
    EXPECT_EQ(p[kFirstByteOffset], 5);
    EXPECT_EQ(p[kSecondByteOffset], 6);
    EXPECT_EQ(p[kPlatformOffset], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + kFurtherTextOffset)), "further");
    EXPECT_EQ(Kiv::Base::readU32(p + kCallerValueOffset), 77u);

    GameStateRecord received;
    // The state follows the fixed fields, so unpacking starts at this packet's own sizes offset
    // instead of the 2 used for a save packet.
    ASSERT_TRUE(SaveRecords::unpackFromPacket(received, p, uint32_t(bytes.size()), kSizesOffset));
    EXPECT_EQ(recordText(received), recordText(state));
}

TEST_F(SaveRecordPacketsTest, AnEmptyNameIsSentAsTheDefault)
{
    // The least a caller can pass: empty texts, no loadout and a default state. It must still
    // produce a complete packet.
    ASSERT_TRUE(sendInitializePlayer(-1, Kiv::Base::WString(), "", 0, nullptr, "", 0, 0, GameStateRecord(), 0, 2, ""));
    const auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].bytes.data() + kNameOffset)), kDefaultName);
    // A null loadout leaves the gear field as an empty string, not as whatever was in the buffer.
    EXPECT_EQ(packets[0].bytes[kGearIdOffset], 0);
}

TEST_F(SaveRecordPacketsTest, ARecordBeyondTheCapacitySendsNothing)
{
    TextRecord huge;
    // Letters from about 90 values carry some 6.5 bits each, so 60000 of them can't shrink below
    // roughly 48000 bytes, well over a 32768-byte frame.
    huge.mText = noise(60000);
    Kiv::Testing::LogCapture log;
    // A record that is too large is refused as a whole: one log line, no packet and no shortened
    // stream.
    EXPECT_FALSE(sendSaveGameState(-1, huge));
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_EQ(log.count(), 1u);

    // A game state just over the join packet's capacity, but within the
    // save packet's.
    std::vector<uint8_t> scratch(45000);
    // The state has to land in the narrow gap between the two capacities, so the name is
    // lengthened step by step until the packed size first passes the smaller one.
    GameStateRecord state;
    size_t length = 38000;
    // Sixteen more letters add about 13 compressed bytes, so the first size over the join capacity
    // is over by very little and still fits the save packet.
    for (; length < 42000; length += 16) {
        state.mLevel.mLevelName = noise(length);
        uint32_t c = 0;
        uint32_t u = 0;
        ASSERT_TRUE(SaveRecords::packForNetwork(state, scratch.data(), uint32_t(scratch.size()), c, u));
        if (c > kInitializePlayerCapacity)
            break;
    }
    // Confirms that the loop stopped by finding a size and did not just run out.
    ASSERT_LT(length, 42000u);
    log.clear();
    EXPECT_FALSE(sendInitializePlayer(-1, Kiv::Base::WString(), "", 0, nullptr, "", 0, 0, state, 0, 2, ""));
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_EQ(log.count(), 1u);
    // The same state goes through the save packet, so the refusal above comes from the join
    // packet's smaller capacity and not from the state.
    EXPECT_TRUE(sendSaveGameState(-1, state));
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_LE(frameSize(mSink.packets()[0].bytes.size()), 32768u);
}

TEST_F(SaveRecordPacketsTest, TheLargestPacketsFitOneFrame)
{
    // The capacities at their limit: header + capacity in a padded frame.
    EXPECT_LE(frameSize(kSaveGameStateHeader + kSaveGameStateCapacity), 32768u);
    EXPECT_LE(frameSize(kInitializePlayerHeader + kInitializePlayerCapacity), 32768u);
}

TEST_F(SaveRecordPacketsTest, ReceiversDropSizesAndStreamsThatDoNotAddUp)
{
    TextRecord source;
    source.mText = "the record";
    const std::string text = packedText(source);
    // The size includes the terminator. "the record" has 10 letters, the layout adds 15, so u is
    // 26.
    const uint32_t u = uint32_t(text.size()) + 1;
    std::vector<uint8_t> stream(512);
    // Goes in as the room in the buffer and comes back as the length of the stream, to which the
    // vector is then cut.
    uint32_t c = uint32_t(stream.size());
    ASSERT_TRUE(Kiv::Base::zCompress(stream.data(), c, text.c_str(), u, -1));
    stream.resize(c);
    // The text without its terminator.
    std::vector<uint8_t> unterminated(512);
    uint32_t cu = uint32_t(unterminated.size());
    // Compressed without the final zero. The stream is valid and its size is right, so the missing
    // terminator is the one thing wrong with it.
    ASSERT_TRUE(Kiv::Base::zCompress(unterminated.data(), cu, text.data(), u - 1, -1));
    unterminated.resize(cu);
    // Compressed with its terminator and a correct size, so it gets through every size check and
    // fails at the parser alone.
    const std::string garbage = "not json at all";
    std::vector<uint8_t> unparsable(256);
    uint32_t cg = uint32_t(unparsable.size());
    ASSERT_TRUE(Kiv::Base::zCompress(unparsable.data(), cg, garbage.c_str(), uint32_t(garbage.size()) + 1, -1));
    unparsable.resize(cg);

    // Here c is how many bytes of the stream are handed over and u the unpacked size that is
    // claimed. The data is a reference, so the vectors above must outlive the table.
    struct Case {
        const char* name;
        const std::vector<uint8_t>& data;
        uint32_t c;
        uint32_t u;
    };
    // Each row breaks one thing. With u at 26, claiming 36 means the stream ends too early and
    // claiming 25 means it holds more than announced. A claim over the cap is refused as well.
    const Case cases[] = {
        {"compressed size short", stream, c - 1, u},
        {"uncompressed size over the cap", stream, c, kMaxUnpackedBytes + 1},
        {"uncompressed size 0", stream, c, 0},
        {"inflate shorter than the size", stream, c, u + 10},
        {"inflate longer than the size", stream, c, u - 1},
        {"no terminator", unterminated, cu, u - 1},
        {"text that does not parse", unparsable, cg, uint32_t(garbage.size()) + 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TextRecord record;
        // Set beforehand so that the check below can show that a refused stream leaves the record
        // untouched, with nothing half read.
        record.mText = "unchanged";
        // The stream sits at the end of its own heap block: any read past
        // it is caught.
        std::vector<uint8_t> exact(test.data.begin(), test.data.begin() + std::min<size_t>(test.c, test.data.size()));
        // A new capture for each row, so every refusal must log exactly one line of its own.
        Kiv::Testing::LogCapture log;
        EXPECT_FALSE(SaveRecords::unpackFromNetwork(record, exact.data(), uint32_t(exact.size()), test.u));
        EXPECT_EQ(record.mText, "unchanged");
        EXPECT_EQ(log.count(), 1u);
    }
    TextRecord record;
    // The same stream with its true sizes is accepted, so the refusals above come from the altered
    // values.
    ASSERT_TRUE(SaveRecords::unpackFromNetwork(record, stream.data(), c, u));
    EXPECT_EQ(record.mText, "the record");
}

TEST_F(SaveRecordPacketsTest, ACompressedSizeBeyondThePacketIsDropped)
{
    ReceivedActions received;
    Kiv::Gameplay::ActionQueue::setDispatchObserver(&received);
    ASSERT_TRUE(sendSaveGameState(-1, smallProfile()));
    // Starts from a real packet, so every field is right except the one a case changes.
    std::vector<uint8_t> bytes = mSink.packets()[0].bytes;
    const uint32_t c = Kiv::Base::readU32(bytes.data() + 2);
    // The length is how much of the packet is delivered and c the compressed size written into it.
    const struct {
        const char* name;
        uint32_t length;
        uint32_t c;
    } cases[] = {
        {"C one past the packet", uint32_t(bytes.size()), c + 1},
        {"C far past the packet", uint32_t(bytes.size()), 0xffffffffu},
        {"header cut", 9, c},
        {"stream cut", uint32_t(bytes.size()) - 1, c},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The rows share one buffer, so each writes its own size and also undoes the one before
        // it.
        Kiv::Base::writeU32(bytes.data() + 2, test.c);
        // A copy of exactly the delivered length, so that reading past the end leaves the heap
        // block instead of finding the rest of the packet.
        std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + test.length);
        Kiv::Testing::LogCapture log;
        receiveSaveGameState(0, exact.data(), uint32_t(exact.size()));
        EXPECT_EQ(log.count(), 1u);
    }
    // Checked once for all rows: none of the damaged packets may become an applied action.
    EXPECT_TRUE(received.mStates.empty());
}

TEST_F(SaveRecordPacketsTest, ThePlayMenuRequestCarriesItsText)
{
    // Empty and null text are both refused before a packet is made.
    EXPECT_FALSE(sendPlayMenuRequest(-1, ""));
    EXPECT_FALSE(sendPlayMenuRequest(-1, nullptr));
    EXPECT_EQ(mSink.count(), 0u);
    ASSERT_TRUE(sendPlayMenuRequest(-1, std::string(50, 'm').c_str()));
    const auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    // The packet has a fixed size whatever the length of the text, so the text is cut to fit.
    ASSERT_EQ(packets[0].bytes.size(), kPlayMenuRequestSize);
    EXPECT_EQ(Kiv::Base::readU16(packets[0].bytes.data()), kPlayMenuRequestId);
    // Of the 50 letters 36 remain, placed straight after the 16-bit id. The string ends at the
    // first zero, so the terminator is covered as well.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[0].bytes.data() + 2)), std::string(36, 'm'));
}

// The state goes to the peer of a live actor (see the save point's tests);
// a reference to an actor that is not here, with no host player either,
// sends nothing even when a peer claims that world id.
TEST_F(SaveRecordPacketsTest, TheSaveActionSendsNothingForAnActorNotHere)
{
    using Kiv::Gameplay::PeerInfo;
    using Kiv::Gameplay::PeerInfoManager;
    ASSERT_TRUE(Kiv::Gameplay::networkStart(5, -1));
    PeerInfo peer;
    // A peer claims this world id although no actor has it. The action must look for the actor
    // first, because going by the peer table alone would send the state to peer 6.
    peer.mActor = 0x777;
    ASSERT_TRUE(PeerInfoManager::addPeer(6, peer));
    const GameStateRecord state = smallProfile();
    ActionSaveGameState save(ActorReference::fromGuid(0x777), state);
    save.replicate();
    // This id is known neither as an actor nor to a peer, the plainer case beside the one above.
    ActionSaveGameState stray(ActorReference::fromGuid(0x778), state);
    stray.replicate();
    EXPECT_EQ(mSink.count(), 0u);
    Kiv::Gameplay::networkStop();
}
