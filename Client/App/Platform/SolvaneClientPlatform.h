#pragma once
// The client's side of the platform layer: it sets the layer and its
// web-service modules up from the boot configuration, ticks it once a frame,
// suspends and resumes the modules with the application, shuts it down at
// exit, turns every platform error into an error line and a
// "recoverable_error" analytics event, and relays the client's status
// notifications to the services hub. Main thread, except the tick, the
// frame hook's per-frame call and the two callbacks, which run in the frame.
#include "KivPlatform2/Platform.h"
#include "KivPlatform2/PlatformRequest.h"

#include <cstdint>

namespace Kiv::Solvane {

class SolvaneClientPlatform {
public:
    // The support-ticket label the ticket module is given.
    static constexpr const char* kTicketLabel = "KRVO: AX";

    // Once, after the analytics start; a second call does nothing. Without a
    // base URL, a port or a title id the layer runs without modules.
    static void setupPlatform();
    static void shutdownPlatform();
    static void tickPlatform();
    // With a base URL: the platform's kernels (background and foreground).
    static void suspendModules();
    static void resumeModules();

    // The platform's error hook: the line "Platform '%s' [%s] error (%d):
    // '%s'" and the analytics event.
    static void reportPlatformError(const Kiv::Platform::PlatformReply& reply);
    // The platform's completion hook: reads the transfer figures of the
    // reply and keeps nothing.
    static void onRequestFinished(const Kiv::Platform::PlatformRequest& request,
                                  const Kiv::Platform::PlatformReply& reply);
    // "SCHEDULER", "KERNEL", "PROTOCOL", "MODULE", else "UNKNOWN".
    static const char* categoryName(uint32_t category);

    // Status notifications to the services hub (nothing without one).
    static void notifyStatus(uint32_t code, const char* text);
    static void notifyStatusCode(uint32_t code);

    // The frame hook: made with the client game, deleted at shutdown.
    class FrameHook {
    public:
        virtual ~FrameHook() = default;
        // Once a frame, before the frame clock ticks, with the game's time
        // scale; does nothing.
        virtual void frame(float) {}
    };
    static FrameHook* frameHook();
};

} // namespace Kiv::Solvane
