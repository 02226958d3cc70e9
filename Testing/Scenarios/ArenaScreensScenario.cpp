// The arena options screen in the side hub's in-game view on a host, on the
// shipped data and the fake clock, with its local hero (Praxton) and a
// remote peer (Yuskavarin's machine) on a recording connection. Praxton has
// won the Docks' first challenge once, holds 60 dark coins and 10 light
// coins: of the Docks' challenges the first shows completed, the second
// open and the third (80 light coins) locked with its cost. A release on
// the locked card does nothing; one on the second records the challenge
// and asks for the Docks' portal: packet 231 before 232, in hex. The
// biome's apply closes the screen and starts the Docks' portal logic. The
// frames replay into a client world whose own hero has the Docks' options
// open: the request starts the same portal logic there and closes its
// screen; the challenge record stays the host's own.
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsVC.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Language.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivUI/Controls/Label.h"
#include "Testing/Scenarios/ArenaSetup.h"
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
using Kiv::Base::hashFnv1a;

constexpr const char* kSideHubMode = "*GameMode_SubLair_Base*";
// The completions of the Docks' first challenge.
constexpr uint32_t kDocksOneWins = 345;
const char* const kStateNames[] = {"locked", "open", "completed"};

void onCloseSelector(void* trace)
{
    static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onCloseArenaModeSelector");
}
void onBiomeRequested(void* trace)
{
    static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onArenaBiomeRequested");
}

void listen(ScenarioTrace& trace)
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&trace, kEventCloseArenaModeSelector, &onCloseSelector, 0, "ArenaScreensScenario",
                  "onCloseArenaModeSelector");
    bus.subscribe(&trace, kEventArenaBiomeRequested, &onBiomeRequested, 0, "ArenaScreensScenario",
                  "onArenaBiomeRequested");
}

std::string narrow(const Kiv::Base::WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

ArenaModeOptionsMC* topOptions(InGameView& view)
{
    C::NavigationEntry* entry = view.getStack()->getTopEntry();
    if (!entry || !entry->typeId() || *entry->typeId() != screenTypeId<ArenaModeOptionsMC>())
        return nullptr;
    return static_cast<ArenaModeOptionsMC*>(entry->userObject());
}

// A member of a card's own view, shown or not.
C::Node* cardMember(ArenaModeOptionsVC& view, uint32_t slot, const char* name)
{
    Kiv::UI::ViewController* card = view.widget(slot);
    auto* members = card ? dynamic_cast<Kiv::UI::ControllerView*>(card->getView()) : nullptr;
    return members ? members->existingMember(hashFnv1a(name)) : nullptr;
}

bool cardShows(ArenaModeOptionsVC& view, uint32_t slot, const char* name)
{
    C::Node* node = cardMember(view, slot, name);
    return node && node->isVisible();
}

std::string cardText(ArenaModeOptionsVC& view, uint32_t slot, const char* name)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(cardMember(view, slot, name));
    return label ? label->getText().str() : "";
}

// The entries, then each card as the screen shows it.
void traceOptions(ScenarioTrace& trace, InGameView& view)
{
    trace.line("  stack: %s", describeStack(view).c_str());
    ArenaModeOptionsMC* options = topOptions(view);
    if (!options)
        return;
    trace.line("  %zu challenges", options->entries().size());
    for (const ArenaChallengeEntry& entry : options->entries())
        trace.line("    %08x \"%s\": biome %u, difficulty %u, %s, boss %d, cost %d of stat kind %u",
                   unsigned(entry.mChallengeId), narrow(entry.mTitle).c_str(), unsigned(entry.mBiome),
                   unsigned(entry.mDifficulty), entry.mState < 3 ? kStateNames[entry.mState] : "?",
                   int(entry.mbHasBoss), int(entry.mCost), unsigned(entry.mCostCurrency));
    ArenaModeOptionsVC& own = *options->view();
    for (uint32_t slot = 0; slot < ArenaModeOptionsVC::kMaxWidgets; ++slot) {
        C::LayoutNode* card = own.widgetNode(slot);
        if (!card) {
            trace.line("    card %u: none", unsigned(slot));
            continue;
        }
        trace.line("    card %u: %s, %s, title \"%s\", boss mark %d, complete mark %d, lock %d%s%s", unsigned(slot),
                   card->hasFlag(C::kNodeActive) ? "shown" : "hidden",
                   own.isWidgetEnabled(slot) ? "enabled" : "disabled",
                   cardText(own, slot, "Title").c_str(), int(cardShows(own, slot, "BossMarker")),
                   int(cardShows(own, slot, "CompleteMark")), int(cardShows(own, slot, "LockPanel")),
                   cardShows(own, slot, "LockPanel") ? ", cost " : "",
                   cardShows(own, slot, "LockPanel") ? cardText(own, slot, "Cost").c_str() : "");
    }
}

void release(ArenaModeOptionsVC& view, uint32_t slot)
{
    if (C::LayoutNode* card = view.widgetNode(slot)) {
        C::Event event(Kiv::UI::EVENT_MOUSE_LEFT_RELEASED);
        card->dispatch(event, false);
    }
}

// The shipped game mode of the name becomes the world's.
bool useMode(CGameMode& mode, const char* name)
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, hashFnv1a(name), &type) : nullptr;
    mode.mMode = GameModeDefinition::fromPool(data, type);
    return mode.mMode.isValid();
}

// The client's English texts while it lives.
struct EnglishTexts {
    EnglishTexts()
    {
        Kiv::Base::Localization::init();
        SolvaneClientLocalization::load(Kiv::Base::kLanguageEnglish);
    }
    ~EnglishTexts() { Kiv::Base::Localization::shutdown(); }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};

void traceStarts(ScenarioTrace& trace, ArenaLogicLog& logics)
{
    for (const std::string& start : logics.take())
        trace.line("  level logic started: %s", start.c_str());
}

} // namespace

void runArenaScreens(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    {
        InGameViewWorld world(trace, true);
        if (!world.ready()) {
            trace.line("world not loaded");
            return;
        }
        // The client's start-up makes the challenge record and loads its
        // texts.
        ArenaChallengeSelection::create();
        const EnglishTexts texts;
        world.makeLocal("Praxton", 0);
        auto* mode = G::componentAs<CGameMode>(G::spawnComponent(CGameMode::sTypeIndex, nullptr));
        trace.line("the side hub: mode %s", mode && useMode(*mode, kSideHubMode) ? "shipped" : "missing");
        RecordingConnection connection;
        world.recordForRemotePeer(trace, connection, "arena-screens");
        listen(trace);
        ArenaLogicLog logics;
        G::CActor* praxton = world.hero("Praxton");
        CPlayerInfo* info = praxton ? G::findChild<CPlayerInfo>(praxton) : nullptr;
        if (!info) {
            trace.line("no player record");
            return;
        }
        PlayerInfo::setStat(*info, StatAttribute::DarkCoins, 1, 60.0f);
        PlayerInfo::setStat(*info, StatAttribute::LightCoins, 1, 10.0f);
        PlayerInfo::setStat(*info, kDocksOneWins, 1, 1.0f);
        trace.line("Praxton: dark coins %d, light coins %d, Docks one won %d", int(PlayerInfo::statValue(*info, 0)),
                   int(PlayerInfo::statValue(*info, 1)), int(ActorAttributes::getValue(info, kDocksOneWins, 1, 0.0f)));

        auto view = std::make_unique<InGameView>();
        world.harness().host(*view);
        world.step(30);
        trace.line("the Docks' arena options");
        view->openScreen(SCREEN_ARENA_MODE_SELECTOR_1, praxton, nullptr);
        world.step(30);
        traceOptions(trace, *view);
        ArenaModeOptionsMC* options = topOptions(*view);
        if (!options) {
            world.harness().unhost(*view);
            return;
        }
        trace.line("a release on the locked card");
        release(*options->view(), 2);
        world.step(2);
        trace.line("  challenge record %08x", unsigned(ArenaChallengeSelection::selected()));
        trace.line("a release on the second card");
        release(*options->view(), 1);
        G::ActionQueue::flush();
        world.step(30);
        trace.line("  challenge record %08x", unsigned(ArenaChallengeSelection::selected()));
        traceStarts(trace, logics);
        trace.line("  stack: %s, menu pause %d", describeStack(*view).c_str(), int(MenuPause::isActive()));
        world.harness().unhost(*view);
        Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
        trace.line("connection received %zu packets", connection.count());
    }
    ArenaChallengeSelection::destroy();
    trace.line("end");
}

void replayArenaScreens(ScenarioTrace& trace, const std::string& recorded)
{
    MainQueueScope mainQueue;
    {
        InGameViewWorld world(trace, false);
        if (world.ready()) {
            ArenaChallengeSelection::create();
            world.makeLocal("Yuskavarin", 0);
            listen(trace);
            ArenaLogicLog logics;
            auto view = std::make_unique<InGameView>();
            world.harness().host(*view);
            world.step(30);
            trace.line("the Docks' arena options on the client");
            view->openScreen(SCREEN_ARENA_MODE_SELECTOR_1, world.hero("Yuskavarin"), nullptr);
            world.step(30);
            trace.line("  stack: %s", describeStack(*view).c_str());
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            own.feed(trace, recorded, [&world] { world.step(1); });
            G::ActionQueue::flush();
            world.step(30);
            traceStarts(trace, logics);
            trace.line("  challenge record %08x", unsigned(ArenaChallengeSelection::selected()));
            trace.line("  stack: %s", describeStack(*view).c_str());
            world.harness().unhost(*view);
            Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
            trace.line("own connection received %zu packets", own.count());
            ArenaChallengeSelection::destroy();
        }
    }
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
