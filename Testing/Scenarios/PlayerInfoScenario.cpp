// The player-info actions between a host and one remote client: names,
// info fields, statistic increments, the loadout and the host player. The
// host prints every frame in hex and checks its size and fields against the
// packet layouts; the client replay prints the client's player info after
// each frame.
#include "Client/App/GamePackets.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::ActionQueue;
using Kiv::Gameplay::CActor;

// The trace that statAdded writes to. Both entry points set it before they build their world and
// clear it after the world is gone, so an event raised outside a scenario finds null and prints
// nothing.
ScenarioTrace* gpTrace = nullptr;

struct Listener {
    static void statAdded(void*, uint32_t stat, uint32_t mode, uint32_t key, double delta)
    {
        if (gpTrace)
            gpTrace->line("  event stat-added stat %u mode %u key %08x delta %.2f", stat, mode, key, delta);
    }
};
// Holds no state. Its address is what subscribe and unsubscribeAll are given, so both must use
// this same object.
Listener gListener;

// One expected field of a packet: offset, width and value.
struct Field {
    uint32_t at;
    uint32_t width;
    uint64_t value;
};

// Assembles the field little-endian, lowest byte first: bytes ad 00 at width 2 give 173. Bytes
// past the end of the packet count as zero, so a short packet is not overrun; a field expected to
// be zero then still matches, and the size check in expect reports the shortfall. The width must
// not exceed 8, the bytes of the result.
uint64_t read(const std::vector<uint8_t>& bytes, const Field& field)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < field.width && field.at + i < bytes.size(); ++i)
        value |= uint64_t(bytes[field.at + i]) << (8 * i);
    return value;
}

// The float's bit pattern, so that a float field is compared exactly, as an integer: 2.0f gives
// 0x40000000.
uint64_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Prints the frames sent since the last call and checks them against their
// layouts.
class FrameCheck {
public:
    FrameCheck(ScenarioTrace& trace, RecordingConnection& link) : mTrace(trace), mLink(link) {}

    // Takes one entry for each packet the step should send, in sending order: its full size, then
    // the fields to check. Bytes that no field covers are printed but not compared. A mismatch
    // only writes a line to the trace; the steps go on.
    void expect(const std::vector<std::pair<uint32_t, std::vector<Field>>>& packets)
    {
        const std::vector<SentPacket> sent = mLink.packets();
        const size_t count = sent.size() - mSeen;
        if (count != packets.size())
            mTrace.line("  MISMATCH: %zu packets, %zu expected", count, packets.size());
        for (size_t i = 0; i < count; ++i) {
            const std::vector<uint8_t>& bytes = sent[mSeen + i].bytes;
            mTrace.line("  sent %s %zu bytes %s", sent[mSeen + i].name.c_str(), bytes.size(), Kiv::Testing::hexPacked(bytes).c_str());
            // A packet beyond the expected ones is still printed, but has no layout to be held
            // against.
            if (i >= packets.size())
                continue;
            if (bytes.size() != packets[i].first)
                mTrace.line("  MISMATCH: size %zu, layout %u", bytes.size(), packets[i].first);
            for (const Field& field : packets[i].second)
                if (read(bytes, field) != field.value)
                    mTrace.line("  MISMATCH at %u: %llx, layout %llx", field.at,
                                static_cast<unsigned long long>(read(bytes, field)),
                                static_cast<unsigned long long>(field.value));
        }
        // Moves past all the packets seen even after a mismatch, so a surplus packet of one step
        // does not shift the comparisons of the next.
        mSeen = sent.size();
    }

private:
    ScenarioTrace& mTrace;
    RecordingConnection& mLink;
    size_t mSeen = 0;
};

void dumpInfo(ScenarioTrace& trace, CActor* player)
{
    const CPlayerInfo* info = player ? Kiv::Gameplay::findChild<CPlayerInfo>(player) : nullptr;
    if (!info) {
        trace.line("  info: none");
        return;
    }
    std::string keyed;
    // The longest entry is a space, 8 hex digits, a colon and 11 characters of a negative number:
    // 21, and 22 with the terminator.
    char entry[32];
    for (const PlayerInfoKeyedField& field : info->mKeyedInfo) {
        std::snprintf(entry, sizeof entry, " %x:%d", field.mKey, field.mValue);
        keyed += entry;
    }
    trace.line("  info: display \"%s\" full \"%s\" host %u slot0 %s", info->mDisplayName.str().c_str(),
               info->mFullName.str().c_str(), info->mbIsHost, PlayerSlots::actor(0) == player ? "player" : "other");
    trace.line("  info: field3%s", keyed.c_str());
    // Stat 7 under key 0x44 is the one runSteps increments and the replay seeds beforehand.
    trace.line("  info: kills run %.2f lifetime %.2f", info->mRunStats.getValue(7, 0x44),
               info->mLifetimeStats.getValue(7, 0x44));
}

// Seven keys that, with the 0x10 added first, make eight different ones; 0x99 is then the ninth.
constexpr uint32_t kKeys[] = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

// The host's steps; `player` is the remote client's player actor.
void runSteps(ScenarioTrace& trace, FrameCheck& frames, CActor* player)
{
    const uint64_t id = Kiv::Gameplay::getWorldId(player);

    trace.line("set the name \"Mira#0417\"");
    // The braces matter: with parentheses this line would declare a function taking an ActorRef
    // named player.
    ActionSetPlayerName name{ActorRef(player)};
    name.mName = Kiv::Base::WString("Mira#0417");
    name.execute(false);
    // The name starts at offset 10, after the two-byte packet id and the eight-byte actor id. Its
    // nine characters are checked as eight in one little-endian value and the last, 0x37, alone,
    // followed by the zero that ends it.
    frames.expect({{74, {{0, 2, 173}, {2, 8, id}, {10, 8, 0x313430236172694dull}, {18, 1, 0x37}, {19, 1, 0}}}});
    dumpInfo(trace, player);

    trace.line("add 2.6 to field 3 under a new key");
    ActionIncPlayerInfoField(ActorRef(player), 3, 0x10, 2.6f).execute(false);
    // The 2.6 is expected to go out as 2.0: the fraction is dropped, not rounded to 3.
    frames.expect({{19, {{0, 2, 175}, {2, 8, id}, {10, 1, 3}, {11, 4, 0x10}, {15, 4, bitsOf(2.0f)}}}});
    trace.line("fill the other seven keys, then a ninth key");
    for (uint32_t key : kKeys)
        ActionIncPlayerInfoField(ActorRef(player), 3, int32_t(key), 1.0f).execute(false);
    ActionIncPlayerInfoField(ActorRef(player), 3, 0x99, 5.0f).execute(false);
    std::vector<std::pair<uint32_t, std::vector<Field>>> eight;
    for (uint32_t key : kKeys)
        eight.push_back({19, {{11, 4, key}, {15, 4, bitsOf(1.0f)}}});
    // The ninth key is still expected to send a packet, but one carrying 0 instead of the 5 that
    // was asked for.
    eight.push_back({19, {{11, 4, 0x99}, {15, 4, bitsOf(0.0f)}}});
    frames.expect(eight);
    dumpInfo(trace, player);

    trace.line("add 1.5 to kills under key 44 in both sets");
    ActionIncPlayerStatField(ActorRef(player), 7, 2, 0x44, 1.5f).execute(false);
    // One packet holds two records whose matching fields lie 40 bytes apart: actor at 4 and 44,
    // stat at 12 and 52, mode at 14 and 54, key at 15 and 55, value at 19 and 59. The first is
    // expected with mode 0 and value 0, the second with the mode 2 and the 1.5 given above.
    frames.expect({{63,
                    {{0, 2, 226}, {2, 2, 176}, {4, 8, id}, {12, 2, 7}, {14, 1, 0}, {15, 4, 0x44}, {19, 4, 0},
                     {23, 2, 176}, {35, 1, 1}, {40, 4, 0}, {44, 8, id}, {52, 2, 7}, {54, 1, 2}, {55, 4, 0x44},
                     {59, 4, bitsOf(1.5f)}}}});
    trace.line("add to attribute 354");
    ActionIncPlayerStatField(ActorRef(player), kInvalidAttribute, 2, 0, 1.0f).execute(false);
    // An invalid attribute is still expected to send a packet of the same size; the dump after it
    // shows whether the kills moved.
    frames.expect({{63, {{52, 2, kInvalidAttribute}, {54, 1, 2}}}});
    dumpInfo(trace, player);

    trace.line("set the loadout");
    LoadoutRecord loadout;
    loadout.mSlots[0].mItem.mItemId = "blade-7";
    loadout.mSlots[0].mItem.mLevel = 3;
    ActionSetLoadout(ActorRef(player), loadout).execute(false);
    // The seven bytes at offset 10 are the item id "blade-7" in little-endian order.
    frames.expect({{121, {{0, 2, 164}, {2, 8, id}, {10, 7, 0x372d6564616c62ull}, {106, 4, 0}, {118, 1, 0}}}});

    trace.line("the player's identity with the host byte");
    ActionSetPlayerInfo info{ActorRef(player)};
    info.mName = Kiv::Base::WString("Mira#0417");
    info.mPeerId = "client-peer";
    info.mbIsHost = 1;
    info.execute(false);
    // A field compares at most eight bytes, so only "client-p", the start of the peer id, is
    // checked at offset 74.
    frames.expect({{253, {{0, 2, 174}, {2, 8, id}, {74, 8, 0x702d746e65696c63ull}, {175, 1, 1}}}});
    dumpInfo(trace, player);

    trace.line("empty slot 0, then the player becomes the host again");
    // With the slot emptied first, a dump that shows the player in slot 0 can only owe it to the
    // action below.
    PlayerSlots::assign(nullptr, 0);
    ActionNotifyBecomingHost(ActorRef(player)).execute(false);
    frames.expect({{10, {{0, 2, 218}, {2, 8, id}}}});
    dumpInfo(trace, player);
}

// The host and the client build the same world, so the player has the same
// world id on both.
CActor* buildPlayer(Kiv::Solvane::Testing::DesignWorld& world)
{
    CPlayerInfo* info = nullptr;
    CActor* player = world.addPlayer(&info);
    if (info)
        PlayerInfo::attach(*info);
    return player;
}

} // namespace

void runPlayerInfo(ScenarioTrace& trace)
{
    // The replay sets the same timebase and clock values. Both objects stand outside the inner
    // block, so they outlive the world.
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(1'700'000'000.0);
    gpTrace = &trace;
    {
        // The inner block destroys the world while gpTrace is still set and before the end line is
        // written.
        Kiv::Solvane::Testing::DesignWorld world;
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(true);
        RecordingConnection link;
        link.recordFramesOf(trace, "playerinfo");
        trace.line("setup");
        CActor* player = world.ready() ? buildPlayer(world) : nullptr;
        if (player) {
            // Ties the recording connection to the player's actor; done before runSteps so that
            // its first action already finds the peer.
            Kiv::Gameplay::PeerInfo peer;
            peer.mUuid = "client-peer";
            peer.mActor = Kiv::Gameplay::getWorldId(player);
            Kiv::Gameplay::PeerInfoManager::addPeer(link.id(), peer);
            Kiv::Base::gGameEventBus.subscribe(&gListener, PlayerInfo::kOnPlayerStatAdded, &Listener::statAdded);
            FrameCheck frames(trace, link);
            runSteps(trace, frames, player);
            Kiv::Base::gGameEventBus.unsubscribeAll(&gListener);
            trace.line("connection received %zu packets", link.count());
        }
        // Stands outside the check for a player, so the peers are cleared whichever way the setup
        // went.
        Kiv::Gameplay::PeerInfoManager::removeAll();
    }
    trace.line("end");
    gpTrace = nullptr;
}

void replayPlayerInfo(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    ScopedWallClock clock(1'700'000'000.0);
    gpTrace = &trace;
    {
        Kiv::Solvane::Testing::DesignWorld world;
        becomeReplayClient();
        registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        CActor* player = world.ready() ? buildPlayer(world) : nullptr;
        if (player) {
            // Values the host never had: the increment's images replace them.
            CPlayerInfo* info = Kiv::Gameplay::findChild<CPlayerInfo>(player);
            // Adding the host's 1.5 to these would print 41.50 and 10.50, so a dump tells a
            // replaced value from one added to locally.
            info->mRunStats.setValue(7, 0x44, 40.0f);
            info->mLifetimeStats.setValue(7, 0x44, 9.0f);
            Kiv::Base::gGameEventBus.subscribe(&gListener, PlayerInfo::kOnPlayerStatAdded, &Listener::statAdded);
            own.feed(trace, frames, [&] {
                // Runs the queued actions before the dump, so that it shows the player as this
                // frame left it.
                ActionQueue::flush();
                dumpInfo(trace, player);
            });
            Kiv::Base::gGameEventBus.unsubscribeAll(&gListener);
            trace.line("own connection received %zu packets", own.count());
        }
        // The router is a single shared instance, so the packets registered above are taken out
        // again here, with or without a player.
        Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    }
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
