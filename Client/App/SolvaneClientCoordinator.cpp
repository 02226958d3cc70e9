/*
 * Decides which top-level flow the client shows (splash, menus or a game), builds it on the flow
 * layer and tears the previous one down. Callbacks, bus handlers and life-cycle calls mostly just
 * record what was asked in member flags and match fields, then call evaluateFlow, which turns the
 * flags into one wanted state; switchTo performs the change and enterInGame reads the match
 * fields. The popup manager and the client models live from start or resume until a hard suspend
 * or destruction, and must exist before a flow is entered. A deep link that no flow takes is kept
 * as a copy and offered again after a later switch to the menus or a game.
 */
#include "Client/App/SolvaneClientCoordinator.h"

#include "Client/App/BootConfig.h"
#include "Client/App/ClientEventKeys.h"
#include "Client/App/ClientModels.h"
#include "Client/App/HostHooks.h"
#include "Client/App/InGameHookSet.h"
#include "Client/App/LocalPlayerSlots.h"
#include "Client/App/Platform/SolvaneClientPlatform.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/SolvaneClientGamepadControllerTrackerGeneric.h"
#include "Client/App/SolvaneClientNetworkingPing.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Client/Flows/OutOfGame/OutOfGameCoordinator.h"
#include "Client/Flows/Splash/SplashCoordinator.h"
#include "Client/Models/ClientIdentityModel.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/QueueingModel.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Text/WString.h"
#include "KivBase/Time/Clock.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Web/WebViewHostNode.h"
#include "KivGameplay/Common/Actions/ActionSwitchGameMode.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnOne.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/FindMember.h"

#include <algorithm>
#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

constexpr char kSubscriber[] = "SolvaneClientCoordinator";
// How long popups take to come and to go.
constexpr float kPopupInSeconds = 0.35f;
constexpr float kPopupOutSeconds = 0.2f;
// The flow is evaluated again this many frames after a resume.
constexpr int32_t kResumeFrames = 2;
// Used for a null actor as well, so the one comparison in handleSetPlayerActor also keeps it from
// reading through a null pointer.
constexpr uint8_t kNoLocalPlayer = 255;

// The cast is unchecked: a node passed here must carry a stacked layout or none. A null node and a
// node without a layout both give null, which callers test.
C::LayoutStacked* stackOf(C::LayoutNode* node)
{
    return node ? static_cast<C::LayoutStacked*>(node->mpLayout) : nullptr;
}

std::string localizedUtf8(uint32_t id) { return Kiv::Base::getLocalizedText(id).str(); }

// Used only for trace text. None, and a value outside the enumeration, leave the switch and read
// as "no".
const char* flowName(ClientFlowState state)
{
    switch (state) {
    case ClientFlowState::Splash:
        return "splash";
    case ClientFlowState::OutOfGame:
        return "out-of-game";
    case ClientFlowState::InGame:
        return "in-game";
    case ClientFlowState::None:
        break;
    }
    return "no";
}

// The callbacks receive their payload as an untyped pointer, so inGame must match the flow that
// sent it: true for an InGameResult, false for an OutOfGameRequest. A null payload gives a null
// flow, which finishFlow ignores.
C::Coordinator* flowOf(void* report, bool inGame)
{
    if (!report)
        return nullptr;
    if (inGame)
        return static_cast<InGameResult*>(report)->mpFlow;
    return static_cast<OutOfGameRequest*>(report)->mpFlow;
}

void finishFlow(C::Coordinator* flow)
{
    if (flow)
        flow->finish();
}

} // namespace

// The game's popup.

Kiv::UI::Popup* createGenericPopup(void*, uint8_t canDismiss, uint8_t closesOnOutsideTap, uint8_t isSticky)
{
    auto* popup = new GenericPopup();
    popup->build(canDismiss != 0, closesOnOutsideTap != 0, isSticky != 0);
    return popup;
}

// Construction and destruction.

SolvaneClientCoordinator::SolvaneClientCoordinator(C::LayoutNode* root) : Coordinator(root), mpRoot(root)
{
    if (root) {
        root->addListener(gameUIEventIds().mProcessDeepLink,
                          C::EventHandler::member<&SolvaneClientCoordinator::onDeepLinkEvent>(this));
        if (C::LayoutStacked* stack = stackOf(root)) {
            stack->addNode(&mFlowLayer, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
            stack->addNode(&mPopupLayer, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
            stack->addNode(&mTopLayer, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
            stack->addNode(&mSaveIconLayer, C::ALIGN_TOP_RIGHT, 0, kSaveIconLayerTop, 0, 0, true, false);
            stack->addNode(&mPlayerLayer, C::ALIGN_BOTTOM_LEFT, 0, 0, 0, 0, true, false);
        }
    }
    // The save icon's layer needs its stacked layout before readdSaveIcon runs below; without one
    // that method returns early and the icon is never placed.
    if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
        stack->setSafeArea(true, true);
        mSaveIconLayer.setLayout(stack);
    }
    // The layout is loaded first because the root element is looked up among the view's members.
    // That element then stays inactive until showSaveIcon activates it.
    mSaveIcon.setLayout(kSaveIconLayout);
    if (C::Node* element = Kiv::UI::findMemberByHash(mSaveIcon.getView(), kSaveIconRoot))
        element->setFlag(C::kNodeActive, false);
    readdSaveIcon(0);
    if (C::LayoutStacked* stack = C::LayoutStacked::create()) {
        stack->setSafeArea(true, true);
        mPlayerLayer.setLayout(stack);
        stack->addNode(mCurrentPlayer.getView(), C::ALIGN_BOTTOM_LEFT, 0, 0, 0, 0, true, false);
    }
    mFlowLayer.setNameHash(C::hashNodeName(kFlowLayerName));
    if (C::LayoutStacked* stack = stackOf(root)) {
        // The in-game web page's host, neither drawn nor hit until a page
        // opens.
        C::WebViewHostNode* web = C::WebViewHostNode::getInstance();
        stack->addNode(web, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
        web->setFlag(C::kNodeActive, false);
    }
    mpControllerTracker = SolvaneClientGamepadControllerTrackerGeneric::getInstance();

    // The handlers are static functions that get this object back as their first argument, so the
    // subscriptions must not outlive it; the destructor drops them on both buses.
    Kiv::Base::EventBus& client = Kiv::Base::gClientEventBus;
    client.subscribe(this, kEventWaitForUserToExitPostGame, &handleWaitForPostGameExit, 0, kSubscriber,
                     "clientevent_onWaitForUserToExitPostGame");
    client.subscribe(this, kEventSplashExit, &handleSplashExit, 0, kSubscriber, "clientevent_onSplashExit");
    client.subscribe(this, kEventSaveGameState, &handleSaveGameState, 0, kSubscriber, "clientevent_onSaveGameState");
    client.subscribe(this, kEventStartOnlineGameRequested, &handleStartOnlineGame, 0, kSubscriber,
                     "clientevent_startMPGameRequested");
    client.subscribe(this, kEventChangeVonnelSkin, &handleChangeSkin, 0, kSubscriber,
                     "clientEvent_change_vonnel_skin");
    client.subscribe(this, kEventClickPlayGameMode, &handleClickPlayGameMode, 0, kSubscriber,
                     kClickPlayGameModeName);
    Kiv::Base::EventBus& game = Kiv::Base::gGameEventBus;
    game.subscribe(this, Kiv::Gameplay::kEventOnSetPlayerActor, &handleSetPlayerActor, 0, kSubscriber,
                   "gameEvent_onSetPlayerActor");
    game.subscribe(this, Kiv::Gameplay::ActionSwitchGameMode::kEventOnSwitchMode, &handleSwitch, 0, kSubscriber,
                   "gameEvent_onSwitchMode");
}

// Subscriptions go before the models and flows, so no bus event reaches a half-destroyed
// coordinator. The web host is taken out of the root's stack before it is destroyed, which keeps
// the stack from holding a dead node.
SolvaneClientCoordinator::~SolvaneClientCoordinator()
{
    delete mpControllerTracker;
    mpControllerTracker = nullptr;
    delete mpPendingRequest;
    mpPendingRequest = nullptr;
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    destroyClientModels();
    // The flows show their views on the flow layer, which goes before the
    // base: they go first.
    removeAllChildren();
    if (mpRoot) {
        mpRoot->removeListeners(gameUIEventIds().mProcessDeepLink);
        if (C::WebViewHostNode* web = C::WebViewHostNode::findInstance()) {
            if (C::LayoutStacked* stack = stackOf(mpRoot))
                stack->removeNode(web);
            C::WebViewHostNode::destroyInstance();
        }
    }
}

// The call record, the start mode and the mode switch.

std::string SolvaneClientCoordinator::startMode(const char* debugGameMode) const
{
    if (debugGameMode)
        return debugGameMode;
    return mModeName.empty() ? std::string(kChapterLoaderMode) : mModeName;
}

// Matters only while the current mode is one of the two tutorials. Moving from one tutorial to the
// other keeps the new name; any other target, null included, becomes the chapter loader. From then
// on further switches are ignored, since the stored mode is no longer a tutorial.
void SolvaneClientCoordinator::onSwitchMode(const char* mode)
{
    auto isTutorial = [](const std::string& name) { return name == kTutorialMode || name == kHomeLairTutorialMode; };
    if (!isTutorial(mModeName))
        return;
    const std::string next = mode ? mode : "";
    mModeName = isTutorial(next) ? next : std::string(kChapterLoaderMode);
}

// Lifecycle.

void SolvaneClientCoordinator::start()
{
    mbStarted = true;
    mCalls.emplace_back("start");
    createClientModels();
    mFlowState = ClientFlowState::None;
    mbReturnToMenu = true;
    evaluateFlow();
}

void SolvaneClientCoordinator::onFrame()
{
    // Counts down the delayed evaluation armed by resume: with 2 stored, the first frame leaves 1
    // and the second reaches 0 and evaluates. At 0 the block is skipped, so it happens once per
    // resume.
    if (mResumeFrames > 0) {
        --mResumeFrames;
        if (mResumeFrames == 0)
            evaluateFlow();
    }
    if (mpControllerTracker)
        mpControllerTracker->update();
    mUiTraceLines.update();
    ClientNetworkPing::checkWatchdog();
}

// Answers true only when the current flow took the request. The caller keeps ownership in every
// case, because what is stored for later is a clone. Only one request is kept: a new one discards
// the one before it, even if the new one is taken at once.
bool SolvaneClientCoordinator::handleRequest(C::DeepLink* request)
{
    if (!request)
        return false;
    // The width is a minimum, so a kind of 0x2a reads "request 00002a". Even eight hex digits need
    // just 17 characters with the terminator, within the 32 available.
    char line[32];
    std::snprintf(line, sizeof line, "request %06x", unsigned(request->mKind));
    mCalls.emplace_back(line);
    delete mpPendingRequest;
    mpPendingRequest = nullptr;
    if (mbSuspended) {
        traceLine("coordinator request %06x kept while suspended", unsigned(request->mKind));
    } else {
        const bool taken = handle(request);
        traceLine("coordinator request %06x offered to the %s flow: %s", unsigned(request->mKind),
                  flowName(mFlowState), taken ? "taken" : "kept");
        if (taken) {
            const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
            traceLine("coordinator popups %u after the request", popups ? unsigned(popups->popupCount()) : 0u);
            return true;
        }
    }
    mpPendingRequest = request->clone();
    return false;
}

// The suspend event is published while the models still exist, so its subscribers can still reach
// them. The flow itself is not removed here; resume decides what becomes of it.
void SolvaneClientCoordinator::onHardSuspend()
{
    mCalls.emplace_back("hardSuspend");
    mbSuspended = true;
    Kiv::Base::gGameEventBus.publish(kEventSuspend, 0);
    ClientNetworkPing::stop();
    destroyClientModels();
}

// Also runs without a suspend before it, from the menus' restart callback and the connection error
// button. In those cases the models still exist and createClientModels does nothing, so
// mbSplashDone keeps its value.
void SolvaneClientCoordinator::resume()
{
    mCalls.emplace_back("resume");
    if (ClientSettings::isKioskMode())
        mbReturnToMenu = true;
    createClientModels();
    mbSuspended = false;
    const ClientIdentityModel* identity = ClientIdentityModel::get();
    // Offline, the menus are rebuilt directly, because evaluateFlow would return early if the
    // menus were already the current flow. A missing identity model counts as not busy; a busy one
    // leaves the current flow standing.
    if (isOffline() && !(identity && identity->isBusy())) {
        removeAllChildren();
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->dismissAll();
        mFlowState = ClientFlowState::OutOfGame;
        traceFlow();
        enterOutOfGame();
        publishFlowChanged();
    }
    // Set before the evaluation, so that a splash entered by it is told of the resume. Only
    // enterSplash clears the flag, so it lasts until the next splash.
    mbResumedFromSuspend = true;
    evaluateFlow();
    mResumeFrames = kResumeFrames;
}

// Freezes the flow: evaluateFlow does nothing until the popup's button is pressed. The flag also
// makes repeated errors harmless to the display, since a second one returns before showing another
// popup.
void SolvaneClientCoordinator::onConnectionError()
{
    if (mbFlowFrozen)
        return;
    mbFlowFrozen = true;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        Kiv::UI::Popup* popup =
            popups->showMessage("", localizedUtf8(kConnectionErrorText), localizedUtf8(kConnectionErrorButton),
                                Kiv::UI::PopupCallback{&onConnectionErrorButton, this}, false);
        if (popup)
            popup->setId(Kiv::Base::hashFnv1a(kConnectionErrorPopup));
    }
    Kiv::Base::gClientEventBus.publish(kEventAnalyticsRecoverableError, "connection_error");
}

void SolvaneClientCoordinator::onConnectionErrorButton(void* self)
{
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    // The freeze must be lifted before resume, whose call to evaluateFlow would otherwise return
    // at once.
    coordinator->mbFlowFrozen = false;
    coordinator->resume();
}

void SolvaneClientCoordinator::showSaveIcon()
{
    C::Node* view = mSaveIcon.getView();
    if (C::Node* element = Kiv::UI::findMemberByHash(view, kSaveIconRoot)) {
        element->setFlag(C::kNodeActive, true);
        // An inactive node takes no room, so the icon was never arranged
        // while hidden: it is arranged again now that it shows.
        element->invalidateLayout(true);
        element->stopAllActions();
    }
    for (uint32_t hash : {kSaveIconBackground, kSaveIconThird}) {
        if (C::Node* element = Kiv::UI::findMemberByHash(view, hash))
            element->stopAllActions();
    }
}

// Copies the match into the members that enterInGame reads, all before the evaluation that may
// enter the game. A non-empty host is what later selects the online branch there. The hero list
// becomes a single entry, and a hero hash of 0 makes enterInGame give the match up.
void SolvaneClientCoordinator::onStartOnlineGame(const MatchInfo& record)
{
    mOnlineMatch = record;
    mModeName = record.mGameMode;
    mServerHost = record.mHost;
    mServerPort = record.mPort;
    mSessionText = record.mGameSessionId;
    mMatchPin = record.mGameSessionPin;
    mMatchOption = record.mMatchVisible;
    mHeroIds = {record.mHeroHash};
    mbOnlineGameRequested = true;
    evaluateFlow();
}

// The flow decision.

void SolvaneClientCoordinator::evaluateFlow()
{
    if (mbFlowFrozen)
        return;
    ClientFlowState wanted = ClientFlowState::OutOfGame;
    if (mbWaitForPostGameExit) {
        wanted = ClientFlowState::InGame;
    } else if (isOnline() && !mbSplashDone) {
        wanted = ClientFlowState::Splash;
    } else if (mbReturnToMenu) {
        // The return to the menus is good for one evaluation and is used up even when the menus
        // already show. It does not cancel a game request, so a request still set can win the next
        // evaluation.
        mbReturnToMenu = false;
        wanted = ClientFlowState::OutOfGame;
    } else if (mbLocalGameRequested || mbOnlineGameRequested) {
        wanted = ClientFlowState::InGame;
    }
    // An unchanged state must not rebuild the flow. It also means a finished game has to have its
    // request flags cleared before evaluating, or the wanted state stays InGame and nothing
    // happens.
    if (wanted == mFlowState)
        return;
    switchTo(wanted);
}

// The new state is stored before the flow starts, so an evaluation triggered from inside the
// flow's start compares against the right state. The old flow goes before the new one is built on
// the same layer.
void SolvaneClientCoordinator::switchTo(ClientFlowState state)
{
    mFlowState = state;
    // The line comes before the flow's own start lines.
    traceFlow();
    removeAllChildren();
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissAll();
    switch (state) {
    case ClientFlowState::Splash:
        enterSplash();
        break;
    case ClientFlowState::OutOfGame:
        enterOutOfGame();
        break;
    case ClientFlowState::InGame:
        enterInGame();
        break;
    case ClientFlowState::None:
        break;
    }
    publishFlowChanged();
    // The splash is skipped, so a kept link waits for the menus or a game. This is its last offer:
    // it is deleted whether taken or not.
    if (state != ClientFlowState::Splash && mpPendingRequest) {
        C::DeepLink* pending = mpPendingRequest;
        // Cleared before the request is handled, so that a switch or a new request arising inside
        // handle can neither offer nor delete the same object.
        mpPendingRequest = nullptr;
        const bool taken = handle(pending);
        traceLine("coordinator kept request %06x offered to the %s flow: %s", unsigned(pending->mKind),
                  flowName(state), taken ? "taken" : "dropped");
        delete pending;
    }
}

void SolvaneClientCoordinator::traceFlow() const
{
    traceLine("coordinator flow %u %s", unsigned(mFlowState), flowName(mFlowState));
}

void SolvaneClientCoordinator::publishFlowChanged()
{
    Kiv::Base::gClientEventBus.publish(kEventClientFlowChanged, uint32_t(mFlowState));
}

// Removes the icon before adding it again because the margin is given when a node is added; each
// flow entry sets its own this way. The constructor calls it too, before the icon was ever in the
// stack.
void SolvaneClientCoordinator::readdSaveIcon(int32_t bottomMargin)
{
    C::LayoutStacked* stack = stackOf(&mSaveIconLayer);
    C::LayoutNode* view = mSaveIcon.getView();
    if (!stack || !view)
        return;
    stack->removeNode(view);
    stack->addNode(view, C::ALIGN_BOTTOM_RIGHT, 0, 0, 0, bottomMargin, true, false);
}

void SolvaneClientCoordinator::enterSplash()
{
    readdSaveIcon(0);
    // Entering the splash makes it due again, so an online client wants no other flow until
    // onSplashFinished or handleSplashExit sets the flag, apart from the wait for the post-game
    // exit.
    mbSplashDone = false;
    auto* splash = new SplashCoordinator(&mFlowLayer, C::Callable::fromFunction(&onSplashFinished, this),
                                         mbResumedFromSuspend);
    splash->setParent(this);
    if (addChild(splash))
        splash->start();
    mbResumedFromSuspend = false;
}

void SolvaneClientCoordinator::enterOutOfGame()
{
    Kiv::Base::gClientEventBus.publish(kEventOutOfGameFlowStarting, 0);
    readdSaveIcon(0);
    OutOfGameCallbacks callbacks;
    callbacks.mStartHero = C::Callable::fromFunction(&onStartHero, this);
    callbacks.mStartModeWithHero = C::Callable::fromFunction(&onStartModeWithHero, this);
    callbacks.mStartModeWithHeroes = C::Callable::fromFunction(&onStartModeWithHeroes, this);
    callbacks.mRestart = C::Callable::fromFunction(&onRestart, this);
    callbacks.mFinished = C::Callable::fromFunction(&onOutOfGameFinished, this);
    auto* menus = new OutOfGameCoordinator(&mFlowLayer, callbacks);
    menus->setParent(this);
    if (addChild(menus))
        menus->start();
    // Filled by onInGameFinished when a local game ended without its flag. It is cleared here, so
    // this step happens once per such game.
    if (!mLastModeName.empty()) {
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->dismissTemplate("");
        mLastModeName.clear();
    }
    MultiPlayerModel::clearMatchPin();
}

void SolvaneClientCoordinator::enterInGame()
{
    Kiv::Base::gClientEventBus.publish(kEventInGameFlowStarted);
    // Up to three heroes leave the icon at the bottom edge; four or more raise it by the crowded
    // margin.
    readdSaveIcon(mHeroIds.size() < 4 ? 0 : kCrowdedSaveIconMargin);
    auto* game =
        new InGameCoordinator(&mFlowLayer, C::Callable::fromFunction(&onInGameFinished, this), gameInGameHooks());
    game->setParent(this);
    if (!addChild(game))
        return;
    // The host decides the kind of game: non-empty means a match on a server, empty a local one.
    // The functions that start a local mode clear it for this reason.
    if (!mServerHost.empty()) {
        // The empty test comes first so that entry 0 is read only when it exists. Without a hero
        // the match is not started: the event is published and the flow finished instead.
        if (mHeroIds.empty() || mHeroIds[0] == 0) {
            Kiv::Base::gClientEventBus.publish(kEventDuplicatedSessionDetected);
            game->finish();
            return;
        }
        // An online game uses the first device only. Taking front() is valid because
        // localInputDevices returns at least one entry, even with no heroes.
        game->setUpOnline(mSessionText, mMatchPin, mModeName, mServerHost, mServerPort, false, mMatchOption,
                          localInputDevices().front());
        game->setOnlineHero(mHeroIds[0]);
        if (MultiPlayerModel* model = MultiPlayerModel::get())
            model->setSessionText(mSessionText);
        MultiPlayerModel::setMatchPin(mMatchPin);
        MultiPlayerModel::setOnlineRunFlag(true);
        game->start();
        return;
    }
    if (mModeName.empty())
        mModeName = kChapterLoaderMode;
    // Local games only: the start-up settings can replace the mode. The current mode is passed as
    // the default, so a missing key keeps it. The result is written back to mModeName, and
    // onInGameFinished later copies that name.
    const std::string startup = startupIniPath();
    if (!startup.empty())
        mModeName = Kiv::Base::IniSettings::getString(startup.c_str(), "Debug", "game_mode", mModeName.c_str());
    game->setUpLocal(mModeName, localInputDevices());
    game->start();
}

std::vector<uint32_t> SolvaneClientCoordinator::localInputDevices() const
{
    // One device per hero, slot by slot: the device the slot's player plays
    // with, else the keyboard and touch for the first player and the pad of
    // the slot's number for the others.
    const InputMap* input = InputMap::get();
    // Clamped to between 1 and the slot count. With three heroes and no input map the result is
    // the keyboard device, then 1, then 2; an empty hero list still gives the first player a
    // device.
    const size_t players = std::max<size_t>(1, std::min<size_t>(mHeroIds.size(), LocalPlayerSlots::kSlotCount));
    std::vector<uint32_t> devices;
    for (uint32_t slot = 0; slot < players; ++slot) {
        const uint8_t device = input ? input->deviceOfSlot(uint8_t(slot)) : LocalPlayerSlots::kNoDevice;
        if (device != LocalPlayerSlots::kNoDevice)
            devices.push_back(device);
        else
            devices.push_back(slot == 0 ? uint32_t(InputMap::kKeyboardDevice) : slot);
    }
    return devices;
}

// Clears the match data before storing the new mode and hero, so that values left from an online
// match cannot send enterInGame down its server branch.
void SolvaneClientCoordinator::startLocalGame(const std::string& mode, uint32_t heroId)
{
    mMatchPin.clear();
    mSessionText.clear();
    mServerHost.clear();
    mServerPort = 0;
    mModeName = mode;
    mHeroIds = {heroId};
    traceLine("coordinator start hero %08x", unsigned(heroId));
    mbLocalGameRequested = true;
    evaluateFlow();
}

// The flow callbacks.

void SolvaneClientCoordinator::onSplashFinished(void* self, void* splash)
{
    finishFlow(static_cast<SplashCoordinator*>(splash));
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    coordinator->mbSplashDone = true;
    coordinator->evaluateFlow();
}

void SolvaneClientCoordinator::onStartHero(void* self, void* request)
{
    finishFlow(flowOf(request, false));
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    const auto* asked = static_cast<OutOfGameRequest*>(request);
    coordinator->mHeroIds = {asked->mHeroIds.empty() ? 0u : asked->mHeroIds[0]};
    traceLine("coordinator start hero %08x", unsigned(coordinator->mHeroIds[0]));
    coordinator->mbLocalGameRequested = true;
    coordinator->evaluateFlow();
}

void SolvaneClientCoordinator::onStartModeWithHero(void* self, void* request)
{
    finishFlow(flowOf(request, false));
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    const auto* asked = static_cast<OutOfGameRequest*>(request);
    coordinator->mMatchPin.clear();
    coordinator->mModeName = asked->mModeName;
    coordinator->mServerHost.clear();
    coordinator->mServerPort = 0;
    // A request without heroes is stored as a single hero id of 0, so the list has one entry
    // either way and the game gets one local player.
    coordinator->mHeroIds = {asked->mHeroIds.empty() ? 0u : asked->mHeroIds[0]};
    coordinator->mbLocalGameRequested = true;
    coordinator->evaluateFlow();
}

void SolvaneClientCoordinator::onStartModeWithHeroes(void* self, void* request)
{
    finishFlow(flowOf(request, false));
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    const auto* asked = static_cast<OutOfGameRequest*>(request);
    coordinator->mSessionText.clear();
    coordinator->mModeName = asked->mModeName;
    coordinator->mServerHost.clear();
    coordinator->mServerPort = 0;
    // The whole list is taken over, and its length matters later: it sets how many input devices
    // are handed out and how far the save icon is raised.
    coordinator->mHeroIds = asked->mHeroIds;
    coordinator->mbLocalGameRequested = true;
    coordinator->evaluateFlow();
}

// Uses the resume path so that, offline, the menus are built afresh even though they are already
// the current flow.
void SolvaneClientCoordinator::onRestart(void* self, void* request)
{
    finishFlow(flowOf(request, false));
    static_cast<SolvaneClientCoordinator*>(self)->resume();
}

void SolvaneClientCoordinator::onOutOfGameFinished(void* self, void* request)
{
    finishFlow(flowOf(request, false));
    static_cast<SolvaneClientCoordinator*>(self)->evaluateFlow();
}

// Clears the flags that held the game flow and then evaluates, in that order, since a flag left
// set would keep InGame wanted. A null report counts as mFlag1 being false.
void SolvaneClientCoordinator::onInGameFinished(void* self, void* report)
{
    finishFlow(flowOf(report, true));
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    const bool flag1 = report && static_cast<InGameResult*>(report)->mFlag1;
    coordinator->mbWaitForPostGameExit = false;
    MultiPlayerModel::setOnlineRunFlag(false);
    if (coordinator->mbLocalGameRequested) {
        coordinator->mbLocalGameRequested = false;
        // The mode is remembered only when mFlag1 is false, and that case returns here without
        // touching the online request. With mFlag1 true the name stays empty and the online
        // cleanup below still runs.
        coordinator->mLastModeName = flag1 ? std::string() : coordinator->mModeName;
        if (!flag1) {
            coordinator->evaluateFlow();
            return;
        }
    }
    if (isOnline()) {
        coordinator->mbOnlineGameRequested = false;
        ClientSettings::setStoredPin("", 0);
    }
    coordinator->evaluateFlow();
}

// The bus handlers.

void SolvaneClientCoordinator::handleSwitch(void* self, const char* mode)
{
    static_cast<SolvaneClientCoordinator*>(self)->onSwitchMode(mode);
}

// Only sets the flag. From then on each evaluation wants the game flow, until onInGameFinished
// clears it.
void SolvaneClientCoordinator::handleWaitForPostGameExit(void* self)
{
    static_cast<SolvaneClientCoordinator*>(self)->mbWaitForPostGameExit = true;
}

void SolvaneClientCoordinator::handleClickPlayGameMode(void*, uint32_t mode, uint32_t online, uint32_t players,
                                                       const HeroSkinList* heroes, uint32_t option)
{
    traceLine("coordinator play request mode %u online %u players %u heroes %u option %u", unsigned(mode),
              unsigned(online != 0), unsigned(players), heroes ? unsigned(heroes->count()) : 0u, unsigned(option));
    if (heroes)
        for (uint32_t i = 0; i < heroes->count(); ++i)
            traceLine("coordinator play skin %s", (*heroes)[i].c_str());
}

void SolvaneClientCoordinator::handleSplashExit(void* self)
{
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    coordinator->mbSplashDone = true;
    coordinator->evaluateFlow();
}

void SolvaneClientCoordinator::handleSaveGameState(void* self)
{
    static_cast<SolvaneClientCoordinator*>(self)->showSaveIcon();
}

void SolvaneClientCoordinator::handleStartOnlineGame(void* self, const MatchInfo* record)
{
    if (record)
        static_cast<SolvaneClientCoordinator*>(self)->onStartOnlineGame(*record);
}

void SolvaneClientCoordinator::handleChangeSkin(void* self, uint32_t player, uint32_t heroId)
{
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    // Players beyond the current list are ignored; the list never grows here, so its length stays
    // the number of players chosen at the start.
    if (player < coordinator->mHeroIds.size())
        coordinator->mHeroIds[player] = heroId;
}

// Keeps the hero list in step with the actor a local player really has, under the same bound as
// handleChangeSkin.
void SolvaneClientCoordinator::handleSetPlayerActor(void* self, Kiv::Gameplay::CActor* actor)
{
    auto* coordinator = static_cast<SolvaneClientCoordinator*>(self);
    const uint8_t player = actor ? Kiv::Gameplay::ActorHelpers::getLocalPlayerIndexOfActor(actor) : kNoLocalPlayer;
    if (player != kNoLocalPlayer && player < coordinator->mHeroIds.size())
        coordinator->mHeroIds[player] = actor->mDefinitionId;
}

// A null address is treated as empty text, and an address the factory makes no request from is
// ignored. The request is deleted here even when kept, because handleRequest stored its own clone.
void SolvaneClientCoordinator::onDeepLinkEvent(C::Event& event, uint64_t)
{
    const char* url = static_cast<const char*>(event.getData());
    C::DeepLink* request = C::createDeepLink(&SolvaneDeepLinkFactory::instance(), url ? url : "");
    if (!request)
        return;
    handleRequest(request);
    delete request;
}

// The client models.

void SolvaneClientCoordinator::createClientModels()
{
    if (mbModelsCreated)
        return;
    Kiv::UI::PopupManager* popups = Kiv::UI::createPopupManager(&mPopupLayer);
    popups->setDefaultTransition(new Kiv::UI::PopupTransition(kPopupInSeconds, kPopupOutSeconds));
    popups->setTemplateFactory(Kiv::UI::PopupFactory{&createGenericPopup, this});
    mUiTraceLines.attach(popups);
    ClientModels::create();
    mbModelsCreated = true;
}

// Undoes the creation in reverse order, so the trace lines let go of the popup manager before it
// is destroyed. It does nothing when the models are already gone, as when the destructor follows a
// hard suspend.
void SolvaneClientCoordinator::destroyClientModels()
{
    if (!mbModelsCreated)
        return;
    ClientModels::destroy();
    mUiTraceLines.detach();
    Kiv::UI::destroyPopupManager();
    mbModelsCreated = false;
    // After a suspend an online client therefore passes through the splash again, and an online
    // match requested earlier is not resumed.
    mbSplashDone = false;
    mbOnlineGameRequested = false;
}

} // namespace Kiv::Solvane
