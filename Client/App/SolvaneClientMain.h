#pragma once
// The game's application object: the engine services in a fixed start-up
// order, the two mounts, the stores and the world, settings, services,
// platform modules and the client game, then the frame thread that runs one
// frame per display tick; the lifecycle calls and the system events. Each
// start-up step and each frame step writes a trace line ("startup N ...",
// "step N ..."). It owns the client game.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/FrameThread.h"
#include "Client/App/Platform/SolvaneClientPlatform.h"
#include "Client/App/ServicesTrace.h"
#include "KivBase/World/FrameClock.h"
#include "KivGameplay/Client/UI/GameViewMargins.h"
#include "KivGameEntry/Application/Application.h"

#include <atomic>
#include <memory>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Base {
class EngineModule;
}

namespace Kiv::DataMgr {
class DataCoreModule;
class Scheduler;
} // namespace Kiv::DataMgr

namespace Kiv::Solvane {

class OnlineMode;
class SolvaneClientGame;

class SolvaneClientMain : public Kiv::GameEntry::Application {
public:
    // The game's factory: the shell calls it once the bridge exists.
    static Kiv::GameEntry::Application* create();

    static constexpr const char* kTitleId = "KRVOAX";
    static constexpr int32_t kDefaultTickRate = 60;
    static constexpr uint32_t kDispatchJobNodes = 128;
    static constexpr uint32_t kTaskPayloadHeapSize = 102400;
    static constexpr int32_t kAllowedOrientations = 12; // both landscapes
    // The engine modules' sizes.
    static constexpr uint32_t kSoundMemorySize = 57671680;
    static constexpr uint32_t kWorldBlockSize = 38797312;
    static constexpr uint32_t kWorldReservedBytes = 12582912;
    static constexpr uint32_t kDefinitionPoolBytes = 12582912;
    static constexpr uint32_t kWorldFlags = 1; // with the default concurrent queue
    // The services' start flags: the player network and cloud storage; no
    // cloud storage in kiosk mode.
    static constexpr uint32_t kServiceFlags = 0x8993E;
    static constexpr uint32_t kServiceFlagsKiosk = 0x993E;
    // The analytics provider the application starts and ends sessions of.
    static constexpr uint32_t kAnalyticsProvider = 0x10;
    // The client events of the start-up and of a phone call.
    static constexpr uint32_t kClientStartupEvent = 0xdac2a8ce;
    static constexpr uint32_t kPhoneCallStartedEvent = kEventPhoneCallStarted;
    // The one frame message: a phone call started.
    static constexpr int32_t kPhoneCallMessage = 2;
    // The longest frame the world sees, in seconds.
    static constexpr double kMaxFrameDelta = 0.25;

    SolvaneClientMain();
    ~SolvaneClientMain() override;

    // The 24 start-up steps: title id, file system, text registry,
    // dispatch (1..8 threads), tasks, main queue, idle timer, orientations,
    // the mounts, the stores (kinds 1, 5, 4, 3, 0), sockets, kernel, the
    // data manager's start, the modules kept, the phase callbacks, settings
    // and language, the tick rate ("graphics_target_fps", 0: the display's),
    // the definitions, services, analytics (when enabled), the platform
    // modules, the client game (none in a dedicated server), the start-up
    // event and last the frame thread.
    void init(const char* launchUrl) override;
    // The 11 shutdown steps: analytics session end, the frame thread (not
    // when hard-suspended), the client game, preloads, settings and platform
    // modules, text registry, services, analytics listener, the engine
    // (stores, kernel, sockets, queues, tasks, dispatch, event bus), the
    // uploader, the frame hook.
    void shutdown() override;
    // Lifecycle: each call is ignored when its flags say it is out of order
    // (a second suspend, a resume without one); in kiosk mode suspend and
    // resume are the hard forms.
    void suspend() override;
    void resume() override;
    void suspendHard() override;
    void resumeFromHard() override;
    // Ringing, dialling and connected calls queue the started-call code for
    // the next frame; an opened URL (at most 511 characters of its field)
    // goes to the client game at once; other kinds are ignored.
    void onMessage(Kiv::GameEntry::ApplicationMessage code, const void* payload) override;
    // Posts the frame thread (or runs the frame inline when it does not
    // run), then drains the main queue. At tick rate 0 (unpaced) the tick
    // waits for the frame it posted.
    void tick() override;
    void step() override;
    // Marks a resize for the next frame.
    void onResize(float width, float height) override;

    // One frame, in 28 steps: messages, layout, render frame, time scale,
    // frame hook, clock, world frame values, services and kernel, input
    // (unless the dashboard shows), scene graph update, client game, update
    // queue, phases 2-5, network pump, timers, actions, peers, phase 6, scene
    // graph layout, fog, render tasks, shader time, sound, present, default
    // queue, the renderer's begin, submit and end.
    void runFrame();
    // The renderer's part of a frame: the back end's frame around the
    // render frame's submit.
    void renderFrame(uint64_t frame);

    bool isKiosk() const { return mbKiosk; }
    bool isSuspended() const { return mbSuspended; }
    bool isHardSuspended() const { return mbHardSuspended; }
    // The client game; null before init, after shutdown and in a
    // dedicated server.
    SolvaneClientGame* game() const { return mpGame.get(); }
    // Times the frame thread was stopped so far.
    uint32_t frameThreadStops() const { return mFrameThreadStops; }
    bool isFrameThreadRunning() const { return mFrameThread.isRunning(); }
    FrameThread& frameThread() { return mFrameThread; }
    uint64_t framesRun() const { return mFrames.load(); }
    uint64_t ticks() const { return mTicks; }
    // Frame messages run so far, in order (read while no frame runs).
    const std::vector<int32_t>& handledFrameMessages() const { return mHandledMessages; }
    // Resizes the frames handled so far (read while no frame runs).
    uint32_t resizesHandled() const { return mResizesHandled; }
    // The URLs handed to the client, newest last (main thread).
    const std::vector<std::string>& clientUrls() const { return mClientUrls; }

    // The host's "--fps" (60 when absent or not 0..1000); at 0 (unpaced)
    // each tick waits for the frame it posted.
    static int32_t tickRateFromArguments();

    // The modules kept after start-up (kinds 3, 4, 1 and 2; 2 is never
    // registered); null outside init .. shutdown.
    Kiv::Base::EngineModule* worldModule() const { return mpWorldModule; }
    Kiv::Base::EngineModule* presentationModule() const { return mpPresentationModule; }
    Kiv::DataMgr::DataCoreModule* dataCoreModule() const { return mpDataCoreModule; }
    Kiv::Base::EngineModule* unusedModule() const { return mpUnusedModule; }
    const Kiv::Base::FrameClock& frameClock() const { return mClock; }

private:
    static void frameEntry(void* self);
    static void frameStarted(void* self);
    static void frameEnding(void* self);

    bool startFrameThread();
    void stopFrameThread();
    // The mounts, the modules and what start-up does with them.
    void mountFolders();
    void startEngineModules();
    // The definitions of the ROOT bundle, loaded before the services start.
    void waitForDefinitions();
    void stopEngineModules();
    Kiv::DataMgr::Scheduler* scheduler() const;

    FrameThread mFrameThread;
    std::unique_ptr<SolvaneClientGame> mpGame; // the client game, init .. shutdown
    // The host, server or client mode, made on the first frame; null when it
    // could not start.
    std::unique_ptr<OnlineMode> mpOnline;
    std::unique_ptr<SolvaneClientPlatform::FrameHook> mpFrameHook;
    bool mbOnlineChecked = false;
    Kiv::Base::FrameClock mClock;
    Kiv::Base::EngineModule* mpWorldModule = nullptr;
    Kiv::Base::EngineModule* mpPresentationModule = nullptr;
    Kiv::DataMgr::DataCoreModule* mpDataCoreModule = nullptr;
    Kiv::Base::EngineModule* mpUnusedModule = nullptr;
    std::mutex mApplicationMutex;
    std::vector<int32_t> mFrameMessages;    // queued, under the mutex
    std::vector<int32_t> mHandledMessages;  // frame side
    std::atomic<bool> mbResizePending{false};
    // The last reported drawable size, under the application mutex.
    float mResizeWidth = 0.0f;
    float mResizeHeight = 0.0f;
    uint32_t mResizesHandled = 0;
    // Left, top, right, bottom; 0 while no safe area asks for more.
    Kiv::Gameplay::GameViewMargins mGameViewMargins;
    std::atomic<uint64_t> mFrames{0};
    // Traces what the services deliver (frame side).
    ServicesTrace mServicesTrace{mFrames};
    uint64_t mTicks = 0;
    std::vector<std::string> mClientUrls;
    bool mbInitialized = false;
    bool mbKiosk = false;
    bool mbSuspended = false;
    bool mbHardSuspended = false;
    bool mbAnalytics = false;  // analytics was on at start-up
    bool mbDedicatedServer = false;
    bool mbSocketsStarted = false;
    uint32_t mFrameThreadStops = 0;
    bool mbDispatchStarted = false;
    bool mbTasksStarted = false;
    bool mbLockstep = false; // each tick waits for its frame
};

} // namespace Kiv::Solvane
