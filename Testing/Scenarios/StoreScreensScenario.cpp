// The reward choice and the in-run shop on a host with its local hero
// (Praxton) and a remote peer (Yuskavarin's machine) on a recording
// connection, on the shipped data and the fake clock, seed 1. The level's
// room rewards manager makes the offers and the in-game view's queue opens
// the screens. The hero starts with 60 coins and one reroll.
// The rewards screen: back refused while it lists items, the selection of
// an index past the end and of -1, a reroll by another local player (its
// pad owns the input), a reroll that spends the hero's one reroll, a reroll
// with none left (the insufficient-funds sound), a tap on a card and the
// confirm button (the grant, the screen closed). The next rooms' offers
// 3 s and 6 s after the screen was hidden, each confirmed at once: taken
// at 3 s, ignored at 6 s until the screen's 0.8 s have passed. The shop:
// its prices against the coins, the power choice's pack bought (charged,
// zoomed into its picks without a grant), a reroll of the pack with none
// left, back refused while the picks are listed, a pick bought with the
// pad (free), an unknown hero id keeping the portrait, the compare button
// on an item that replaces nothing (the panel stays closed), and back out.
// Then an offer for the remote peer's hero goes to its machine only.
// After each step a line gives the stack and the store screen on top (its
// zoom, selection, reroll count, portrait, readiness, title, confirm button
// the console bar's price and reroll prompts and each listed item; this world loads no client texts, so the title and
// the rewards screen's confirm label are empty); the
// controllers' own trace lines (each build's list, each grant, reroll and
// zoom), the client events and the sound layer's calls are lines of their
// own,
// and every frame the host sends is shown in hex. The frames replay into a
// client world whose own hero is Yuskavarin: it hears its own offer and the
// host hero's coins and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Client/App/HostHooks.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/Store/StoreItemWidgetV2.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivUI/Controls/PushButton.h"
#include "KivSound/SoundLayer.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RunSeeds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"

#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace Kiv::Solvane;
using Manager = CSolvaneRoomRewardsManager;

constexpr int32_t kStartCoins = 60;
constexpr int32_t kStartRerolls = 1;

ScenarioTrace* gTrace = nullptr;

void onHostTrace(const char* line)
{
    if (gTrace)
        gTrace->line("  %s", line);
}

void onClientEvent(void* name)
{
    gTrace->line("  client event %s", static_cast<const char*>(name));
}
void onNamedClientEvent(void* name, const char* text)
{
    gTrace->line("  client event %s %s", static_cast<const char*>(name), text ? text : "");
}
void onDoubleSelect(void*, int32_t argument)
{
    gTrace->line("  event gameEvent_onDoubleSelectSuccessful %d", int(argument));
}
void onRewardsEvent(void*, const StoreOffer* offer)
{
    if (!offer)
        return;
    G::Component* actor = G::WeakHandle(offer->mPlayer).resolve();
    gTrace->line("  event gameEvent_onRewards for %s, mode %u, roll %llu, rewards %08x %08x %08x %08x",
                 actor && G::componentAs<G::CActor>(actor) ? "a hero" : "none", unsigned(offer->mOfferMode),
                 (unsigned long long)offer->mRollId, unsigned(offer->mRewards[0]), unsigned(offer->mRewards[1]),
                 unsigned(offer->mRewards[2]), unsigned(offer->mRewards[3]));
}

const char* const kPlainEvents[] = {"clientevent_CurrencyModelUpdated"};
const char* const kNamedEvents[] = {"clientevent_AnalyticsScreenEnter", "clientevent_AnalyticsScreenClosed"};

void listen()
{
    for (const char* name : kPlainEvents)
        Kiv::Base::gClientEventBus.subscribe(const_cast<char*>(name), hashFnv1a(name), &onClientEvent, 0,
                                             "StoreScreensScenario", name);
    for (const char* name : kNamedEvents)
        Kiv::Base::gClientEventBus.subscribe(const_cast<char*>(name), hashFnv1a(name), &onNamedClientEvent, 0,
                                             "StoreScreensScenario", name);
    Kiv::Base::gGameEventBus.subscribe(&gTrace, hashFnv1a("gameEvent_onDoubleSelectSuccessful"), &onDoubleSelect, 0,
                                       "StoreScreensScenario", "onDoubleSelectSuccessful");
}

void stopListening()
{
    for (const char* name : kPlainEvents)
        Kiv::Base::gClientEventBus.unsubscribeAll(const_cast<char*>(name));
    for (const char* name : kNamedEvents)
        Kiv::Base::gClientEventBus.unsubscribeAll(const_cast<char*>(name));
    Kiv::Base::gGameEventBus.unsubscribeAll(&gTrace);
}

// The hero's coins, rerolls and reward buffs (name and stacks).
void writeHero(ScenarioTrace& trace, const char* who, G::CActor* hero)
{
    std::string buffs;
    if (const auto* set = hero ? G::findChild<G::CBuffSet>(hero) : nullptr)
        for (const G::CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
            if (buff->getName() && *buff->getName())
                buffs += std::string(buffs.empty() ? "" : ", ") + buff->getName() + " x" +
                         std::to_string(buff->getStackCount());
    trace.line("  %s: coins %d, rerolls %d, buffs [%s]", who, int(PlayerInfo::coinBalance(hero)),
               int(PlayerInfo::luckyDiceBalance(hero)), buffs.c_str());
}

class StoreRun {
public:
    StoreRun(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view, Manager& manager)
        : mTrace(trace), mWorld(world), mView(view), mManager(manager), mpHero(world.hero("Praxton"))
    {
    }

    InGameView::StoreController* top() const
    {
        C::NavigationEntry* entry = mView.getStack()->getTopEntry();
        if (!entry || !entry->typeId())
            return nullptr;
        if (*entry->typeId() == screenTypeId<RewardsMC>())
            return &mView.rewards();
        if (*entry->typeId() == screenTypeId<StoreMC>())
            return &mView.store();
        return nullptr;
    }

    // One frame; the time a store screen came on top is kept.
    void step()
    {
        mWorld.step(1);
        StageSounds::update(mTrace, InGameViewWorld::kFrame);
        const bool onTop = top() != nullptr;
        if (onTop && !mbOnTop)
            mShownAt = C::Scheduler::getClock();
        mbOnTop = onTop;
    }

    void settle(const char* what, uint32_t frames = 60)
    {
        G::ActionQueue::flush();
        for (uint32_t i = 0; i < frames; ++i)
            step();
        describe(what);
    }

    // The stack, and the store screen on top as its view shows it.
    void describe(const char* what)
    {
        mTrace.line("%s: stack [%s] pause %s", what, describeStack(mView).c_str(),
                    MenuPause::isActive() ? "on" : "off");
        InGameView::StoreController* controller = top();
        if (!controller)
            return;
        BaseStoreVCV2* view = controller->view();
        mTrace.line("  %s: zoom %d, selected %d, rerolls %d, portrait %s %s, shown %d, ready %d, must stay %d",
                    controller == &mView.rewards() ? "Rewards" : "Store", int(view->zoomMode()),
                    int(view->selectedItem()), int(view->rerollCount()),
                    view->portraitFrame().empty() ? "none" : view->portraitFrame().c_str(),
                    view->portraitImage().empty() ? "none" : view->portraitImage().c_str(), int(view->isShown()),
                    int(view->isReady()), int(controller->mustStay()));
        const BaseStoreVCV2::ConfirmButton& confirm = view->confirmButton();
        char label[64] = {};
        confirm.mLabel.toUtf8(label, int32_t(sizeof label));
        char title[64] = {};
        view->headerTitle().toUtf8(title, int32_t(sizeof title));
        mTrace.line("  title \"%s\", confirm \"%s\", icon %s%s, tints %08x %08x, purchasable %d, buy button %d", title, label,
                    confirm.mIcon.empty() ? "none" : confirm.mIcon.c_str(), confirm.mbIconVisible ? "" : " hidden",
                    unsigned(confirm.mTint.mValue), unsigned(confirm.mInkTint.mValue),
                    int(confirm.mbPurchaseEnabled), int(confirm.mbBuyVisible));
        const BaseStoreVCV2::Prompts& prompts = view->prompts();
        mTrace.line("  prompts: ok %s \"%s\" %s, reroll \"%s\" %s",
                    prompts.mbOkIconVisible ? prompts.mOkIcon.c_str() : "no icon", prompts.mOkText.str().c_str(),
                    prompts.mbOkEnabled ? "enabled" : "disabled", prompts.mTopText.str().c_str(),
                    prompts.mbTopEnabled ? "enabled" : "disabled");
        const auto& items = view->items();
        for (uint32_t i = 0; i < items.count(); ++i) {
            const StoreItemData& item = items[i];
            const StoreItemWidgetV2* card = i < view->cards().size() ? view->cards()[i] : nullptr;
            mTrace.line("  item %u: %s (%s, id %04x) kind %d price %d amount %d%s%s%s%s, card %s", unsigned(i),
                        item.mSymbol.empty() ? "-" : item.mSymbol.c_str(),
                        item.mTitleId.empty() ? "no title" : item.mTitleId.c_str(), unsigned(item.mId),
                        int(item.mKind), int(item.mPrice),
                        int(item.mAmount), item.mbEnabled ? "" : " unavailable", item.mbPurchased ? " taken" : "",
                        item.mbGated ? " locked" : "", item.mChildren.empty() ? "" : " pack",
                        card ? (card->isSelectedStyle() ? "selected" : "shown") : "none");
        }
        writeHero(mTrace, "host", mpHero);
    }

    // The compare and replace panels of the store screen on top.
    void describeCompare(const char* what)
    {
        InGameView::StoreController* controller = top();
        if (!controller) {
            mTrace.line("%s: no store screen on top", what);
            return;
        }
        const BaseStoreVCV2* view = controller->view();
        const BaseStoreVCV2::ReplacePanel& replace = view->replacePanel();
        mTrace.line("%s: selected %d, comparing %d, replace panel %s (image %s, slot %s)", what,
                    int(view->selectedItem()), int(view->isComparing()), replace.mbVisible ? "shown" : "hidden",
                    replace.mResource.empty() ? "none" : replace.mResource.c_str(),
                    replace.mSlot.empty() ? "none" : replace.mSlot.c_str());
        if (!view->isComparing())
            return;
        const StoreItemData* sides[2] = {&view->compareOffered(), &view->compareCurrent()};
        for (uint32_t side = 0; side < 2; ++side) {
            const StoreItemData& item = *sides[side];
            const StoreItemWidgetV2* card = side < view->compareCards().size() ? view->compareCards()[side] : nullptr;
            mTrace.line("  side %u: %s kind %d level %d%s, card %s", unsigned(side),
                        item.mSymbol.empty() ? "-" : item.mSymbol.c_str(), int(item.mKind), int(item.mLevel),
                        item.mbEnabled ? "" : " unavailable",
                        card ? (card->isFocused() ? "focused" : "shown") : "none");
        }
    }

    // A click that the screen's layout dispatches, sent from the first
    // card's button and bubbling up, as a button's own dispatch is.
    void dispatch(const char* name, int32_t code = 0)
    {
        InGameView::StoreController* controller = top();
        if (!controller || controller->view()->cards().empty()) {
            mTrace.line("  %s: no store screen on top", name);
            return;
        }
        C::Event event(C::eventIdFromName(name));
        event.mValue = code;
        controller->view()->cards()[0]->button()->sendEvent(event, true);
    }

    // The first listed item that is not a pack; -1 for none.
    int32_t firstPlainItem() const
    {
        InGameView::StoreController* controller = top();
        if (!controller)
            return -1;
        const auto& items = controller->view()->items();
        for (uint32_t i = 0; i < items.count(); ++i)
            if (items[i].mChildren.empty() && items[i].mbEnabled)
                return int32_t(i);
        return -1;
    }

    // A room's offer `seconds` after the rewards screen was last hidden,
    // its first plain item confirmed at once, and once more a second later
    // when the first confirmation was not taken.
    void reopenAfter(uint32_t seconds)
    {
        mTrace.line("== a room's offer %u s after the rewards screen was hidden", unsigned(seconds));
        while (C::Scheduler::getClock() - mHiddenAt < double(seconds))
            step();
        // The next room's offer: the last one is forgotten, as a room's
        // start forgets it.
        mManager.forgetRewards(mpHero);
        mManager.requestRewards(mpHero, Manager::kSourceRoom, 0);
        settle("  offered", 2);
        mTrace.line("  shown %.2f s after the hide", mShownAt - mHiddenAt);
        for (uint32_t attempt = 0; attempt < 2 && top() == &mView.rewards(); ++attempt) {
            const int32_t item = firstPlainItem();
            mTrace.line("== confirm item %d%s", int(item), attempt ? " a second later" : " at once");
            if (item >= 0)
                top()->view()->selectItemByClick(item);
            confirm();
            settle(top() ? "  not taken" : "  chosen", attempt ? 2 : 60);
        }
    }

    // The confirm button; the hide time is kept when the screen closes.
    void confirm()
    {
        dispatch("OnConfirmClicked");
        if (!top())
            mHiddenAt = C::Scheduler::getClock();
    }

    void run()
    {
        writeHero(mTrace, "host", mpHero);
        mTrace.line("== the cleared room's offer");
        mManager.requestRewards(mpHero, Manager::kSourceRoom, 0);
        settle("  offered");

        mTrace.line("== back while the rewards screen lists items");
        dispatch("OnBackButtonClicked");
        settle("  back", 2);

        if (InGameView::StoreController* rewards = top()) {
            const int32_t count = int32_t(rewards->view()->items().count());
            for (const int32_t index : {7, -1, 1}) {
                mTrace.line("== select index %d of %d", int(index), int(count));
                rewards->view()->selectItem(index, true);
                mTrace.line("  selected %d", int(rewards->view()->selectedItem()));
            }
        }

        mTrace.line("== a reroll by the second local player, whose pad owns the input");
        if (InputMap* input = mWorld.input()) {
            mWorld.makeLocal("Zevrakin", 1);
            LocalPlayerSlots devices;
            devices.assign(InputMap::kKeyboardDevice, 0);
            devices.assign(1, 1);
            input->setPlayerDevices(devices);
            input->pushContext(1);
            if (InGameView::StoreController* rewards = top())
                rewards->view()->clickReroll();
            input->popContext();
        }
        settle("  refused", 2);

        mTrace.line("== a reroll with one left");
        if (InGameView::StoreController* rewards = top())
            rewards->view()->clickReroll();
        settle("  rerolled");

        mTrace.line("== a reroll with none left");
        if (InGameView::StoreController* rewards = top())
            rewards->view()->clickReroll();
        settle("  refused", 2);

        mTrace.line("== a tap on the second card, then the confirm button");
        if (InGameView::StoreController* rewards = top()) {
            rewards->view()->selectItemByClick(1);
            mTrace.line("  selected %d", int(rewards->view()->selectedItem()));
        }
        confirm();
        settle("  chosen");
        reopenAfter(3);
        reopenAfter(6);

        mTrace.line("== the break room's shop");
        const double requestedAt = C::Scheduler::getClock();
        mManager.requestRewards(mpHero, Manager::kSourceShop, 0);
        // The shop comes on top a while after the rewards screen's close and
        // takes a confirmation 0.8 s later.
        settle("  offered", 90);
        mTrace.line("  shown %.2f s after the request", mShownAt - requestedAt);
        if (InGameView::StoreController* store = top()) {
            // The dearest item the coins cover, bought with the confirm
            // button: the power choice's pack, which zooms into its picks.
            const auto& items = store->view()->items();
            int32_t bought = -1;
            for (uint32_t i = 0; i < items.count(); ++i)
                if (items[i].mbEnabled && (bought < 0 || items[i].mPrice > items[uint32_t(bought)].mPrice))
                    bought = int32_t(i);
            mTrace.line("== buy item %d", int(bought));
            if (bought >= 0) {
                store->view()->selectItemByClick(bought);
                dispatch("OnConfirmClicked");
            }
            settle("  bought", 2);
        }
        mTrace.line("== a reroll in the shop with none left");
        if (InGameView::StoreController* store = top())
            store->view()->clickReroll();
        settle("  refused", 30);

        mTrace.line("== back while the shop lists the pack's picks");
        dispatch("OnBackButtonClicked");
        settle("  back", 2);

        // The pad's button makes the pad the last input; the focus engine's
        // activation of the focused card is the click with the code of the
        // selected item.
        mTrace.line("== a pad's press on the selected pick");
        if (mWorld.harness().connectPad(1)) {
            mWorld.harness().pad(1, "buttonA", true);
            settle("  pressed", 2);
            mWorld.harness().pad(1, "buttonA", false);
            settle("  released", 2);
        }
        mTrace.line("  last input kinds %u", unsigned(Kiv::Input::getLastInputKinds()));
        dispatch("OnItemClicked", BaseStoreVCV2::kClickCodeConfirmSelected);
        settle("  bought", 2);

        mTrace.line("== an unknown hero id");
        if (InGameView::StoreController* store = top())
            store->view()->setHeroPortrait(7);
        describe("  portrait");

        mTrace.line("== compare the selected item, which replaces nothing");
        dispatch("OnCompareClicked");
        describeCompare("  compare");

        mTrace.line("== back from the shop");
        dispatch("OnBackButtonClicked");
        settle("  back", 2);
        mTrace.line("== the remote peer's hero's offer");
        mManager.requestRewards(mWorld.hero("Yuskavarin"), Manager::kSourceRoom, 0);
        settle("  offered", 2);
    }

private:
    // The next break room's shop: a pack bought, and its pick that grows a
    // power the hero holds compared with it, then bought.
    ScenarioTrace& mTrace;
    InGameViewWorld& mWorld;
    InGameView& mView;
    Manager& mManager;
    G::CActor* mpHero;
    double mHiddenAt = 0.0;
    double mShownAt = 0.0;
    bool mbOnTop = false;
};

Manager* furnishRewards()
{
    if (Manager* manager = Manager::find())
        return manager;
    G::CLevel* level = G::CLevel::findLive();
    return level ? G::componentAs<Manager>(G::createComponent(level, Manager::sTypeIndex)) : nullptr;
}

} // namespace

void runStoreScreens(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    InGameViewWorld world(trace, true);
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    seedRunDraws(1);
    world.makeLocal("Praxton", 0);
    G::spawnComponent(CGameMode::sTypeIndex, nullptr);
    RecordingConnection connection;
    world.recordForRemotePeer(trace, connection, "store-screens");
    Manager* manager = furnishRewards();
    if (!manager) {
        trace.line("no rewards manager");
        return;
    }
    gTrace = &trace;
    // The client game's music engine plays the screens' events into the
    // sound layer the start-up made, with the master bank the start-up
    // loaded: the refused reroll plays its shipped event.
    MusicEngineScope music;
    StageSounds sounds;
    HostHooks hooks = getHostHooks();
    const HostHooks previousHooks = hooks;
    hooks.mpTrace = &onHostTrace;
    setHostHooks(hooks);
    listen();
    G::CActor* hero = world.hero("Praxton");
    ActionSetPlayerStatField(ActorRef(hero), 0, StatAttribute::Coins, 0, float(kStartCoins)).execute(false);
    ActionSetPlayerStatField(ActorRef(hero), 0, StatAttribute::LuckyDice, 0, float(kStartRerolls)).execute(false);
    G::ActionQueue::flush();
    {
        auto view = std::make_unique<InGameView>();
        world.harness().host(*view);
        view->setLoading(false);
        world.step(2);
        StoreRun(trace, world, *view, *manager).run();
        world.harness().unhost(*view);
    }
    stopListening();
    setHostHooks(previousHooks);
    gTrace = nullptr;
    MenuPause::leave();
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayStoreScreens(ScenarioTrace& trace, const std::string& recorded)
{
    MainQueueScope mainQueue;
    {
        InGameViewWorld world(trace, false);
        if (world.ready()) {
            world.makeLocal("Yuskavarin", 0);
            gTrace = &trace;
            Kiv::Base::gGameEventBus.subscribe(&trace, kEventOnRewards, &onRewardsEvent, 0, "StoreScreensScenario",
                                               "onRewards");
            world.step(1);
            trace.line("client world, own hero Yuskavarin");
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            own.feed(trace, recorded, [] {});
            G::ActionQueue::flush();
            world.step(1);
            writeHero(trace, "client's Praxton", world.hero("Praxton"));
            writeHero(trace, "client's Yuskavarin", world.hero("Yuskavarin"));
            Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
            gTrace = nullptr;
            trace.line("own connection received %zu packets", own.count());
        }
    }
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
