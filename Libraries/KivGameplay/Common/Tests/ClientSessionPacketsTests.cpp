// The client's handlers of the session, peer and match-end packets: each
// rebuilds its action from the packet's fields and applies it once,
// local-only, sending nothing back.
#include "KivGameplay/Common/Actions/ActionLevelCreate.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionPeerLeft.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionPostMatchCelebration.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

using Bytes = std::vector<uint8_t>;

// What each applied action carried, in one line.
struct Applied : ActionDispatchObserver {
    Applied() { ActionQueue::setDispatchObserver(this); }
    ~Applied() override { ActionQueue::setDispatchObserver(nullptr); }
    // Turns each applied action into one line of text, so a test can compare type, fields and
    // number of actions in a single check. An unknown type still adds a line and so cannot pass
    // unnoticed.
    void onApplied(const GameplayAction& action) override
    {
        std::string line;
        if (auto* a = dynamic_cast<const ActionPeerLeft*>(&action))
            line = "PeerLeft " + a->mPeerUuid;
        else if (auto* b = dynamic_cast<const ActionPeerSetActor*>(&action))
            line = "PeerSetActor " + b->mPeerUuid + " " + std::to_string(b->mActorGuid) + " " +
                   std::to_string(b->mbConnectFlag);
        else if (auto* c = dynamic_cast<const ActionPlayerLeave*>(&action))
            line = "PlayerLeave " + c->mPeerUuid + " " + std::to_string(c->mActorGuid) + " " +
                   std::to_string(c->mLeaveFlags);
        else if (dynamic_cast<const ActionPostMatchCelebration*>(&action))
            line = "PostMatchCelebration";
        else if (auto* e = dynamic_cast<const ActionSwitchGameMode*>(&action))
            line = std::string("SwitchGameMode ") + e->mModeName;
        else if (auto* f = dynamic_cast<const ActionMatchEnd*>(&action))
            line = "MatchEnd " + std::to_string(f->mTeam) + " " + std::to_string(f->mEndCode);
        else if (auto* g = dynamic_cast<const ActionLevelCreate*>(&action))
            line = "LevelCreate " + std::to_string(g->mParam0) + " " + std::to_string(g->mParam1) + " " +
                   std::to_string(g->mLevelGuid);
        else
            line = "other";
        // The suffix is the local-only check: no expected line carries it, so an action rebuilt
        // with mbReplicate set fails the comparison.
        lines.push_back(line + (action.mbReplicate ? " replicated" : ""));
    }
    std::vector<std::string> lines;
};

// Builds a zeroed packet with its id in the first two bytes, low byte first, so size must be at
// least 2.
Bytes packet(uint16_t id, size_t size)
{
    Bytes bytes(size, 0);
    bytes[0] = uint8_t(id);
    bytes[1] = uint8_t(id >> 8);
    return bytes;
}

// Copies the text without a terminator. A shorter text is ended by the zeros packet() filled in,
// and the caller must make sure the text fits.
void put(Bytes& bytes, size_t offset, const std::string& text) { std::memcpy(&bytes[offset], text.data(), text.size()); }
void put64(Bytes& bytes, size_t offset, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

class ClientSessionPacketsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the observer is already listening when the
    // handlers are registered.
    ClientSessionPacketsTest()
    {
        setClient(true);
        registerClientPackets();
    }
    // The body runs before the members are destroyed, so the handlers are gone before the
    // connection and the observer are.
    ~ClientSessionPacketsTest() override { PacketRouter::instance().unregisterAll(); }

    void receive(const Bytes& bytes)
    {
        PacketRouter& router = PacketRouter::instance();
        // The largest packet here has 66 bytes, which leaves room for the codec's framing.
        uint8_t frame[128];
        uint32_t total = 0;
        ASSERT_TRUE(router.codec().encode(bytes.data(), uint32_t(bytes.size()), frame, total));
        EXPECT_EQ(router.receive(mConnection.id(), frame, total), total);
    }

    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, ""}}};
    Kiv::Testing::RecordingConnection mConnection;
    Applied mApplied;
};

TEST_F(ClientSessionPacketsTest, PacketsRebuildTheirActions)
{
    // 36 characters placed at offset 2 end at byte 37, so byte 38 of the 39-byte packet stays zero
    // and ends the text.
    const std::string uuid(36, 'u');
    Bytes peerLeft = packet(2, 39);
    put(peerLeft, 2, uuid);
    Bytes setActor = packet(4, 48);
    put(setActor, 2, "peer-a");
    // 0x123456789a is the 78187493530 expected below. It needs more than 32 bits, so a guid cut to
    // four bytes would be noticed.
    put64(setActor, 39, 0x123456789aull);
    setActor[47] = 0xff; // only bit 0 counts
    Bytes leave = packet(6, 48);
    put(leave, 2, "peer-b");
    put64(leave, 39, 77);
    leave[47] = 3;
    Bytes mode = packet(31, 66);
    // The text fills bytes 2 to 65, the whole rest of the packet. The client keeps 63 characters,
    // leaving the 64th place for the terminator, and must not read past the field.
    put(mode, 2, std::string(64, 'm')); // no terminator in the field
    Bytes matchEnd = packet(58, 4);
    // 0xff read as a signed byte is team -1.
    matchEnd[2] = 0xff;
    matchEnd[3] = 4;
    Bytes levelCreate = packet(26, 18);
    put64(levelCreate, 2, 99);
    // Bytes 10 to 13 hold 0xfffffffe, low byte first, which is -2 as a signed 32-bit value. The
    // guid comes first in the packet but last in the expected line.
    levelCreate[10] = 0xfe;
    levelCreate[11] = 0xff;
    levelCreate[12] = 0xff;
    levelCreate[13] = 0xff;
    levelCreate[14] = 5;
    struct Case {
        const char* name;
        Bytes bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"peer left", peerLeft, "PeerLeft " + uuid},
        {"peer set actor", setActor, "PeerSetActor peer-a 78187493530 1"},
        {"player leave", leave, "PlayerLeave peer-b 77 3"},
        {"celebration", packet(59, 2), "PostMatchCelebration"},
        {"switch mode, read within its field", mode, "SwitchGameMode " + std::string(63, 'm')},
        {"match end, untargeted", matchEnd, "MatchEnd -1 4"},
        {"level create", levelCreate, "LevelCreate -2 5 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the comparison also proves that one packet applies exactly one
        // action.
        mApplied.lines.clear();
        receive(c.bytes);
        EXPECT_EQ(mApplied.lines, std::vector<std::string>{c.expected});
    }
    // The lines above were already recorded during receive; this flush gives anything still queued
    // a chance to send before the connection is checked.
    ActionQueue::flush();
    EXPECT_EQ(mConnection.count(), 0u) << "nothing is sent back";
}

TEST_F(ClientSessionPacketsTest, PacketsFiveAndThirtyEightHaveNoHandler)
{
    // receive still expects the whole frame to be consumed, so an id without a handler is skipped
    // and does not stall the stream.
    receive(packet(5, 2));
    receive(packet(38, 2));
    EXPECT_TRUE(mApplied.lines.empty());
}

} // namespace
