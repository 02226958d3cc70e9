#pragma once
// The game's application object. This is its least form: start-up of the
// engine services and the engine modules, the display-link tick, the frame
// thread and the world frame (application messages, resize, input, the
// client game's update and the component phases). It owns the client game.
#include "Client/App/FrameThread.h"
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

    static constexpr const char* kTitleId = "Solvane";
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
    // The longest frame the world sees, in seconds.
    static constexpr double kMaxFrameDelta = 0.25;

    SolvaneClientMain();
    ~SolvaneClientMain() override;

    // Title id, the file system without mounts, dispatch, tasks, the main
    // queue, the mounts "appdata" and "build", the engine modules (data core,
    // input, presentation, world, empty: started and begun), the phase
    // callbacks, the definitions of the ROOT bundle, orientations, the tick
    // rate of "--fps" (60 without it), the services, the tick and last the
    // frame thread.
    void init(const char* launchUrl) override;
    // Stops tick and frame thread, ends and shuts down the modules, then
    // takes the services down in reverse.
    void shutdown() override;
    // Stops the tick and the frame thread; a hard suspend in kiosk mode.
    void suspend() override;
    void resume() override;
    void suspendHard() override;
    void resumeFromHard() override;
    // Queues the call codes 9, 10 and 11 for the next frame and hands the
    // URL of code 1 to the client; drops the others.
    void onMessage(Kiv::GameEntry::ApplicationMessage code, const void* payload) override;
    // Posts the frame thread (or runs the frame inline when it does not
    // run), then drains the main queue. At tick rate 0 (unpaced) the tick
    // waits for the frame it posted.
    void tick() override;
    void step() override;
    // Marks a resize for the next frame.
    void onResize(float width, float height) override;

    // One frame: the clock and the world's frame values, frame messages
    // under the application mutex, a pending resize, the services' tick,
    // input, the update
    // queue, the world's phases with their callbacks, the decay grids, an
    // action flush, the late phase, the default queue, the present, the render
    // frame.
    void runFrame();
    // The renderer's part of a frame: the back end's frame around the
    // render frame's submit.
    void renderFrame(uint64_t frame);

    bool isKiosk() const { return mbKiosk; }
    bool isSuspended() const { return mbSuspended; }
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

    // The tick rate that "--fps" asks for (60 when absent or not 0..1000).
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
    void stopEngineModules();
    Kiv::DataMgr::Scheduler* scheduler() const;

    FrameThread mFrameThread;
    std::unique_ptr<SolvaneClientGame> mpGame; // the client game, init .. shutdown
    // The host, server or client mode, made on the first frame; null when it
    // could not start.
    std::unique_ptr<OnlineMode> mpOnline;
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
    bool mbDispatchStarted = false;
    bool mbTasksStarted = false;
    bool mbLockstep = false; // each tick waits for its frame
};

} // namespace Kiv::Solvane
