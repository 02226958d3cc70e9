/*
 * Records the frames the packet router sends to one connection and plays recorded frames back into
 * the router as if received. On the recording side onFrame keeps the raw bytes, decodes them into
 * a packet and, while a file is open, writes them out and notes the world time and frame point. On
 * the replaying side the feeding methods cut a string of joined frames by their decoded sizes and
 * hand them over in order. The host's times and points reach them through setHostFrameTimes, which
 * must come first; without times the frames are handed over with no regard to the clock.
 */
#include "Testing/Scenarios/RecordingConnection.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/World/WorldFrame.h"
#include "Client/App/RoleStartup.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/PeerState.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <vector>

namespace Kiv::Testing {

using Kiv::Gameplay::FrameCodec;
using Kiv::Gameplay::PacketRouter;

namespace {

// The size of the recorded frame at offset; 0, with a line, when it is
// incomplete.
uint32_t recordedFrameSize(ScenarioTrace& trace, const std::string& frames, size_t offset, int number)
{
    const auto available = uint32_t(frames.size() - offset);
    // Without output buffers the decoder serves only to tell how many bytes the frame takes, which
    // is how the start of the next one is found.
    const uint32_t size = PacketRouter::instance().codec().decode(
        reinterpret_cast<const uint8_t*>(frames.data()) + offset, available, nullptr, nullptr);
    if (size == 0)
        trace.line("frame %d is incomplete: %u bytes left", number, unsigned(available));
    return size;
}

// Hands the recorded frame at offset to the router as received on the
// connection, tracing "feed frame N of S bytes".
void handOverFrame(ScenarioTrace& trace, int32_t connection, const std::string& frames, size_t offset, uint32_t size,
                   int number)
{
    trace.line("feed frame %d of %u bytes", number, unsigned(size));
    // The router is offered everything from offset on, like a stream that has more waiting. The
    // callers then move on by one frame size, so they count on one call taking one frame.
    PacketRouter::instance().receive(connection, reinterpret_cast<const uint8_t*>(frames.data()) + offset,
                                     uint32_t(frames.size() - offset));
}

} // namespace

// The router keeps this object's address as the callback context, so the object must stay where it
// is until the destructor removes the connection.
RecordingConnection::RecordingConnection() : mId(PacketRouter::instance().addConnection(&onFrame, this)) {}

RecordingConnection::~RecordingConnection()
{
    if (mpStateTrace) {
        mpStateTrace->setPeerState(peerStateBlock(*mpStateTrace));
        if (mpFile) {
            // The closing time is added as one extra entry, so three frames give four times but
            // three points. The replay takes the last time as the end of the host's clock and not
            // as that of a frame.
            mFrameTimes.push_back(Kiv::Gameplay::getWorldTime());
            mpStateTrace->setFrameTimes(mFrameTimes, mFramePoints);
        }
    }
    // Removed before the file is closed, so that no later frame reaches onFrame with a closed
    // file.
    PacketRouter::instance().removeConnection(mId);
    if (mpFile)
        std::fclose(mpFile);
}

// Replaces a file opened earlier and writes the preamble ahead of the frames. If opening fails,
// mpFile is null and frames are kept in memory only. Frames sent before this call do not get into
// the file.
bool RecordingConnection::writeFramesTo(const std::string& path, const std::string& preamble)
{
    if (mpFile)
        std::fclose(mpFile);
    mpFile = std::fopen(path.c_str(), "wb");
    if (!mpFile)
        return false;
    return std::fwrite(preamble.data(), 1, preamble.size(), mpFile) == preamble.size();
}

void RecordingConnection::onFrame(void* context, const uint8_t* frame, uint32_t length)
{
    auto* self = static_cast<RecordingConnection*>(context);
    self->mFrames.append(reinterpret_cast<const char*>(frame), length);
    // Times and points are noted only along with a write, so that they line up with the frames in
    // the file. The flush after each frame keeps what was written so far if the process ends
    // early.
    if (self->mpFile) {
        std::fwrite(frame, 1, length, self->mpFile);
        std::fflush(self->mpFile);
        self->mFrameTimes.push_back(Kiv::Gameplay::getWorldTime());
        self->mFramePoints.push_back(ScenarioWatch::framePoint());
    }

    std::vector<uint8_t> payload(FrameCodec::kMaxPayloadSize);
    uint32_t payloadLength = 0;
    PacketRouter::instance().codec().decode(frame, length, payload.data(), &payloadLength);
    payload.resize(payloadLength);
    // The first two payload bytes, little-endian, are the packet number: 28 00 gives "40". A
    // payload too short to hold one gets an empty name.
    const std::string name = payloadLength >= 2 ? std::to_string(Kiv::Base::readU16(payload.data())) : "";
    SentPacket packet{name, -1, self->mId, Kiv::Gameplay::PacketSink::kToPeer, std::move(payload)};
    // The observer runs before the packet is recorded, so packets() does not contain it yet during
    // the call. The order also matters because record takes over the packet's contents.
    if (self->mObserver)
        self->mObserver(*self, packet);
    self->record(std::move(packet));
}

void RecordingConnection::feed(ScenarioTrace& trace, const std::string& frames,
                               const std::function<void()>& afterEach) const
{
    feed(trace, frames, {}, afterEach);
}

void RecordingConnection::feed(ScenarioTrace& trace, const std::string& frames,
                               const std::function<void(int number)>& beforeEach,
                               const std::function<void()>& afterEach) const
{
    takeStateAtClose(trace);
    size_t offset = 0;
    for (int number = 1; offset < frames.size(); ++number) {
        const uint32_t size = recordedFrameSize(trace, frames, offset, number);
        // Without a size the next frame cannot be found, so the rest of the recording is dropped
        // here.
        if (size == 0)
            break;
        if (beforeEach)
            beforeEach(number);
        handOverFrame(trace, mId, frames, offset, size, number);
        if (afterEach)
            afterEach();
        offset += size;
    }
}

// Steps the client up to the host's time for each frame before handing it over, then on to the
// host's end time. Without times, or with a delta that is not positive, it feeds everything
// without calling step and returns false.
bool RecordingConnection::feedWithHostClock(ScenarioTrace& trace, const std::string& frames, float delta,
                                            const std::function<void()>& step,
                                            const std::function<void()>& afterEach) const
{
    const std::vector<float>& times = hostFrameTimes();
    if (times.empty() || delta <= 0.0f) {
        feed(trace, frames, afterEach);
        return false;
    }
    bool running = false;
    const auto runTo = [&](float due) {
        // Half a step of tolerance absorbs float rounding. With delta 0.1 and due 0.3 it steps at
        // 0.0, 0.1 and 0.2 and stops near 0.3, whether the sum came out slightly under or over.
        // The step must advance the world time, or this loop does not end.
        while (Kiv::Gameplay::getWorldTime() + 0.5f * delta < due) {
            if (!running) {
                trace.line("the client's clock runs with the host's");
                running = true;
            }
            step();
        }
    };
    feed(
        trace, frames,
        [&](int number) {
            // The last entry is the end time, so it is not used as a frame's time. With four
            // times, frames 1 to 3 wait for theirs and a fourth would be fed at once.
            if (size_t(number) < times.size())
                runTo(times[size_t(number) - 1]);
        },
        afterEach);
    runTo(times.back());
    return true;
}

// Finer than feedWithHostClock: step receives a pump to call at the point in its frame where the
// client takes in packets, so a frame can arrive on the same side of that point as on the host.
// The pump refers to locals of this method and must not be kept after it returns.
bool RecordingConnection::feedAtClientPump(ScenarioTrace& trace, const std::string& frames, float delta,
                                           const std::function<void(const Pump& pump)>& step,
                                           const std::function<void()>& afterEach) const
{
    const std::vector<float>& times = hostFrameTimes();
    if (times.empty() || delta <= 0.0f) {
        feed(trace, frames, afterEach);
        return false;
    }
    takeStateAtClose(trace);
    size_t offset = 0;
    int number = 1;
    bool incomplete = false;
    const std::vector<uint8_t>& points = hostFramePoints();
    // The frames due by the client's world time, in their order. At a
    // frame's pump: those the host sent before the same point of its frame.
    // After a frame: those the host sent after that point or after the
    // frame (a scene's step, which its next frame already sees). Either
    // takes a frame left over from an earlier frame, and before the clock
    // first runs every frame sent by then is due. A frame without a time of
    // its own (beyond the host's list) is due at once.
    bool clockRan = false;
    const auto due = [&](size_t index, bool atPump) {
        if (index + 1 >= times.size())
            return true;
        const float now = Kiv::Gameplay::getWorldTime();
        // With delta 0.1 and a frame sent at 0.3, nothing is due at 0.2. At 0.3 the frame goes to
        // the pump if its point is kBeforePump, otherwise to the call after the step. At 0.4 it
        // counts as left over and either call takes it.
        if (!clockRan || now - 0.5f * delta >= times[index])
            return now + 0.5f * delta >= times[index];
        // A frame without a recorded point is treated as sent before the pump.
        const bool early = index >= points.size() || points[index] == ScenarioWatch::kBeforePump;
        return early == atPump && now + 0.5f * delta >= times[index];
    };
    const auto handOverDue = [&](bool atPump, bool all) {
        while (!incomplete && offset < frames.size()) {
            const size_t index = size_t(number) - 1;
            // Stops at the first frame that is not due, even if a later one would be, because the
            // frames must keep their order.
            if (!all && !due(index, atPump))
                return;
            const uint32_t size = recordedFrameSize(trace, frames, offset, number);
            if (size == 0) {
                // Remembered across calls; otherwise each later step would try the same bytes and
                // trace the same line again.
                incomplete = true;
                return;
            }
            handOverFrame(trace, mId, frames, offset, size, number);
            // The callback is held back for frames taken inside the pump, where the client is
            // still in the middle of its step.
            if (!atPump && afterEach)
                afterEach();
            offset += size;
            ++number;
        }
    };
    const Pump pump = [&] { handOverDue(true, false); };
    bool running = false;
    // Hands over what the host had sent by the current time, whatever its point, before the first
    // step. Only then is clockRan set, which brings the points into play.
    handOverDue(false, false);
    clockRan = true;
    while (Kiv::Gameplay::getWorldTime() + 0.5f * delta < times.back()) {
        if (!running) {
            trace.line("the client's clock runs with the host's");
            running = true;
        }
        step(pump);
        handOverDue(false, false);
    }
    // Frames the host sent after its recording's end time (none when the
    // times are its own) still arrive, at once.
    if (!incomplete && offset < frames.size()) {
        trace.line("frames left after the host's clock ended");
        handOverDue(false, true);
    }
    return true;
}

// Returns the offset after the frame, or the same offset when there is no complete frame, which is
// how receiveAll knows to stop. Unlike feed, it flushes the action queue itself after the frame.
size_t RecordingConnection::receiveOne(ScenarioTrace& trace, const std::string& frames, size_t offset,
                                       const char* what) const
{
    takeStateAtClose(trace);
    PacketRouter& router = PacketRouter::instance();
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames.data());
    // An offset at or past the end counts as zero bytes, since the unsigned subtraction would
    // otherwise wrap to a huge length.
    const auto available = uint32_t(offset < frames.size() ? frames.size() - offset : 0);
    const uint32_t size = available > 0 ? router.codec().decode(bytes + offset, available, nullptr, nullptr) : 0;
    if (size == 0) {
        trace.line("no recorded frame for the %s", what);
        return offset;
    }
    trace.line("%s frame received, %u bytes", what, unsigned(size));
    router.receive(mId, bytes + offset, available);
    Kiv::Gameplay::ActionQueue::flush();
    return offset + size;
}

void RecordingConnection::receiveAll(ScenarioTrace& trace, const std::string& frames, const char* what) const
{
    size_t offset = 0;
    while (offset < frames.size()) {
        const size_t next = receiveOne(trace, frames, offset, what);
        if (next == offset)
            break;
        offset = next;
    }
}

// Packets without an engine name are traced by their number. The observer holds the trace by
// reference, so the trace must outlive its use.
void RecordingConnection::traceSentPackets(ScenarioTrace& trace)
{
    setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
        const char* name = enginePacketName(packet.bytes);
        trace.line("  sent %s, %zu bytes", name ? name : packet.name.c_str(), packet.bytes.size());
    });
}

// Prints each packet once over repeated calls: with three traced and five recorded, it prints the
// ones at index 3 and 4 under the given phase.
void RecordingConnection::traceNewPackets(ScenarioTrace& trace, const char* phase)
{
    const std::vector<SentPacket> received = packets();
    for (size_t i = mTracedPackets; i < received.size(); ++i)
        trace.line("  %s connection %d received packet %s: %s", phase, int(mId), received[i].name.c_str(),
                   hexPacked(received[i].bytes).c_str());
    mTracedPackets = received.size();
}

bool RecordingConnection::addGuestPeer(ScenarioTrace& trace, uint64_t guestActor)
{
    namespace G = Kiv::Gameplay;
    // A peer needs the manager, so the network is started if none exists yet; a later call finds
    // it and skips the start. If the start fails, addPeer is not tried.
    const bool started = G::PeerInfoManager::instance() != nullptr || G::networkStart(5, -1);
    G::PeerInfo guest;
    guest.mActor = guestActor;
    const bool added = started && G::PeerInfoManager::addPeer(mId, guest);
    trace.line("the guest's peer on connection %d: %s", int(mId), added ? "added" : "NOT ADDED");
    return added;
}

bool RecordingConnection::addOwnPeer(ScenarioTrace& trace, uint64_t ownActor)
{
    namespace G = Kiv::Gameplay;
    const bool started = G::PeerInfoManager::instance() != nullptr || G::networkStart(5, -1);
    G::PeerInfo own;
    own.mActor = ownActor;
    // The only field that sets this peer apart from the one addGuestPeer makes.
    own.mbIsLocal = true;
    const bool added = started && G::PeerInfoManager::addPeer(mId, own);
    trace.line("own peer on connection %d: %s", int(mId), added ? "added" : "NOT ADDED");
    return added;
}

// Does nothing unless the trace has a record path. The file begins with a text line such as
// "gpscenario-frames Name", which has to be stripped before the rest is fed, as feeding starts at
// the first byte. Call it before the first frame worth keeping is sent.
void RecordingConnection::recordFramesOf(ScenarioTrace& trace, const char* scenario)
{
    if (trace.recordPath().empty())
        return;
    if (!writeFramesTo(trace.recordPath(), std::string("gpscenario-frames ") + scenario + "\n"))
        trace.line("cannot write %s", trace.recordPath().c_str());
    else
        takeStateAtClose(trace);
}

namespace {
std::vector<float> gHostFrameTimes;
std::vector<uint8_t> gHostFramePoints;
} // namespace

// Sets both lists together because they share the frame index. Not to be called while a timed feed
// is running, as that holds references to these lists.
void setHostFrameTimes(std::vector<float> times, std::vector<uint8_t> framePoints)
{
    gHostFrameTimes = std::move(times);
    gHostFramePoints = std::move(framePoints);
}
const std::vector<float>& hostFrameTimes() { return gHostFrameTimes; }
const std::vector<uint8_t>& hostFramePoints() { return gHostFramePoints; }

void becomeReplayClient()
{
    Kiv::Solvane::applyRoleFlags(Kiv::Solvane::GameRole::kClient);
    // A world the role start-up made has the table already (once per
    // process).
    if (!Kiv::Gameplay::PacketRouter::instance().isRegistered(Kiv::Gameplay::Packets::kPeerJoined.mId))
        Kiv::Gameplay::registerClientPackets();
}

} // namespace Kiv::Testing
