#pragma once
// The headless host owns the main thread and plays the phone's shell: it
// launches the application delegate, then runs one loop turn per simulated
// display refresh: sleep until the refresh's deadline (or an event), run
// injected events (script, signals, the main-thread queue), then refresh the
// run loop, which fires the display link's tick. When the run ends (its
// frame count, a terminate event or SIGTERM/SIGINT) the application is
// terminated. An unpaced run (0 refreshes a second) does not sleep: its
// refreshes are stamped 1/60 s apart, and the program's tick counter
// (Kiv::Base::highResTicks) follows those stamps until the termination, so
// that two such runs play, and draw, the same frames.
#include "KivGameEntry/Platforms/Linux/HostEvent.h"
#include "KivGameEntry/Platforms/Linux/HostSignals.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace Kiv::GameEntry {

class AppDelegate;

struct HostRunSettings {
    uint32_t mFrames = 180; // 0: until terminated
    uint32_t mFps = 60;     // 0: no sleeping, refreshes timed 1/60 s apart
    std::string mLaunchUrl;
    bool mbHasLaunchUrl = false;
    std::vector<HostEvent> mEvents; // sorted by frame
};

class HeadlessHost {
public:
    explicit HeadlessHost(HostRunSettings settings);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Runs the application's whole life on the calling thread, which becomes
    // the main thread. Answers the process's exit code: 0 after an orderly
    // end, 1 when the host cannot be set up, or the code the application
    // asked for with requestExit.
    int run();

    // Asks the running host to end the run with this exit code; any thread
    // may ask. The next loop turn terminates the application as SIGTERM
    // would, and run() answers the code. The first request of a run wins;
    // one made while no host runs is forgotten at the next run's start.
    static void requestExit(int code);

    // Plays one event into the shell (main thread, while running).
    void playEvent(const HostEvent& event);
    // A signal's event: SIGTERM and SIGINT terminate, SIGUSR1 background,
    // SIGUSR2 foreground. False for any other signal.
    static bool eventForSignal(int signal, HostEvent& out);

    AppDelegate* delegate() const { return mpDelegate.get(); }
    bool isTerminated() const { return mbTerminated; }
    // The display refresh being played (0 during launch).
    uint32_t frame() const { return mFrame; }

private:
    void launch();
    void runEventsOfFrame(uint32_t frame);
    // Signals, main-thread jobs and background-task expiry.
    void serviceEvents();
    void waitUntil(const timespec& deadline);
    const void* touchObject(uint32_t id);

    HostRunSettings mSettings;
    HostSignals mSignals;
    std::unique_ptr<AppDelegate> mpDelegate;
    size_t mNextEvent = 0;
    uint32_t mFrame = 0;
    int mExitCode = 0;
    bool mbTerminated = false;
    // An unpaced run: its refreshes, and the tick counter, follow the
    // virtual schedule.
    bool mbVirtualClock = false;
    std::map<uint32_t, uint8_t> mTouchObjects;
};

} // namespace Kiv::GameEntry
