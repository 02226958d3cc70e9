// The match's screens in the in-game view on a host with a local hero
// (Praxton) and a remote peer on a recording connection, the least screens
// and the fake clock: the session's authority the HUD is told, every kind opened and closed, back with only the HUD,
// the block flags, the stations' shared entry and a full stack. After each
// step a line gives the stack, the popups, the input context depth, the top
// context and the in-game screen context, the HUD's collapse and the menu
// pause; the pause events are lines of their own. The close actions go out
// as frames (every frame in hex with the peers reached). The frames replay
// into a client world, which raises "gameEvent_onCloseHUDElement" with each
// element id and sends nothing back; a view there tells its HUD the
// client's authority.
#include "Client/App/GamePackets.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/DemoEnd/DemoEndScreenMC.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/Actions/HudActions.h"
#include "Common/Components/CGameMode.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using namespace Kiv::Solvane;

// The index is the screen kind's number, so the order has to follow the enumerators: a kind
// inserted in the middle without its name here would shift the names after it in the trace.
const char* const kKindNames[] = {"SCREEN_PLAY_MENU",        "SCREEN_STATS",
                                  "SCREEN_RUN_DETAILS",      "SCREEN_UPGRADE_COMBAT",
                                  "SCREEN_UPGRADE_FORTUNE",  "SCREEN_ARTIFACTS",
                                  "SCREEN_CHARACTER_SELECT", "SCREEN_END_RUN_VICTORY",
                                  "SCREEN_NARRATIVE_DIALOG", "SCREEN_STORE",
                                  "SCREEN_REWARDS",          "SCREEN_DEMO_END",
                                  "SCREEN_ARENA_END_RUN",    "SCREEN_ARENA_MODE_SELECTOR_1",
                                  "SCREEN_ARENA_MODE_SELECTOR_2", "SCREEN_ARENA_MODE_SELECTOR_3",
                                  "SCREEN_ARENA_PLAYER_DETAILS", "SCREEN_ALL"};

// Kinds past the table come out in hex instead of reading beyond it. The table holds 18 names, so
// 17 gives "SCREEN_ALL", 18 gives "0x12" and 0xffffffff gives "0xffffffff", which with its
// terminator still fits the 16 characters.
std::string kindName(uint32_t kind)
{
    if (kind < sizeof kKindNames / sizeof kKindNames[0])
        return kKindNames[kind];
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(kind));
    return text;
}

// The view's state after each step, written as one line.
class ScreensLog {
public:
    // Keeps references only; the trace, the world and the view must outlive the log.
    ScreensLog(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view)
        : mTrace(trace), mWorld(world), mView(view)
    {
    }

    // Reads the state as it is now and runs no frame, so a line right after a call shows its
    // immediate effect, with entries still on their way out counted under "leaving". Use settle
    // for the state once the frames have run.
    void line(const char* what)
    {
        const std::string stack = describeStack(mView);
        C::NavigationNode* nav = mView.getStack();
        InputMap* input = mWorld.input();
        mTrace.line("%s: stack [%s] leaving %u popups %u contexts %u top %u screen-context %s hud %s pause %s", what,
                    stack.c_str(), nav ? unsigned(nav->getPendingPopCount()) : 0u,
                    unsigned(mWorld.popups()->popupCount()), unsigned(input->inputContextCount()),
                    unsigned(input->topContext()),
                    input->isContextActive(InGameView::kInputContextInGameScreen) ? "on" : "off",
                    mView.isHudMenuOpen() ? "collapsed" : "shown", MenuPause::isActive() ? "on" : "off");
    }
    // Frames until the screens' fades have run, then the line.
    void settle(const char* what)
    {
        mWorld.step(20);
        line(what);
    }
    // Gives the top screen's controller if it is an MC, else null, as when the stack is empty or
    // another screen lies on top. The entry hands out an untyped object, so the type id has to
    // match before the cast.
    template <class MC>
    MC* top() const
    {
        C::NavigationEntry* entry = mView.getStack()->getTopEntry();
        if (!entry || !entry->typeId() || *entry->typeId() != screenTypeId<MC>())
            return nullptr;
        return static_cast<MC*>(entry->userObject());
    }

private:
    ScenarioTrace& mTrace;
    InGameViewWorld& mWorld;
    InGameView& mView;
};

void onPauseEvent(void* trace) { static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onPauseSimulation"); }
void onResumeEvent(void* trace) { static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onResumeSimulation"); }

// The bus hands a handler only the subscriber, here the trace, so the world that names the actors
// is reached through this pointer. It is set by listenToCloses and cleared once the handlers are
// unsubscribed, before the world goes.
InGameViewWorld* gWorld = nullptr;

void onCloseHudElement(void* trace, uint32_t elementId, G::CActor* actor)
{
    static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onCloseHUDElement %u for %s", unsigned(elementId),
                                             gWorld ? gWorld->nameOf(actor).c_str() : "?");
}

// Subscribes under the trace's address, as the pause handlers do, so one unsubscribeAll(&trace)
// removes them together. The world pointer is set first, so that an event heard from then on finds
// its names.
void listenToCloses(ScenarioTrace& trace, InGameViewWorld& world)
{
    gWorld = &world;
    Kiv::Base::gGameEventBus.subscribe(&trace, kOnCloseHUDElement, &onCloseHudElement, 0, "InGameScreensScenario",
                                       "onCloseHUDElement");
}

// The screens that close themselves: the close call, then the pop.
void closeItself(ScenarioTrace& trace, ScreensLog& log, InGameView& view, uint32_t kind)
{
    trace.line("close %s by its screen", kindName(kind).c_str());
    switch (kind) {
    // Both station kinds use the same controller type, so the type id of the top entry can't tell
    // which of the two was opened.
    case SCREEN_UPGRADE_COMBAT:
    case SCREEN_UPGRADE_FORTUNE:
        if (UpgradeStationMC* station = log.top<UpgradeStationMC>())
            station->close();
        break;
    case SCREEN_END_RUN_VICTORY:
        if (EndRunVictoryMC* screen = log.top<EndRunVictoryMC>())
            screen->close();
        break;
    case SCREEN_DEMO_END:
        if (DemoEndScreenMC* screen = log.top<DemoEndScreenMC>())
            screen->close();
        break;
    case SCREEN_ARENA_END_RUN:
        if (ArenaModeEndRunMC* screen = log.top<ArenaModeEndRunMC>())
            screen->close();
        break;
    // The two stores are reached through the view's own controllers, not through the top entry.
    // Their close callback is called directly with its bound object and the store, and skipped
    // when no function is set.
    case SCREEN_STORE:
    case SCREEN_REWARDS: {
        InGameView::StoreController& store = kind == SCREEN_STORE ? static_cast<InGameView::StoreController&>(view.store())
                                                                  : static_cast<InGameView::StoreController&>(view.rewards());
        if (store.closeCallback().mpFunction)
            store.closeCallback().mpFunction(store.closeCallback().mpObject, &store);
        break;
    }
    default:
        break;
    }
    // Runs the actions queued up to here before the view is asked to pop the screen, so their
    // effects come ahead of the pop.
    G::ActionQueue::flush();
    view.closeScreen(kind);
    log.settle("  closed");
}

// The cases run on one view and build on each other: each expects the screens of the one before to
// be gone, so a case that leaves something open changes the lines of those that follow.
void runCases(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view)
{
    ScreensLog log(trace, world, view);
    G::CActor* praxton = world.hero("Praxton");
    log.line("start");

    // Every kind in turn, opened for Praxton and closed.
    StoreOffer offer;
    offer.mRollId = 77;
    // The scene and the offer are handed over by address, so they are declared outside the loop
    // and live until the cases end.
    const uint32_t scene = 0;
    // The bound is inclusive and stops short of SCREEN_ALL, which is tried below with the kinds
    // that have no name.
    for (uint32_t kind = 0; kind <= SCREEN_ARENA_PLAYER_DETAILS; ++kind) {
        trace.line("open %s", kindName(kind).c_str());
        // The payload is untyped and its meaning depends on the kind: the offer for the stores, a
        // scene number for the dialog, an actor for the two detail screens, null for the rest. A
        // wrong pairing would compile.
        const void* payload = nullptr;
        if (kind == SCREEN_STORE || kind == SCREEN_REWARDS)
            payload = &offer;
        else if (kind == SCREEN_NARRATIVE_DIALOG)
            payload = &scene;
        else if (kind == SCREEN_RUN_DETAILS || kind == SCREEN_ARENA_PLAYER_DETAILS)
            payload = praxton;
        view.openScreen(kind, praxton, payload);
        log.line("  opened");
        log.settle("  shown");
        // The station was opened as the fortune kind and the view is asked about the combat kind,
        // which shows how it answers for two kinds that share an entry.
        if (kind == SCREEN_UPGRADE_FORTUNE)
            trace.line("  SCREEN_UPGRADE_COMBAT open: %d", int(view.isScreenOpen(SCREEN_UPGRADE_COMBAT)));
        switch (kind) {
        case SCREEN_UPGRADE_COMBAT:
        case SCREEN_UPGRADE_FORTUNE:
        case SCREEN_END_RUN_VICTORY:
        case SCREEN_DEMO_END:
        case SCREEN_ARENA_END_RUN:
        case SCREEN_STORE:
        case SCREEN_REWARDS:
            closeItself(trace, log, view, kind);
            break;
        // These two are dismissed through the popup manager without a closeScreen call, so the
        // line shows whether the view follows a popup that goes by itself.
        case SCREEN_STATS:
        case SCREEN_CHARACTER_SELECT:
            trace.line("close %s: the popup dismissed", kindName(kind).c_str());
            world.popups()->dismissAll();
            log.settle("  closed");
            break;
        default:
            trace.line("close %s", kindName(kind).c_str());
            view.closeScreen(kind);
            log.settle("  closed");
            break;
        }
    }
    // Values that name no single screen: SCREEN_ALL, the first number past the name table and the
    // largest one. Nothing is closed afterwards, so an entry opened here would stay in the stack
    // for the next cases.
    for (uint32_t kind : {uint32_t(SCREEN_ALL), 18u, 0xffffffffu}) {
        trace.line("open %s", kindName(kind).c_str());
        view.openScreen(kind, praxton, nullptr);
        log.line("  opened");
    }

    trace.line("back from the device with only the HUD");
    view.onGlobalBackClicked(true);
    log.settle("  back");
    trace.line("back from the device on the play menu");
    // Starts from what the first back left; no screen is opened by hand in between.
    view.onGlobalBackClicked(true);
    log.settle("  back");
    // One flag at a time, cleared before the next is set, so each line shows the effect of a
    // single flag and the later cases run unblocked.
    for (uint32_t bits : {InGameScreens::kBlockRunEnded, InGameScreens::kBlockCeremony}) {
        view.setBlockFlags(bits);
        trace.line("back from the device with block flag %u", unsigned(bits));
        view.onGlobalBackClicked(true);
        log.settle("  back");
        view.clearBlockFlags(bits);
    }

    trace.line("run details over Rewards");
    view.openScreen(SCREEN_REWARDS, praxton, &offer);
    // Opened in the same frame as Rewards, with no step between, so the stack has to take two
    // pushes at once. The active flag is then read while Rewards is covered and again after the
    // cover has gone.
    view.openScreen(SCREEN_RUN_DETAILS, praxton, praxton);
    log.settle("  opened");
    trace.line("  rewards view active: %d", int(view.rewards().viewController()->getView()->hasFlag(C::kNodeActive)));
    view.closeScreen(SCREEN_RUN_DETAILS);
    log.settle("  run details closed");
    trace.line("  rewards view active: %d", int(view.rewards().viewController()->getView()->hasFlag(C::kNodeActive)));
    closeItself(trace, log, view, SCREEN_REWARDS);

    trace.line("a full stack");
    uint32_t filled = 0;
    // Pushes straight onto the stack, past openScreen, until a push is refused; the loop relies on
    // the stack having a limit. The count is then the room that was left above the entries already
    // there.
    while (pushScreen<EndRunVictoryMC>(*view.getStack()))
        ++filled;
    log.settle("  filled");
    trace.line("  %u end screens pushed", unsigned(filled));
    // Asks for one more screen through the view while the stack is full; the line is taken before
    // a frame runs, and closeAllScreens then clears the pushed screens.
    view.openScreen(SCREEN_RUN_DETAILS, praxton, praxton);
    log.line("  run details asked for");
    view.closeAllScreens();
    log.settle("  all closed");
}

// The view made and its loading ended in a world with a session: the HUD
// is told the session's authority at the HUD's push and again when the
// loading screen goes.
void traceLoadingEnd(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view)
{
    // The count and the authority are read before the loading calls, so the difference afterwards
    // belongs to the loading end alone. With 1 call before and 2 after, the line says 1 at the
    // push and 1 more.
    const uint32_t made = view.hudAuthorityCalls();
    const int atPush = int(view.hudAuthority());
    view.setLoading(true);
    view.setLoading(false);
    world.step(2);
    trace.line("the view: the HUD told the authority %u time(s) at its push (%d), %u more at the loading end (%d)",
               unsigned(made), atPush, unsigned(view.hudAuthorityCalls() - made), int(view.hudAuthority()));
}

} // namespace

// Sets up the local hero, the game mode, the recording and the listeners before the view is made,
// so that the view meets a complete session and its first events are already heard.
void runInGameScreens(ScenarioTrace& trace)
{
    // Declared before the world so that it is destroyed after it.
    MainQueueScope mainQueue;
    InGameViewWorld world(trace, true);
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    world.makeLocal("Praxton", 0);
    G::spawnComponent(CGameMode::sTypeIndex, nullptr);
    RecordingConnection connection;
    world.recordForRemotePeer(trace, connection, "ingame-screens");
    Kiv::Base::gGameEventBus.subscribe(&trace, MenuPause::kOnPauseSimulation, &onPauseEvent, 0,
                                       "InGameScreensScenario", "onPauseSimulation");
    Kiv::Base::gGameEventBus.subscribe(&trace, MenuPause::kOnResumeSimulation, &onResumeEvent, 0,
                                       "InGameScreensScenario", "onResumeSimulation");
    listenToCloses(trace, world);
    trace.line("host world, one local hero, session %s, authority %d",
               G::CGameSession::findLive() ? "live" : "none", int(SessionHelpers::isAuthority()));
    {
        // The view has its own scope: it is unhosted before it is freed, and both happen while the
        // world and the event handlers are still there.
        auto view = std::make_unique<InGameView>();
        world.harness().host(*view);
        traceLoadingEnd(trace, world, *view);
        runCases(trace, world, *view);
        world.harness().unhost(*view);
    }
    Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
    gWorld = nullptr;
    // Comes after the handlers are gone, so a resume event raised here would add no line to the
    // trace.
    MenuPause::leave();
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

// Takes the bytes of the host's recording and feeds them to a client world. Only the close events
// are listened to here, not the pause events.
void replayInGameScreens(ScenarioTrace& trace, const std::string& recorded)
{
    MainQueueScope mainQueue;
    {
        InGameViewWorld world(trace, false);
        if (world.ready()) {
            world.makeLocal("Yuskavarin", 0);
            listenToCloses(trace, world);
            world.step(1);
            trace.line("client world, session %s, authority %d", G::CGameSession::findLive() ? "live" : "none",
                       int(SessionHelpers::isAuthority()));
            RecordingConnection own;
            // Attached before anything is fed, so a packet the client sends in answer is traced
            // and counted in the last line.
            traceReceivedPackets(trace, own);
            {
                // The view is made, checked and freed before the feed, so the close events traced
                // later come from the replayed frames with no view present.
                auto view = std::make_unique<InGameView>();
                world.harness().host(*view);
                traceLoadingEnd(trace, world, *view);
                world.harness().unhost(*view);
            }
            own.feed(trace, recorded, [] {});
            // Actions still queued after the feed run here, while the close handler is subscribed
            // and the world pointer is set; after the next two lines their events would be lost to
            // the trace.
            G::ActionQueue::flush();
            Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
            gWorld = nullptr;
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // The router is a single shared instance that outlives the world, so its registrations are
    // dropped here, also when the world did not load, and don't reach whatever runs next.
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
