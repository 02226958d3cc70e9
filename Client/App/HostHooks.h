#pragma once
// What the platform host lends the game: a trace line sink and a way for the
// main thread to keep serving the platform's main-thread queue while it
// waits for another thread. The host installs them at start-up, before the
// application exists; without a host both are absent: no trace, and waits
// serve nothing.
namespace Kiv::Solvane {

struct HostHooks {
    // Writes one trace line.
    void (*mpTrace)(const char* line) = nullptr;
    // Serves the main-thread queue until done(context) answers true.
    void (*mpServeMainThreadUntil)(bool (*done)(void* context), void* context) = nullptr;
};

void setHostHooks(const HostHooks& hooks);
const HostHooks& getHostHooks();

// A trace line through the host, when it has a trace.
void traceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Kiv::Solvane
