#pragma once
// The program's entry on the headless host: prepares the process, reads the
// command line, fills and probes the device record, then hands the process
// to the host loop in place of the phone's application main.
namespace Kiv::GameEntry {

// Answers the process's exit code: 0 after an orderly run (or --help), 2 for
// a bad command line, event script, trace file or --config file (nothing
// has run then), 1 when the host cannot be set up or the application ended
// the run as failed (HeadlessHost::requestExit). The game's factory must be installed
// first (GameFactory.h).
int runProgram(int argc, char** argv);

} // namespace Kiv::GameEntry
