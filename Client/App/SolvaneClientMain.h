#pragma once
// The game's application object. This is its least form: start-up of the
// engine services the shell needs, the display-link tick, the frame thread
// and a frame of application messages, resize and input. The world frame
// and the client game come later.
#include "Client/App/FrameThread.h"
#include "KivGameEntry/Application/Application.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class SolvaneClientMain : public Kiv::GameEntry::Application {
public:
    // The game's factory: the shell calls it once the bridge exists.
    static Kiv::GameEntry::Application* create();

    static constexpr const char* kTitleId = "Solvane";
    static constexpr int32_t kDefaultTickRate = 60;
    static constexpr uint32_t kDispatchJobNodes = 128;
    static constexpr uint32_t kTaskPayloadHeapSize = 102400;
    static constexpr int32_t kAllowedOrientations = 12; // both landscapes

    SolvaneClientMain();
    ~SolvaneClientMain() override;

    // Title id, dispatch, tasks, the main queue, orientations, input, the
    // tick at the rate of "--fps" (60 without it) and last the frame thread.
    void init(const char* launchUrl) override;
    // Stops tick and frame thread, then takes the services down in reverse.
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
    // run), then drains the main queue.
    void tick() override;
    void step() override;
    // Marks a resize for the next frame.
    void onResize(float width, float height) override;

    // One frame: frame messages under the application mutex, a pending
    // resize, input.
    void runFrame();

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

private:
    static void frameEntry(void* self);
    static void frameStarted(void* self);
    static void frameEnding(void* self);

    bool startFrameThread();
    void stopFrameThread();

    FrameThread mFrameThread;
    std::mutex mApplicationMutex;
    std::vector<int32_t> mFrameMessages;    // queued, under the mutex
    std::vector<int32_t> mHandledMessages;  // frame side
    std::atomic<bool> mbResizePending{false};
    uint32_t mResizesHandled = 0;
    std::atomic<uint64_t> mFrames{0};
    uint64_t mTicks = 0;
    std::vector<std::string> mClientUrls;
    bool mbInitialized = false;
    bool mbKiosk = false;
    bool mbSuspended = false;
    bool mbDispatchStarted = false;
    bool mbTasksStarted = false;
};

} // namespace Kiv::Solvane
