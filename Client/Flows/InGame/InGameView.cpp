/*
 * Builds the node tree of a match, connects it to the event buses, the popup manager and the
 * world's view, and takes those links down again. Layers stack in the order the constructor adds
 * them, so moving an addLayer call changes what covers what. Four reused screens start inside the
 * tree and leave it at the first layout end that finds no active loading screen. Changes of render
 * scale go through setRenderScale, and fades go through fadeTo. The view hands raw pointers to
 * itself to buses, schedulers and callbacks, so whatever the constructor registers, the destructor
 * has to withdraw before the object is gone.
 */
#include "Client/Flows/InGame/InGameView.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/Artifacts/ArtifactsVC.h"
#include "Client/Views/HUD/NarrativeDialogMC.h"
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/RewardHelpers.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivUI/Popups/PopupManager.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The size is fixed by kAtlasCount, so the list and the constant change together: a shorter list
// would leave null names at the end, and the constructor requests every slot.
const char* const InGameView::kAtlases[kAtlasCount] = {
    "build://VonnelMasteryJex.atlas",     "build://VonnelMasteryZev.atlas",
    "build://VonnelMasteryYusk.atlas",    "build://VonnelMasteryPrax.atlas",
    "build://VonnelPowersBrother.atlas",  "build://VonnelPowersDark.atlas",
    "build://VonnelPowersFlame.atlas",    "build://VonnelPowersLight.atlas",
    "build://VonnelPowersMixed.atlas",    "build://VonnelPowersNinja.atlas",
    "build://VonnelPowersOoze.atlas",     "build://VonnelPowersZhelk.atlas",
    "build://VonnelPowersWater.atlas",    "build://Boosts.atlas",
    "build://Tools.atlas",                "build://PermanentUpgradesCombat.atlas",
    "build://PermanentUpgradesVonnel.atlas", "build://DialogueImages.atlas",
    "build://HudImages.atlas",            "build://TutorialImages.atlas",
    "build://Themes.atlas",               "build://Store.atlas",
    "build://Multiplayer.atlas",          "build://Artifacts.atlas",
};

namespace {

// Events are matched by the hash of their name, so a string here has to equal the sender's letter
// for letter. A mistyped one still compiles and subscribes to an event that does not arrive.
constexpr uint32_t kOnGlobalBackClicked = hashFnv1a("gameEvent_onGlobalBackClicked");
constexpr uint32_t kOnInventoryClicked = hashFnv1a("gameEvent_onInventoryClicked");
constexpr uint32_t kOnRewards = hashFnv1a("gameEvent_onRewards");
constexpr uint32_t kOnBonusRewards = hashFnv1a("gameEvent_onBonusRewards");
constexpr uint32_t kOnSetVignette = hashFnv1a("gameEvent_onSetVignette");
constexpr uint32_t kOnUnsetVignette = hashFnv1a("gameEvent_onUnsetVignette");
constexpr uint32_t kOnRunEnded = hashFnv1a("gameEvent_onRunEnded");
constexpr uint32_t kOnForcedBackToMainMenu = hashFnv1a("clientEvent_onForcedBackToMainMenu");
constexpr uint32_t kOnCinematicModeChanged = hashFnv1a("clientEvent_CinematicModeChanged");
constexpr uint32_t kOnInternalRenderRateChanged = hashFnv1a("clientEvent_InternalRenderRateChanged");

constexpr uint16_t kOverlayLayoutFlags = 0x1877;
constexpr float kCinematicScale = 1.25f;
constexpr int32_t kCinematicRenderMode = 2;
// The adaptive rate's bounds.
constexpr float kMinAdaptiveRate = 15.0f;
constexpr float kMaxAdaptiveRate = 120.0f;
constexpr float kMinAdaptiveScale = 0.5f;
constexpr float kMaxAdaptiveScale = 1.0f;

// Keeps the registration of the node's focus engine in step with its visibility, so a hidden node
// does not go on taking part in focus. A node without an engine only has its flag changed.
void setShown(C::Node* node, bool shown)
{
    node->setFlag(C::kNodeVisible, shown);
    if (C::FocusEngine* engine = node->getFocusEngine())
        C::registerFocusEngine(engine, shown);
}

// The forced return's call on the next composite update.
class ForcedReturnTask : public C::CallableTask {
public:
    // The task holds the view as a bare pointer and does not keep it alive. A view destroyed
    // before the next update has to cancel the task, which its destructor does.
    explicit ForcedReturnTask(InGameView* view)
        : C::CallableTask(C::Callable::fromFunction(&ForcedReturnTask::run, view))
    {
    }

private:
    static void run(void* view, void*)
    {
        // The menu pause is left first, so the pause is already released when listeners handle the
        // leave request.
        MenuPause::leave();
        C::Event leave(C::eventIdFromName("SOLVANE::EVENT_REQUEST_LEAVE_MATCH"), nullptr);
        static_cast<InGameView*>(view)->sendEvent(leave, false);
    }
};

} // namespace

// Construction.

InGameView::InGameView()
{
    // The world's own view is the bottom layer.
    mpWorldView = G::ClientWorld::gameWorldView();
    // Without a world the pointer stays null and the view still works, only without its bottom
    // layer. That is why each later use of the world's view is guarded.
    if (mpWorldView) {
        // Stored as the request too: the view's layout makes the pipeline of
        // the requested kind whenever its target changes.
        mpWorldView->setPipelineKindRequest(G::RenderPipeline::kKindDeferred);
        mpWorldView->setPipelineKind(G::RenderPipeline::kKindDeferred);
        // The hook is a plain static function without a user pointer, so it cannot reach this
        // view's members.
        mpWorldView->setPreRenderCallback(&InGameView::adjustWorldRenderSettings);
    }
    setFlag(C::kNodeHittable, true);
    mBlockFlags = 0;

    // If no layout can be created, addLayer falls back to plain children, added in the same order.
    if (C::LayoutStacked* layout = C::LayoutStacked::create()) {
        layout->setMode(C::LayoutStacked::STACK_ALL);
        setLayout(layout);
    }
    if (mpWorldView) {
        // Out of the root's layers while the view holds it.
        if (mpWorldView->mpParent) {
            // The parent's layout lets go of it too: it would otherwise keep
            // an item for a node the world deletes when it stops.
            if (auto* parent = dynamic_cast<C::LayoutNode*>(mpWorldView->mpParent); parent && parent->mpLayout)
                parent->mpLayout->removeNode(mpWorldView);
            // Only detached, not deleted: the same node is added as this view's first layer just
            // below.
            mpWorldView->removeFromParent(false);
        }
        addLayer(mpWorldView);
        // Remembered for the destructor, which detaches the world's view only if this view took it
        // in.
        mbWorldViewAdded = true;
    }
    // Only the bottom plaque node is a layer of its own. The middle one is its child and the top
    // one a child of the middle, so all three keep one place between the world and the actor
    // effects.
    addLayer(&mPlaquesBottom);
    mPlaquesBottom.addChild(&mPlaquesMiddle, true);
    mPlaquesMiddle.addChild(&mPlaquesTop, true);

    mpActorEffects = new InGameViewUIFX();
    // Ownership goes to the parent node, which is why the destructor clears this pointer without
    // deleting it. The loading screen's view is handled the same way.
    mpActorEffects->setFlag(C::kNodeOwnedByParent, true);
    addLayer(mpActorEffects);
    addLayer(&mHudLayer);
    if (C::LayoutStacked* hudLayout = C::LayoutStacked::create()) {
        hudLayout->setMode(C::LayoutStacked::STACK_ALL);
        mHudLayer.setLayout(hudLayout);
    }

    mpStack = createNavigationNode();
    // The stack is the exception among the nodes created here: its parent does not own it, and the
    // destructor detaches and deletes it itself.
    mpStack->setFlag(C::kNodeOwnedByParent, false);
    mpStack->addListener(C::EVENT_NAVIGATION_WAS_POPPED, C::EventHandler::member<&InGameView::onNavigationPopped>(this));
    if (C::LayoutStacked* hudLayout = static_cast<C::LayoutStacked*>(mHudLayer.mpLayout))
        hudLayout->addNode(mpStack, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    else
        mHudLayer.addChild(mpStack, true);

    // The HUD's controller at the bottom of the stack, told of this view.
    mpHudMC = pushScreen<InGameHUDMC>(*mpStack);
    if (mpHudMC)
        mpHudMC->setView(this);
    // A session may already be running when the view is made. If not, the authority reaches the
    // HUD when setLoading hides the loading screen.
    if (hasSession())
        passHudAuthority(SessionHelpers::isAuthority());

    // The reused screens sit in the tree from the start so that they are laid out before a player
    // first opens one. Until onLayoutEnd releases them they are held dormant, or blocked in the
    // arena's case.
    mRunDetails.setDormant(true);
    mStore.setDormant(true);
    mRewards.setDormant(true);
    mArenaRunDetails.setBlocked(true);
    for (Kiv::UI::ScreenModelController* screen : {static_cast<Kiv::UI::ScreenModelController*>(&mRunDetails),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mStore),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mRewards),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mArenaRunDetails)})
        if (Kiv::UI::ViewController* controller = screen->viewController())
            addLayer(controller->getView());

    mFadeOverlay.setLayoutFlags(kOverlayLayoutFlags);
    mFadeOverlay.setColor(0xff000000u);
    setShown(&mFadeOverlay, false);
    // The overlay must not take input, as it spans the screen above the HUD and stays in the tree
    // throughout.
    mFadeOverlay.setFlag(C::kNodeHittable, false);
    addLayer(&mFadeOverlay);
    mbFadedIn = false;

    mpLoadingScreen = new LoadingScreenVC();
    mpLoadingScreen->giveToView();
    mpLoadingScreen->getView()->setFlag(C::kNodeOwnedByParent, true);
    addLayer(mpLoadingScreen->getView());

    applyRenderSettings();

    setNameHash(C::hashNodeName(kNodeName));
    mpActorEffects->setNameHash(C::hashNodeName(kActorEffects));
    mHudLayer.setNameHash(C::hashNodeName(kHudLayer));
    mPlaquesBottom.setNameHash(C::hashNodeName(kPlaquesBottom));
    mPlaquesMiddle.setNameHash(C::hashNodeName(kPlaquesMiddle));
    mPlaquesTop.setNameHash(C::hashNodeName(kPlaquesTop));

    addListener(C::eventIdFromName("SOLVANE::EVENT_OPEN_SETTINGS"), C::EventHandler::member<&InGameView::onOpenSettings>(this));
    addListener(C::eventIdFromName("SOLVANE::EVENT_FADEIN_GAME_HERO_SPAWN"),
                C::EventHandler::member<&InGameView::onFadeInHeroSpawn>(this));
    addListener(C::eventIdFromName("SOLVANE::EVENT_FADEIN_GAME"), C::EventHandler::member<&InGameView::onFadeInGame>(this));
    addListener(C::eventIdFromName("SOLVANE::EVENT_FADEOUT_GAME"), C::EventHandler::member<&InGameView::onFadeOutGame>(this));
    addListener(C::eventIdFromName("SOLVANE::EVENT_FADEOUT_GAME_INSTANT"),
                C::EventHandler::member<&InGameView::onFadeOutInstant>(this));

    // The listeners only report later changes, so the current target is fetched once by hand. This
    // needs mpActorEffects to exist already.
    if (mpWorldView) {
        mpWorldView->addTrackedActorListener({this, &InGameView::onTrackedActorChanged});
        mpWorldView->addCameraCallback({this, 0, &InGameView::onCameraAttached});
        onWorldViewTargetChanged();
        // The bounds guard against edited constants. The present values, 60 frames and a scale of
        // 0.7, lie inside 15 to 120 and 0.5 to 1.0 and pass unchanged.
        mpWorldView->setFrameRateTarget(std::clamp(kAdaptiveFrameRate, kMinAdaptiveRate, kMaxAdaptiveRate),
                                        std::clamp(kAdaptiveMinScale, kMinAdaptiveScale, kMaxAdaptiveScale));
    }

    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        // The destructor removes these by building the same pair of function and view again, so
        // both places have to name the same function.
        popups->addPresentListener(C::Callable::fromFunction(&InGameView::onPopupPresentedCall, this));
        popups->addDismissListener(C::Callable::fromFunction(&InGameView::onPopupDismissedCall, this));
    }

    auto& game = Kiv::Base::gGameEventBus;
    game.subscribe(this, kOnGlobalBackClicked, &onGlobalBackClickedEvent, 0, kSubscriberName, "onGlobalBackClicked");
    game.subscribe(this, kOnInventoryClicked, &onInventoryClickedEvent, 0, kSubscriberName, "onInventoryClicked");
    game.subscribe(this, kOnRewards, &onRewardsEvent, 0, kSubscriberName, "onRewards");
    game.subscribe(this, kOnBonusRewards, &onBonusRewardsEvent, 0, kSubscriberName, "onBonusRewards");
    // Both vignette events end in an empty handler, so they change nothing in this view.
    game.subscribe(this, kOnSetVignette, &onIgnoredEvent, 0, kSubscriberName, "onSetVignette");
    game.subscribe(this, kOnUnsetVignette, &onIgnoredEvent, 0, kSubscriberName, "onUnsetVignette");
    game.subscribe(this, kOnRunEnded, &onRunEndedEvent, 0, kSubscriberName, "onRunEnded");
    game.subscribe(this, kActorIsReady, &onActorIsReadyEvent, 0, kSubscriberName, "onActorIsReady");
    for (const char* atlas : kAtlases)
        mAtlasPreloader.request(atlas);
    auto& client = Kiv::Base::gClientEventBus;
    client.subscribe(this, kOnForcedBackToMainMenu, &onForcedBackEvent, 0, kSubscriberName,
                     "clientEvent_onForcedBackToMainMenu");
    client.subscribe(this, kOnCinematicModeChanged, &onCinematicEvent, 0, kSubscriberName,
                     "clientEvent_CinematicModeChanged");
    client.subscribe(this, kOnInternalRenderRateChanged, &onRenderRateEvent, 0, kSubscriberName,
                     "clientEvent_InternalRenderRateChanged");
    mbForcedToMenu = false;
}

// Adds a node in front of the layers added before it; null is ignored, so callers can pass a view
// that may not exist.
void InGameView::addLayer(C::LayoutNode* node)
{
    if (!node)
        return;
    if (auto* layout = static_cast<C::LayoutStacked*>(mpLayout))
        layout->addNode(node, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    else
        addChild(node, true);
}

// Destruction.

InGameView::~InGameView()
{
    // Client events stop first, so a forced return or a render change cannot reach a view that is
    // being taken apart.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // Popups and screens are closed while the dismiss and pop listeners are still attached, so
    // their handlers can still run on a whole object.
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissAll();
    if (mpStack)
        mpStack->popAll();
    else
        KIV_LOG(Kiv::Base::kLogWarning,
                "[InGameView::~InGameView] Tried to call mpStack->popAll() but we have no valid mpStack!");
    mBlockFlags = 0;
    // Anything still scheduled for this view would otherwise run on freed memory.
    C::Scheduler::cancelAllFor(this);
    // The forced return's call is aimed at this view as well.
    C::cancelUpdatersFor(this);
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get()) {
        popups->removePresentListener(C::Callable::fromFunction(&InGameView::onPopupPresentedCall, this));
        popups->removeDismissListener(C::Callable::fromFunction(&InGameView::onPopupDismissedCall, this));
    }
    if (mpStack) {
        // Detached before deletion, so the HUD layer keeps no child that is gone. The HUD's
        // controller lives in the stack, so its pointer is cleared along with it.
        if (mpStack->mpParent)
            mpStack->removeFromParent(false);
        C::deleteNode(mpStack);
        mpStack = nullptr;
        mpHudMC = nullptr;
    }
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // The world's view outlives this node, so its listeners and hook are withdrawn. It is detached
    // only if it still hangs here, since something else may have moved it to another parent.
    if (mpWorldView) {
        mpWorldView->removeTrackedActorListener({this, &InGameView::onTrackedActorChanged});
        mpWorldView->removeCameraCallbacks(this);
        mpWorldView->setPreRenderCallback(nullptr);
        if (mbWorldViewAdded && mpWorldView->mpParent == this)
            mpWorldView->removeFromParent(false);
    }
    Kiv::Rasterizer::setRenderMode(0);
    // The ring owns its records. pendingAt counts from the head and wraps: with head 6 and count 3
    // it gives slots 6, 7 and 0. The count is reset only afterwards, because pendingAt answers
    // null for an index at or beyond it.
    for (uint32_t i = 0; i < mPendingCount; ++i)
        delete pendingAt(i);
    mPendingCount = 0;
    mPendingHead = 0;
    mCeremonyEntries.clear();
    // The warmed screens' views are the controllers' own.
    for (Kiv::UI::ScreenModelController* screen : {static_cast<Kiv::UI::ScreenModelController*>(&mRunDetails),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mStore),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mRewards),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mArenaRunDetails)})
        if (Kiv::UI::ViewController* controller = screen->viewController())
            if (controller->getView()->mpParent == this)
                controller->getView()->removeFromParent(false);
    mpActorEffects = nullptr;
    mpLoadingScreen = nullptr;
}

// Render settings.

void InGameView::setRenderScale(float scale)
{
    // NaN or infinity leaves the previous scale in force.
    if (!std::isfinite(scale))
        return;
    mRenderScale = scale;
    // The world's view answers with the scale it took, and that answer is what is kept, so
    // renderScale() can differ from the value asked for.
    if (mpWorldView)
        mRenderScale = mpWorldView->setRenderScale(scale);
}

void InGameView::applyRenderSettings()
{
    const float gameScale = ClientSettings::gameScale(true);
    const uint32_t scaleMode = ClientSettings::scaleMode();
    if (mpWorldView)
        mpWorldView->setScaleMode(int32_t(scaleMode));
    if (scaleMode == 0)
        setRenderScale(gameScale);
    // A match starts outside cinematic mode, so the stored setting and the render mode are both
    // reset here.
    ClientSettings::setCinematicMode(false);
    setRenderScale(gameScale);
    mRenderMode = 0;
    Kiv::Rasterizer::setRenderMode(0);
    if (mpWorldView) {
        mpWorldView->setSsaoParams(ClientSettings::ssao(), kSsaoColour, kSsaoKernel);
        mpWorldView->setReflectionsEnabled(ClientSettings::screenSpaceReflections());
        mpWorldView->setShadowingEnabled(ClientSettings::shadowing());
        mpWorldView->setShadowRefreshEnabled(true);
    }
    Kiv::Rasterizer::FogOfWar::setSmoothing(ClientSettings::fowSmoothing());
    // The last call decides the scale that stays. A game scale of 0.8 with an internal rate of 0.5
    // asks for 0.4.
    setRenderScale(gameScale * ClientSettings::internalRenderRate());
}

void InGameView::adjustWorldRenderSettings(G::ViewRenderSettings& settings)
{
    settings.mLightCullingRadiusFactor = kLightCullingRadiusFactor;
    // The room kind is read on each call, so entering or leaving a room of the unculled kind takes
    // effect the next time the hook runs.
    settings.mLightCulling = LevelVariables::currentRoomSequenceEntry() != kUnculledRoomKind ? 1 : 0;
}

void InGameView::onCinematicModeChanged(bool on)
{
    const float gameScale = ClientSettings::gameScale(true);
    ClientSettings::setCinematicMode(on);
    if (on) {
        // Cinematic mode raises the scale by a quarter but not above full size: 0.7 becomes 0.875,
        // while 0.9 would give 1.125 and is held at 1.0.
        setRenderScale(std::min(gameScale * kCinematicScale, 1.0f));
        mRenderMode = kCinematicRenderMode;
    } else {
        setRenderScale(gameScale);
        mRenderMode = 0;
    }
    Kiv::Rasterizer::setRenderMode(mRenderMode);
}

// A rate that makes the product NaN or infinite is dropped by setRenderScale.
void InGameView::onInternalRenderRateChanged(double rate)
{
    setRenderScale(float(double(ClientSettings::gameScale(true)) * rate));
}

// Layers and the warm-up.


void InGameView::onUpdate(float dt)
{
    C::LayoutNode::onUpdate(dt);
    update(dt);
}

// Runs one layout pass on the screen while it is still attached, then takes it out of the tree.
// The layout lets go first, and the parent check covers the case where that did not already detach
// the node.
void InGameView::removeWarmedScreen(C::LayoutNode* view)
{
    if (!view)
        return;
    view->runLayoutPass(mLastDelta);
    if (auto* layout = static_cast<C::LayoutStacked*>(mpLayout))
        layout->removeNode(view);
    if (view->mpParent)
        view->removeFromParent(false);
}

void InGameView::onLayoutEnd()
{
    C::LayoutNode::onLayoutEnd();
    if (!mbWarmUpPending)
        return;
    // The warm-up waits while the loading screen is active. Hiding it invalidates the layout,
    // which brings control back here.
    if (mpLoadingScreen && mpLoadingScreen->getView()->hasFlag(C::kNodeActive))
        return;
    // Cleared before the screens are touched, so the work is done once even if it leads to another
    // layout end.
    mbWarmUpPending = false;
    for (Kiv::UI::ScreenModelController* screen : {static_cast<Kiv::UI::ScreenModelController*>(&mRunDetails),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mRewards),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mStore),
                                                   static_cast<Kiv::UI::ScreenModelController*>(&mArenaRunDetails)})
        if (Kiv::UI::ViewController* controller = screen->viewController())
            removeWarmedScreen(controller->getView());
    // The screens are released only after their views have left this node, so they can then be
    // opened normally.
    mRunDetails.setDormant(false);
    mRewards.setDormant(false);
    mStore.setDormant(false);
    mArenaRunDetails.setBlocked(false);
}

// Looks the session up on every call, so the answer follows sessions that start or end during the
// view's life.
bool InGameView::hasSession() const { return G::CGameSession::findLive() != nullptr; }

void InGameView::setLoading(bool visible)
{
    if (!mpLoadingScreen)
        return;
    mpLoadingScreen->refresh(visible);
    mpLoadingScreen->getView()->setFlag(C::kNodeActive, visible);
    // The next layout pass runs the warm-up once the screen is gone.
    invalidateLayout(false);
    // The session may have appeared while loading, so the authority is passed on again when the
    // screen goes.
    if (!visible && hasSession())
        passHudAuthority(SessionHelpers::isAuthority());
}

// What reaches the HUD's controller; the view keeps the last of each.
void InGameView::passHudAuthority(bool authority)
{
    // The count and the value are kept even without a HUD controller.
    ++mHudAuthorityCalls;
    mbHudAuthority = authority;
    if (mpHudMC)
        mpHudMC->setAuthority(authority);
}

void InGameView::setCouchCoop(bool couchCoop)
{
    // Also ends the leaving state that onGameShutdown sets, so isShuttingDown() answers false
    // again.
    mbLeaving = false;
    mbCouchCoop = couchCoop;
    if (mpHudMC)
        mpHudMC->setCouchCoop(couchCoop);
}

void InGameView::setPlayerActor(G::CActor* actor, uint32_t slot)
{
    // A slot of 4 or more is not remembered, so hudPlayer answers null for it, but the HUD's
    // controller is still told. A null actor empties the slot.
    if (slot < kHudPlayerSlots)
        mHudPlayers[slot] = actor;
    if (mpHudMC)
        mpHudMC->setPlayerActor(actor, slot);
}

// Fades.

void InGameView::fadeTo(bool fadedIn, float seconds)
{
    // A request for the state already set returns at once, so a running fade is not restarted and
    // its duration stands. After a 0.2 second fade in, for example, the hero spawn's 0.8 second
    // one does nothing.
    if (mbFadedIn == fadedIn)
        return;
    mbFadedIn = fadedIn;
    // An opposite fade may still be running, and both would drive the same alpha.
    mFadeOverlay.stopAllActions();
    setShown(&mFadeOverlay, true);
    // After a fade in the overlay remains shown at alpha zero, so it has to stay out of hit
    // testing.
    mFadeOverlay.setFlag(C::kNodeHittable, false);
    mFadeOverlay.setFlag(C::kNodeActive, true);
    // Faded in, the overlay is clear; faded out, it covers the game.
    if (C::Action* fade = C::FadeToAction::create(nullptr, fadedIn ? 0.0f : 1.0f, seconds))
        mFadeOverlay.runAction(fade);
    else
        mFadeOverlay.setAlpha(fadedIn ? 0 : 255);
}

void InGameView::fadeIn(float seconds) { fadeTo(true, seconds); }

void InGameView::fadeOut(float seconds) { fadeTo(false, seconds); }

void InGameView::onFadeInHeroSpawn(C::Event&, uint64_t) { fadeIn(kHeroSpawnFadeSeconds); }

void InGameView::onFadeInGame(C::Event&, uint64_t) { fadeIn(kFadeSeconds); }

void InGameView::onFadeOutGame(C::Event&, uint64_t) { fadeOut(kFadeSeconds); }

void InGameView::onFadeOutInstant(C::Event&, uint64_t) { fadeOut(0.0f); }

// The run's events.

void InGameView::onRunEnded()
{
    // Set before anything is closed, so handlers run by the dismissals and pops already find the
    // view blocked.
    setBlockFlags(kBlockRunEnded);
    if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
        popups->dismissAll();
    if (mpStack)
        mpStack->popAll();
    else
        KIV_LOG(Kiv::Base::kLogWarning,
                "[InGameView::onRunEnded] Tried to call mpStack->popAll() but we have no valid mpStack!");
}

// Lifts only the run-ended bit. If a ceremony is blocking too, the flags go from 3 to 1 and
// isBlocked() stays true.
void InGameView::onActorIsReady() { clearBlockFlags(kBlockRunEnded); }

void InGameView::onForcedBackToMainMenu()
{
    if (mpStack && mpStack->getTopEntry()) {
        C::NavigationEntry* top = mpStack->getTopEntry();
        // The type id has to match before the cast, as the entry holds its controller without a
        // static type.
        if (top->typeId() && *top->typeId() == screenTypeId<ArtifactsMC>())
            if (ArtifactsVC* view = static_cast<ArtifactsMC*>(top->userObject())->view())
                view->dropConsoleBar();
    }
    mbForcedToMenu = true;
    // Posted rather than sent, so the request to leave the match does not run inside the bus's
    // dispatch to this view.
    C::postTask(new ForcedReturnTask(this));
}

void InGameView::onTrackedActorChanged(void* self, G::GameWorldView*)
{
    static_cast<InGameView*>(self)->onWorldViewTargetChanged();
}

void InGameView::onCameraAttached(void* self, uintptr_t, G::GameWorldView* view)
{
    auto* inGame = static_cast<InGameView*>(self);
    // Adds the callback again only if it is no longer registered, so the next camera is reported
    // once. It is recognised by the same view, user word 0 and function as in the constructor.
    if (view && !view->hasCameraCallback({self, 0, &InGameView::onCameraAttached}))
        view->addCameraCallback({self, 0, &InGameView::onCameraAttached});
    inGame->onWorldViewTargetChanged();
}

void InGameView::onWorldViewTargetChanged()
{
    if (!mpWorldView || !mpActorEffects)
        return;
    // The effects project through the camera the world is drawn with: the
    // actor the view tracks when it is a camera, else the camera attached to
    // the view (the level's play camera). Stale handles resolve to none and
    // are reset.
    G::Component* tracked = mpWorldView->trackedActor();
    G::Component* camera = dynamic_cast<G::Camera*>(tracked) ? tracked : mpWorldView->mCamera.resolve();
    // With no camera found the effects are given null, which drops the one they had.
    mpActorEffects->setCamera(dynamic_cast<G::Camera*>(camera) ? dynamic_cast<G::WeakTarget*>(camera) : nullptr);
}

void InGameView::onGameShutdown()
{
    // Set first, so code run by the pops below can already tell from isShuttingDown() that the
    // match is going away.
    mbLeaving = true;
    if (mpWorldView) {
        mpWorldView->setTrackedActor(nullptr);
        mpWorldView->clearColorLut();
    }
    if (mpStack)
        mpStack->popAll();
}

// Bus handlers.

void InGameView::onIgnoredEvent(void*) {}

// The handlers cast the bus's untyped pointer straight back to InGameView. The class has two
// bases, so subscribe must be given the view itself and not a pointer to its InGameScreens part.
void InGameView::onRunEndedEvent(void* self) { static_cast<InGameView*>(self)->onRunEnded(); }

void InGameView::onActorIsReadyEvent(void* self) { static_cast<InGameView*>(self)->onActorIsReady(); }

void InGameView::onForcedBackEvent(void* self) { static_cast<InGameView*>(self)->onForcedBackToMainMenu(); }

void InGameView::onCinematicEvent(void* self, bool on) { static_cast<InGameView*>(self)->onCinematicModeChanged(on); }

void InGameView::onRenderRateEvent(void* self, double rate)
{
    static_cast<InGameView*>(self)->onInternalRenderRateChanged(rate);
}

} // namespace Kiv::Solvane
