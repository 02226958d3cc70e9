#pragma once
// A connection of the packet router that records instead of sending: every
// frame written to it is decoded with the router's codec and kept in its
// packet log (named by the decimal packet id, peer = its connection id),
// handed to an optional observer, and appended as written to an optional
// frame file, which the replay mode of gpscenario feeds back in.
#include "Testing/RecordingPacketSink.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing {

class ScenarioTrace;

class RecordingConnection : public PacketLog {
public:
    using Observer = std::function<void(const RecordingConnection& connection, const SentPacket& packet)>;

    // Registers with the router; id() is the connection id it got.
    RecordingConnection();
    // Unregisters and closes the frame file.
    ~RecordingConnection();
    RecordingConnection(const RecordingConnection&) = delete;
    RecordingConnection& operator=(const RecordingConnection&) = delete;

    int32_t id() const { return mId; }
    void setObserver(Observer observer) { mObserver = std::move(observer); }
    // An observer that traces every packet sent ("  sent NAME, N bytes").
    void traceSentPackets(ScenarioTrace& trace);
    // A guest controlling the actor joins on this connection: networking is
    // started when no peer table stands, and the trace says "the guest's
    // peer on connection N: added" (or "NOT ADDED"). False when not added.
    bool addGuestPeer(ScenarioTrace& trace, uint64_t guestActor);
    // Starts the frame file: the preamble, then every frame from now on.
    // False when the file cannot be written.
    bool writeFramesTo(const std::string& path, const std::string& preamble);
    // The frames of the named scenario go to the trace's record file, when
    // the run records one ("gpscenario-frames NAME"); a file that cannot be
    // written is a line of the trace.
    void recordFramesOf(ScenarioTrace& trace, const char* scenario);
    // From now on the frame file also keeps the host's world time at each
    // frame written, in a trailer written when the connection ends, so
    // that a replay can run its client's clock as far before each frame
    // (takeFrameClock reads it).
    void recordClock() { mbClock = true; }
    // Every frame so far, as written, one after the other.
    const std::string& frames() const { return mFrames; }
    // Hands recorded frames to the router one by one as received on this
    // connection, tracing each ("feed frame N of S bytes") and calling
    // afterEach once a frame is dispatched (beforeEach, when given, with
    // the frame's number before it is traced); stops with a line at an
    // incomplete frame.
    void feed(ScenarioTrace& trace, const std::string& frames, const std::function<void()>& afterEach,
              const std::function<void(int number)>& beforeEach = nullptr) const;
    // Hands the one recorded frame at offset to the router as received on
    // this connection, then flushes the action queue; traces "<what> frame
    // received, N bytes", or "no recorded frame for the <what>" when none is
    // left. Answers the offset after the frame.
    size_t receiveOne(ScenarioTrace& trace, const std::string& frames, size_t offset, const char* what) const;

private:
    static void onFrame(void* context, const uint8_t* frame, uint32_t length);

    int32_t mId;
    Observer mObserver;
    std::string mFrames;
    std::FILE* mpFile = nullptr;
    bool mbClock = false;
    std::string mClock; // the trailer's lines so far
};

// Removes the clock trailer from recorded frames (after the first line of
// the file) and answers the host's world time of each frame, in order;
// empty when the recording kept no clock.
std::vector<float> takeFrameClock(std::string& frames);

// The process becomes the client a replay feeds: no server role, the client
// role, the client's packet table registered.
void becomeReplayClient();

} // namespace Kiv::Testing
