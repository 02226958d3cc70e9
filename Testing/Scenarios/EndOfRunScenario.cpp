// The end of a run in the in-game view on a host, on the shipped data and
// the fake clock: the local hero (Praxton) played the whole run (an hour
// carried in the save), the remote peer's hero (Yuskavarin's machine, on a
// recording connection) dropped in two seconds before the end. Praxton holds
// thirteen paged powers and two slotted ones, Yuskavarin two. The match's
// end opens the victory screen; its power pages turn, the players turn round
// and the stats page shows and hides; the local run is the profile's new
// best time (the guest's shorter run is not), and the current streak above
// the best is saved. The close button sends the close action (element 26)
// as a frame in hex. Then an arena run of the Docks (mode kind 10) ends on
// the arena end-of-run screen, whose close sends element 36. The frames
// replay into a client world, which raises "gameEvent_onCloseHUDElement"
// with each element id and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"
#include "Client/Views/ArenaMode/ArenaModeEndRunVC.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Common/Actions/HudActions.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/PowerStage.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cmath>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kRunTimeKey = hashFnv1a("RunTime");
// The profile's lifetime statistics the screen reads and saves.
constexpr uint32_t kCurrentStreak = EndRunModel::kCurrentStreakStat;
constexpr uint32_t kBestStreak = EndRunModel::kBestStreakStat;
constexpr uint32_t kBestTime = EndRunModel::kBestTimeStat;

// Praxton's run: thirteen powers without a slot tag (two pages of twelve)
// and two slotted ones; Yuskavarin's: two.
const char* const kLocalPowers[] = {
    "Buff_Ooze_002_OozeStrike",     "Buff_Ninja_003_ShurikenDash",     "Buff_Ninja_009_QuickHands",
    "Buff_Ninja_001_ShurikenAttacks", "Buff_Ninja_010_ThrowingArtsChakram", "Buff_Zhelk_009_ChainLightning",
    "Buff_Zhelk_007_Electrifying",  "Buff_Zhelk_010_StormyWeather",    "Buff_Zhelk_006_Shocking",
    "Buff_Metal_003_Overdrive",     "Buff_Metal_010_SystemCalibration", "Buff_Metal_008_RegularCustomer",
    "Buff_Metal_017_CompoundInterest", "Buff_Water_009_Frost",          "Buff_Water_011_FlashFreeze",
    "Buff_Water_005_SplashDamage",  "Buff_Water_003_WaterDash",
};
const char* const kGuestPowers[] = {"Buff_Astral_010_Revival", "Buff_Zhelk_003_LightningDash"};
// The human player actor flag the session gives each player's actor.
constexpr uint64_t kPlayerActorFlag = 0x40000;

InGameViewWorld* gWorld = nullptr;

void onCloseHudElement(void* trace, uint32_t elementId, G::CActor* actor)
{
    static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onCloseHUDElement %u for %s", unsigned(elementId),
                                             gWorld ? gWorld->nameOf(actor).c_str() : "?");
}

void onMatchEndEvent(void* trace, uint32_t team, uint32_t code)
{
    static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onMatchEnd (%u, %u)", unsigned(team), unsigned(code));
}

void onPauseEvent(void* trace) { static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onPauseSimulation"); }
void onResumeEvent(void* trace) { static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onResumeSimulation"); }

void listen(ScenarioTrace& trace, InGameViewWorld& world)
{
    gWorld = &world;
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&trace, kOnCloseHUDElement, &onCloseHudElement, 0, "EndOfRunScenario", "onCloseHUDElement");
    bus.subscribe(&trace, G::ActionMatchEnd::kEventOnMatchEnd, &onMatchEndEvent, 0, "EndOfRunScenario",
                  "onMatchEnd");
    bus.subscribe(&trace, MenuPause::kOnPauseSimulation, &onPauseEvent, 0, "EndOfRunScenario", "onPauseSimulation");
    bus.subscribe(&trace, MenuPause::kOnResumeSimulation, &onResumeEvent, 0, "EndOfRunScenario",
                  "onResumeSimulation");
}

template <class Screen>
Screen* topScreen(InGameView& view)
{
    C::NavigationEntry* entry = view.getStack()->getTopEntry();
    if (!entry || !entry->typeId() || *entry->typeId() != screenTypeId<Screen>())
        return nullptr;
    return static_cast<Screen*>(entry->userObject());
}

void click(EndRunVictoryVC& view, const char* handler)
{
    C::Event event(C::eventIdFromName(handler));
    view.getView()->sendEvent(event, false);
}

std::string narrow(const Kiv::Base::WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

// The widgets that show an item: their definition names and levels.
std::string shownItems(const std::vector<EndRunVictoryWidget*>& widgets)
{
    std::string text;
    size_t shown = 0;
    for (const EndRunVictoryWidget* widget : widgets)
        if (widget && widget->mbShowsItem) {
            text += std::string(shown++ ? ", " : "") + widget->mDefinitionName.c_str() + " Lv " +
                    std::to_string(widget->mLevel);
        }
    return std::to_string(shown) + " of " + std::to_string(widgets.size()) + (shown ? ": " + text : "");
}

void traceRecords(ScenarioTrace& trace, const EndRunModel& screen)
{
    for (const EndRunPlayerRecord& record : screen.records()) {
        trace.line("  record %s: local %d, hero %u, family %u, name \"%s\", run %.2f s \"%s\", %zu paged powers on %zu "
                   "page(s), %zu slotted, arena level %u",
                   gWorld->nameOf(G::ActorReference(record.mActor).resolve()).c_str(), int(record.mbLocalPlayer),
                   unsigned(record.mHeroIndex), unsigned(record.mPlatformFamily), narrow(record.mDisplayName).c_str(),
                   double(record.mRunTime), record.mTimeText.c_str(), record.mPowers.size(), record.mPowerPages.size(),
                   record.mPowerSlots.size(), unsigned(record.mArenaLevel));
    }
}

void traceShown(ScenarioTrace& trace, const EndRunModel& screen, EndRunVictoryVC& view)
{
    const EndRunPlayerRecord* record = screen.current();
    trace.line("  shown: %s, power page %zu, coins %d", record ? gWorld->nameOf(G::ActorReference(record->mActor).resolve()).c_str() : "none",
               record ? record->mCurrentPowerPage : size_t(0), record ? int(record->mStats[0]) : 0);
    trace.line("    powers %s", shownItems(view.powerWidgets()).c_str());
    trace.line("    slots %s", shownItems(view.slotWidgets()).c_str());
    trace.line("    stats page: view button %d, hide button %d", int(view.isViewStatsButtonShown()),
               int(view.isHideStatsButtonShown()));
}

void traceProfile(ScenarioTrace& trace, const char* when)
{
    const GameStateRecord& state = ProgressionModel::currentGameState();
    trace.line("  profile %s: current streak %.0f, best streak %.0f, best time %.2f s, saves %u", when,
               double(state.getStat(kCurrentStreak, 1, 0)), double(state.getStat(kBestStreak, 1, 0)),
               double(state.getStat(kBestTime, 1, 0)), unsigned(ProgressionModel::saveCount()));
}

// The arena screen's view is a victory view of its own layout.
EndRunVictoryVC& arenaView(ArenaModeEndRunMC& screen) { return *screen.view(); }

CPlayerInfo* infoOf(G::CActor* actor) { return actor ? G::findChild<CPlayerInfo>(actor) : nullptr; }

// The shipped game mode of the name becomes the world's.
bool useMode(CGameMode& mode, const char* name)
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, hashFnv1a(name), &type) : nullptr;
    mode.mMode = GameModeDefinition::fromPool(data, type);
    return mode.mMode.isValid();
}

void runVictory(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view)
{
    trace.line("the match ends");
    G::ActionMatchEnd(0, 0).execute(false);
    G::ActionQueue::flush();
    world.step(2);
    trace.line("  stack: %s", describeStack(view).c_str());
    EndRunVictoryMC* screen = topScreen<EndRunVictoryMC>(view);
    if (!screen) {
        trace.line("  no victory screen");
        return;
    }
    EndRunVictoryVC& own = *screen->view();
    traceRecords(trace, *screen);
    traceShown(trace, *screen, own);
    traceProfile(trace, "after the screen opened");

    // Each press as the screen's buttons send it, and the frames it is given.
    struct Press {
        const char* mpLine;
        const char* mpHandler;
        int mFrames;
    };
    const Press presses[] = {
        {"next power page", "onPowersRightButtonClicked", 2},
        {"next power page: back to the first", "onPowersRightButtonClicked", 2},
        {"next player", "onSidePanelRightButtonClicked", 2},
        {"the stats page of the shown player", "onViewStatsButtonClicked", 30},
        {"the stats page hidden", "onHideStatsButtonClicked", 30},
        {"previous player", "onSidePanelLeftButtonClicked", 2},
    };
    for (const Press& press : presses) {
        trace.line("%s", press.mpLine);
        click(own, press.mpHandler);
        world.step(press.mFrames);
        traceShown(trace, *screen, own);
    }
    traceProfile(trace, "after browsing");

    trace.line("the close button");
    click(own, "OnCloseClicked");
    G::ActionQueue::flush();
    world.step(20);
    trace.line("  stack: %s, menu pause %d", describeStack(view).c_str(), int(MenuPause::isActive()));
}

void runArenaEnd(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view, CGameMode& mode)
{
    trace.line("an arena run of the Docks: mode %s", useMode(mode, "*GameMode_Rogue_Zorva_Thin_Place*") ? "shipped" : "missing");
    trace.line("  mode kind %d", int(GameModeHelpers::currentModeKind()));
    if (G::CGameSession* session = G::CGameSession::findLive())
        session->setMatchState(G::CGameSession::kMatchStateInProgress);
    trace.line("the match ends");
    G::ActionMatchEnd(0, 0).execute(false);
    G::ActionQueue::flush();
    world.step(2);
    trace.line("  stack: %s", describeStack(view).c_str());
    ArenaModeEndRunMC* screen = topScreen<ArenaModeEndRunMC>(view);
    if (!screen) {
        trace.line("  no arena end-of-run screen");
        return;
    }
    traceRecords(trace, *screen);
    traceShown(trace, *screen, arenaView(*screen));
    trace.line("next power page");
    click(arenaView(*screen), "onPowersRightButtonClicked");
    world.step(2);
    traceShown(trace, *screen, arenaView(*screen));
    trace.line("the close button");
    click(arenaView(*screen), "OnCloseClicked");
    G::ActionQueue::flush();
    world.step(20);
    trace.line("  stack: %s, menu pause %d", describeStack(view).c_str(), int(MenuPause::isActive()));
}

} // namespace

void runEndOfRun(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    ProgressionModel::create();
    {
        InGameViewWorld world(trace, true);
        if (!world.ready()) {
            trace.line("world not loaded");
            ProgressionModel::destroy();
            return;
        }
        world.makeLocal("Praxton", 0);
        auto* mode = G::componentAs<CGameMode>(G::spawnComponent(CGameMode::sTypeIndex, nullptr));
        RecordingConnection connection;
        world.recordForRemotePeer(trace, connection, "end-of-run");
        listen(trace, world);
        // Two players: Zevrakin is not in this run.
        if (G::CActor* absent = world.hero("Zevrakin"))
            G::ActionActorDestroy(G::getWorldId(absent), false).execute(false);
        G::ActionQueue::flush();

        // The profile: a streak of 5 over a best of 3; the best time 4000 s.
        GameStateRecord profile;
        ProgressionModel::applyToGameState(profile);
        profile.setStat(kCurrentStreak, 1, 5.0f);
        profile.setStat(kBestStreak, 1, 3.0f);
        profile.setStat(kBestTime, 1, 4000.0f);
        ProgressionModel::saveGameState(profile, false, true);
        traceProfile(trace, "at the start");

        G::CActor* praxton = world.hero("Praxton");
        G::CActor* yuskavarin = world.hero("Yuskavarin");
        CPlayerInfo* local = infoOf(praxton);
        if (!mode || !local || !yuskavarin) {
            trace.line("players not built");
            ProgressionModel::destroy();
            return;
        }
        // The attach step its creator runs (the pauses are not play time).
        PlayerInfo::attach(*local);
        // An hour and a minute of the run lie in the save.
        local->setKeyedField(kRunTimeKey, 3660);
        PlayerInfo::setStat(*local, kBestTime, 1, 4000.0f);
        PlayerInfo::setStat(*local, StatAttribute::Coins, 0, 120.0f);
        G::Component::setFlags(praxton, kPlayerActorFlag, true);
        trace.line("Praxton's powers");
        for (const char* power : kLocalPowers)
            PowerStage::pick(trace, praxton, power);

        auto view = std::make_unique<InGameView>();
        world.harness().host(*view);
        world.step(180);
        trace.line("Yuskavarin drops in at %.2f s", double(PlayerInfo::realTime()));
        if (CPlayerInfo* old = infoOf(yuskavarin))
            G::freeComponentNow(old);
        auto* guest = G::componentAs<CPlayerInfo>(G::createComponent(yuskavarin, CPlayerInfo::sTypeIndex));
        G::Component::setFlags(yuskavarin, kPlayerActorFlag, true);
        if (guest) {
            PlayerInfo::attach(*guest);
            PlayerInfo::setStat(*guest, StatAttribute::Coins, 0, 15.0f);
        }
        for (const char* power : kGuestPowers)
            PowerStage::pick(trace, yuskavarin, power);
        world.step(120);
        trace.line("at %.2f s", double(PlayerInfo::realTime()));

        runVictory(trace, world, *view);
        traceProfile(trace, "after the close");
        runArenaEnd(trace, world, *view, *mode);
        world.harness().unhost(*view);
        Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
        gWorld = nullptr;
        MenuPause::leave();
        trace.line("connection received %zu packets", connection.count());
    }
    ProgressionModel::destroy();
    trace.line("end");
}

void replayEndOfRun(ScenarioTrace& trace, const std::string& recorded)
{
    MainQueueScope mainQueue;
    {
        InGameViewWorld world(trace, false);
        if (world.ready()) {
            world.makeLocal("Yuskavarin", 0);
            listen(trace, world);
            world.step(1);
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            own.feed(trace, recorded, [] {});
            G::ActionQueue::flush();
            Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
            gWorld = nullptr;
            MenuPause::leave();
            trace.line("own connection received %zu packets", own.count());
        }
    }
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
