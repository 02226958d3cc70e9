// The match's screens on the view's stack and as popups: how each opens and
// closes, back and inventory, the input contexts, the HUD's collapse and
// the menu pause.
#include "Client/Flows/InGame/InGameView.h"

#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/DemoEnd/DemoEndScreenMC.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/Screens/FlatScreenView.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/Actions/HudActions.h"
#include "Common/Components/CGameMode.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Popups/PopupManager.h"

#include <type_traits>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;

namespace {

bool hasGameMode()
{
    G::Component* found = nullptr;
    return G::enumerateComponents(&found, 1, CGameMode::sTypeIndex, false) != 0;
}

// Only a match's session pauses: one whose game object is missing or has
// authority. A world without a session has no match clock to stop.
bool sessionPauses()
{
    G::CGameSession* session = G::CGameSession::findLive();
    return session && (!session->getDelegate() || SessionHelpers::isAuthority());
}

// The session's match-visibility flag (a public match); a match without a
// session object is local, never shown to others.
bool matchVisible()
{
    G::CGameSession* session = G::CGameSession::findLive();
    G::GameSessionDelegate* object = session ? session->getDelegate() : nullptr;
    return object && object->matchVisibility();
}

void executeClose(uint32_t elementId) { ActionCloseHUDElement(elementId, ActorRef()).execute(false); }

uint32_t typeIdOfKind(uint32_t kind)
{
    switch (kind) {
    case SCREEN_PLAY_MENU:
        return screenTypeId<PlayMenuMC>();
    case SCREEN_RUN_DETAILS:
        return screenTypeId<RunDetailsMC>();
    case SCREEN_UPGRADE_COMBAT:
    case SCREEN_UPGRADE_FORTUNE:
        return screenTypeId<UpgradeStationMC>();
    case SCREEN_ARTIFACTS:
        return screenTypeId<ArtifactsMC>();
    case SCREEN_END_RUN_VICTORY:
        return screenTypeId<EndRunVictoryMC>();
    case SCREEN_NARRATIVE_DIALOG:
        return screenTypeId<NarrativeDialogMC>();
    case SCREEN_DEMO_END:
        return screenTypeId<DemoEndScreenMC>();
    case SCREEN_ARENA_END_RUN:
        return screenTypeId<ArenaModeEndRunMC>();
    case SCREEN_ARENA_MODE_SELECTOR_1:
    case SCREEN_ARENA_MODE_SELECTOR_2:
    case SCREEN_ARENA_MODE_SELECTOR_3:
        return screenTypeId<ArenaModeOptionsMC>();
    case SCREEN_ARENA_PLAYER_DETAILS:
        return screenTypeId<ArenaRunDetailsMC>();
    case SCREEN_STORE:
        return screenTypeId<StoreMC>();
    case SCREEN_REWARDS:
        return screenTypeId<RewardsMC>();
    default:
        // The statistics and the character selection are popups.
        return 0;
    }
}

} // namespace

// Finding screens.

int32_t InGameView::findEntry(uint32_t kind) const
{
    const uint32_t typeId = typeIdOfKind(kind);
    if (!mpStack || typeId == 0)
        return -1;
    return findScreenEntry(*mpStack, typeId, nullptr);
}

Kiv::UI::ViewController* InGameView::findScreen(uint32_t kind) const
{
    const int32_t index = findEntry(kind);
    if (index < 0)
        return nullptr;
    auto* controller = static_cast<Kiv::UI::ScreenModelController*>(mpStack->getEntry(uint32_t(index))->userObject());
    return controller ? controller->viewController() : nullptr;
}

bool InGameView::isScreenOpen(uint32_t kind) const { return findScreen(kind) != nullptr; }

bool InGameView::isScreenStackBusy() const
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        if (popups->popupCount() != 0)
            return true;
    return mpStack && mpStack->getEntryCount() > 1;
}

bool InGameView::isNarrativeDialogShown() const { return findScreen(SCREEN_NARRATIVE_DIALOG) != nullptr; }

G::CActor* InGameView::currentSlotPlayer(bool warn) const
{
    InputMap* input = InputMap::get();
    uint32_t slot = input ? input->inputDeviceKind() : 0;
    if (slot > 3)
        slot = 0;
    return G::ActorHelpers::getLocalPlayerActor(slot, warn);
}

// Opening.

int32_t InGameView::openScreen(uint32_t kind, G::CActor* actor, const void* payload)
{
    G::CGameSession* session = G::CGameSession::findLive();
    const bool authority = session ? SessionHelpers::isAuthority() : true;
    InputMap* input = InputMap::get();
    // Every entry on the stack holds one player context, which its pop
    // gives back: an open that brings back an entry already there pushes
    // none, and every other open pushes one, also for the player the
    // screen already serves (a skipped push would leave the next pop
    // taking another screen's context).
    const bool reusesEntry = kind < SCREEN_ALL && findEntry(kind) >= 0;
    bool pushed = false;
    if (input && !reusesEntry) {
        if (!actor) {
            input->pushContext(kAnyDeviceContext, false);
        } else {
            uint8_t slot = G::ActorHelpers::getLocalSlotOfActor(actor);
            if (slot == 255)
                slot = 0;
            input->pushContext(slot, false);
        }
        pushed = true;
    }
    if (!openOnStack(kind, actor, payload, authority)) {
        // Nothing opened: the context pushed above goes again.
        if (pushed)
            input->popContext();
        return 0;
    }
    if (!mbFadedIn)
        fadeIn(kFadeSeconds);
    // The play menu pauses by itself, by the session's place (an online
    // host's menu does not pause).
    onScreenOpened(kind != SCREEN_NARRATIVE_DIALOG && kind != SCREEN_PLAY_MENU);
    return 0;
}

bool InGameView::openOnStack(uint32_t kind, G::CActor* actor, const void* payload, bool authority)
{
    if (!mpStack)
        return false;
    C::NavigationNode& stack = *mpStack;
    // The end screens start with their close call wired.
    auto startEndScreen = [this](auto* screen, void (*onClosed)(void*, void*)) {
        if (!screen)
            return false;
        screen->setCloseCallback(C::Callable::fromFunction(onClosed, this));
        screen->start();
        return true;
    };
    switch (kind) {
    case SCREEN_PLAY_MENU: {
        if (!hasGameMode())
            return false;
        PlayMenuMC* menu = bringToFrontOrPush<PlayMenuMC>(stack);
        if (!menu)
            return false;
        // The pause follows the session's place, not its authority: true
        // without a session, false for an online host and its clients.
        menu->open(!SessionHelpers::isRemoteClient(), matchVisible());
        menu->setDetailsCallback(C::Callable::fromFunction(&InGameView::onPlayMenuDetails, this));
        return true;
    }
    case SCREEN_STATS:
        mbPopupOpenedByView = true;
        C::Scheduler::schedule(C::Callable::fromFunction(&InGameView::openStatsPopup, this), nullptr, false,
                               kStatsDelaySeconds);
        return true;
    case SCREEN_RUN_DETAILS:
    case SCREEN_ARENA_PLAYER_DETAILS: {
        auto* target = static_cast<G::CActor*>(const_cast<void*>(payload));
        // Details over the Rewards screen stop it until they close.
        auto setUp = [&](auto* details) {
            if (!details)
                return false;
            if constexpr (std::is_same_v<decltype(details), ArenaRunDetailsMC*>)
                details->show(authority, target);
            else
                details->setup(authority, target);
            if (findEntry(SCREEN_REWARDS) >= 0) {
                setRewardsActive(false);
                details->setCloseCallback(C::Callable::fromFunction(&InGameView::onRunDetailsClosed, this));
            }
            return true;
        };
        if (kind == SCREEN_RUN_DETAILS)
            return setUp(bringToFrontOrPush<RunDetailsMC>(stack));
        if (!target) {
            KIV_LOG(Kiv::Base::kLogError, "[InGameView] Cannot open SCREEN_ARENA_PLAYER_DETAILS without an actor.");
            return false;
        }
        return setUp(bringToFrontOrPush<ArenaRunDetailsMC>(stack));
    }
    case SCREEN_UPGRADE_COMBAT:
    case SCREEN_UPGRADE_FORTUNE:
    case SCREEN_ARTIFACTS: {
        if (!actor)
            actor = currentSlotPlayer(false);
        if (!actor) {
            KIV_LOG(Kiv::Base::kLogError, "[InGameView] Cannot open %s without an actor.",
                    kind == SCREEN_UPGRADE_COMBAT    ? "SCREEN_UPGRADE_COMBAT"
                    : kind == SCREEN_UPGRADE_FORTUNE ? "SCREEN_UPGRADE_FORTUNE"
                                                     : "SCREEN_ARTIFACTS");
            return false;
        }
        if (kind == SCREEN_ARTIFACTS) {
            ArtifactsMC* artifacts = bringToFrontOrPush<ArtifactsMC>(stack);
            if (!artifacts)
                return false;
            artifacts->setActor(actor);
            // Its own close (the back button) takes it off the stack too:
            // left there, it would stay shown with its input switched off.
            artifacts->setCloseCallback(C::Callable::fromFunction(&InGameView::onArtifactsClosed, this));
            artifacts->open(authority);
            return true;
        }
        UpgradeStationMC* station = bringToFrontOrPush<UpgradeStationMC>(stack);
        if (!station)
            return false;
        station->setActor(actor);
        station->setCloseCallback({this, nullptr, &InGameView::onUpgradeStationClosed});
        station->open(kind == SCREEN_UPGRADE_FORTUNE ? UpgradeStationMC::kFortune : UpgradeStationMC::kCombat,
                      authority);
        return true;
    }
    case SCREEN_CHARACTER_SELECT: {
        mbPopupOpenedByView = true;
        ScreenPopup<SelectCharacterMC>* popup = presentScreenPopup<SelectCharacterMC>(true, true, false);
        if (!popup) {
            mbPopupOpenedByView = false;
            return false;
        }
        popup->controller()->setInGame(true);
        return true;
    }
    case SCREEN_END_RUN_VICTORY:
        // Its start shows local player 0's run.
        return startEndScreen(bringToFrontOrPush<EndRunVictoryMC>(stack), &InGameView::onEndRunVictoryClosed);
    case SCREEN_NARRATIVE_DIALOG: {
        NarrativeDialogMC* screen = bringToFrontOrPush<NarrativeDialogMC>(stack);
        if (!screen)
            return false;
        if (payload)
            screen->playScene(*static_cast<const uint32_t*>(payload));
        return true;
    }
    case SCREEN_DEMO_END:
        return startEndScreen(bringToFrontOrPush<DemoEndScreenMC>(stack), &InGameView::onDemoEndClosed);
    case SCREEN_ARENA_END_RUN:
        // Its start shows local player 0's run.
        return startEndScreen(bringToFrontOrPush<ArenaModeEndRunMC>(stack), &InGameView::onArenaEndRunClosed);
    case SCREEN_ARENA_MODE_SELECTOR_1:
    case SCREEN_ARENA_MODE_SELECTOR_2:
    case SCREEN_ARENA_MODE_SELECTOR_3: {
        ArenaModeOptionsMC* options = bringToFrontOrPush<ArenaModeOptionsMC>(stack);
        if (!options)
            return false;
        options->open(kArenaSelectorDefinitions[kind - SCREEN_ARENA_MODE_SELECTOR_1]);
        return true;
    }
    case SCREEN_STORE:
    case SCREEN_REWARDS:
        return openStore(kind, actor, payload);
    default:
        return false;
    }
}

void InGameView::setRewardsActive(bool active)
{
    if (findEntry(SCREEN_REWARDS) < 0)
        return;
    if (Kiv::UI::ViewController* view = mRewards.viewController())
        view->getView()->setFlag(C::kNodeActive, active);
}

void InGameView::setHudMenuOpen(bool open)
{
    mbHudMenuOpen = open;
    if (mpHudMC)
        mpHudMC->setMenuOpen(open);
}

void InGameView::onScreenOpened(bool pause)
{
    if (!isScreenStackBusy())
        return;
    if (InputMap* input = InputMap::get())
        input->setContextActive(kInputContextInGameScreen, true);
    if (!mbLeaving)
        setHudMenuOpen(true);
    // One pause however many screens and popups open over the game: a pause
    // already on (a screen's own, or the one its popup's presentation
    // entered) is not published again (MenuPause::enter).
    if (pause && sessionPauses())
        MenuPause::enter();
}

void InGameView::onScreenClosed()
{
    if (isScreenStackBusy())
        return;
    if (InputMap* input = InputMap::get())
        input->setContextActive(kInputContextInGameScreen, false);
    if (!mbLeaving)
        setHudMenuOpen(false);
    // Only a pause still on ends here: the play menu ends its own, and its
    // resume is published once.
    if (sessionPauses() && MenuPause::isActive())
        MenuPause::leave();
    mRewardDelay = kRewardDelaySeconds;
}

// Closing.

void InGameView::closeScreen(uint32_t kind)
{
    if (kind == SCREEN_STATS) {
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->dismissPopup(nullptr);
    } else if (kind == SCREEN_ALL) {
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->dismissAll();
        if (mpStack)
            mpStack->popAll();
    } else if (kind < SCREEN_ALL && mpStack && mpStack->getEntryCount() > 1) {
        const int32_t index = findEntry(kind);
        if (index >= 0 && uint32_t(index) + 1 == mpStack->getEntryCount())
            mpStack->popTop();
    }
    onScreenClosed();
}

void InGameView::closeAllScreens()
{
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissAll();
    if (mpStack)
        mpStack->popAll();
    onScreenClosed();
}

// Back and inventory.

void InGameView::onGlobalBackClicked(bool fromDevice)
{
    InputMap* input = InputMap::get();
    if (fromDevice && input && input->deviceOfSlot(7) < 4) {
        const uint8_t top = input->topContext();
        if (input->inputContextCount() != 0 && top != 7 && top != kAnyDeviceContext)
            return;
    }
    if (isNarrativeDialogShown())
        return;
    if (mpLoadingScreen && mpLoadingScreen->getView()->hasFlag(C::kNodeActive))
        return;
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (popups && popups->popupCount() != 0) {
        popups->dismissPopup(nullptr);
    } else if (mpStack && !mpStack->back(nullptr) && fromDevice) {
        if (isScreenOpen(SCREEN_PLAY_MENU)) {
            onScreenClosed();
            return;
        }
        if (!isBlocked())
            openScreen(SCREEN_PLAY_MENU, currentSlotPlayer(true), nullptr);
    }
    onScreenClosed();
}

void InGameView::onInventoryClicked(G::CActor* actor)
{
    const int32_t modeKind = GameModeHelpers::currentModeKind();
    const uint32_t kind =
        (modeKind >= 10 && modeKind <= 12) ? uint32_t(SCREEN_ARENA_PLAYER_DETAILS) : uint32_t(SCREEN_RUN_DETAILS);
    if (isScreenOpen(kind)) {
        closeScreen(kind);
        return;
    }
    if (hasBlockFlags(kBlockCeremony))
        return;
    openScreen(kind, actor, actor);
}

bool InGameView::advanceNarrativeDialog(uint32_t* outId)
{
    C::NavigationEntry* top = mpStack ? mpStack->getTopEntry() : nullptr;
    if (top && top->typeId() && *top->typeId() == screenTypeId<NarrativeDialogMC>() && top->userObject()) {
        NarrativeDialogMC& dialog = *static_cast<NarrativeDialogMC*>(top->userObject());
        const uint32_t id = dialog.sceneId();
        if (!dialog.onSessionClose())
            return false;
        if (outId)
            *outId = id;
        return true;
    }
    if (outId)
        *outId = 0;
    return false;
}

// Popups and the stack's pops.

void InGameView::onOpenSettings(C::Event&, uint64_t) { presentScreenPopup<SettingsMC>(true, true, false); }

void InGameView::openStatsPopup(void* self, void*)
{
    auto* view = static_cast<InGameView*>(self);
    presentScreenPopup<StatsMC>(true, true, false);
    view->onScreenOpened(true);
}

void InGameView::onNavigationPopped(C::Event&, uint64_t)
{
    if (InputMap* input = InputMap::get())
        input->popContext();
    // The Rewards view waits inactive only while details cover it; details
    // that leave without their close call would leave it stopped.
    if (!isScreenOpen(SCREEN_RUN_DETAILS) && !isScreenOpen(SCREEN_ARENA_PLAYER_DETAILS))
        setRewardsActive(true);
    onScreenClosed();
}

void InGameView::onPopupPresented()
{
    if (!mbPopupOpenedByView)
        if (InputMap* input = InputMap::get()) {
            // The popup's closing pop restores the current top.
            input->pushContext(input->topContext(), false);
        }
    mbPopupOpenedByView = false;
    onScreenOpened(true);
}

void InGameView::onPopupDismissed()
{
    if (InputMap* input = InputMap::get())
        input->popContext();
    if (!mbForcedToMenu && !mbLeaving)
        onScreenClosed();
}

void InGameView::onPopupPresentedCall(void* self, void*) { static_cast<InGameView*>(self)->onPopupPresented(); }

void InGameView::onPopupDismissedCall(void* self, void*) { static_cast<InGameView*>(self)->onPopupDismissed(); }

// Callbacks.

void InGameView::onPlayMenuDetails(void* self, void*)
{
    InputMap* input = InputMap::get();
    const uint8_t top = input ? input->topContext() : 0;
    static_cast<InGameView*>(self)->onInventoryClicked(G::ActorHelpers::getLocalPlayerActor(top < 4 ? top : 0, false));
}

void InGameView::onRunDetailsClosed(void* self, void*) { static_cast<InGameView*>(self)->setRewardsActive(true); }

void InGameView::onUpgradeStationClosed(void* self, int32_t stationKind)
{
    executeClose(stationKind == UpgradeStationMC::kFortune ? kCloseUpgradeFortune : kCloseUpgradeCombat);
    // The station closed itself (its back button): it leaves the stack too,
    // rather than staying shown with its input switched off.
    static_cast<InGameView*>(self)->closeScreen(stationKind == UpgradeStationMC::kFortune ? SCREEN_UPGRADE_FORTUNE
                                                                                          : SCREEN_UPGRADE_COMBAT);
}

void InGameView::onArtifactsClosed(void* self, void*) { static_cast<InGameView*>(self)->closeScreen(SCREEN_ARTIFACTS); }

void InGameView::onEndRunVictoryClosed(void*, void*) { executeClose(kCloseEndRunVictory); }

void InGameView::onDemoEndClosed(void*, void*) { executeClose(kCloseDemoEnd); }

void InGameView::onArenaEndRunClosed(void*, void*) { executeClose(kCloseArenaEndRun); }

// Bus handlers.

void InGameView::onGlobalBackClickedEvent(void* self, bool fromDevice)
{
    static_cast<InGameView*>(self)->onGlobalBackClicked(fromDevice);
}

void InGameView::onInventoryClickedEvent(void* self, G::CActor* actor)
{
    static_cast<InGameView*>(self)->onInventoryClicked(actor);
}

} // namespace Kiv::Solvane
