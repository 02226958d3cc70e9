#pragma once
// What the platform host lends the game: a trace line sink, a way for the
// main thread to keep serving the platform's main-thread queue while it
// waits for another thread, and a way to end the run with an exit code. The
// host installs them at start-up, before the application exists; without a
// host all are absent: no trace, waits serve nothing, and an exit request
// changes nothing.
namespace Kiv::Solvane {

struct HostHooks {
    // Writes one trace line.
    void (*mpTrace)(const char* line) = nullptr;
    // Serves the main-thread queue until done(context) answers true.
    void (*mpServeMainThreadUntil)(bool (*done)(void* context), void* context) = nullptr;
    // Ends the run soon with the exit code (any thread).
    void (*mpRequestExit)(int code) = nullptr;
};

void setHostHooks(const HostHooks& hooks);
const HostHooks& getHostHooks();

// Asks the host to end the run with the exit code, when there is a host.
void requestHostExit(int code);

// A trace line through the host, when it has a trace.
void traceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Kiv::Solvane
