#pragma once
// The client game object: made once by the application, initialised with it
// and the launch URL, updated once a frame, paused and resumed around soft
// suspends, sent to the background and back around hard suspends, handed
// every URL the system opens, and shut down at exit. It owns the root flow
// coordinator and the view's root node, and is the UI library's input-intent
// provider.
//
// Threads: init, shutdown, pause, resume, enterBackground, enterForeground
// on the main thread while no frame runs; update, layout, requestLayout and
// the glyph handler on the thread that drives frames; openUrl from any
// thread (from a thread other than the one driving frames the URL is
// handled in the next posted-task pass of the frame).
#include "Client/App/PlayerTrace.h"
#include "Client/App/StartupSettings.h"
#include "Client/Modules/SolvaneGamepadIntentProvider.h"
#include "Client/Modules/Controls/InputMapRecorder.h"
#include "Client/Modules/SolvaneKeyboardIntentProvider.h"

#include <atomic>
#include <memory>
#include <cstdint>
#include <string>
#include <thread>

namespace Kiv::Composite {
class ViewNode;
}

namespace Kiv::Solvane {

class ClientDisplayController;
class SolvaneClientCoordinator;
class SolvaneClientMain;

// The release bundle identifier, a build setting.
const char* releaseBundleId();
// Differs over the length of the release identifier: a running identifier
// that merely extends the release one is the release bundle.
bool bundleDiffers(const char* running, const char* release);
// Set once by init.
bool isAlternateBundle();
void setAlternateBundle(bool alternate);

// An idiom index (idiomIndexOfFamily) above 3 is used as 2.
int32_t clampIdiom(int32_t index);

class SolvaneClientGame : public SolvaneGamepadIntentProvider {
public:
    static constexpr const char* kProjectName = "Solvane";
    static constexpr const char* kApplicationDocument = "build://UI/App.xaml";
    static constexpr const char* kShowHudGlyphs = "show_hud_glyphs";
    // "clientEvent_HUDGlyphVisibilityChanged".
    static constexpr uint32_t kEventGlyphVisibilityChanged = 0x77c50dde;

    SolvaneClientGame();
    ~SolvaneClientGame() override;
    SolvaneClientGame(const SolvaneClientGame&) = delete;
    SolvaneClientGame& operator=(const SolvaneClientGame&) = delete;

    // The 22 steps of start-up; `application` may be null (no frame thread
    // then), `launchUrl` null for none. Once.
    void init(SolvaneClientMain* application, const char* launchUrl);
    // For a world started elsewhere: the game packet table and the flex-hex
    // manager only.
    void initialise();
    bool initialised() const { return mbInitialised; }

    // Networking, the view, the coordinator tree, the music engine, then the
    // world tick.
    void update(float rawDelta, float gameDelta);
    // The view was resized: the display controller lays out at the next
    // update.
    void layout();
    void requestLayout() { mbLayoutRequested = true; }
    void pause();
    void resume();
    void enterBackground();
    void enterForeground();
    void openUrl(const char* url);
    void shutdown();

    // The glyph setting to the UI library's switch.
    void onChangedInputImageVisiblity();

    SolvaneClientCoordinator* coordinator() const { return mpCoordinator; }
    // Made by init over the view's root node; null outside init .. shutdown.
    ClientDisplayController* displayController() const { return mpDisplay; }
    Kiv::Composite::ViewNode* rootNode() const { return mpRootNode; }
    SolvaneKeyboardIntentProvider& keyboardIntentProvider() { return mKeyboardIntentProvider; }
    bool isPaused() const { return mbPaused; }
    bool isInBackground() const { return mbInBackground; }
    // Whether init started the world (not in server mode).
    bool startedWorld() const { return mbWorldStarted; }
    uint32_t layouts() const { return mLayouts; }
    // The game being initialised or running; null outside init .. shutdown.
    static SolvaneClientGame* current();

private:
    static void onGlyphEvent(void* self);
    // Handles the URL at once: a request for the coordinator, if any.
    void handleUrl(const std::string& url);
    bool onFrameThread() const;

    SolvaneKeyboardIntentProvider mKeyboardIntentProvider;
    // While the host traces: one line per raise of the input map's lists.
    std::unique_ptr<InputMapRecorder> mpInputTrace;
    // While the host traces: the local players' moves and plays.
    std::unique_ptr<PlayerTrace> mpPlayerTrace;
    SolvaneClientMain* mpApplication = nullptr;
    SolvaneClientCoordinator* mpCoordinator = nullptr;
    ClientDisplayController* mpDisplay = nullptr;
    // The view's root node, under the composite root (the client view owns
    // it once it exists).
    Kiv::Composite::ViewNode* mpRootNode = nullptr;
    bool mbPaused = false;
    bool mbInBackground = false;
    bool mbInitialised = false;
    bool mbWorldStarted = false;
    bool mbRoleHost = true;
    bool mbFlexHexMade = false;
    bool mbLayoutRequested = false;
    bool mbKiosk = false;
    uint32_t mLayouts = 0;
    // The thread of the last update.
    std::atomic<std::thread::id> mFrameThread{};
};

} // namespace Kiv::Solvane
