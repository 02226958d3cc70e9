/*
 * Connects the in-game HUD node to the event buses, the input map and the screen stack. Events
 * reach free handlers registered with the controller's pointer, which forward to its methods;
 * these change the view controller it owns or ask a borrowed, possibly null view to open and close
 * screens. A scheduled frame callback ticks the models and the node, notices the end of voice
 * lines and honours a waiting pause request. Captions share one timer and two flags, and the
 * authority, decided once a live session exists, gates the prompts. Callbacks are registered after
 * the view controller is built and removed before it is deleted.
 */
#include "Client/Flows/InGame/InGameHUDMC.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/HudButtonRules.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/Announcer.h"
#include "Client/Models/HUDModel.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Views/ModeSelect/ModeSelectMC.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Models/DifficultyModel.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Models/GameModeDefinition.h"
#include "KivUI/Popups/PopupManager.h"
#include "Common/Actions/FlexHexActions.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/SoundBlocks.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionSignalFlowContinue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivServices/DeviceServices.h"
#include "KivServices/Notifications.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/PopupManager.h"

#include <cinttypes>
#include <cstdio>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
namespace C = Kiv::Composite;
namespace Rules = HudButtonRules;
namespace Helpers = Kiv::Gameplay::ActorHelpers;
using Kiv::Base::hashFnv1a;

namespace {

// Event ids are compile-time FNV-1a hashes of these exact strings, so changing one character gives
// another id and the handler no longer hears the event.
constexpr uint32_t kOnDebugCaptionResponse = hashFnv1a("gameEvent_onDebugCaptionResponse");
constexpr uint32_t kOnSetHUDBossHealth = hashFnv1a("gameEvent_onSetHUDBossHealth");
constexpr uint32_t kOnCloseHUDBossHealth = hashFnv1a("gameEvent_onCloseHUDBossHealth");
constexpr uint32_t kOnMatchEnd = hashFnv1a("gameEvent_onMatchEnd");
constexpr uint32_t kOnLevelCreated = hashFnv1a("gameEvent_onLevelCreated");
constexpr uint32_t kOnCloseArenaModeSelector = hashFnv1a("gameEvent_onCloseArenaModeSelector");
constexpr uint32_t kOnRoomTransitionInterruptCaptions = hashFnv1a("gameEvent_onRoomTransitionInterruptCaptions");
constexpr uint32_t kOnAnimateChargeGained = hashFnv1a("gameEvent_onAnimateChargeGained");
constexpr uint32_t kPhoneCallStarted = 0xfc8fca82u;
constexpr uint32_t kAnalyticsScreenEnter = hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kAnalyticsScreenClosed = hashFnv1a("clientevent_AnalyticsScreenClosed");
constexpr const char* kAnalyticsScreen = "Hud";
constexpr int32_t kNarrativeElement = 20;
constexpr int32_t kBossElement = 21;

// Both ends are included: kinds 10, 11 and 12 answer true, 9 and 13 answer false.
bool isArenaHub(uint32_t kind) { return kind >= 10 && kind <= 12; }

// The cast is valid only because each registration passes an InGameHUDMC pointer as its context;
// registering a pointer of another type with these handlers would break them.
InGameHUDMC* as(void* self) { return static_cast<InGameHUDMC*>(self); }

// Whether a definition of that id is in pool 0.
bool inPoolZero(uint32_t id)
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    // Id 0 and a missing pool object both answer false before any lookup, so callers can pass an
    // id straight from an event.
    return id != 0 && pools && pools->find(0, id, nullptr) != nullptr;
}

// The bus handlers: each takes the event's own arguments.
void onAbilitySlot(void* self, G::CActor* actor, uint32_t slot, uint32_t enabled)
{
    as(self)->getViewController().setAbilitySlotEnabled(actor, slot, enabled != 0);
}
void onVisibility(void* self, int32_t element, bool visible) { as(self)->onElementVisibilityEvent(element, visible); }
void onScene(void* self, uint32_t sceneId) { as(self)->onNarrativeDialogOpen(sceneId); }
void onCloseNarrative(void* self) { as(self)->onNarrativeDialogClose(); }
void onJoystickDemo(void* self, bool, int32_t abilityType, bool)
{
    as(self)->getViewController().playJoystickDemo(0, uint32_t(abilityType));
}
void onHighlight(void* self, bool, int32_t abilityType, bool on)
{
    as(self)->getViewController().highlightElement(0, uint32_t(abilityType), on);
}
void onChargeGained(void* self, uint32_t abilityType) { as(self)->getViewController().animateChargeGained(abilityType); }
void onActorRevive(void*) {}
void onSoundResponse(void* self, const char* name, uint32_t captionId, double volume, double)
{
    // The bus delivers doubles; the volume is narrowed to float here and the last argument is
    // ignored.
    as(self)->onVoiceResponse(name, captionId, float(volume));
}
void onDebugCaptionEvent(void* self, const char* text, double seconds) { as(self)->onDebugCaption(text, float(seconds)); }
// The leave names the peer's actor by its world id (0 for none).
void onPlayerLeave(void* self, const char*, const uint64_t* actorId, uint8_t)
{
    // Two kinds of "no actor" are filtered here, a null pointer and an id of 0; only a real id
    // clears portraits.
    if (actorId && *actorId)
        as(self)->getViewController().clearPortraitsOfActor(*actorId);
}
void onMatchEndEvent(void* self, uint32_t flag, uint32_t) { as(self)->onMatchEnd(flag); }
void onCloseRewards(void* self)
{
    if (InGameScreens* view = as(self)->getView()) {
        view->closeScreen(SCREEN_STORE);
        view->closeScreen(SCREEN_REWARDS);
    }
}
void onBossHealth(void* self, G::CActor* boss)
{
    // The bar is given its actor before the element is shown. The closing handler also updates the
    // bars first, which keeps hasBossBar() in step with the element.
    as(self)->getViewController().showBossBar(boss);
    as(self)->getViewController().setElementVisible(kBossElement, true, false);
}
void onCloseBossHealth(void* self)
{
    as(self)->getViewController().clearBossBars();
    as(self)->getViewController().setElementVisible(kBossElement, false, false);
}
void onTogglePause(void* self, G::CActor* actor) { as(self)->onMenuButtonPressed(actor); }
void onRequestPause(void* self) { as(self)->setPauseRequested(true); }
void onUnrequestPause(void* self) { as(self)->setPauseRequested(false); }
void onLocalSpawn(void* self, G::CActor*) { as(self)->onLocalPlayerEntered(); }
void onEndNarrative(void* self)
{
    InGameHUDMC& hud = *as(self);
    if (InGameScreens* view = hud.getView())
        view->closeScreen(SCREEN_NARRATIVE_DIALOG);
    // The boss element is not simply turned back on: it follows hasBossBar(), so a boss whose bar
    // was cleared during the sequence does not reappear. onScreenClosed() comes last, since it
    // refreshes the elements and may raise the mode selection popup over the result.
    InGameHUDVC& node = hud.getViewController();
    node.setElementVisible(kNarrativeElement, false, false);
    node.setElementVisible(kBossElement, node.hasBossBar(), false);
    hud.onScreenClosed();
}
void onRewardCeremony(void* self, const RewardCeremonyRecord* record)
{
    if (record)
        as(self)->getViewController().playRewardCeremony(*record);
}
void onInterruptCaptions(void* self) { as(self)->getViewController().hideDialogueCaption(); }
void onCloseModeSelector(void* self)
{
    if (InGameScreens* view = as(self)->getView())
        view->closeScreen(SCREEN_ARENA_MODE_SELECTOR_1);
}
void onNarrativeReward(void* self, uint32_t dialogId)
{
    // The id names a FixedRewardCeremony record of definition pool 0.
    if (inPoolZero(dialogId))
        as(self)->getViewController().playNarrativeRewardCeremony(
            ArchetypeParts::findRecord(dialogId, DesignTypes::gFixedRewardCeremony.value));
}
// Shared by the shop and the upgrade station, because both closings need only the element refresh
// and the mode prompt.
void onCloseShopEvent(void* self) { as(self)->onScreenClosed(); }
void onReminding(void* self, int32_t type) { as(self)->getViewController().remindPlayers(uint32_t(type)); }
void onCloseArtifactsEvent(void* self, G::CActor* actor) { as(self)->onArtifactsClosed(actor); }
void onPhoneCall(void* self) { as(self)->onPhoneCallStarted(); }
void onRunCode(void* self) { as(self)->refreshPinBanner(); }
void onCloseElement(void* self, uint32_t element, G::CActor* actor) { as(self)->onCloseHUDElement(element, actor); }
void onLevelCreated(void* self, const void*) { as(self)->getViewController().installRespawnGrading(); }

// The input map's portrait selections: list i chooses portrait i for the
// controller byte it is called with; the numbered selection counts from 1.
template <uint32_t kPortrait>
void onPortraitSelection(void* self, int32_t controller)
{
    // The listener signature has room for the controller alone, so the portrait index is fixed at
    // compile time, with one instantiation for each list.
    as(self)->selectPortraitByInput(kPortrait, uint32_t(controller));
}
void onNumberedSelection(void* self, int32_t number)
{
    const InputMap* map = InputMap::get();
    // This input carries a number but no controller, so the device is inferred: the keyboard if it
    // is assigned, otherwise 0.
    const uint32_t controller = map && map->isKeyboardAssigned() ? InputMap::kKeyboardDevice : 0;
    // Number 1 selects portrait 0 and number 4 selects portrait 3. Zero and negatives are dropped
    // first, because 0 - 1 cast to unsigned would become 4294967295.
    if (number >= 1)
        as(self)->selectPortraitByInput(uint32_t(number - 1), controller);
}
using SelectionFunction = void (*)(void*, int32_t);
// Entry i serves input list kListPortrait0 + i, so the order matters, with the numbered selection
// last. Five functions are given: a smaller kPortraitCount would not compile, and a larger one
// would leave null entries at the end.
constexpr SelectionFunction kSelections[InputMap::kPortraitCount + 1] = {
    &onPortraitSelection<0>, &onPortraitSelection<1>, &onPortraitSelection<2>, &onPortraitSelection<3>,
    &onNumberedSelection};

void forEachSelection(InGameHUDMC* hud, bool add)
{
    InputMap* map = InputMap::get();
    if (!map)
        return;
    // The bound is inclusive because the numbered selection sits one past the portraits, at index
    // kPortraitCount.
    for (uint32_t i = 0; i <= InputMap::kPortraitCount; ++i) {
        // Adding and removing build the same triple of controller, null and function, so a removal
        // describes exactly the listener that was added.
        const InputMap::InputListener listener{hud, nullptr, kSelections[i]};
        const uint32_t list = InputMap::kListPortrait0 + i;
        if (add)
            map->addInputListener(list, listener);
        else
            map->removeInputListener(list, listener);
    }
}

} // namespace

void InGameHUDMC::selectPortraitByInput(uint32_t portrait, uint32_t controller)
{
    // Portrait input is dropped, not queued, while the HUD is busy.
    if (!isBusy())
        mpViewController->selectPortrait(portrait, controller);
}

InGameHUDMC::InGameHUDMC() : mpNotifications(std::make_shared<NotificationFlags>())
{
    // Created before anything is registered, because the model, frame, input and bus callbacks
    // below use it without a null check. The destructor deletes it.
    mpViewController = new InGameHUDVC();
    mpViewController->setListener(this);
    if (HUDModel* model = HUDModel::get())
        model->addListener(C::Callable::fromFunction(&InGameHUDMC::onModelChanged, this));
    C::Scheduler::schedule(C::Callable::fromFunction(&InGameHUDMC::onFrame, this), nullptr, true, 0.0f);
    forEachSelection(this, true);
    subscribe();
    // The answer comes later on the main queue: it only writes the shared
    // record, which outlives this controller while the answer is pending.
    std::weak_ptr<NotificationFlags> flags = mpNotifications;
    Kiv::Services::serviceQueryNotificationPermission(Kiv::Services::NotificationCallback{[flags](const void* value) {
        const int32_t status = *static_cast<const int32_t*>(value);
        // The lambda holds only a weak pointer. If the destructor has released the record by then,
        // lock() gives null and the late answer is dropped; otherwise the local shared pointer
        // keeps the record alive during both writes.
        if (std::shared_ptr<NotificationFlags> record = flags.lock()) {
            record->mbAuthorized = status == Kiv::Services::kNotificationPermissionAuthorized;
            // The two flags separate a refusal from no answer yet: a refusal gives mbAuthorized
            // false and mbDecided true, while an undetermined status leaves both false.
            // onNotificationPromptAccepted() depends on that difference.
            record->mbDecided = status != Kiv::Services::kNotificationPermissionNotDetermined;
        }
    }});
    Kiv::Base::gClientEventBus.publish(kAnalyticsScreenEnter, kAnalyticsScreen);
}

InGameHUDMC::~InGameHUDMC()
{
    // Callbacks are taken down before the view controller they use is deleted. A registration
    // added to the constructor or to subscribe() on another bus, model or service needs its
    // counterpart in this destructor.
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // Published after this object has left the client bus, so the closing event cannot call back
    // into a controller that is being destroyed.
    Kiv::Base::gClientEventBus.publish(kAnalyticsScreenClosed, kAnalyticsScreen);
    forEachSelection(this, false);
    C::Scheduler::cancelAllFor(this);
    if (HUDModel* model = HUDModel::get())
        model->removeListener(C::Callable::fromFunction(&InGameHUDMC::onModelChanged, this));
    // Releasing the record here is what makes notification answers still on their way find nothing
    // to write to.
    mpNotifications.reset();
    delete mpViewController;
    mpViewController = nullptr;
}

void InGameHUDMC::subscribe()
{
    // Every entry is registered under this, which lets the destructor drop them with one
    // unsubscribeAll() for each of the two buses.
    Kiv::Base::EventBus& game = Kiv::Base::gGameEventBus;
    Kiv::Base::EventBus& client = Kiv::Base::gClientEventBus;
    const char* name = kSubscriberName;
    game.subscribe(this, hashFnv1a("gameEvent_onSetAbilitySlotEnabled"), &onAbilitySlot, 0, name,
                   "onSetAbilitySlotEnabled");
    game.subscribe(this, kEventHudElementVisibility, &onVisibility, 0, name, "onSetGameModeHUDElementVisibility");
    game.subscribe(this, kOnSetNarrativeDialogScene, &onScene, 0, name, "onSetNarrativeDialogScene");
    game.subscribe(this, kOnCloseNarrativeDialog, &onCloseNarrative, 0, name, "onCloseNarrativeDialog");
    game.subscribe(this, kEventJoystickDemo, &onJoystickDemo, 0, name, "onJoystickDemo");
    game.subscribe(this, kOnHighlightHUDElement, &onHighlight, 0, name, "onHighlightHUDElement");
    game.subscribe(this, kOnAnimateChargeGained, &onChargeGained, 0, name, "onAnimateChargeGained");
    game.subscribe(this, G::ActorLifecycle::kOnActorRevive, &onActorRevive, 0, name, "onActorRevive");
    game.subscribe(this, G::kEventOnPlaySoundResponse, &onSoundResponse, 0, name, "onPlaySoundResponse");
    game.subscribe(this, kOnDebugCaptionResponse, &onDebugCaptionEvent, 0, name, "onDebugCaptionResponse");
    game.subscribe(this, G::SessionEvents::kOnPlayerLeave, &onPlayerLeave, 0, name, "onPlayerLeave");
    game.subscribe(this, kOnMatchEnd, &onMatchEndEvent, 0, name, "onMatchEnd");
    game.subscribe(this, kOnCloseHUDRewards, &onCloseRewards, 0, name, "onCloseHUDRewards");
    game.subscribe(this, kOnSetHUDBossHealth, &onBossHealth, 0, name, "onSetHUDBossHealth");
    game.subscribe(this, kOnCloseHUDBossHealth, &onCloseBossHealth, 0, name, "onCloseHUDBossHealth");
    game.subscribe(this, kPauseClicked, &onTogglePause, 0, name, "togglePauseMenu");
    game.subscribe(this, kRequestPauseMenuForAnyController, &onRequestPause, 0, name,
                   "requestPauseMenuForAnyController");
    game.subscribe(this, kUnrequestPauseMenu, &onUnrequestPause, 0, name, "unrequestPauseMenu");
    game.subscribe(this, G::ActorLifecycle::kOnLocalPlayerActorSpawn, &onLocalSpawn, 0, name,
                   "gameEvent_onLocalPlayerActorSpawn");
    game.subscribe(this, kOnEndNarrativeSequence, &onEndNarrative, 0, name, "gameEvent_onEndNarrativeSequence");
    game.subscribe(this, kOnPlayRewardCeremony, &onRewardCeremony, 0, name, "gameEvent_onPlayRewardCeremony");
    game.subscribe(this, kOnRoomTransitionInterruptCaptions, &onInterruptCaptions, 0, name,
                   "onRoomTransitionInterruptCaptions");
    game.subscribe(this, kOnCloseArenaModeSelector, &onCloseModeSelector, 0, name, "onCloseArenaModeSelector");
    game.subscribe(this, kOnShowNarrativeRewardDialog, &onNarrativeReward, 0, name,
                   "gameEvent_onShowNarrativeRewardDialog");
    game.subscribe(this, kCloseShop, &onCloseShopEvent, 0, name, "onCloseShop");
    // The shop closing is heard on both buses, so it has the same effect whichever one carries it.
    client.subscribe(this, kCloseShop, &onCloseShopEvent, 0, name, "onCloseShop");
    game.subscribe(this, kRemindingPlayers, &onReminding, 0, name, "onRemindingPlayers");
    client.subscribe(this, kCloseArtifacts, &onCloseArtifactsEvent, 0, name, "onCloseArtifacts");
    client.subscribe(this, kCloseUpgradeStation, &onCloseShopEvent, 0, name, "onCloseUpgradeStation");
    client.subscribe(this, kPhoneCallStarted, &onPhoneCall, 0, name, "onPhoneCallStarted");
    client.subscribe(this, kRunCodeVisibilityChanged, &onRunCode, 0, name, "onRunCodeVisibilityChanged");
    game.subscribe(this, kOnCloseHUDElement, &onCloseElement, 0, name, "onCloseHUDElement");
    game.subscribe(this, kOnLevelCreated, &onLevelCreated, 0, name, "gameEvent_onLevelCreated");
}

// --- owner's operations -------------------------------------------------------

void InGameHUDMC::setView(InGameScreens* view)
{
    // The view is borrowed: the destructor does not delete it. Passing null detaches it and also
    // clears the node's world view, after which the methods that need a view skip that work.
    mpView = view;
    mpViewController->setGameWorldView(view ? view->getWorldView() : nullptr);
}

void InGameHUDMC::setCouchCoop(bool couchCoop)
{
    mpViewController->buildLayout(couchCoop);
    // Cleared after the layout is built, so this is the value the node ends with, whatever
    // buildLayout() did to the flag.
    mpViewController->setFlag(C::kNodeHittable, false);
}

void InGameHUDMC::decideAuthority()
{
    // The first decision is kept: later calls return here. Without a live session the value stays
    // unknown and the next call tries again, so calling this early does no harm.
    if (mAuthority != kAuthorityUnknown)
        return;
    if (!G::CGameSession::findLive())
        return;
    mAuthority = SessionHelpers::isAuthority() ? kAuthorityLocal : kAuthorityRemote;
}

void InGameHUDMC::setAuthority(bool)
{
    // The argument is ignored; the answer comes from the session through decideAuthority(). The
    // banner is refreshed afterwards because its rule reads mAuthority.
    decideAuthority();
    refreshPinBanner();
}

void InGameHUDMC::openScreen(uint32_t kind, CActor* actor, const void* payload)
{
    // The guard lets callers open screens without checking for a view; with none, the request is
    // lost, not remembered. The payload is passed on as a plain pointer whose meaning depends on
    // the screen kind.
    if (mpView)
        mpView->openScreen(kind, actor, payload);
}

void InGameHUDMC::closeScreen(uint32_t kind)
{
    if (mpView)
        mpView->closeScreen(kind);
}

// --- per frame ------------------------------------------------------------------

void InGameHUDMC::onFrame(void* self, void* argument)
{
    // The scheduler's argument is read as a pointer to a double holding the seconds; a null
    // pointer counts as a step of 0.
    const double dt = argument ? *static_cast<const double*>(argument) : 0.0;
    as(self)->update(float(dt));
}

void InGameHUDMC::update(float dt)
{
    // Runs until it succeeds once: frames without a hero in slot 0, or with the attribute's x
    // still at 0, leave the flag false and try again on the next frame.
    if (!mbCoinsRefreshed) {
        G::CActor* hero = Helpers::getLocalPlayerActor(0);
        if (hero && G::getAttributeVector(hero, 44).x > 0.0f) {
            mbCoinsRefreshed = true;
            mpViewController->refreshCurrencies();
        }
    }
    // The model and the announcer tick before the node updates, so the node works from this
    // frame's state.
    if (HUDModel* model = HUDModel::get())
        model->tick();
    if (Announcer* announcer = Announcer::get())
        announcer->tick();
    mpViewController->update(dt);
    if (mbResponsePlaying) {
        auto* sound = static_cast<G::CSound2D*>(mResponseSound.resolve());
        // A line has ended when its handle no longer resolves or the sound has stopped. Clearing
        // the flag makes this branch run once per line; the caption then stays for
        // kCaptionAfterSoundSeconds instead of vanishing with the voice.
        if (!sound || !sound->isPlaying()) {
            ActionNarrativePause(-1, 0).execute(false);
            reportLineEnded();
            mbResponsePlaying = false;
            scheduleCaptionHide(kCaptionAfterSoundSeconds);
        }
    }
    // A pause request is a waiting flag. If it arrives while a screen is busy or the view is
    // blocked, it stays set and the menu opens on the first free frame, unless onUnrequestPause()
    // withdraws it before then. It is cleared before opening, so one request opens one menu.
    if (mbPauseRequested && mpView && !mpView->isScreenStackBusy() && !mpView->isBlocked() &&
        !mpView->isScreenOpen(SCREEN_PLAY_MENU)) {
        mbPauseRequested = false;
        openScreen(SCREEN_PLAY_MENU, nullptr);
    }
}

// --- captions -------------------------------------------------------------------

// The authority's response player is busy until it hears that the line it
// chose has ended; a client's HUD tells only its own machine.
void InGameHUDMC::reportLineEnded() { G::ActionSignalFlowContinue().execute(SessionHelpers::isRemoteClient()); }

void InGameHUDMC::stopResponseSound()
{
    // The handle is resolved on each use because the sound may already be gone, in which case
    // there is nothing to stop. mbResponsePlaying is left alone; the callers and update() deal
    // with it.
    if (auto* sound = static_cast<G::CSound2D*>(mResponseSound.resolve()))
        sound->stop(0.0f);
}

void InGameHUDMC::scheduleCaptionHide(float seconds)
{
    const C::Callable hide = C::Callable::fromFunction(&InGameHUDMC::onCaptionTimer, this);
    // At most one hide timer is pending. Without the cancel an older timer would cut a newer
    // caption short: with two 5 second debug captions started at 0 and 2 seconds, the hide comes
    // at 7, not at 5.
    C::Scheduler::cancel(hide);
    C::Scheduler::schedule(hide, nullptr, false, seconds);
}

void InGameHUDMC::onCaptionTimer(void* self, void*) { as(self)->hideCaption(); }

void InGameHUDMC::hideCaption()
{
    // Clearing the flag lets voice responses through again; while it is set, onVoiceResponse()
    // returns at once.
    mbDebugCaption = false;
    mpViewController->hideDialogueCaption();
}

void InGameHUDMC::onVoiceResponse(const char* soundName, uint32_t captionId, float volume)
{
    // A debug caption outranks voice lines: until it is hidden, a response plays no sound and
    // shows no text.
    if (mbDebugCaption)
        return;
    // The handle is about to be replaced, so update() could no longer notice the end of the old
    // line. It is stopped and reported here instead.
    if (mbResponsePlaying) {
        stopResponseSound();
        reportLineEnded();
    }
    bool started = false;
    if (soundName && soundName[0] != '\0') {
        G::CSound2D* sound = G::playSound2D(soundName, false, volume);
        mResponseSound.set(sound);
        // Set even if no sound came back. The next update() then finds nothing playing and ends
        // the line, which also schedules the caption's hide.
        mbResponsePlaying = true;
        started = true;
    }
    if (captionId != 0) {
        // The previous caption's timer must go first, or it would hide this one early. With a
        // sound, update() schedules the hide when the line ends; without one, the fixed
        // kCaptionSeconds applies. A response with caption id 0 leaves the caption and its timer
        // as they are.
        C::Scheduler::cancel(C::Callable::fromFunction(&InGameHUDMC::onCaptionTimer, this));
        mpViewController->showDialogueCaption(Kiv::Base::getLocalizedText(captionId));
        if (!started)
            scheduleCaptionHide(kCaptionSeconds);
    }
}

void InGameHUDMC::onDebugCaption(const char* text, float seconds)
{
    mbDebugCaption = true;
    if (mbResponsePlaying) {
        ActionNarrativePause(-1, 0).execute(false);
        // With the flag cleared, update() cannot replace the timer set below by the shorter or
        // longer after-sound delay when the voice line ends.
        mbResponsePlaying = false;
    }
    Kiv::Base::WString caption;
    caption.assign(text);
    mpViewController->showDialogueCaption(caption);
    scheduleCaptionHide(seconds);
}

// --- narrative ------------------------------------------------------------------

void InGameHUDMC::onNarrativeDialogOpen(uint32_t sceneId)
{
    // The element goes up before the screen opens, because onElementMaskChanged() closes an open
    // narrative dialog whenever this element is not visible.
    show(kNarrativeElement, true);
    if (mpView) {
        mpView->closeAllScreens();
        // Everything else was closed first, so the dialog opens on an empty stack. The payload is
        // the address of this method's parameter and is valid only until the method returns.
        mpView->openScreen(SCREEN_NARRATIVE_DIALOG, Helpers::getLocalPlayerActor(0), &sceneId);
    }
    mpViewController->hideDialogueCaption();
    // mbResponsePlaying stays set on this path, so update() still does the end-of-line work,
    // including the report, once it finds the sound no longer playing.
    if (mbResponsePlaying)
        stopResponseSound();
}

void InGameHUDMC::onNarrativeDialogClose()
{
    uint32_t id = 0;
    // When advanceNarrativeDialog() returns false, the screen and the element stay as they are;
    // only true goes on to the closing steps.
    if (!mpView || !mpView->advanceNarrativeDialog(&id))
        return;
    closeScreen(SCREEN_NARRATIVE_DIALOG);
    // The returned id chooses what follows. Zero ends the narrative pause and refreshes the HUD;
    // an id found in pool 0 starts the reward dialog without that refresh; an unknown id does
    // neither, and only the closing and hiding remain.
    if (id == 0) {
        ActionNarrativePause(-1, 0).execute(false);
        if (!isShuttingDown())
            refreshAndPrompt();
    } else if (inPoolZero(id)) {
        ActionNarrativeRewardDialog(-1, id).execute(false);
    }
    hide(kNarrativeElement);
}

void InGameHUDMC::refreshAndPrompt()
{
    // Elements are brought up to date first, so the HUD behind the popup is already correct if the
    // prompt appears.
    mpViewController->refreshElementVisibility();
    runModeSelectPrompt();
}

bool InGameHUDMC::runModeSelectPrompt()
{
    // Only the machine known to hold the authority asks for a mode; an authority still unknown
    // counts as no. The result is true only if a popup was really presented, which
    // onLocalPlayerEntered() uses to hold back its other prompts.
    if (mAuthority != kAuthorityLocal)
        return false;
    const Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // Several closings can arrive in a row, and each one leads here, so a popup already on show
    // must not be stacked a second time.
    if (!popups || popups->isShowing(screenTypeId<ModeSelectMC>()))
        return false;
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    if (!mode || mode->companionFlag(GameModeCompanion::kSuppressModeSelection))
        return false;
    DifficultyQuery chosen;
    DifficultyModel::query(chosen);
    // Once a mode is chosen the prompt stays away; until then each closed screen offers it again.
    if (chosen.mbModeChosen)
        return false;
    return presentScreenPopup<ModeSelectMC>(true, true, false) != nullptr;
}

void InGameHUDMC::onScreenClosed()
{
    // During shutdown no element is refreshed and no new popup is raised.
    if (!isShuttingDown())
        refreshAndPrompt();
}

void InGameHUDMC::onArtifactsClosed(CActor* actor)
{
    // Nobody named: the player of the device in use.
    if (!actor) {
        // Without an input map the lookup falls back to slot 0.
        const InputMap* input = InputMap::get();
        actor = Helpers::getLocalPlayerActor(input ? input->inputDeviceKind() : 0);
    }
    ActionArtifactsClosed(ActorRef(actor)).execute(true);
    onScreenClosed();
}

// --- match, spawn, prompts --------------------------------------------------------

void InGameHUDMC::onMatchEnd(uint32_t flag)
{
    // Only a flag of 0 opens an end screen; any other value leaves the screens untouched.
    if (flag != 0 || !mpView)
        return;
    mpView->closeAllScreens();
    const uint32_t kind = GameModeHelpers::currentKind();
    // Kind 11 opens the arena end screen and kind 0 the victory screen. The old screens were
    // closed above, so the end screen stands alone.
    openScreen(isArenaHub(kind) ? SCREEN_ARENA_END_RUN : SCREEN_END_RUN_VICTORY, Helpers::getLocalPlayerActor(0));
}

void InGameHUDMC::onPhoneCallStarted()
{
    // Unlike a pause request, this is not remembered: if the stack is busy or a ceremony is
    // running when the call starts, no menu opens later for it.
    if (!mpView || mpView->isScreenStackBusy() || mpView->hasBlockFlags(InGameScreens::kBlockCeremony))
        return;
    openScreen(SCREEN_PLAY_MENU, nullptr);
}

void InGameHUDMC::onCloseHUDElement(uint32_t element, CActor* actor)
{
    // The event may name another machine's player; only a local actor's closing may hide an
    // element here, and a null actor is ignored.
    if (actor && Helpers::isLocalPlayerActor(actor))
        hide(int32_t(element));
}

void InGameHUDMC::onLocalPlayerEntered()
{
    // The authority must be decided first, since the mode prompt refuses while it is unknown. If
    // that prompt appears, the pin banner and the notification question are skipped for this
    // spawn, so two popups do not compete.
    decideAuthority();
    if (runModeSelectPrompt())
        return;
    refreshPinBanner();
    runNotificationPrompt();
}

bool InGameHUDMC::runNotificationPrompt()
{
    // Asked only in mode kind 0, and not once permission has been granted.
    if (GameModeHelpers::currentKind() != 0 || mpNotifications->mbAuthorized)
        return false;
    // With the remainder rule, sessions 2, 5, 8 and so on qualify, while 3 and 4 do not. A session
    // equal to the recorded one is refused, so repeated spawns do not ask again.
    const int32_t count = ClientSettings::sessionCount();
    // The count comes from the user's settings file: anything below 2 is
    // refused here rather than by the remainder (whose sign would let -1,
    // -4, ... through).
    if (count < 2 || count == ClientSettings::sessionAskNotification() || (count - 2) % 3 != 0)
        return false;
    // Marked before the popup manager is looked up, so the attempt counts, and the method returns
    // true, even when there is no manager to show it.
    ClientSettings::markSessionAskNotification();
    ++mNotificationPrompts;
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        const auto text = [](uint32_t id) { return std::string(Kiv::Base::getLocalizedText(id).str().c_str()); };
        Kiv::UI::PopupCallback accept{[](void* self) { as(self)->onNotificationPromptAccepted(); }, this};
        popups->showChoice("", text(kNotificationBody), text(kNotificationYes), text(kNotificationNo), accept, {},
                           {});
    }
    return true;
}

void InGameHUDMC::onNotificationPromptAccepted()
{
    // After a decision the system may not show its own question again, so the user is taken to the
    // notification settings, where the choice can still be changed.
    if (mpNotifications->mbDecided) {
        Kiv::Services::serviceOpenNotificationSettings();
        return;
    }
    std::weak_ptr<NotificationFlags> flags = mpNotifications;
    Kiv::Services::serviceRequestNotificationPermission(Kiv::Services::NotificationCallback{[flags](const void* value) {
        if (std::shared_ptr<NotificationFlags> record = flags.lock()) {
            // This answer is read as one byte, yes or no, whereas the query in the constructor
            // delivers a 32-bit status. The two callbacks share a signature but not a payload
            // type, so their bodies cannot be swapped.
            record->mbAuthorized = *static_cast<const uint8_t*>(value) != 0;
            record->mbDecided = true;
        }
    }});
}

void InGameHUDMC::refreshPinBanner()
{
    // The pin shows only with the setting on, in mode kind 0, and on a machine that does not hold
    // the authority. An unknown authority does not hide it, so this is called again when the
    // authority or the setting changes.
    if (!ClientSettings::showRunCode() || GameModeHelpers::currentKind() != 0 || mAuthority == kAuthorityLocal) {
        mpViewController->hideMatchPin();
        return;
    }
    mpViewController->showMatchPin(MultiPlayerModel::getMatchPin().c_str());
}

void InGameHUDMC::onModelChanged(void* self, void*) { as(self)->onHudModelChanged(); }

void InGameHUDMC::onHudModelChanged()
{
    const HUDModel* model = HUDModel::get();
    if (!model)
        return;
    // The order sets the priority: a finished match fades even if the heroes are also down, and
    // only the last branch resets the grading, which undoes the blend after a revive.
    if (model->isMatchOver())
        mpViewController->showDeathFade();
    else if (model->isEveryLocalHeroDown())
        mpViewController->blendInRespawnGrading();
    else
        mpViewController->resetRespawnGrading();
    // Tests every hero, not just the local ones: with the local hero down and a partner standing,
    // the screen is graded but the run goes on. This is separate from the chain above, so a fade
    // and the run's end can come from the same change.
    if (model->isEveryHeroDown() && mpView)
        mpView->onRunEnded();
}

void InGameHUDMC::refreshPortalTooltip()
{
    const Rules::PortalTooltip tooltip = Rules::portalTooltip();
    mpViewController->setPortalTooltip(tooltip.mTitle, tooltip.mBody, tooltip.mRewards);
}

// --- the element rule -------------------------------------------------------------

void InGameHUDMC::onElementVisibilityEvent(int32_t element, bool visible)
{
    // The event's flag is a request that the rules below may overrule. A request to hide normally
    // passes through, but elements 25, 27 and 17 ignore the flag and take their state from the
    // rule alone. Cases that return have already called show() or hide(); the others fall to the
    // show() at the end.
    G::CActor* player = Helpers::getLocalPlayerActor(0);
    switch (element) {
    case 9:
        if (visible) {
            if (!player) {
                hide(element);
                return;
            }
            // A request to show becomes a hide if the player lacks the marker: (9, true) then ends
            // as show(9, false).
            visible = Rules::carries(player, Rules::kLifetimeStats);
        }
        break;
    case 25:
        visible = Rules::anyLocalCarries(Rules::kArtifact);
        // An event for element 25 also re-evaluates the shop element, so 17 can change without an
        // event of its own.
        show(17, Rules::shopRule());
        break;
    case 24:
        if (visible) {
            if (!player) {
                hide(element);
                return;
            }
            visible = Rules::fortuneAvailable();
        }
        break;
    case 23:
        if (visible) {
            show(element, Rules::combatAvailable());
            return;
        }
        break;
    case 27:
        if (!player) {
            hide(element);
            return;
        }
        visible = Rules::carries(player, Rules::kInteraction);
        break;
    case 17:
        show(element, Rules::shopRule());
        return;
    case 1:
        if (visible) {
            // Shown only in touch control mode; with any other mode, a request to show turns into
            // a hide.
            show(element, mControlMode == InGameHUDVC::kControlTouch);
            return;
        }
        break;
    case 33:
        if (visible) {
            show(element, SessionHelpers::isRemoteClient());
            return;
        }
        break;
    case 35:
        if (visible)
            visible = Rules::playerZeroCarries(Rules::kFlexHex);
        break;
    case 34:
        // This element drives a screen as well: the demo end screen opens or closes with it, and
        // the element itself is still shown or hidden below.
        if (mpView) {
            if (visible)
                openScreen(SCREEN_DEMO_END, player);
            else
                closeScreen(SCREEN_DEMO_END);
        }
        break;
    default:
        break;
    }
    show(element, visible);
}

// --- the node's listener ----------------------------------------------------------

void InGameHUDMC::onPortraitPressed(CActor* targetActor, CActor* selectingPlayerActor)
{
    if (inCeremony())
        return;
    const uint32_t screen = isArenaHub(GameModeHelpers::currentKind()) ? SCREEN_ARENA_PLAYER_DETAILS : SCREEN_RUN_DETAILS;
    // Any portrait press toggles the same screen: with player A's details open, pressing B closes
    // them, and a second press opens B's. The selecting player goes in as the screen's actor and
    // the pressed portrait's actor as its payload.
    if (isScreenOpen(screen))
        closeScreen(screen);
    else
        openScreen(screen, selectingPlayerActor, targetActor);
}

void InGameHUDMC::onMenuButtonPressed(CActor* playerActor)
{
    // An open play menu is exempt from the busy test, otherwise the button could not close it. A
    // blocked view refuses both opening and closing.
    if ((isBusy() && !isScreenOpen(SCREEN_PLAY_MENU)) || isBlocked())
        return;
    if (playerActor) {
        const InputMap* map = InputMap::get();
        // A named actor must own a local slot that has a device assigned. The range test comes
        // first so that isSlotAssigned() never receives a slot outside the local ones; a null
        // actor skips these checks.
        const uint8_t slot = Helpers::getLocalSlotOfActor(playerActor);
        if (!map || slot >= Helpers::kLocalPlayerSlots || !map->isSlotAssigned(slot))
            return;
    }
    if (isScreenOpen(SCREEN_PLAY_MENU))
        closeScreen(SCREEN_PLAY_MENU);
    else
        openScreen(SCREEN_PLAY_MENU, playerActor);
}

void InGameHUDMC::onElementMaskChanged()
{
    const InGameHUDVC& node = *mpViewController;
    G::CActor* player = Helpers::getLocalPlayerActor(0);
    const struct {
        int32_t mElement;
        // Each end screen follows its element in both directions. Where the two already agree
        // nothing is called, so repeated mask changes do not reopen or reclose a screen.
        uint32_t mScreen;
    } endScreens[2] = {{36, SCREEN_ARENA_END_RUN}, {26, SCREEN_END_RUN_VICTORY}};
    for (const auto& entry : endScreens) {
        const bool open = isScreenOpen(entry.mScreen);
        if (node.isElementVisible(entry.mElement) && !open)
            openScreen(entry.mScreen, player);
        else if (!node.isElementVisible(entry.mElement) && open)
            closeScreen(entry.mScreen);
    }
    // Only closing is handled here, because opening the dialog needs a scene id, which
    // onNarrativeDialogOpen() receives and the mask does not carry.
    if (!node.isElementVisible(kNarrativeElement) && isScreenOpen(SCREEN_NARRATIVE_DIALOG))
        closeScreen(SCREEN_NARRATIVE_DIALOG);
    if (node.isElementVisible(32))
        refreshPortalTooltip();
}

void InGameHUDMC::onPickupButtonPressed(CActor* playerActor)
{
    if (isBusy())
        return;
    // The grant applies only to a marker buff whose first variable equals kDragonCoinPickup, with
    // the amount in its third integer variable. Other pickups, and a null actor, skip it and still
    // reach the hide and the action below.
    if (playerActor && Rules::carries(playerActor, Rules::kPickup)) {
        G::CBuffSet* buffs = G::findBuffSet(playerActor);
        uint64_t id = 0;
        if (buffs && buffs->hasBuff(Rules::markerKey(Rules::kPickup), &id)) {
            const G::CBuff* buff = buffs->findByNetId(id);
            if (buff && uint32_t(buff->getVarA()) == kDragonCoinPickup)
                RewardHelpers::grantPickupAmount(playerActor, buff->getIntVarC(), 0);
        }
    }
    hide(16);
    ActionPickupPressed(ActorRef(playerActor)).execute(true);
}

void InGameHUDMC::onRewardOfferButtonPressed(CActor* playerActor)
{
    if (isBusy())
        return;
    // The second argument tells the two offer buttons apart: 1 here, 2 for the shop.
    RoomRewards::requestOffer(playerActor, 1);
    hide(15);
}

void InGameHUDMC::onShopButtonPressed(CActor* playerActor)
{
    // The gate is checked again at the press, because the button may still be on screen after the
    // player has lost the shop marker.
    if (isBusy() || !Rules::gate(Rules::kShop, playerActor))
        return;
    RoomRewards::requestOffer(playerActor, 2);
    hide(17);
}

void InGameHUDMC::onLifetimeStatsButtonPressed(CActor* playerActor)
{
    if (!isBusy() && Rules::gate(Rules::kLifetimeStats, playerActor))
        openScreen(SCREEN_STATS, playerActor);
}

void InGameHUDMC::onUpgradeButtonPressed(CActor* playerActor, int32_t which)
{
    if (isBusy())
        return;
    uint32_t screen = 0;
    int32_t element = 0;
    // 1 means fortune and 0 combat; any other value returns before a screen or reminder is
    // touched. The same number is passed to clearReminder(), where artifacts use 2, so these
    // values must stay in step.
    if (which == 1) {
        if (!Rules::gate(Rules::kFortune, playerActor))
            return;
        screen = SCREEN_UPGRADE_FORTUNE;
        element = 24;
    } else if (which == 0) {
        // Either marker is enough for the combat screen; the press is refused only if both gates
        // fail.
        if (!Rules::gate(Rules::kCombat, playerActor) && !Rules::gate(Rules::kVonnels, playerActor))
            return;
        screen = SCREEN_UPGRADE_COMBAT;
        element = 23;
    } else {
        return;
    }
    openScreen(screen, playerActor);
    hide(element);
    mpViewController->clearReminder(uint32_t(which));
}

void InGameHUDMC::onArtifactsButtonPressed(CActor* playerActor)
{
    if (isBusy() || !Rules::gate(Rules::kArtifact, playerActor))
        return;
    mpViewController->clearReminder(2);
    openScreen(SCREEN_ARTIFACTS, playerActor);
    hide(25);
}

void InGameHUDMC::onInteractionButtonPressed(CActor* playerActor)
{
    if (isBusy() || !Rules::gate(Rules::kInteraction, playerActor))
        return;
    // The button is hidden even without an actor, but a dialog starts only for a named player.
    hide(27);
    if (playerActor)
        ActionStartNearestDialog(ActorRef(playerActor)).execute(false);
}

void InGameHUDMC::onSwapPlayerButtonPressed(CActor* playerActor)
{
    if (!isBusy() && Rules::gate(Rules::kSwapPlayer, playerActor) && !inCeremony())
        openScreen(SCREEN_CHARACTER_SELECT, playerActor);
}

void InGameHUDMC::onCeremonyDone() { ActionNarrativePause(-1, 0).execute(false); }

void InGameHUDMC::arenaButton(uint32_t marker, uint32_t screen, int32_t element, CActor* actor)
{
    // Common path of the three arena buttons, which differ only in marker, screen and element. A
    // refused press leaves the button visible.
    if (isBusy() || !Rules::gate(Rules::Marker(marker), actor))
        return;
    openScreen(screen, actor);
    hide(element);
}

void InGameHUDMC::onArenaDocksButtonPressed(CActor* playerActor)
{
    arenaButton(Rules::kArenaDocks, SCREEN_ARENA_MODE_SELECTOR_1, 37, playerActor);
}

void InGameHUDMC::onArenaCityButtonPressed(CActor* playerActor)
{
    arenaButton(Rules::kArenaCity, SCREEN_ARENA_MODE_SELECTOR_2, 38, playerActor);
}

void InGameHUDMC::onArenaSewersButtonPressed(CActor* playerActor)
{
    arenaButton(Rules::kArenaSewers, SCREEN_ARENA_MODE_SELECTOR_3, 39, playerActor);
}

void InGameHUDMC::onEmptyPortraitPressed()
{
    // All three conditions are needed: the session's authority is known to be remote, the local
    // player is its host, and the device can share. An authority still unknown refuses the press.
    if (mAuthority != kAuthorityRemote || !SessionHelpers::isLocalPlayerHost() || !Kiv::Services::serviceShareAvailable())
        return;
    MultiPlayerModel::shareDropInLink();
}

// These answers come from the same rules as onElementVisibilityEvent(), so a refresh by the node
// and an event agree. Change a rule in HudButtonRules, not in one of the two places.
bool InGameHUDMC::isInteractionAvailable() { return Rules::playerZeroCarries(Rules::kInteraction); }

bool InGameHUDMC::isShopAvailable() { return Rules::shopRule(); }

bool InGameHUDMC::isLifetimeStatsAvailable() { return Rules::playerZeroCarries(Rules::kLifetimeStats); }

bool InGameHUDMC::isArtifactsAvailable() { return Rules::anyLocalCarries(Rules::kArtifact); }

bool InGameHUDMC::isFortuneUpgradeAvailable() { return Rules::fortuneAvailable(); }

bool InGameHUDMC::isCombatUpgradeAvailable() { return Rules::combatAvailable(); }

bool InGameHUDMC::isRemoteClient() { return SessionHelpers::isRemoteClient(); }

bool InGameHUDMC::isFlexHexAvailable() { return Rules::playerZeroCarries(Rules::kFlexHex); }

void InGameHUDMC::onInfoButtonPressed(Kiv::Composite::Event& event)
{
    // A second press while an information popup is alive does nothing, so popups cannot pile up.
    if (InfoPopupMC::liveCount() != 0)
        return;
    if (mpView)
        mpView->setPopupOpenedByView();
    // A mouse or touch press acts for the keyboard and touch; a focus click
    // carries no device of its own and keeps the current controller.
    if (InputMap* map = InputMap::get())
        if (event.isType(Kiv::Composite::PointerEvent::sClassId) && event.mValue != Kiv::Composite::kPointerFocusClick)
            map->setCurrentController(LocalPlayerSlots::kKeyboardAndTouch);
    if (!presentScreenPopup<InfoPopupMC>(true, true, false))
        KIV_LOG(Kiv::Base::kLogWarning, "InGameHUDMC: no popup manager; the information popup stays closed");
}

void InGameHUDMC::onCeremonyActive(bool active)
{
    // The block set here is the one onPhoneCallStarted() tests, so each true must be followed by a
    // false, or later calls would not open the menu.
    if (!mpView)
        return;
    if (active)
        mpView->setBlockFlags(InGameScreens::kBlockCeremony);
    else
        mpView->clearBlockFlags(InGameScreens::kBlockCeremony);
}

void InGameHUDMC::onFlexHexButtonPressed(CActor* playerActor)
{
    // The button disappears only when the vote was accepted; a refused or repeated vote leaves it
    // in place.
    if (playerActor && vote(playerActor))
        hide(35);
}

bool InGameHUDMC::vote(CActor* player)
{
    if (!player || !Rules::carries(player, Rules::kFlexHex))
        return false;
    const Kiv::Math::Vector3 at = player->getPosition();
    // The nearest choice is searched by x and z only, so height does not affect which one the
    // player is standing at.
    G::CActor* choice = Rules::nearestFlexHexChoice(at.x, at.z);
    // Voting twice for one choice is refused, but changing is allowed: with choices 7, 7 and 9 the
    // results are true, false and true.
    if (!choice || G::getWorldId(choice) == mVotedChoice)
        return false;
    // Remembered before the action is sent, since the action below takes its choice from this
    // member.
    mVotedChoice = G::getWorldId(choice);
    // The world id is 48 bits wide: printed whole, unsigned.
    Kiv::Base::stdoutPrintf("InGameHUDMC: Player GUID %" PRIu64 " voting for choice %s + %s\n",
                            G::getWorldId(player), "", "");
    ActionSelectFlexHexChoice(G::getWorldId(player), mVotedChoice).execute(false);
    return true;
}

} // namespace Kiv::Solvane
