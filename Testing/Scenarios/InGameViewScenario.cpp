// The in-game view on the UI bench over a host world with the fixture
// level, on the fake clock at 60 frames a second. The construction lines
// give the layers back to front, the names the root finds, the atlases the
// preloader asks for in order, the events the view hears, the world view's
// render settings, a hero's plaque in the top plaque layer and the buff
// counter a marker buff puts on it, and a stale target of the world view
// reset. Then each
// frame whose state changed: the loading screen, the warm-up when it hides,
// the fades, the run's end, the actor ready, the forced return and the
// shutdown.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "Client/Components/GameBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/Components/ComponentPool.h"
#include "Common/Components/CGameMode.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "Testing/Scenarios/FixtureLevel.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace Kiv::Solvane;

// Gives a child of the view the name the trace prints, by comparing its address with the layers
// and screen views that the InGameView exposes; a node that matches none of them prints as "?".
// FrameLog::line recognises the warmed-up screens by these names, so the four screen names
// returned here must stay equal to the strings compared there.
std::string layerName(InGameView& view, C::Node* node)
{
    if (node == view.getWorldView())
        return "world view";
    if (node == C::findNodeByName(InGameView::kPlaquesBottom))
        return InGameView::kPlaquesBottom;
    if (node == static_cast<C::Node*>(view.getActorEffects()))
        return InGameView::kActorEffects;
    if (node == &view.hudLayer())
        return InGameView::kHudLayer;
    if (node == &view.fadeOverlay())
        return "fade overlay";
    // The loading screen is tested for null before its view is asked for, since the view can be
    // without one.
    if (view.getLoadingScreen() && node == view.getLoadingScreen()->getView())
        return "loading screen";
    if (node == view.runDetails().viewController()->getView())
        return "run details";
    if (node == view.rewards().viewController()->getView())
        return "rewards";
    if (node == view.store().viewController()->getView())
        return "store";
    if (node == view.arenaRunDetails().viewController()->getView())
        return "arena run details";
    return "?";
}

// Tells whether the bus holds an entry for this key with the given subscriber pointer. Only the
// pointer is compared, so the handler names in the trace are labels from the caller's table and
// not something this check confirms.
bool hears(const Kiv::Base::EventBus& bus, uint32_t key, const void* subscriber)
{
    const auto* list = bus.find(key);
    // A key without a list fails the loop condition at once and gives false, the same answer as a
    // list without this subscriber.
    for (uint32_t i = 0; list && i < list->mCount; ++i)
        if (list->mpEntries[i].mpSubscriber == subscriber)
            return true;
    return false;
}

// Writes the state of a freshly hosted view. It runs before runInGameView spawns the hero or turns
// the loading on, so the lines show what construction and hosting alone have set up.
void traceConstruction(ScenarioTrace& trace, InGameView& view)
{
    std::string layers;
    // Follows the sibling links from the first child, so the names come in child order. The comma
    // is added only once the text has something in it: three children print as "a, b, c".
    for (C::Node* child = view.mpFirstChild; child; child = child->mpNextSibling)
        layers += (layers.empty() ? "" : ", ") + layerName(view, child);
    trace.line("layers back to front: %s", layers.c_str());
    for (const char* name : {InGameView::kNodeName, InGameView::kPlaquesBottom, InGameView::kPlaquesMiddle,
                             InGameView::kPlaquesTop, InGameView::kActorEffects, InGameView::kHudLayer}) {
        C::Node* found = C::findNodeByName(name);
        // Places a found node by its distance from the view: the view itself, its child, its
        // grandchild, or anything else. The labels plaques-bottom and plaques-middle come from
        // that depth alone; the parent's own name is not read. The extra mpParent test keeps the
        // grandchild check from reading through a node that has no parent.
        const char* parent = !found                                       ? "not found"
                             : found == &view                             ? "the root's"
                             : found->mpParent == &view                   ? "ingame-view"
                             : found->mpParent && found->mpParent->mpParent == &view ? "plaques-bottom"
                                                                          : "plaques-middle";
        trace.line("  findNodeByName(\"%s\"): %s, under %s", name, found ? "found" : "none", parent);
    }
    trace.line("atlases asked for: %u", unsigned(view.atlasPreloader().entryCount()));
    for (uint32_t i = 0; i < InGameView::kAtlasCount; ++i)
        trace.line("  %2u %s", unsigned(i), InGameView::kAtlases[i]);
    // The key is what gets looked up, while the event and handler texts are only printed. Keeping
    // them apart lets the row for kActorIsReady print a number where the other rows print the name
    // they hash.
    struct Heard {
        const Kiv::Base::EventBus* mpBus;
        const char* mpEvent;
        uint32_t mKey;
        const char* mpHandler;
    };
    // Each row names its own bus because the lookup goes to that bus alone; a right key on the
    // wrong bus would print as MISSING.
    const Heard heard[] = {
        {&Kiv::Base::gGameEventBus, "gameEvent_onGlobalBackClicked", hashFnv1a("gameEvent_onGlobalBackClicked"),
         "onGlobalBackClicked"},
        {&Kiv::Base::gGameEventBus, "gameEvent_onInventoryClicked", hashFnv1a("gameEvent_onInventoryClicked"),
         "onInventoryClicked"},
        {&Kiv::Base::gGameEventBus, "gameEvent_onRewards", hashFnv1a("gameEvent_onRewards"), "onRewards"},
        {&Kiv::Base::gGameEventBus, "gameEvent_onBonusRewards", hashFnv1a("gameEvent_onBonusRewards"),
         "onBonusRewards"},
        {&Kiv::Base::gGameEventBus, "gameEvent_onSetVignette", hashFnv1a("gameEvent_onSetVignette"), "onSetVignette"},
        {&Kiv::Base::gGameEventBus, "gameEvent_onUnsetVignette", hashFnv1a("gameEvent_onUnsetVignette"),
         "onUnsetVignette"},
        {&Kiv::Base::gGameEventBus, "gameEvent_onRunEnded", hashFnv1a("gameEvent_onRunEnded"), "onRunEnded"},
        {&Kiv::Base::gGameEventBus, "0x5b06d5b2", InGameView::kActorIsReady, "onActorIsReady"},
        {&Kiv::Base::gClientEventBus, "clientEvent_onForcedBackToMainMenu",
         hashFnv1a("clientEvent_onForcedBackToMainMenu"), "clientEvent_onForcedBackToMainMenu"},
        {&Kiv::Base::gClientEventBus, "clientEvent_CinematicModeChanged",
         hashFnv1a("clientEvent_CinematicModeChanged"), "clientEvent_CinematicModeChanged"},
        {&Kiv::Base::gClientEventBus, "clientEvent_InternalRenderRateChanged",
         hashFnv1a("clientEvent_InternalRenderRateChanged"), "clientEvent_InternalRenderRateChanged"},
    };
    trace.line("events heard under \"%s\":", InGameView::kSubscriberName);
    for (const Heard& event : heard)
        trace.line("  %s -> %s: %s", event.mpEvent, event.mpHandler,
                   hears(*event.mpBus, event.mKey, &view) ? "subscribed" : "MISSING");

    G::GameWorldView* world = view.getWorldView();
    // Everything below reads the world view's settings, so without one the trace ends here with a
    // single line.
    if (!world) {
        trace.line("no world view");
        return;
    }
    // The requested kind and the kind of the pipeline made are printed apart, because the pipeline
    // may not exist yet. The joined text is a temporary that lives until the whole call is done; a
    // pointer to it taken in an earlier statement would dangle.
    trace.line("world view: pipeline kind %d requested, %s", int(world->pipelineKind()),
               world->pipeline() ? ("pipeline of kind " + std::to_string(world->pipeline()->kind()) + " made").c_str()
                                 : "no pipeline yet");
    // Prints the scale beside the two settings it is written as the product of, so a game scale of
    // 0.8 and a rate of 0.5 belong with 0.400. Nothing here multiplies or compares them; a
    // mismatch shows only in the printed numbers.
    trace.line("  render scale %.3f = game scale %.3f x rate %.3f; scale mode %d", double(view.renderScale()),
               double(ClientSettings::gameScale(true)), double(ClientSettings::internalRenderRate()),
               int(world->mScaleMode));
    trace.line("  ao %u, reflections %u, shadowing %u, shadow refresh %u, fog smoothing %d",
               unsigned(world->mSsaoSetting), unsigned(world->mReflectionsSetting),
               unsigned(world->mShadowingSetting), unsigned(world->mShadowRefreshSetting),
               int(ClientSettings::fowSmoothing()));
    trace.line("  adaptive target %.0f fps, minimum scale %.2f, render mode %d", double(world->mFrameRateTarget),
               double(world->mMinResolutionScale), int(view.renderMode()));
}

// One line for each frame whose state differs from the last one written.
class FrameLog {
public:
    // The log keeps references only, so it must not outlive the trace, the harness or the view. In
    // runInGameView it is declared after the view in the same block and is therefore destroyed
    // first.
    FrameLog(ScenarioTrace& trace, UiHarness& harness, InGameView& view) : mTrace(trace), mHarness(harness), mView(view)
    {
    }
    // Runs the world and the bench one frame at a time. Actions queued during the update are
    // flushed before the late update of the same frame, the harness then steps on the finished
    // world state, and the log line comes last, so it describes the view after that frame.
    void step(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            G::updateWorld();
            G::ActionQueue::flush();
            G::lateUpdateWorld();
            mHarness.step(1);
            line();
        }
    }
    // Builds a text of the view's state and traces it only when it differs from the last one, so a
    // long run of unchanged frames adds nothing. It can also be called without a step, to catch
    // the state between two frames.
    void line()
    {
        // The stack's entry count is read below, so a view without a navigation stack writes
        // nothing.
        if (!mView.getStack())
            return;
        const bool loading = mView.getLoadingScreen() && mView.getLoadingScreen()->getView()->hasFlag(C::kNodeActive);
        // Counts the screens that are children of the view at this moment, visible or not. Each
        // comparison adds 0 or 1, so a view that holds the run details and the store prints 2
        // screens.
        uint32_t warmed = 0;
        for (C::Node* child = mView.mpFirstChild; child; child = child->mpNextSibling) {
            const std::string name = layerName(mView, child);
            warmed += name == "run details" || name == "rewards" || name == "store" || name == "arena run details";
        }
        char text[256];
        // The text is cut at 255 characters, and the comparison below sees only what is left, so a
        // field added at the end must still fit. A missing world view or pipeline prints as -1.
        std::snprintf(text, sizeof text,
                      "loading %s, warm-up %s (%u screens on the view), fade %s alpha %u%s, entries %u, blocks %u, "
                      "forced %d, leaving %d, pause %s, pipeline %d",
                      loading ? "shown" : "hidden", mView.isWarmUpPending() ? "pending" : "done", unsigned(warmed),
                      mView.isFadedIn() ? "in" : "out", unsigned(mView.fadeOverlay().getAlpha()),
                      mView.fadeOverlay().isVisible() ? "" : " (hidden)", unsigned(mView.getStack()->getEntryCount()),
                      unsigned(mView.blockFlags()), int(mView.isForcedToMenu()), int(mView.isShuttingDown()),
                      MenuPause::isActive() ? "on" : "off",
                      mView.getWorldView() && mView.getWorldView()->pipeline() ? int(mView.getWorldView()->pipeline()->kind())
                                                                                : -1);
        if (mLast == text)
            return;
        // The frame number is not part of the remembered text; it is added only when the line is
        // traced. Inside the text it would make each frame differ from the one before.
        mLast = text;
        mTrace.line("frame %u: %s", unsigned(mHarness.frame()), text);
    }
    // Hands a composite event straight to the view, between two frames, so later effects of it
    // show in the lines of the step that follows. Events of the game and client buses do not pass
    // through here; runInGameView publishes those itself.
    void send(const char* name)
    {
        mTrace.line("event %s", name);
        C::Event event(C::eventIdFromName(name), nullptr);
        mView.sendEvent(event, false);
    }

private:
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    InGameView& mView;
    std::string mLast;
};

// One world tick without a frame of the bench: the actions, the update and
// the deferred-destroy sweep.
void worldTick()
{
    // The first flush puts the actions already queued into the world before it updates, the second
    // one runs those the update itself has queued. The late update then works on the result of
    // both.
    G::ActionQueue::flush();
    G::updateWorld();
    G::ActionQueue::flush();
    G::lateUpdateWorld();
}

// The world view follows a camera that is then destroyed: the view's target
// check finds the handle stale, resets it and hands the actor effects the
// camera the world is drawn with, the level's play camera attached to the
// view (none without one).
// Which camera the actor effects place their texts through.
const char* actorEffectsCamera(InGameView& view, G::GameWorldView& world)
{
    const G::Camera* camera = view.getActorEffects()->resolveCamera();
    if (!camera)
        return "none";
    // The cast gives null when the attached component is missing or is no camera. A null effects
    // camera has already returned "none" above, so that case prints "another" and two nulls never
    // count as a match.
    return camera == dynamic_cast<G::Camera*>(world.mCamera.resolve()) ? "the attached one" : "another";
}

// The order makes the case: track a new camera, destroy it, let a world tick sweep it, and only
// then have the view check its target. The first traced line confirms that the effects followed
// the tracked camera, without which the later change would prove nothing.
void traceStaleTarget(ScenarioTrace& trace, InGameView& view)
{
    G::GameWorldView* world = view.getWorldView();
    G::Component* made = G::spawnComponent(G::CCamera3D::sTypeIndex, nullptr);
    auto* camera = made ? G::componentAs<G::CCamera3D>(made) : nullptr;
    // The actor effects are tested here too, because the lines below and actorEffectsCamera call
    // through them without a check.
    if (!world || !camera || !view.getActorEffects()) {
        trace.line("tracked camera: none made");
        return;
    }
    world->setTrackedActor(camera);
    trace.line("the world view tracks a camera: the actor effects' camera %s",
               view.getActorEffects()->resolveCamera() == camera ? "is it" : "is NOT it");
    camera->destroy(0);
    // The sweep at the end of this tick takes the destroyed camera away, so the local camera
    // pointer must not be used from here on; what follows reads only the world view's handle.
    worldTick();
    view.onWorldViewTargetChanged();
    // Target and serial are printed separately, so a target that is merely gone can be told from a
    // handle that was also given the invalid serial.
    trace.line("  the camera destroyed, the target checked: tracked %s, serial %s, the actor effects' camera %s",
               world->mTrackedActor.target() ? "kept" : "reset",
               world->mTrackedActor.serial() == G::kInvalidSerial ? "invalid" : "still set",
               actorEffectsCamera(view, *world));
}

// Climbs from the node through its parents. The layer counts as being under itself, and a null
// node gives false.
bool isUnder(const C::Node* node, const C::Node& layer)
{
    for (; node; node = node->mpParent)
        if (node == &layer)
            return true;
    return false;
}

// The station's new-artifact marker counts its stacks on the bearer's
// plaque: once the buff is on the hero, a counter plaque stands under it
// and its control is an attachment of the hero's plaque, in the top layer.
// One world tick, no frame of the bench.
void traceBuffCounter(ScenarioTrace& trace, InGameView& view, G::CActor& hero)
{
    constexpr const char* kCountingBuff = "Buff_Radar_ArtifactStation_NewArtifact";
    // The action is executed directly and not queued, with an empty first reference and the hero
    // as the second. The counter plaque is looked for only after the world tick that follows.
    G::ActionApplyBuff(G::ActorReference(), G::ActorReference(&hero), hashFnv1a(kCountingBuff), 0, 0, 0, 0, -1.0f, 1,
                       0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    worldTick();
    G::Component* found = nullptr;
    // At most one child is asked for, and found is used only when the count is not zero.
    const uint32_t counters = G::childrenOfType(&hero, Kiv::Solvane::CBuffCounterPlaque::sTypeIndex, &found, 1);
    auto* counter = counters ? G::componentAs<Kiv::Solvane::CBuffCounterPlaque>(found) : nullptr;
    if (!counter) {
        trace.line("%s on the hero: no buff-counter plaque", kCountingBuff);
        return;
    }
    G::CPlaque* plaque = G::CPlaque::of(&hero);
    bool attached = false;
    // Matches the slots by the address of the counter's control. A hero without a plaque fails the
    // loop condition at once, so its control is reported as NOT on.
    for (uint32_t slot = 0; plaque && slot < G::CPlaque::kAttachmentSlots; ++slot)
        attached = attached || plaque->attachment(slot) == &counter->mControl;
    // The first test that holds names the source: a variable hash other than zero comes before the
    // two counter flags, and with none of them set the plaque counts the stacks.
    trace.line("%s on the hero: buff-counter plaque %u, counting %s, number %d", kCountingBuff, unsigned(counters),
               counter->mVariableHash ? "a variable"
               : counter->mbFirstCounter ? "the first counter"
               : counter->mbSecondCounter ? "the second counter"
                                          : "the stacks",
               int(counter->currentNumber()));
    trace.line("  its control: %s the hero's plaque, %s", attached ? "on" : "NOT on",
               isUnder(&counter->mControl, view.plaquesTop()) ? "under plaques-top" : "not under plaques-top");
}

// The leave handler is a plain function without state of its own, so it reaches the trace through
// this pointer. runInGameView sets it before the view is made and clears it once the view is gone;
// outside that span the handler writes nothing.
ScenarioTrace* gTrace = nullptr;
void onLeaveRequest(uint64_t, C::Event&, uint64_t)
{
    if (gTrace)
        gTrace->line("  the view asks to leave the match (SOLVANE::EVENT_REQUEST_LEAVE_MATCH)");
}

} // namespace

// Drives one view through its life in a fixed order: construction, a hero with its buff, the stale
// camera, loading, fades, the run's end, the forced return and the shutdown. Each part starts from
// the state the previous one left, so moving or dropping a part changes the lines of those after
// it.
void runInGameView(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    UiHarness harness(512, 256);
    SplashScreens screens;
    // The pictures are served before the world and the view exist, so they are in place when the
    // view's preloader asks for its atlases.
    screens.serve(*harness.textures());
    serveShippedPictures(*harness.textures());
    registerGameMarkupTypes();
    UserSettingsFile user;
    RoleWorld world(GameRole::kHost, {.mDefinitionBytes = kShippedDefinitionBytes, .mbShippedData = true});
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    // The fixture level names a bank that no device holds and a glare atlas
    // of the level's own scheme that the bench does not serve.
    trace.expectError("VFS: 'bank://Levels/Room'");
    trace.expectError("Rasterizer: no file data for texture");
    FixtureLevel fixture;
    G::CLevel* level = fixture.spawn();
    G::spawnComponent(CGameMode::sTypeIndex, nullptr);
    trace.line("host world, fixture level %s, world view %s", level ? "presented" : "NOT PRESENTED",
               G::ClientWorld::gameWorldView() ? "made" : "none");
    gTrace = &trace;
    {
        // The view has a block of its own, so it is destroyed while the harness, the world and the
        // level still stand. The line after the block can then tell whether the world view
        // outlived it.
        auto view = std::make_unique<InGameView>();
        harness.host(*view);
        // Added before the first event is sent, so a leave request from any later part of the run
        // is traced.
        view->addListener(C::eventIdFromName("SOLVANE::EVENT_REQUEST_LEAVE_MATCH"),
                          C::EventHandler::function(&onLeaveRequest));
        traceConstruction(trace, *view);

        // A hero spawned with the view up: its plaque joins the top layer.
        const uint32_t before = view->plaquesTop().getChildCount();
        const G::ActorSpawnParams params{{0, 0, 0}, {0.0f, 0.0f, 1.0f}, hashFnv1a("*Praxton*")};
        // A missing registry and a failed spawn both end as a null hero. The buff part is then
        // skipped, while the rest of the run goes on.
        G::Component* hero = G::getArchetypeRegistry()
                                 ? G::getArchetypeRegistry()->spawn(Archetype::kPlayerHero, &params, nullptr)
                                 : nullptr;
        trace.line("hero spawned: %s; plaques-top children %u -> %u", hero ? "yes" : "no", unsigned(before),
                   unsigned(view->plaquesTop().getChildCount()));
        if (G::CActor* actor = hero ? G::componentAs<G::CActor>(hero) : nullptr) {
            G::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
            traceBuffCounter(trace, *view, *actor);
        }
        traceStaleTarget(trace, *view);

        FrameLog frames(trace, harness, *view);
        trace.line("loading on");
        view->setLoading(true);
        frames.step(3);
        trace.line("loading off");
        // The count of authority calls is a running total, so it is read before the loading goes
        // off and subtracted afterwards: 3 before and 4 after prints as 1 time.
        const uint32_t calls = view->hudAuthorityCalls();
        view->setLoading(false);
        trace.line("  session %s: the HUD told the authority %u time(s), last %d",
                   G::CGameSession::findLive() ? "live" : "none", unsigned(view->hudAuthorityCalls() - calls),
                   int(view->hudAuthority()));
        frames.step(3);
        frames.send("SOLVANE::EVENT_FADEIN_GAME_HERO_SPAWN");
        // Fifty frames are about 0.83 seconds on the 60-frame clock; the later fade-out and
        // fade-in get 14 frames each, about 0.23 seconds.
        frames.step(50);
        frames.send("SOLVANE::EVENT_FADEIN_GAME");
        frames.step(2);
        frames.send("SOLVANE::EVENT_FADEOUT_GAME");
        frames.step(14);
        frames.send("SOLVANE::EVENT_FADEIN_GAME");
        frames.step(14);
        trace.line("the run ends with the run details open");
        view->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
        // The run details get 15 frames before the run's end is published, so the event reaches a
        // view whose screen has had time to open.
        frames.step(15);
        Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onRunEnded"));
        frames.step(15);
        trace.line("back from the device while the run has ended");
        // The same back call is made here and again after kActorIsReady is published, so the two
        // stretches of the log show what a ready actor changes.
        view->onGlobalBackClicked(true);
        frames.step(2);
        trace.line("the actor is ready (0x5b06d5b2), then back from the device");
        Kiv::Base::gGameEventBus.publish(InGameView::kActorIsReady);
        frames.step(2);
        view->onGlobalBackClicked(true);
        frames.step(15);
        trace.line("forced back to the main menu, the menu pause on");
        // Entered before the event is published, so the pause field of the next lines shows what
        // the forced return does to a pause that is on.
        MenuPause::enter();
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientEvent_onForcedBackToMainMenu"));
        // Logged without a step, which shows what the event changed at once; the two frames after
        // it add a line only if something changes further.
        frames.line();
        frames.step(2);
        trace.line("the game shuts down");
        view->onGameShutdown();
        frames.step(2);
        trace.line("tracked actor after the shutdown: %s",
                   view->getWorldView() && view->getWorldView()->trackedActor() ? "set" : "none");
        // The view is taken off the harness before the end of the block deletes it, so the harness
        // is not left with a deleted node.
        harness.unhost(*view);
    }
    gTrace = nullptr;
    // The local players are kept outside this function's objects, so they are cleared here;
    // otherwise the hero of this run would still be registered after it.
    G::ActorHelpers::clearLocalPlayers();
    trace.line("view destroyed; world view %s", G::ClientWorld::gameWorldView() ? "kept by the world" : "gone");
    trace.line("end");
}

} // namespace Kiv::Testing
