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
    // Traces each packet received since the last call, one line
    // "  PHASE connection N received packet NAME: HEX".
    void traceNewPackets(ScenarioTrace& trace, const char* phase);
    // A guest controlling the actor joins on this connection: networking is
    // started when no peer table stands, and the trace says "the guest's
    // peer on connection N: added" (or "NOT ADDED"). False when not added.
    bool addGuestPeer(ScenarioTrace& trace, uint64_t guestActor);
    // On a client: this process's own peer record, controlling the actor, as
    // the server's join answer and its actor binding leave it (networking
    // started when no peer table stands); the trace says "own peer on
    // connection N: added" (or "NOT ADDED"). False when not added.
    bool addOwnPeer(ScenarioTrace& trace, uint64_t ownActor);
    // Starts the frame file: the preamble, then every frame from now on.
    // False when the file cannot be written.
    bool writeFramesTo(const std::string& path, const std::string& preamble);
    // The frames of the named scenario go to the trace's record file, when
    // the run records one ("gpscenario-frames NAME"); a file that cannot be
    // written is a line of the trace.
    void recordFramesOf(ScenarioTrace& trace, const char* scenario);
    // Every frame so far, as written, one after the other.
    const std::string& frames() const { return mFrames; }
    // Hands recorded frames to the router one by one as received on this
    // connection, tracing each ("feed frame N of S bytes") and calling
    // afterEach once a frame is dispatched; stops with a line at an
    // incomplete frame.
    void feed(ScenarioTrace& trace, const std::string& frames, const std::function<void()>& afterEach) const;
    // The same, calling beforeEach with the frame's number (from 1) before
    // the frame is handed on.
    void feed(ScenarioTrace& trace, const std::string& frames, const std::function<void(int number)>& beforeEach,
              const std::function<void()>& afterEach) const;
    // The same with the client's clock running with the host's (the host's
    // frame times, hostFrameTimes): before each frame, and after the last
    // one up to the time the host's recording ended, step runs one client
    // frame of the delta while the client's world time falls short of the
    // host's by more than half a frame. Without the host's times it is feed.
    // True when the clock ran with the host's.
    bool feedWithHostClock(ScenarioTrace& trace, const std::string& frames, float delta,
                           const std::function<void()>& step, const std::function<void()>& afterEach) const;
    // The same, with the frames handed over where a client's frame reads
    // its connection: step runs one client frame and calls the pump it is
    // given at that frame's pump point, where the frames the host sent
    // before the same point of its frame of the same world time (within
    // half a frame) are handed over. Those the host sent after that point
    // of its frame, or between two frames (a scene's own step), come after
    // the client's frame of the same time, before its next one, afterEach
    // after each (hostFramePoints), as do those sent before either clock
    // ran. The clock runs until it reaches the time the host's recording
    // ended. Without the host's times it is feed. True when the clock ran
    // with the host's.
    using Pump = std::function<void()>;
    bool feedAtClientPump(ScenarioTrace& trace, const std::string& frames, float delta,
                          const std::function<void(const Pump& pump)>& step,
                          const std::function<void()>& afterEach) const;
    // Hands the one recorded frame at offset to the router as received on
    // this connection, then flushes the action queue; traces "<what> frame
    // received, N bytes", or "no recorded frame for the <what>" when none is
    // left. Answers the offset after the frame.
    size_t receiveOne(ScenarioTrace& trace, const std::string& frames, size_t offset, const char* what) const;
    // Hands every recorded frame over in order, as receiveOne does.
    void receiveAll(ScenarioTrace& trace, const std::string& frames, const char* what) const;
    // When this connection closes, the trace takes the peer-visible state
    // of the world (PeerState.h): the connection that records a host's
    // frames and the one a replay feeds them through both do, so each run
    // ends with the state its peer must agree on. A replay that hands frames
    // to the router itself calls it, and so does one that traces what it
    // receives in a trace of its own: the first trace named keeps the state.
    void takeStateAtClose(ScenarioTrace& trace) const
    {
        if (!mpStateTrace)
            mpStateTrace = &trace;
    }

private:
    static void onFrame(void* context, const uint8_t* frame, uint32_t length);

    int32_t mId;
    Observer mObserver;
    size_t mTracedPackets = 0;
    std::string mFrames;
    std::FILE* mpFile = nullptr;
    std::vector<float> mFrameTimes; // the world time of each frame written to the file
    std::vector<uint8_t> mFramePoints; // where in the world's frames each was sent
    mutable ScenarioTrace* mpStateTrace = nullptr;
};

// The host's world time of each recorded frame and, last, of the
// recording's end, as the frame file being replayed holds them; empty when
// it holds none. The replay runner sets them before the replay runs, with
// where in its frames the host sent each (ScenarioWatch::FramePoint).
void setHostFrameTimes(std::vector<float> times, std::vector<uint8_t> framePoints = {});
const std::vector<float>& hostFrameTimes();
const std::vector<uint8_t>& hostFramePoints();

// The process becomes the client a replay feeds: no server role, the client
// role, the client's packet table registered.
void becomeReplayClient();

} // namespace Kiv::Testing
