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
//
// Then the run in the Docks' arena (mode kind 10): three players, Praxton
// with fifteen paged powers (no shipped power names a slot), a flex and a
// hex choice, arena
// level 3 and an hour and a minute carried in the save, Yuskavarin and
// Zevrakin with two powers each. The run-details key opens the player
// details on Praxton: the host pauses, the side panel stays inactive (its
// click changes nothing), the power pages turn round, the stats page shows
// the run time and coins, Zevrakin leaves (his record goes, the first
// becomes current) and the close button leaves the pause. On the client,
// not the session's authority, the details open on its own hero and the
// side panel browses the players.
#include "Client/App/SolvaneClientLocalization.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsMC.h"
#include "Client/Views/ArenaMode/ArenaModeOptionsVC.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsMC.h"
#include "Client/Views/ArenaMode/ArenaRunDetailsVC.h"
#include "Client/Views/RunDetails/RunDetailsWidget.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/DesignHelpers.h"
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
#include "Testing/Scenarios/PowerStage.h"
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
// Indexed by the entry's mState: 0 locked, 1 open, 2 completed. traceOptions tests for a value
// below 3 before it looks here.
const char* const kStateNames[] = {"locked", "open", "completed"};

// The argument is the subscriber pointer given in listen, which is the trace itself, so these
// handlers need no global to find it.
void onCloseSelector(void* trace)
{
    static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onCloseArenaModeSelector");
}
void onBiomeRequested(void* trace)
{
    static_cast<ScenarioTrace*>(trace)->line("  event gameEvent_onArenaBiomeRequested");
}

// The trace serves as the subscriber, so unsubscribeAll(&trace) removes both handlers, and this
// must happen before the trace goes away. Host and client runs use the same pair, which keeps
// their event lines comparable.
void listen(ScenarioTrace& trace)
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&trace, kEventCloseArenaModeSelector, &onCloseSelector, 0, "ArenaScreensScenario",
                  "onCloseArenaModeSelector");
    bus.subscribe(&trace, kEventArenaBiomeRequested, &onBiomeRequested, 0, "ArenaScreensScenario",
                  "onArenaBiomeRequested");
}

// Keeps the low byte of each character, which is enough for plain ASCII titles; a wider character
// loses its upper bits in the trace.
std::string narrow(const Kiv::Base::WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

// Returns null when the stack is empty or another screen is on top. The type id test is what makes
// the static_cast below valid, so it must come first. The result belongs to the stack entry, so
// fetch it again once the stack may have changed.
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
    // The slot may have no card, and the card's view may be of another kind; either way null comes
    // back, which cardShows reads as not shown and cardText as an empty text.
    Kiv::UI::ViewController* card = view.widget(slot);
    auto* members = card ? dynamic_cast<Kiv::UI::ControllerView*>(card->getView()) : nullptr;
    return members ? members->existingMember(hashFnv1a(name)) : nullptr;
}

bool cardShows(ArenaModeOptionsVC& view, uint32_t slot, const char* name)
{
    C::Node* node = cardMember(view, slot, name);
    return node && node->isVisible();
}

// Reads the label whether or not it is visible, so a caller that cares must ask cardShows first,
// as traceOptions does for the cost.
std::string cardText(ArenaModeOptionsVC& view, uint32_t slot, const char* name)
{
    auto* label = dynamic_cast<Kiv::UI::Label*>(cardMember(view, slot, name));
    return label ? label->getText().str() : "";
}

// The entries, then each card as the screen shows it.
void traceOptions(ScenarioTrace& trace, InGameView& view)
{
    // Comes before the test for the options screen, so a run in which the screen did not open
    // still records what is on the stack.
    trace.line("  stack: %s", describeStack(view).c_str());
    ArenaModeOptionsMC* options = topOptions(view);
    if (!options)
        return;
    trace.line("  %zu challenges", options->entries().size());
    // These lines give the data behind the screen and the card lines further down give what is
    // displayed, so a difference between the two points to the view.
    for (const ArenaChallengeEntry& entry : options->entries())
        trace.line("    %08x \"%s\": biome %u, difficulty %u, %s, boss %d, cost %d of stat kind %u",
                   unsigned(entry.mChallengeId), narrow(entry.mTitle).c_str(), unsigned(entry.mBiome),
                   unsigned(entry.mDifficulty), entry.mState < 3 ? kStateNames[entry.mState] : "?",
                   int(entry.mbHasBoss), int(entry.mCost), unsigned(entry.mCostCurrency));
    ArenaModeOptionsVC& own = *options->view();
    // Goes over the card places and not the entries, so places beyond the last challenge are
    // traced too, as hidden or "none".
    for (uint32_t slot = 0; slot < ArenaModeOptionsVC::kMaxWidgets; ++slot) {
        C::LayoutNode* card = own.widgetNode(slot);
        if (!card) {
            trace.line("    card %u: none", unsigned(slot));
            continue;
        }
        // Shown and enabled are separate states and are traced apart. The cost is added while the
        // lock panel is visible; an open card's line ends at "lock 0".
        trace.line("    card %u: %s, %s, title \"%s\", boss mark %d, complete mark %d, lock %d%s%s", unsigned(slot),
                   card->hasFlag(C::kNodeActive) ? "shown" : "hidden",
                   own.isWidgetEnabled(slot) ? "enabled" : "disabled",
                   cardText(own, slot, "Title").c_str(), int(cardShows(own, slot, "BossMarker")),
                   int(cardShows(own, slot, "CompleteMark")), int(cardShows(own, slot, "LockPanel")),
                   cardShows(own, slot, "LockPanel") ? ", cost " : "",
                   cardShows(own, slot, "LockPanel") ? cardText(own, slot, "Cost").c_str() : "");
    }
}

// Hands the release straight to the card's node, with no pointer position involved. Slots count
// from 0, so slot 2 is the third card; a slot without a card is passed over.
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
    // Without pools the lookup is skipped and the definition is built from null. The mode is
    // overwritten in either case, and its own isValid decides the result.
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
    // A copy would shut the localization down a second time when destroyed, so copying is ruled
    // out.
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;
};

constexpr const char* kArenaMode = "*GameMode_Rogue_Zorva_Thin_Place*";
// Bit 18 of the component flags; seatPlayers sets it on each hero it finds.
constexpr uint64_t kPlayerActorFlag = 0x40000;
// The key under which runPlayerDetails stores the run time, in seconds, on the player's record.
constexpr uint32_t kRunTimeKey = hashFnv1a("RunTime");
// Praxton's run: fifteen powers (two pages of twelve) and the arena's two
// kinds of choice.
const char* const kPraxtonPowers[] = {
    "Buff_Ooze_002_OozeStrike",     "Buff_Ninja_003_ShurikenDash",     "Buff_Ninja_009_QuickHands",
    "Buff_Ninja_001_ShurikenAttacks", "Buff_Ninja_010_ThrowingArtsChakram", "Buff_Zhelk_009_ChainLightning",
    "Buff_Zhelk_007_Electrifying",  "Buff_Zhelk_010_StormyWeather",    "Buff_Zhelk_006_Shocking",
    "Buff_Metal_003_Overdrive",     "Buff_Metal_010_SystemCalibration", "Buff_Metal_008_RegularCustomer",
    "Buff_Metal_017_CompoundInterest", "Buff_Water_009_Frost",          "Buff_Water_003_WaterDash",
};
// Kept apart from the powers because these go through PowerStage::pickReward and not through pick.
const char* const kPraxtonChoices[] = {"Buff_Flex_001", "Buff_Hex_001"};
const char* const kYuskavarinPowers[] = {"Buff_Astral_010_Revival", "Buff_Zhelk_003_LightningDash"};
const char* const kZevrakinPowers[] = {"Buff_Water_011_FlashFreeze", "Buff_Water_005_SplashDamage"};
// The peer id each hero's machine has in the session.
struct Player {
    const char* mpHero;
    const char* mpPeer;
};
// The hero names are looked up in the world. Zevrakin's peer id must equal the one that
// runPlayerDetails publishes in its leave event, or that event would name nobody seated here.
constexpr Player kPlayers[] = {
    {"Praxton", "peer-praxton"}, {"Yuskavarin", "peer-yuskavarin"}, {"Zevrakin", "peer-zevrakin"}};

// The handler's name is turned into an event id and sent to the screen's view, so no button is
// pressed. The name has to match exactly, including its case: some begin with "on", the close
// handler with "On".
void click(ArenaRunDetailsVC& view, const char* handler)
{
    C::Event event(C::eventIdFromName(handler));
    view.getView()->sendEvent(event, false);
}

std::string labelOf(Kiv::UI::ViewController* view, const char* name)
{
    auto* label = view ? dynamic_cast<Kiv::UI::Label*>(view->findNamedNode(hashFnv1a(name))) : nullptr;
    return label ? label->getText().str().c_str() : "<none>";
}

// Works like topOptions: null unless the player details are on top, with the type id tested before
// the cast.
ArenaRunDetailsMC* topDetails(InGameView& view)
{
    C::NavigationEntry* entry = view.getStack()->getTopEntry();
    if (!entry || !entry->typeId() || *entry->typeId() != screenTypeId<ArenaRunDetailsMC>())
        return nullptr;
    return static_cast<ArenaRunDetailsMC*>(entry->userObject());
}

// The players of the run: the player-actor flag and their peer ids.
void seatPlayers(InGameViewWorld& world)
{
    // A hero missing from the world is skipped. Both runs seat the players before the run-details
    // key, so the screen finds the flag and the peer ids when it builds its records.
    for (const Player& player : kPlayers)
        if (G::CActor* hero = world.hero(player.mpHero)) {
            G::Component::setFlags(hero, kPlayerActorFlag, true);
            if (CPlayerInfo* info = G::findChild<CPlayerInfo>(hero))
                info->mPeerId = player.mpPeer;
        }
}

std::string heroOf(InGameViewWorld& world, const RunDetailsPlayerRecord& record)
{
    // The record holds a reference to its actor, so it is resolved afresh on each call.
    return world.nameOf(G::ActorReference(record.mActor).resolve());
}

void traceDetailsRecords(ScenarioTrace& trace, InGameViewWorld& world, const ArenaRunDetailsMC& screen)
{
    C::LayoutNode* left = screen.view()->findNamedNode(hashFnv1a("SidePanelLeftButton"));
    C::LayoutNode* right = screen.view()->findNamedNode(hashFnv1a("SidePanelRightButton"));
    // Reads "active" when both buttons exist and both are active; a single missing or inactive one
    // gives "inactive".
    trace.line("  authority %d, side panel buttons %s", int(screen.isAuthority()),
               left && right && left->isActive() && right->isActive() ? "active" : "inactive");
    trace.line("  %zu records", screen.records().size());
    for (const RunDetailsPlayerRecord& record : screen.records()) {
        std::string modifiers;
        for (const RunDetailsModifierEntry& entry : record.mModifiers)
            modifiers += std::string(modifiers.empty() ? "" : ", ") + entry.mSymbol.c_str();
        std::string slots;
        // Powers that name a slot are listed apart from the paged ones, each as its slot number
        // and symbol.
        for (const auto& [slot, entry] : record.mPowerSlots)
            slots += std::string(slots.empty() ? "" : ", ") + std::to_string(slot) + " " + entry.mSymbol.c_str();
        trace.line("    %s (%s): hero %u, local %d, requested %d, arena level %d, time \"%s\", health %u/%u, "
                   "coins %d, %zu paged powers, slots [%s], modifiers [%s]",
                   heroOf(world, record).c_str(), record.mPeerId.c_str(), unsigned(record.mHeroIndex),
                   int(record.mbIsLocalPlayer), int(record.mbSelectedAtOpen), int(record.mArenaLevel),
                   record.mTimeText.c_str(), unsigned(record.mHealth), unsigned(record.mMaxHealth),
                   int(record.mCurrencies[0]), record.mPowers.size(), slots.c_str(), modifiers.c_str());
    }
}

std::string widgetItems(ArenaRunDetailsVC& view, RunDetailsWidget* (ArenaRunDetailsVC::*widget)(uint32_t) const,
                        uint32_t count)
{
    // The widget getter comes in as a pointer to member, so one loop serves the slots, the powers
    // and the modifiers.
    std::string text;
    // Places that have no widget or do not accept selection are left out, so the text lists the
    // filled places without gaps. A power at level 2 reads as its symbol and " Lv 2"; a modifier
    // has no level.
    for (uint32_t i = 0; i < count; ++i)
        if (RunDetailsWidget* item = (view.*widget)(i); item && item->mAcceptsSelection)
            text += std::string(text.empty() ? "" : ", ") + item->mSymbol.c_str() +
                    (item->mIsModifier ? "" : " Lv " + std::to_string(item->mLevel));
    return text;
}

void traceDetailsShown(ScenarioTrace& trace, InGameViewWorld& world, const ArenaRunDetailsMC& screen)
{
    // May be null; the line below then reads "none", with page -1 of 0. Page numbers count from 0,
    // so the first of two pages reads "0 of 2".
    const RunDetailsPlayerRecord* record = screen.current();
    ArenaRunDetailsVC& view = *screen.view();
    trace.line("  shown: %s, power page %d of %zu, modifier page %d of %zu",
               record ? heroOf(world, *record).c_str() : "none", record ? int(record->mCurrentPowerPage) : -1,
               record ? record->mPowerPages.size() : size_t(0), record ? int(record->mCurrentModifierPage) : -1,
               record ? record->mModifierPages.size() : size_t(0));
    // The health bar is looked up before its visibility is asked, so a view without one reads
    // "hidden".
    trace.line("    alias \"%s\", character \"%s\", arena level \"%s\", health %s \"%s\"", labelOf(&view, "Alias").c_str(),
               labelOf(&view, "CharacterName").c_str(), labelOf(&view, "Player_Arena_Level").c_str(),
               view.findNamedNode(hashFnv1a("HealthBar")) && view.findNamedNode(hashFnv1a("HealthBar"))->isVisible()
                   ? "shown"
                   : "hidden",
               labelOf(&view, "Health").c_str());
    trace.line("    slots: %s", widgetItems(view, &ArenaRunDetailsVC::powerSlotWidget, RunDetailsVC::kPowerSlotWidgetCount).c_str());
    trace.line("    powers: %s", widgetItems(view, &ArenaRunDetailsVC::powerWidget, RunDetailsVC::kPowerWidgetCount).c_str());
    trace.line("    modifiers: %s",
               widgetItems(view, &ArenaRunDetailsVC::modifierWidget, RunDetailsVC::kModifierWidgetCount).c_str());
}

// The arena run on the host: the details over the run-details key.
void runPlayerDetails(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view, CGameMode& mode)
{
    // The switch to the arena mode happens inside this trace call's argument; removing the line
    // would leave the run in the side hub's mode.
    trace.line("the arena run of the Docks: mode %s", useMode(mode, kArenaMode) ? "shipped" : "missing");
    world.step(2);
    trace.line("  mode kind %d", int(GameModeHelpers::currentModeKind()));
    seatPlayers(world);
    G::CActor* praxton = world.hero("Praxton");
    CPlayerInfo* info = praxton ? G::findChild<CPlayerInfo>(praxton) : nullptr;
    if (!info)
        return;
    // 3660 seconds are 3600 + 60, the hour and the minute that the stats page has to show.
    info->setKeyedField(kRunTimeKey, 3660);
    PlayerInfo::setStat(*info, StatAttribute::Coins, 0, 42.0f);
    // Two level-ups; their 3 s burst of speed is over before the key.
    PowerStage::give(praxton, praxton, "Buff_Arena_PlayerLevel", 2, -1.0f);
    trace.line("Praxton's powers and choices");
    for (const char* power : kPraxtonPowers)
        PowerStage::pick(trace, praxton, power);
    for (const char* choice : kPraxtonChoices)
        PowerStage::pickReward(trace, praxton, choice, choice);
    trace.line("the others' powers");
    for (const char* power : kYuskavarinPowers)
        PowerStage::pick(trace, world.hero("Yuskavarin"), power);
    for (const char* power : kZevrakinPowers)
        PowerStage::pick(trace, world.hero("Zevrakin"), power);
    // These steps are the wait that the level-up note above relies on: the burst has to be over
    // before the key is pressed.
    world.step(200);

    trace.line("the run-details key");
    view.onInventoryClicked(praxton);
    world.step(20);
    trace.line("  stack: %s, menu pause %d", describeStack(view).c_str(), int(MenuPause::isActive()));
    // Fetched once and used up to the close button. The screen and its view belong to the stack
    // entry, so after the close click the code reads nothing but the stack and the pause.
    ArenaRunDetailsMC* screen = topDetails(view);
    if (!screen) {
        trace.line("  no player details");
        return;
    }
    ArenaRunDetailsVC& details = *screen->view();
    traceDetailsRecords(trace, world, *screen);
    traceDetailsShown(trace, world, *screen);
    trace.line("the side panel's next player (inactive under authority)");
    // The event is sent although the button is inactive, so the lines traced next show whether the
    // player on display stays the same.
    click(details, "onSidePanelRightButtonClicked");
    world.step(20);
    traceDetailsShown(trace, world, *screen);
    // Fifteen paged powers at twelve a page make two pages: the first holds twelve, this one the
    // remaining three.
    trace.line("the next power page");
    click(details, "onPowersRightButtonClicked");
    world.step(20);
    traceDetailsShown(trace, world, *screen);
    trace.line("the next power page again: round to the first");
    click(details, "onPowersRightButtonClicked");
    world.step(20);
    traceDetailsShown(trace, world, *screen);
    trace.line("the stats page");
    // The same event is sent again once the labels are read, to turn the stats page back before
    // Zevrakin leaves.
    click(details, "onViewStatsButtonClicked");
    world.step(20);
    // These labels are looked up in the stats view, not in the screen's main view as in
    // traceDetailsShown.
    trace.line("  stats shown %d: time \"%s\", scrap \"%s\"", int(details.statsShown()),
               labelOf(details.statsView(), "TimeInGameValue").c_str(), labelOf(details.statsView(), "ScrapValue").c_str());
    click(details, "onViewStatsButtonClicked");
    world.step(20);
    trace.line("Zevrakin leaves");
    // The casts give the last two arguments definite types; a bare nullptr and 0 would be passed
    // as a null pointer type and an int.
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "peer-zevrakin",
                                     static_cast<const uint64_t*>(nullptr), uint8_t(0));
    traceDetailsRecords(trace, world, *screen);
    // Asked again and not kept from before, since the record shown may be the one that was
    // removed.
    trace.line("  current: %s", screen->current() ? heroOf(world, *screen->current()).c_str() : "none");
    trace.line("the close button");
    click(details, "OnCloseClicked");
    // Runs actions the close has queued before the world steps, so that the stack and the pause
    // are read after their effect.
    G::ActionQueue::flush();
    world.step(20);
    trace.line("  stack: %s, menu pause %d", describeStack(view).c_str(), int(MenuPause::isActive()));
}

// Prints nothing when no logic has started, so a missing line in the trace means that the portal
// was not asked for.
void traceStarts(ScenarioTrace& trace, ArenaLogicLog& logics)
{
    for (const std::string& start : logics.take())
        trace.line("  level logic started: %s", start.c_str());
}

} // namespace

void runArenaScreens(ScenarioTrace& trace)
{
    // Declared outside the block, so the main queue outlives the world and everything hosted in
    // it.
    MainQueueScope mainQueue;
    {
        // True makes this world the host; the replay passes false for a client.
        InGameViewWorld world(trace, true);
        if (!world.ready()) {
            trace.line("world not loaded");
            return;
        }
        // The client's start-up makes the challenge record and loads its
        // texts.
        ArenaChallengeSelection::create();
        // Declared before the view, so it is destroyed after it and the texts stay loaded while
        // the view exists.
        const EnglishTexts texts;
        world.makeLocal("Praxton", 0);
        // This one component serves the whole run: runPlayerDetails later puts the arena's
        // definition into it in place of the side hub's.
        auto* mode = G::componentAs<CGameMode>(G::spawnComponent(CGameMode::sTypeIndex, nullptr));
        trace.line("the side hub: mode %s", mode && useMode(*mode, kSideHubMode) ? "shipped" : "missing");
        RecordingConnection connection;
        // Recording starts before any screen opens, so the packets of the card release are in the
        // frames that the replay reads.
        world.recordForRemotePeer(trace, connection, "arena-screens");
        listen(trace);
        ArenaLogicLog logics;
        G::CActor* praxton = world.hero("Praxton");
        CPlayerInfo* info = praxton ? G::findChild<CPlayerInfo>(praxton) : nullptr;
        if (!info) {
            trace.line("no player record");
            return;
        }
        // Set before the screen opens, since the card states rest on them: the win completes the
        // first challenge, and 10 light coins fall short of the third one's 80.
        PlayerInfo::setStat(*info, StatAttribute::DarkCoins, 1, 60.0f);
        PlayerInfo::setStat(*info, StatAttribute::LightCoins, 1, 10.0f);
        PlayerInfo::setStat(*info, kDocksOneWins, 1, 1.0f);
        // Reads the values back instead of repeating the constants, so the trace shows what was
        // really stored. The win count falls back to 0 when it is absent.
        trace.line("Praxton: dark coins %d, light coins %d, Docks one won %d", int(PlayerInfo::statValue(*info, 0)),
                   int(PlayerInfo::statValue(*info, 1)), int(ActorAttributes::getValue(info, kDocksOneWins, 1, 0.0f)));

        auto view = std::make_unique<InGameView>();
        // The harness works with the view by reference, so each way out from here has to unhost it
        // before the unique_ptr destroys it.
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
        // The record traced after this shows whether the locked card has changed the selection.
        release(*options->view(), 2);
        world.step(2);
        trace.line("  challenge record %08x", unsigned(ArenaChallengeSelection::selected()));
        trace.line("a release on the second card");
        // This release leads to the screen closing, so options must not be used from here on; the
        // code below goes through the view.
        release(*options->view(), 1);
        // The queued portal request runs here, and the steps that follow give the screen time to
        // close before the stack is traced.
        G::ActionQueue::flush();
        world.step(30);
        trace.line("  challenge record %08x", unsigned(ArenaChallengeSelection::selected()));
        traceStarts(trace, logics);
        trace.line("  stack: %s, menu pause %d", describeStack(*view).c_str(), int(MenuPause::isActive()));
        // Follows the options part on the same view, once that screen has closed, so the details
        // open on an otherwise finished stack.
        runPlayerDetails(trace, world, *view, *mode);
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
        // A world that is not ready skips to the router clean-up and the "end" line.
        if (world.ready()) {
            ArenaChallengeSelection::create();
            const EnglishTexts texts;
            // The local hero differs from the host's, so the same players come out with the local
            // mark on another record.
            world.makeLocal("Yuskavarin", 0);
            listen(trace);
            ArenaLogicLog logics;
            auto view = std::make_unique<InGameView>();
            world.harness().host(*view);
            world.step(30);
            trace.line("the Docks' arena options on the client");
            // Opened before the frames are fed: the replayed request needs an open options screen
            // for its closing to be seen.
            view->openScreen(SCREEN_ARENA_MODE_SELECTOR_1, world.hero("Yuskavarin"), nullptr);
            world.step(30);
            trace.line("  stack: %s", describeStack(*view).c_str());
            RecordingConnection own;
            // Attached before the feed, so that the first packet is traced too.
            traceReceivedPackets(trace, own);
            // Steps the world by one from the feed's callback, so the effects of the packets show
            // up among the packet lines and not all at the end.
            own.feed(trace, recorded, [&world] { world.step(1); });
            G::ActionQueue::flush();
            world.step(30);
            traceStarts(trace, logics);
            // Traced after the replay to show that the host's selection has not reached the
            // client's record.
            trace.line("  challenge record %08x", unsigned(ArenaChallengeSelection::selected()));
            trace.line("  stack: %s", describeStack(*view).c_str());
            // This run spawns its mode component after the replay, so the arena's definition is
            // the first that it puts into it.
            auto* mode = G::componentAs<CGameMode>(G::spawnComponent(CGameMode::sTypeIndex, nullptr));
            trace.line("the arena run on the client: mode %s",
                       mode && useMode(*mode, kArenaMode) ? "shipped" : "missing");
            seatPlayers(world);
            // The pause is traced before the key as well as after it, so the trace shows whether
            // opening the details changed it on a client.
            trace.line("the run-details key on the client (menu pause %d)", int(MenuPause::isActive()));
            view->onInventoryClicked(world.hero("Yuskavarin"));
            world.step(20);
            trace.line("  stack: %s, menu pause %d", describeStack(*view).c_str(), int(MenuPause::isActive()));
            if (ArenaRunDetailsMC* screen = topDetails(*view)) {
                traceDetailsRecords(trace, world, *screen);
                traceDetailsShown(trace, world, *screen);
                // Three clicks are one more than the number of other players, so the trace also
                // shows what the panel does after them.
                for (int i = 0; i < 3; ++i) {
                    trace.line("the side panel's next player");
                    click(*screen->view(), "onSidePanelRightButtonClicked");
                    world.step(20);
                    traceDetailsShown(trace, world, *screen);
                }
                trace.line("the back button");
                // The client leaves by the back button where the host used the close button, so
                // between them the two runs cover both ways out.
                click(*screen->view(), "onBackButtonClicked");
                world.step(20);
                trace.line("  stack: %s, menu pause %d", describeStack(*view).c_str(), int(MenuPause::isActive()));
            }
            // Comes before the unsubscribing, so events raised while the view is taken down are
            // still traced.
            world.harness().unhost(*view);
            Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
            trace.line("own connection received %zu packets", own.count());
            ArenaChallengeSelection::destroy();
        }
    }
    // The router is shared and outlives the world, so its handlers are removed here, also when the
    // world was not loaded.
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
