// The in-game flow of one match on a host world with the fixture level and
// the game's records (its "*AllLevelPreloadGroups*" among them), under a
// recording root that owns the flow layer, hears the finished calls and
// drops the flow the frame after, as the game's root does. A local delegate
// records its calls and, when told to begin, makes Praxton the local player
// of slot 0 and spawns him. The sound layer records its mute and ramps.
// The lines give the client events the flow publishes (with whether a view
// exists), the view on the flow layer, the input map's controller reset and
// local-multiplayer flag, the analytics events with their parameters, the
// preload groups requested and released with the queue, the delegate's
// begin, the spawned local player handed to the root with the flow's view,
// the sound's mute and ramps, a local mode switch through the
// chapter loader (the set-up refused for three frames after each
// teardown), the close before and after the post state, and the end events
// of the destructor.
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivGameplay/Client/PreloadSets.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivSound/SoundLayer.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/ScenarioClock.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Common/Components/CGameMode.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/Scenarios/FixtureLevel.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/SplashScreens.h"
#include "Testing/UiHarness.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UserSettingsFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace B = Kiv::Base;
namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using B::hashFnv1a;
using namespace Kiv::Solvane;

constexpr uint32_t kLoadingVisibility = hashFnv1a("clientevent_loadingScreenVisibilityChanged");
constexpr uint32_t kBeforeDestroyViews = hashFnv1a("clientevent_onBeforeDestroyGameViews");
constexpr uint32_t kWaitForExit = hashFnv1a("clientevent_onWaitForUserToExitPostGame");
// A group loaded before the match that the tutorial's entry does not list.
constexpr const char* kStaleGroup = "*PreloadGroup_Weather*";

struct Bench;
Bench* gBench = nullptr;

// A host world with the game's records and the fixture level on the UI
// bench, the input map and the popup manager the client start-up makes,
// and a hero the delegate makes the local player. step runs one frame: the
// frame number, the world, the queued actions and the bench.
class CoordinatorWorld {
public:
    CoordinatorWorld()
        : mHarness(512, 256), mWorld(GameRole::kHost, {.mDefinitionBytes = kShippedDefinitionBytes, .mbShippedData = true})
    {
        mScreens.serve(*mHarness.textures());
        serveShippedPictures(*mHarness.textures());
        registerGameMarkupTypes();
        if (!mWorld.ready() || !mFixture.spawn())
            return;
        G::spawnComponent(CGameMode::sTypeIndex, nullptr);
        mpInput = InputMap::create();
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        const G::ActorSpawnParams params{{0, 0, 0}, {0.0f, 0.0f, 1.0f}, hashFnv1a("*Praxton*")};
        G::Component* hero = G::getArchetypeRegistry()
                                 ? G::getArchetypeRegistry()->spawn(Archetype::kPlayerHero, &params, nullptr)
                                 : nullptr;
        mpHero = hero ? G::componentAs<G::CActor>(hero) : nullptr;
        mbReady = mpInput && mpPopups && mpHero;
    }
    ~CoordinatorWorld()
    {
        G::ActorHelpers::clearLocalPlayers();
        if (mpPopups)
            Kiv::UI::destroyPopupManager();
        if (mpInput)
            InputMap::destroy();
    }
    bool ready() const { return mbReady; }
    InputMap* input() const { return mpInput; }
    UiHarness& harness() { return mHarness; }
    G::CActor* hero() const { return mpHero; }
    void makeLocal()
    {
        G::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        G::changeWorldFlags(mpHero, G::kActorFlagLocalPlayer, true);
    }
    // The frame clock publishes the frame first; the root's flows update
    // in it, then the world, the queued actions and the bench run.
    void beginFrame()
    {
        ++mFrame;
        G::beginWorldFrame(16, 16, mFrame, kFrameSeconds, kFrameSeconds);
    }
    void finishFrame()
    {
        G::updateWorld();
        G::ActionQueue::flush();
        G::lateUpdateWorld();
        mHarness.step(1);
    }
    void step(uint32_t frames = 1)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            beginFrame();
            finishFrame();
        }
    }
    uint64_t frameNumber() const { return mFrame; }

private:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    MainQueueScope mMainQueue;
    UiHarness mHarness;
    SplashScreens mScreens;
    UserSettingsFile mUser;
    RoleWorld mWorld;
    FixtureLevel mFixture;
    InputMap* mpInput = nullptr;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    G::CActor* mpHero = nullptr;
    uint64_t mFrame = 100;
    bool mbReady = false;
};

// The root's side: the flow layer, the finished calls, the analytics.
struct Bench {
    ScenarioTrace& mTrace;
    CoordinatorWorld& mWorld;
    C::LayoutNode* mpLayer = nullptr;
    InGameCoordinator* mpFlow = nullptr;
    bool mbDropFlow = false;

    Bench(ScenarioTrace& trace, CoordinatorWorld& world) : mTrace(trace), mWorld(world) {}

    bool viewExists() const { return mpFlow && !mpFlow->views().empty(); }

    static void onFinished(void*, void* argument)
    {
        const auto* result = static_cast<const InGameResult*>(argument);
        gBench->mTrace.line("  root: finished(interrupted %d, signed in elsewhere %d); the flow goes at the next frame",
                            int(result->mFlag1), int(result->mFlag2));
        gBench->mbDropFlow = true;
    }
    static void onAnalytics(const char* name, const Kiv::Services::AnalyticsParams& params)
    {
        std::string line = name ? name : "";
        for (const auto& [key, value] : params) {
            char text[48];
            if (value.mKind == Kiv::Services::AnalyticsValue::kInt)
                std::snprintf(text, sizeof text, "%d", int(value.mPayload.mInt));
            else if (value.mKind == Kiv::Services::AnalyticsValue::kFloat)
                std::snprintf(text, sizeof text, "%.3f", double(value.mPayload.mFloat));
            else
                std::snprintf(text, sizeof text, "?");
            line += " " + key + "=" + text;
        }
        gBench->mTrace.line("  analytics: %s", line.c_str());
    }
    static G::GameSessionDelegate* makeLocal(const std::vector<uint32_t>& devices);
    static G::GameSessionDelegate* makeOnline(const InGameOnlineMatch&) { return nullptr; }
    static void bindView(G::GameSessionDelegate*, InGameView* view)
    {
        gBench->mTrace.line("  delegate: the view %s handed over", view ? "is" : "is NOT");
    }
    static void attachPlayer(G::CActor* actor, InGameView* view)
    {
        gBench->mTrace.line("  root: local player %u attached to the view (%s)",
                            unsigned(G::ActorHelpers::getLocalSlotOfActor(actor)),
                            view && gBench->mpFlow && !gBench->mpFlow->views().empty() &&
                                    view == gBench->mpFlow->views().front()
                                ? "the flow's"
                                : "another");
    }

    // Client events the flow publishes.
    static void onLoadingState(void* self, int32_t state)
    {
        auto* bench = static_cast<Bench*>(self);
        bench->mTrace.line("  client event clientevent_loadingStateChanged %d (view %s)", int(state),
                           bench->viewExists() ? "exists" : "not yet made");
    }
    static void onLoadingVisibility(void* self, bool on)
    {
        static_cast<Bench*>(self)->mTrace.line("  client event clientevent_loadingScreenVisibilityChanged (%d)",
                                               int(on));
    }
    static void onBeforeDestroyViews(void* self)
    {
        static_cast<Bench*>(self)->mTrace.line("  client event clientevent_onBeforeDestroyGameViews");
    }
    static void onWaitForExit(void* self)
    {
        static_cast<Bench*>(self)->mTrace.line("  client event clientevent_onWaitForUserToExitPostGame");
    }
    static void onContext(void* self, uint8_t context)
    {
        static_cast<Bench*>(self)->mTrace.line("  input map: context listeners told %u", unsigned(context));
    }

    InGameCoordinator* make(const char* mode, std::vector<uint32_t> devices)
    {
        InGameHooks hooks;
        hooks.mpMakeLocal = &makeLocal;
        hooks.mpMakeOnline = &makeOnline;
        hooks.mpBindView = &bindView;
        hooks.mpAttachPlayer = &attachPlayer;
        hooks.mpAnalytics = &onAnalytics;
        mpFlow = new InGameCoordinator(mpLayer, C::Callable::fromFunction(&onFinished, nullptr), hooks);
        mpFlow->setUpLocal(mode, devices);
        mTrace.line("root: a local match of %s with %zu input device(s)", mode, devices.size());
        return mpFlow;
    }
    void drop()
    {
        mTrace.line("root: the flow is destroyed");
        delete mpFlow;
        mpFlow = nullptr;
        mbDropFlow = false;
    }

    // The sound layer's calls since the last look.
    void soundLines()
    {
        for (const std::string& call : Kiv::Sound::callRecord())
            if (call.rfind("setMuted", 0) == 0 || call.rfind("rampMasterVolume", 0) == 0)
                mTrace.line("  sound: %s", call.c_str());
        Kiv::Sound::clearCallRecord();
    }

    // One frame as the root runs it: the flow's update, then the world's
    // frame and the bench's. Lines for what changed.
    void frame()
    {
        if (mbDropFlow)
            drop();
        mWorld.beginFrame();
        const uint64_t number = mWorld.frameNumber();
        const bool hadSession = mpFlow && mpFlow->gameSession();
        const bool preloading = mpFlow && !mpFlow->isPreloadDone();
        if (mpFlow)
            mpFlow->update();
        mWorld.finishFrame();
        soundLines();
        if (!mpFlow)
            return;
        const bool session = mpFlow->gameSession() != nullptr;
        if (session != hadSession)
            mTrace.line("frame %llu: game session %s", static_cast<unsigned long long>(number),
                        session ? "set up" : "gone");
        else if (!session && !mpFlow->isFinished())
            mTrace.line("frame %llu: set-up refused (guard %llu)", static_cast<unsigned long long>(number),
                        static_cast<unsigned long long>(InGameCoordinator::setUpGuard()));
        if (preloading || !mpFlow->isPreloadDone())
            mTrace.line("frame %llu: preloadDone %d, %u preload entries pending",
                        static_cast<unsigned long long>(number), int(mpFlow->isPreloadDone()),
                        unsigned(G::PreloadSets::pendingCount()));
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    void describeView()
    {
        if (!viewExists()) {
            mTrace.line("  no view");
            return;
        }
        InGameView* view = mpFlow->views().front();
        mTrace.line("  view: %zu, on the flow layer %s, owned-by-parent bit (29) %s, loading %u",
                    mpFlow->views().size(), view->mpParent == mpLayer ? "yes" : "NO",
                    view->hasFlag(C::kNodeOwnedByParent) ? "set" : "cleared", unsigned(mpFlow->loading()));
    }
};

class ScenarioDelegate : public RecordingSessionDelegate {
public:
    ScenarioDelegate()
        : RecordingSessionDelegate([](const std::string& call) { gBench->mTrace.line("  delegate: %s", call.c_str()); })
    {
        setLocalSession(true);
    }
    int32_t hasAuthority(int32_t, uint32_t, uint32_t) override { return 1; }
    // The match of the mode begins: the local hero is made and spawns.
    void startConnection() override
    {
        gBench->mTrace.line("  delegate: begin at frame %llu", static_cast<unsigned long long>(G::getFrameNumber()));
        gBench->mWorld.makeLocal();
        G::CActor* hero = gBench->mWorld.hero();
        if (!hero)
            return;
        gBench->mTrace.line("  delegate: Praxton spawns as local player 0");
        G::ActionActorSpawn(G::ActorReference(hero), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                            G::ActionActorSpawn::kSpawnFlagRevive)
            .execute(false);
    }
};

G::GameSessionDelegate* Bench::makeLocal(const std::vector<uint32_t>& devices)
{
    gBench->mTrace.line("  root: local delegate made for %zu device(s)", devices.size());
    return new ScenarioDelegate();
}

} // namespace

void runInGameCoordinator(ScenarioTrace& trace)
{
    // The fixture level names a bank that no device holds and a glare atlas
    // of the level's own scheme that the bench does not serve.
    trace.expectError("VFS: 'bank://Levels/Room'");
    trace.expectError("Rasterizer: no file data for texture", 2);
    CoordinatorWorld world;
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    InGameCoordinator::resetSetUpGuardForTests();
    Bench bench(trace, world);
    gBench = &bench;
    // The root's flow layer: the flows' navigation and views stack on it.
    bench.mpLayer = new C::LayoutNode();
    world.harness().host(*bench.mpLayer);
    B::gClientEventBus.subscribe(&bench, InGameCoordinator::kLoadingStateChanged, &Bench::onLoadingState);
    B::gClientEventBus.subscribe(&bench, kLoadingVisibility, &Bench::onLoadingVisibility);
    B::gClientEventBus.subscribe(&bench, kBeforeDestroyViews, &Bench::onBeforeDestroyViews);
    B::gClientEventBus.subscribe(&bench, kWaitForExit, &Bench::onWaitForExit);
    world.input()->addContextListener(&bench, &Bench::onContext);
    world.input()->pushContext(3);
    world.input()->pushContext(7);
    Kiv::Sound::setCallRecording(true);
    Kiv::Sound::clearCallRecord();
    G::PreloadSets::add(kStaleGroup, true);
    world.step(1);
    trace.line("before the match: %u input contexts, preload groups loaded:", unsigned(world.input()->inputContextCount()));
    {
        const B::Array<std::string> names = G::PreloadSets::listNames();
        for (uint32_t i = 0; i < names.count(); ++i)
            trace.line("  %s", names[i].c_str());
    }

    trace.line("--- couch co-op in the tutorial: the keyboard and pad 0");
    InGameCoordinator* flow = bench.make("*GameMode_Rogue_Tutorial*", {InputMap::kKeyboardDevice, 0});
    // Loading a preload entry takes 40 ms (the queue reads the clock once
    // per entry), so the queue outlasts the set-up's budget and the frames'
    // budgets work it off.
    Kiv::Testing::setTickReadCharge(40'000'000);
    trace.line("start");
    flow->start();
    bench.soundLines();
    bench.describeView();
    trace.line("  input map: %u input contexts, local multiplayer %d", unsigned(world.input()->inputContextCount()),
               int(world.input()->multiplePlayers()));
    bench.frame();
    trace.line("  set up at frame %llu: delegate start frame %llu, guard %s, preloadDone %d, preload groups requested:",
               static_cast<unsigned long long>(world.frameNumber()),
               static_cast<unsigned long long>(flow->delegateStartFrame()),
               InGameCoordinator::setUpGuard() == UINT64_MAX ? "closed" : "open", int(flow->isPreloadDone()));
    for (const std::string& name : flow->requestedGroups())
        trace.line("    %s", name.c_str());
    {
        const B::Array<std::string> names = G::PreloadSets::listNames();
        std::string loaded;
        for (uint32_t i = 0; i < names.count(); ++i)
            loaded += (loaded.empty() ? "" : ", ") + names[i];
        trace.line("  loaded now: %s", loaded.c_str());
    }
    for (int i = 0; i < 120 && (flow->delegateStartFrame() != 0 || !flow->isPreloadDone()); ++i)
        bench.frame();
    Kiv::Testing::setTickReadCharge(0);
    bench.frames(2);
    trace.line("  after the spawn: loading %u, local input devices %zu", unsigned(flow->loading()),
               flow->localInputDevices().size());

    trace.line("--- a local mode switch to the chapter loader");
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onSwitchMode"), InGameCoordinator::kChapterLoaderMode);
    trace.line("  pending %s, switch pending %d, fresh state %d", flow->pendingModeName().c_str(),
               int(flow->isSwitchPending()), int(flow->isFreshState()));
    const InGameView* tutorialView = bench.viewExists() ? flow->views().front() : nullptr;
    bench.frames(5);
    trace.line("  now %s, fresh state handed to the session %d, a new view %s",
               flow->localModeName().c_str(),
               flow->gameSession() ? int(flow->gameSession()->isFirstStart()) : -1,
               bench.viewExists() && flow->views().front() != tutorialView ? "yes" : "no");
    bench.describeView();
    for (int i = 0; i < 120 && (flow->delegateStartFrame() != 0 || !flow->isPreloadDone()); ++i)
        bench.frame();
    bench.frames(2);

    trace.line("--- the chapter loader hands on to the sewers");
    const InGameView* loaderView = bench.viewExists() ? flow->views().front() : nullptr;
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onSwitchMode"), "*GameMode_Rogue_Sewers*");
    bench.frames(5);
    trace.line("  now %s, the chapter loader's view reused %s", flow->localModeName().c_str(),
               bench.viewExists() && flow->views().front() == loaderView ? "yes" : "no");
    for (int i = 0; i < 120 && (flow->delegateStartFrame() != 0 || !flow->isPreloadDone()); ++i)
        bench.frame();
    bench.frames(2);

    trace.line("--- gameEvent_onCloseGame before the post state");
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onCloseGame"));
    bench.frames(2);

    trace.line("--- one player in the tutorial");
    flow = bench.make("*GameMode_Rogue_Tutorial*", {InputMap::kKeyboardDevice});
    flow->start();
    bench.soundLines();
    bench.describeView();
    trace.line("  input map: local multiplayer %d", int(world.input()->multiplePlayers()));
    for (int i = 0; i < 120 && (!flow->gameSession() || flow->delegateStartFrame() != 0 || !flow->isPreloadDone());
         ++i)
        bench.frame();
    bench.frames(2);
    trace.line("--- the post state, then gameEvent_onCloseGame");
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchStatePost"));
    trace.line("  post match %d", int(flow->isPostMatch()));
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onCloseGame"));
    trace.line("  after the close: game session %s, finished %d", flow->gameSession() ? "kept" : "gone",
               int(flow->isFinished()));
    world.step(90);
    trace.line("--- the root drops the flow 1.5 s later");
    bench.drop();
    bench.soundLines();
    world.step(1);

    world.input()->removeContextListener(&bench, &Bench::onContext);
    B::gClientEventBus.unsubscribeAll(&bench);
    Kiv::Sound::setCallRecording(false);
    G::PreloadSets::clear();
    world.harness().unhost(*bench.mpLayer);
    C::deleteNode(bench.mpLayer);
    gBench = nullptr;
    InGameCoordinator::resetSetUpGuardForTests();
    trace.line("end");
}

} // namespace Kiv::Testing
