#pragma once
// The root of the client's flows. It owns the top layers of the client
// view (the flow layer "root-layer", the popup layer, a top layer, the
// save-icon layer and the current-player layer), the save icon and the
// current-player widget; it sets up the popup manager with the game's
// popup factory, makes the client models once, and runs one of the three
// flows as its only child: the splash flow, the out-of-game flow or the
// in-game flow. Deep-link requests go to the running flow; the latest one
// no flow takes is kept for the next flow. A connection error freezes the
// flow behind a popup until its button is pressed.
//
// Which game mode a new local game starts in: the start-up setting
// "game_mode" of section "Debug" when present, else the mode the
// coordinator holds, else the chapter loader's mode. While the coordinator
// holds one of the tutorial's modes it follows switches of game mode: a
// switch to the other tutorial mode is held, any other switch hands the
// next start back to the chapter loader.
//
// Its start, the requests it is handed, the hard suspend and the resume
// are also recorded in call order. Frame thread only.
#include "Client/App/UiTraceLines.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Views/Popups/SimplePopupMC.h"
#include "Client/Views/HUD/CurrentPlayerWidget.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "KivComposite/Flow/Coordinator.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Popups/Popup.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Composite {
class DeepLink;
class Event;
} // namespace Kiv::Composite

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Solvane {

class SolvaneClientGamepadControllerTrackerGeneric;

enum class ClientFlowState : uint32_t {
    None = 0,
    Splash = 1,
    OutOfGame = 2,
    InGame = 3,
};

// What is told about connection errors.
class ConnectionErrorListener {
public:
    virtual ~ConnectionErrorListener() = default;
    virtual void onConnectionError() = 0;
};

// The game's message and choice popup: the simple popup's model in the
// screen popup, the manager's three options as it was made with them.
using GenericPopup = ScreenPopup<SimplePopupMC>;
// The popup manager's factory: a simple popup with its content bound.
Kiv::UI::Popup* createGenericPopup(void* user, uint8_t canDismiss, uint8_t closesOnOutsideTap, uint8_t isSticky);

class SolvaneClientCoordinator : public Kiv::Composite::Coordinator, public ConnectionErrorListener {
public:
    static constexpr const char* kChapterLoaderMode = "*GameMode_Rogue_ChapterLoader*";
    static constexpr const char* kTutorialMode = "*GameMode_Rogue_Tutorial*";
    static constexpr const char* kHomeLairTutorialMode = "*GameMode_HomeLair_Tutorial*";
    static constexpr const char* kSaveIconLayout = "build://UI/Layouts/Core/SaveIcon.xaml";
    static constexpr const char* kFlowLayerName = "root-layer";
    static constexpr const char* kConnectionErrorPopup = "Popup_Connection_Error";
    static constexpr uint32_t kConnectionErrorText = 496465944;
    static constexpr uint32_t kConnectionErrorButton = 1622119241;
    // Named elements of the save icon.
    static constexpr uint32_t kSaveIconRoot = 0xa1295a65;
    static constexpr uint32_t kSaveIconBackground = 0xbafc0abd;
    static constexpr uint32_t kSaveIconThird = 0xd96b36e0;
    // The save icon's bottom margin in a game of four or more heroes.
    static constexpr int32_t kCrowdedSaveIconMargin = 175;
    static constexpr int32_t kSaveIconLayerTop = 100;

    // Builds the layers on the root (null: no views), listens on both buses
    // and for deep links on the root.
    explicit SolvaneClientCoordinator(Kiv::Composite::LayoutNode* root = nullptr);
    ~SolvaneClientCoordinator() override;
    SolvaneClientCoordinator(const SolvaneClientCoordinator&) = delete;
    SolvaneClientCoordinator& operator=(const SolvaneClientCoordinator&) = delete;

    // Makes the models, resets the state to None and evaluates the flow.
    void start() override;
    // The flow decision; switches flows when the wanted one differs.
    void evaluateFlow();
    // The evaluation a resume asked for, the controller tracker, the ping
    // probe.
    void onUpdate() override { onFrame(); }
    void onFrame();
    // Offers the request to the running flow (not while hard-suspended);
    // keeps a clone when none takes it. True when a flow took it.
    bool handleRequest(Kiv::Composite::DeepLink* request);
    void onHardSuspend();
    void resume();
    void onConnectionError() override;
    void showSaveIcon();
    // The match of "clientevent_startMPGameRequested": its game mode,
    // server, session id, PIN, hero, visibility and cross-play flag start
    // the online session; the whole record is kept.
    void onStartOnlineGame(const MatchInfo& record);
    const MatchInfo& onlineMatch() const { return mOnlineMatch; }
    // A local game in the mode for the hero: the request the menu's play
    // choice makes.
    void startLocalGame(const std::string& mode, uint32_t heroId);
    // The input devices of the local players the in-game flow is set up
    // with, one per hero (at least one, at most four).
    std::vector<uint32_t> localInputDevices() const;
    void createClientModels();
    void destroyClientModels();

    // `debugGameMode` is the "Debug" "game_mode" setting, null when absent.
    std::string startMode(const char* debugGameMode) const;
    void holdMode(const std::string& mode) { mModeName = mode; }
    const std::string& heldMode() const { return mModeName; }
    // The rule applied to a switch of game mode.
    void onSwitchMode(const char* mode);

    // "start", "request KIND" (hexadecimal), "hardSuspend", "resume".
    const std::vector<std::string>& calls() const { return mCalls; }
    const Kiv::Composite::DeepLink* keptRequest() const { return mpPendingRequest; }
    bool isStarted() const { return mbStarted; }

    ClientFlowState flowState() const { return mFlowState; }
    Kiv::Composite::Coordinator* runningFlow() const { return getChild(0); }
    Kiv::Composite::LayoutNode& flowLayer() { return mFlowLayer; }
    Kiv::Composite::LayoutNode& popupLayer() { return mPopupLayer; }
    Kiv::Composite::LayoutNode& topLayer() { return mTopLayer; }
    Kiv::Composite::LayoutNode& saveIconLayer() { return mSaveIconLayer; }
    Kiv::Composite::LayoutNode& playerLayer() { return mPlayerLayer; }
    Kiv::UI::ViewController& saveIcon() { return mSaveIcon; }
    CurrentPlayerWidget& currentPlayer() { return mCurrentPlayer; }
    const std::vector<uint32_t>& heroIds() const { return mHeroIds; }
    const std::string& lastModeName() const { return mLastModeName; }
    bool modelsCreated() const { return mbModelsCreated; }
    bool flowFrozen() const { return mbFlowFrozen; }
    bool suspended() const { return mbSuspended; }
    int32_t resumeFrames() const { return mResumeFrames; }

private:
    static void handleSwitch(void* self, const char* mode);
    static void handleWaitForPostGameExit(void* self);
    static void handleSplashExit(void* self);
    static void handleSaveGameState(void* self);
    static void handleStartOnlineGame(void* self, const MatchInfo* record);
    static void handleChangeSkin(void* self, uint32_t player, uint32_t heroId);
    // The menus' play request, traced as it is asked for.
    static void handleClickPlayGameMode(void* self, uint32_t mode, uint32_t online, uint32_t players,
                                        const HeroSkinList* heroes, uint32_t option);
    static void handleSetPlayerActor(void* self, Kiv::Gameplay::CActor* actor);
    void onDeepLinkEvent(Kiv::Composite::Event& event, uint64_t userValue);

    // The flow callbacks; each first finishes the calling flow.
    static void onSplashFinished(void* self, void* splash);
    static void onStartHero(void* self, void* request);
    static void onStartModeWithHero(void* self, void* request);
    static void onStartModeWithHeroes(void* self, void* request);
    static void onRestart(void* self, void* request);
    static void onOutOfGameFinished(void* self, void* request);
    static void onInGameFinished(void* self, void* result);
    static void onConnectionErrorButton(void* self);

    void enterSplash();
    void enterOutOfGame();
    void enterInGame();
    void readdSaveIcon(int32_t bottomMargin);
    void switchTo(ClientFlowState state);
    // The trace line of the flow state entered.
    void traceFlow() const;
    void publishFlowChanged();

    Kiv::Composite::LayoutNode mFlowLayer;
    Kiv::Composite::LayoutNode mTopLayer;
    Kiv::Composite::LayoutNode mPopupLayer;
    UiTraceLines mUiTraceLines;
    Kiv::Composite::LayoutNode mSaveIconLayer;
    Kiv::Composite::LayoutNode mPlayerLayer;
    Kiv::UI::ViewController mSaveIcon;
    CurrentPlayerWidget mCurrentPlayer;
    SolvaneClientGamepadControllerTrackerGeneric* mpControllerTracker = nullptr;
    ClientFlowState mFlowState = ClientFlowState::None;
    std::string mSessionText;
    std::string mMatchPin;
    std::string mModeName;
    std::string mServerHost;
    int32_t mServerPort = 0;
    std::vector<uint32_t> mHeroIds;
    uint8_t mMatchOption = 0;
    MatchInfo mOnlineMatch;
    bool mbReturnToMenu = true;
    bool mbWaitForPostGameExit = false;
    bool mbLocalGameRequested = false;
    bool mbSplashDone = false;
    bool mbOnlineGameRequested = false;
    bool mbSuspended = false;
    bool mbResumedFromSuspend = false;
    bool mbModelsCreated = false;
    Kiv::Composite::DeepLink* mpPendingRequest = nullptr;
    int32_t mResumeFrames = 0;
    std::string mLastModeName;
    bool mbFlowFrozen = false;

    Kiv::Composite::LayoutNode* mpRoot = nullptr;
    std::vector<std::string> mCalls;
    bool mbStarted = false;
};

} // namespace Kiv::Solvane
