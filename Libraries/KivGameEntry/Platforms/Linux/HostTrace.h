#pragma once
// The host's trace ("--trace FILE"): one line per lifecycle call, tick,
// drain and input frame, in the order they happen. Any thread may write;
// lines are never interleaved. Writing while no trace is open does nothing.
namespace Kiv::GameEntry {

// Creates (or empties) the file. False, with an Error line, when it cannot
// be opened.
bool openHostTrace(const char* path);
void closeHostTrace();
bool isHostTraceOpen();

// Writes one line (a newline is added).
void hostTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a finished line.
void hostTraceLine(const char* line);

} // namespace Kiv::GameEntry
