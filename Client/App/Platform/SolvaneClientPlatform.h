#pragma once
// The client's platform modules. This is their least form: the modules'
// state (started, suspended) and the per-frame hook; suspend and resume
// reach the modules only with a configured base URL (none in this build).
// Every call writes a trace line. Main thread, except tick and the frame
// hook's per-frame call, which run in the frame.
#include <cstdint>

namespace Kiv::Solvane {

class SolvaneClientPlatform {
public:
    static void startModules();
    static void stopModules();
    static void suspendModules();
    static void resumeModules();
    static void tick();
    static bool modulesStarted();
    static bool modulesSuspended();
    // The base URL the modules talk to; empty (none) by default.
    static void setBaseUrl(const char* url);

    // The frame hook: made with the client game, deleted at shutdown.
    class FrameHook {
    public:
        virtual ~FrameHook() = default;
        // Once a frame, before the frame clock ticks; empty.
        virtual void frame() {}
    };
    static FrameHook* frameHook();
};

} // namespace Kiv::Solvane
