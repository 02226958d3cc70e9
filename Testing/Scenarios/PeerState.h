#pragma once
// The state both peers of a recorded run must end in, in one form for every
// scenario: the scenario's own state lines (the indented lines under its
// last "host state" or "client state" heading) and one line per live actor
// with what the host replicates to its peers. The host writes its block
// after the frames of its record file; the replay builds the same block
// from its own world and fails on any difference.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

class ScenarioTrace;

// The block of the world as it stands now and of the trace so far.
std::vector<std::string> peerStateBlock(const ScenarioTrace& trace);

// Appends the block after the frames: its lines, then the line
// "gpscenario-state N" with N the block's size in bytes.
std::string peerStateRecord(const std::vector<std::string>& block);
// Splits a record file's body into its frames and the host's block; false
// (frames untouched) when the body ends in no block.
bool splitPeerStateRecord(const std::string& body, std::string& frames, std::vector<std::string>& block);

// Before the state, the world time at which the host sent each frame and,
// last, the time its recording ended: the replay's client runs its own
// clock to each frame's time before it takes the frame, as a client whose
// frames arrive while it plays does. "gpscenario-times N" ends the record.
// After its time, the word "after-pump" marks a frame the host sent late in
// its frame (frame point 1, ScenarioWatch::FramePoint) and "between" one it
// sent between two frames (2).
std::string frameTimesRecord(const std::vector<float>& times, const std::vector<uint8_t>& framePoints = {});
// False (frames and times untouched) when the body ends in no such record
// or a line does not read; framePoints, when given, gets one entry a time.
bool splitFrameTimesRecord(const std::string& body, std::string& frames, std::vector<float>& times,
                           std::vector<uint8_t>* framePoints = nullptr);

// The lines in which the two blocks differ ("host:   LINE", "replay: LINE"),
// each block taken as a set of lines; empty when they agree.
std::vector<std::string> peerStateDifferences(const std::vector<std::string>& host,
                                              const std::vector<std::string>& replay);

} // namespace Kiv::Testing
