// The home lair's spending screens on a host with its local hero (Praxton)
// and a remote peer (Yuskavarin's machine) on a recording connection, on
// the shipped data and the fake clock, seed 1: the lair's own set-up logic
// runs on the session level and the room rewards manager applies the
// purchases. The hero has the dragon coins of one level of the combat
// station's first upgrade, the dreamer coins of two artifact levels and
// one artifact found on a boss; the combat station's tutorial step stands
// at 1. The combat station opens (back refused while the step is due), the
// hero buys (the step cleared, the lair's trigger raised) and then buys an
// upgrade the coins do not cover (refused, no analytics); the fortune
// station opens and closes; the artifacts screen levels the artifact twice,
// equips and unequips it and closes with every artifact marked seen. Each
// screen is left by a tap on its page's back button.
// After each step a line gives the stack, the selection, the coins, the
// level, the seen marks and the tutorial variables; the game events and the
// analytics are lines of their own, and every frame the host sends is shown
// in hex. The peer is connected before the hero joins, so it hears who the
// host's player is. The frames replay into a client world, which shows the
// host's profile whenever a frame changes it, ends with the same levels,
// artifacts and seen marks and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/UI/Kit/UIMLSupport/BasicPageElement.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace Kiv::Solvane;

constexpr const char* kFirstUpgrade = "*PermaUpgrade_Combat_001_Health*";
constexpr const char* kFoundArtifact = "*PermaUpgrade_Artifact_001_ManholeCover*";

ScenarioTrace* gTrace = nullptr;

void onPermaUpgradePurchased(void*, int32_t upgrade)
{
    gTrace->line("  event gameEvent_onPermaUpgradePurchased 0x%08x", unsigned(upgrade));
}
void onArtifactPurchased(void*, uint32_t artifact)
{
    gTrace->line("  event gameEvent_onArtifactPurchased 0x%08x", unsigned(artifact));
}
void onArtifactChosen(void*, uint32_t artifact)
{
    gTrace->line("  event gameEvent_onArtifactChosen 0x%08x", unsigned(artifact));
}
void onCloseHudElement(void*, uint32_t elementId, G::CActor*)
{
    gTrace->line("  event gameEvent_onCloseHUDElement %u", unsigned(elementId));
}
void onNamedAnalytics(void* name, const char* text)
{
    gTrace->line("  analytics %s %s", static_cast<const char*>(name), text ? text : "");
}
void onHashAnalytics(void* name, uint32_t value)
{
    gTrace->line("  analytics %s 0x%08x", static_cast<const char*>(name), unsigned(value));
}
void onTrigger(G::LocalEventHandler*, G::Component*, uint32_t*, void*)
{
    gTrace->line("  level event LogicEvent_OnAdditionalTutorialStep");
}

const char* const kNamedAnalytics[] = {"clientevent_AnalyticsScreenEnter", "clientevent_AnalyticsScreenClosed",
                                       "clientevent_AnalyticsPermaUpgradePurchased"};
const char* const kHashAnalytics[] = {"clientevent_AnalyticsArtifactPurchased",
                                      "clientevent_AnalyticsArtifactEquipped"};

// The events and analytics the screens cause, each a line.
void listen()
{
    Kiv::Base::EventBus& game = Kiv::Base::gGameEventBus;
    game.subscribe(&gTrace, kEventOnPermaUpgradePurchased, &onPermaUpgradePurchased, 0, "HubStationsScenario",
                   "onPermaUpgradePurchased");
    game.subscribe(&gTrace, kOnArtifactPurchased, &onArtifactPurchased, 0, "HubStationsScenario",
                   "onArtifactPurchased");
    game.subscribe(&gTrace, kOnArtifactChosen, &onArtifactChosen, 0, "HubStationsScenario", "onArtifactChosen");
    game.subscribe(&gTrace, kOnCloseHUDElement, &onCloseHudElement, 0, "HubStationsScenario", "onCloseHUDElement");
    for (const char* name : kNamedAnalytics)
        Kiv::Base::gClientEventBus.subscribe(const_cast<char*>(name), hashFnv1a(name), &onNamedAnalytics, 0,
                                             "HubStationsScenario", name);
    for (const char* name : kHashAnalytics)
        Kiv::Base::gClientEventBus.subscribe(const_cast<char*>(name), hashFnv1a(name), &onHashAnalytics, 0,
                                             "HubStationsScenario", name);
}

void stopListening()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(&gTrace);
    for (const char* name : kNamedAnalytics)
        Kiv::Base::gClientEventBus.unsubscribeAll(const_cast<char*>(name));
    for (const char* name : kHashAnalytics)
        Kiv::Base::gClientEventBus.unsubscribeAll(const_cast<char*>(name));
}

// The hero's profile as the screens read it: coins, the first upgrade's
// level, the artifacts owned with their levels, the equipped one and the
// unseen ones.
void writeProfile(ScenarioTrace& trace, const char* who, G::CActor* hero)
{
    trace.line("  %s: dragon coins %d, dreamer coins %d, %s level %d", who, int(PlayerInfo::darkCoinBalance(hero)),
               int(PlayerInfo::lightCoinBalance(hero)), kFirstUpgrade,
               int(RewardHelpers::permaUpgradeLevel(hero, hashFnv1a(kFirstUpgrade))));
    std::string owned;
    std::string unseen;
    for (const ArtifactInfo& record : ArtifactsMC::buildRecords(hero, false)) {
        if (record.mbOwned)
            owned += std::string(owned.empty() ? "" : ", ") + record.mId.c_str() + " level " +
                     std::to_string(record.mLevel) + (record.mbEquipped ? " equipped" : "");
        if (record.mbNew)
            unseen += std::string(unseen.empty() ? "" : " ") + record.mId.c_str();
    }
    trace.line("  %s: artifacts [%s], unseen [%s]", who, owned.c_str(), unseen.c_str());
    // The seen marks the hero's record holds, whoever the host is.
    std::string marks;
    if (const CPlayerInfo* info = PlayerInfo::find(hero)) {
        const Kiv::Base::Array<uint32_t> keys = info->mLifetimeStats.contextKeys(Artifacts::kSeenAttribute);
        for (uint32_t key : keys) {
            char mark[32];
            std::snprintf(mark, sizeof mark, "%s0x%08x %d", marks.empty() ? "" : ", ", unsigned(key),
                          int(info->mLifetimeStats.getValue(Artifacts::kSeenAttribute, key)));
            marks += mark;
        }
    }
    trace.line("  %s: seen marks [%s]", who, marks.c_str());
}

void writeTutorial(ScenarioTrace& trace)
{
    trace.line("  tutorial steps: combat %d fortune %d artifact %d", int(LevelVariables::getInt(GuidanceBuffs::kDragonStep, 0)),
               int(LevelVariables::getInt(GuidanceBuffs::kDreamerStep, 0)),
               int(LevelVariables::getInt(GuidanceBuffs::kArtifactStep, 0)));
}

class HubRun {
public:
    HubRun(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view)
        : mTrace(trace), mWorld(world), mView(view), mpHero(world.hero("Praxton"))
    {
    }

    void line(const char* what)
    {
        const std::string stack = describeStack(mView);
        mTrace.line("%s: stack [%s] pause %s", what, stack.c_str(), MenuPause::isActive() ? "on" : "off");
    }
    void settle(const char* what)
    {
        G::ActionQueue::flush();
        mWorld.step(20);
        line(what);
    }
    template <class MC>
    MC* top() const
    {
        C::NavigationEntry* entry = mView.getStack()->getTopEntry();
        if (!entry || !entry->typeId() || *entry->typeId() != screenTypeId<MC>())
            return nullptr;
        return static_cast<MC*>(entry->userObject());
    }
    void station(const char* what)
    {
        UpgradeStationMC* mc = top<UpgradeStationMC>();
        if (!mc) {
            mTrace.line("  %s: no station on top", what);
            return;
        }
        UpgradeStationVC* vc = mc->view();
        const UpgradeStationEntry* entry = vc->selectedEntry();
        mTrace.line("  %s: station kind %d, group %d, %d tabs, page %d of %d, %u nodes, selected %s level %d price %d, "
                    "back blocked %d",
                    what, int(mc->stationKind()), int(vc->selectedCategory()), int(vc->tabCount()), int(vc->page()),
                    int(vc->pageCount()), unsigned(vc->boundNodeCount()), entry ? entry->mName.c_str() : "none",
                    entry ? int(entry->mLevel) : -1, entry ? int(entry->mNextCost) : -1, int(mc->isBackBlocked()));
        writeTutorial(mTrace);
        writeProfile(mTrace, "host", mpHero);
    }
    void artifacts(const char* what)
    {
        ArtifactsMC* mc = top<ArtifactsMC>();
        if (!mc) {
            mTrace.line("  %s: no artifacts screen on top", what);
            return;
        }
        ArtifactsVC* vc = mc->view();
        const ArtifactInfo* record = vc->selectedRecord();
        mTrace.line("  %s: artifacts page %u of %u, %zu records, selected %s level %d price %d owned %d equipped %d, "
                    "tutorial %d",
                    what, unsigned(vc->page()), unsigned(vc->pageCount()), vc->records().size(),
                    record ? record->mId.c_str() : "none", record ? int(record->mLevel) : -1,
                    record ? int(record->mPrice) : -1, record ? int(record->mbOwned) : 0,
                    record ? int(record->mbEquipped) : 0, int(vc->isTutorialPending()));
        writeTutorial(mTrace);
        writeProfile(mTrace, "host", mpHero);
    }

    // A tap on the page's back button of the screen on top: its click
    // reaches the page as "OnCloseClicked".
    void tapBack()
    {
        C::LayoutNode* node = nullptr;
        if (UpgradeStationMC* station = top<UpgradeStationMC>()) {
            if (auto* page = dynamic_cast<BasicPage*>(BasicPageElement::pageOf(*station->view())))
                node = page->getView();
        } else if (ArtifactsMC* artifacts = top<ArtifactsMC>()) {
            node = artifacts->view()->getView();
        }
        if (!node) {
            mTrace.line("  no screen to go back from");
            return;
        }
        C::Event event(C::eventIdFromName("OnCloseClicked"), node);
        node->sendEvent(event, false);
    }

    void run()
    {
        line("start");
        writeTutorial(mTrace);
        writeProfile(mTrace, "host", mpHero);

        mTrace.line("open the combat station");
        mView.openScreen(SCREEN_UPGRADE_COMBAT, mpHero, nullptr);
        settle("  opened");
        station("shown");
        mTrace.line("the page's back button while the combat step is due");
        tapBack();
        settle("  back");
        station("after back");
        if (UpgradeStationMC* mc = top<UpgradeStationMC>()) {
            mTrace.line("buy the selection");
            mc->view()->buy();
            settle("  bought");
            station("after the purchase");
            mTrace.line("the next upgrade, beyond the coins left");
            mc->view()->next();
            station("moved");
            mc->view()->buy();
            settle("  bought");
            station("after the refused purchase");
            mTrace.line("the page's back button");
            tapBack();
            settle("  combat station closed");
        }

        mTrace.line("open the fortune station");
        mView.openScreen(SCREEN_UPGRADE_FORTUNE, mpHero, nullptr);
        settle("  opened");
        station("shown");
        mTrace.line("the page's back button");
        tapBack();
        settle("  fortune station closed");

        mTrace.line("open the artifacts");
        mView.openScreen(SCREEN_ARTIFACTS, mpHero, nullptr);
        settle("  opened");
        ArtifactsMC* mc = top<ArtifactsMC>();
        if (!mc) {
            mTrace.line("  no artifacts screen");
            return;
        }
        uint16_t found = 0;
        for (const ArtifactInfo& record : mc->view()->records())
            if (std::string(record.mId.c_str()) == kFoundArtifact)
                found = record.mNodeId;
        mc->view()->select(found);
        artifacts("shown");
        for (const char* step : {"level it", "level it again"}) {
            mTrace.line("%s", step);
            mc->view()->buySelected();
            settle("  bought");
            artifacts("after the purchase");
        }
        for (const char* step : {"equip it", "unequip it"}) {
            mTrace.line("%s", step);
            mc->view()->equipSelected();
            settle("  chosen");
            artifacts("after the choice");
        }
        mTrace.line("the page's back button");
        tapBack();
        settle("  artifacts closed");
        writeTutorial(mTrace);
        writeProfile(mTrace, "host", mpHero);
    }

private:
    ScenarioTrace& mTrace;
    InGameViewWorld& mWorld;
    InGameView& mView;
    G::CActor* mpHero;
};

// The room rewards manager the game's level holds, made when the level has
// none yet; the lair's set-up logic started on the level, with a line for
// its trigger.
bool furnishLair(ScenarioTrace& trace)
{
    G::CLevel* level = G::CLevel::findLive();
    if (!level)
        return false;
    if (!CSolvaneRoomRewardsManager::find() &&
        !G::componentAs<CSolvaneRoomRewardsManager>(G::createComponent(level, CSolvaneRoomRewardsManager::sTypeIndex)))
        return false;
    auto* logic = G::componentAs<G::CLevelLogic>(G::createComponent(level, G::CLevelLogic::sTypeIndex));
    if (!logic)
        return false;
    logic->start(nullptr, hashFnv1a(LairSetup::kDefinitionName));
    logic->mEvents.subscribe(LairSetup::LogicEvent_OnAdditionalTutorialStep,
                             G::LocalEventHandler::make(nullptr, 0, &onTrigger));
    G::ActionQueue::flush();
    trace.line("the lair's set-up started, the rewards manager %s", CSolvaneRoomRewardsManager::find() ? "live" : "none");
    return true;
}

// The hero's profile before the visit, as replicated statistics and a
// found artifact.
void fillProfile(G::CActor* hero)
{
    const int32_t dragon = RewardHelpers::permaUpgradeCost(hashFnv1a(kFirstUpgrade), 1);
    const uint32_t artifact = hashFnv1a(kFoundArtifact);
    const int32_t dreamer = RewardHelpers::artifactCost(artifact, 2) + RewardHelpers::artifactCost(artifact, 3);
    ActionSetPlayerStatField(ActorRef(hero), 1, StatAttribute::DarkCoins, 0, float(dragon)).execute(false);
    ActionSetPlayerStatField(ActorRef(hero), 1, StatAttribute::LightCoins, 0, float(dreamer)).execute(false);
    ActionArtifactPurchased(ActorRef(hero), artifact).execute(false);
    // Found, not yet looked at.
    ActionMarkArtifactSeen(ActorRef(hero), artifact, 0).execute(false);
    G::ActionQueue::flush();
}

} // namespace

void runHubStations(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    InGameViewWorld world(trace, true);
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    seedRunDraws(1);
    // The peer is connected when the host's player joins, so it learns who
    // the host is.
    RecordingConnection connection;
    world.recordForRemotePeer(trace, connection, "hub-stations");
    world.makeLocal("Praxton", 0);
    G::ActionQueue::flush();
    trace.line("host player: %s", world.nameOf(PlayerSlots::actor(0)).c_str());
    G::spawnComponent(CGameMode::sTypeIndex, nullptr);
    gTrace = &trace;
    if (!furnishLair(trace)) {
        trace.line("the lair not furnished");
        gTrace = nullptr;
        return;
    }
    listen();
    fillProfile(world.hero("Praxton"));
    LevelVariables::setInt(GuidanceBuffs::kDragonStep, 1);
    {
        auto view = std::make_unique<InGameView>();
        world.harness().host(*view);
        world.step(2);
        HubRun(trace, world, *view).run();
        world.harness().unhost(*view);
    }
    stopListening();
    gTrace = nullptr;
    MenuPause::leave();
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

// The frames the client runs after the last frame it was fed.
constexpr int kClientSettleFrames = 60;

void replayHubStations(ScenarioTrace& trace, const std::string& recorded)
{
    MainQueueScope mainQueue;
    {
        InGameViewWorld world(trace, false);
        if (world.ready()) {
            world.makeLocal("Yuskavarin", 0);
            gTrace = &trace;
            listen();
            world.step(1);
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            // The client's view of the host's profile whenever a frame
            // changes what it shows.
            std::string shown;
            auto follow = [&] {
                G::ActionQueue::flush();
                ScenarioTrace probe;
                writeProfile(probe, "client", world.hero("Praxton"));
                if (probe.text() == shown)
                    return;
                shown = probe.text();
                trace.line("  client's host player: %s", world.nameOf(PlayerSlots::actor(0)).c_str());
                writeProfile(trace, "client", world.hero("Praxton"));
            };
            own.feed(trace, recorded, follow);
            G::ActionQueue::flush();
            // The frames come without the time between them: a second passes
            // on the client before its state is read, so the short buffs the
            // host let run out (a purchase's comment, half a second) run out
            // here as well.
            world.step(kClientSettleFrames);
            trace.line("client's host player: %s", world.nameOf(PlayerSlots::actor(0)).c_str());
            writeProfile(trace, "client", world.hero("Praxton"));
            stopListening();
            gTrace = nullptr;
            trace.line("own connection received %zu packets", own.count());
        }
    }
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
