#pragma once
// The host's view of each finished input frame, for the trace: called at
// the frame's present, on the thread that ran the frame (the one that polls
// input). While the trace is open it writes
//   present kinds K keys C1,C2,... modifiers M
//       when the frame had input: its kinds, the key codes held down ("-"
//       for none) and the modifier set (1 Shift, 2 Alt, 4 Control, 8 Command)
//   present pad S family F buttons 0xB changed 0xC axes A0 A1 ... A7
//       for every connected pad slot S: its record as the frame read it
// and nothing otherwise.
namespace Kiv::GameEntry {

void traceInputFrame();

} // namespace Kiv::GameEntry
