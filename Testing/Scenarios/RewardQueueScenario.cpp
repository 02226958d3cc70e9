// The in-game view's reward queue on a host with two local heroes (Praxton
// in slot 0, Zevrakin in slot 1) and a remote peer (Yuskavarin's machine) on
// a recording connection. The offers and bonus values come as the rewards
// manager sends them, as ActionRewards and ActionBonusRewards for a hero.
// Lines give the queue's records after each event, the stack as it changes,
// the offer each store screen holds (its roll id and hero), the analytics
// events with their four definitions and the stores' offers just before
// each offer is set, the close actions and the ceremony's
// hand-over; the packets for the remote hero go out as frames (in hex with
// the peer reached). The frames replay into a client world whose own hero
// is Yuskavarin: it receives that hero's offers only and sends nothing back.
#include "Client/App/GamePackets.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Actions/RewardStoreActions.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MainQueueScope.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace Kiv::Solvane;

// These three values go into ActionRewards::mOfferMode through offer(). The replay's
// onReplayedRewards prints the same numbers as the mode, so a room offer reads mode 0 and an
// enhancement pack mode 2.
constexpr uint8_t kRoom = 0;
constexpr uint8_t kShop = 1;
constexpr uint8_t kEnhancementPack = 2;

// One analytics event to listen for. The address of an entry in gAnalytics serves as the
// subscriber, so the bus hands the entry back to onAnalytics, which reads the event's name from
// it. The entries must therefore stay at fixed addresses while subscribed.
struct Analytics {
    const char* mpName;
    uint32_t mKey;
};
Analytics gAnalytics[] = {
    {"clientevent_AnalyticsRoomRewardsOffered", hashFnv1a("clientevent_AnalyticsRoomRewardsOffered")},
    {"clientevent_AnalyticsShopRewardsOffered", hashFnv1a("clientevent_AnalyticsShopRewardsOffered")},
    {"clientevent_AnalyticsEnhancementPackOffered", hashFnv1a("clientevent_AnalyticsEnhancementPackOffered")},
};

// Drives the view's queue and traces what changes. Each step (an offer, a bonus, a close or a
// frame) ends in report(), which compares the view's state with the strings kept from the report
// before. The static pointers allow one live QueueRun at a time: a second would take over the
// callbacks, and its destructor would clear them for both.
class QueueRun {
public:
    QueueRun(ScenarioTrace& trace, InGameViewWorld& world, InGameView& view)
        : mTrace(trace), mWorld(world), mView(view)
    {
        auto& client = Kiv::Base::gClientEventBus;
        client.subscribe(&gAnalytics[0], gAnalytics[0].mKey, &onAnalytics, 0, "RewardQueueScenario", "room");
        client.subscribe(&gAnalytics[1], gAnalytics[1].mKey, &onAnalytics, 0, "RewardQueueScenario", "shop");
        client.subscribe(&gAnalytics[2], gAnalytics[2].mKey, &onAnalytics, 0, "RewardQueueScenario", "pack");
        // Here the run itself is the subscriber, unlike the analytics entries above, so the
        // callback gets its QueueRun as the first argument.
        Kiv::Base::gGameEventBus.subscribe(this, kOnCloseHUDElement, &onCloseHudElement, 0, "RewardQueueScenario",
                                           "onCloseHUDElement");
        sTrace = &trace;
        sRun = this;
    }
    ~QueueRun()
    {
        // Unsubscribing goes by subscriber address, so each analytics entry has to be removed by
        // itself; passing this would leave all three subscribed to a trace that may be gone.
        for (Analytics& event : gAnalytics)
            Kiv::Base::gClientEventBus.unsubscribeAll(&event);
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        sTrace = nullptr;
        sRun = nullptr;
    }
    QueueRun(const QueueRun&) = delete;
    QueueRun& operator=(const QueueRun&) = delete;

    void offer(const char* hero, uint8_t mode, uint64_t roll)
    {
        mTrace.line("ActionRewards for %s, mode %u, roll %llu", hero, unsigned(mode), (unsigned long long)roll);
        ActionRewards action{ActorRef(mWorld.hero(hero))};
        action.mRollId = roll;
        action.mOfferMode = mode;
        // Gives every slot a non-zero id that shows its roll: roll 2 fills 33, 34 and so on, roll
        // 30 starts at 481. Ids of neighbouring rolls stay apart as long as there are at most 16
        // slots.
        for (uint32_t i = 0; i < ActionRewards::kSlots; ++i)
            action.mRewards[i] = uint32_t(roll * 16 + i + 1);
        action.execute(false);
        // The flush comes before the report so that actions queued by this one have run when the
        // state is compared.
        G::ActionQueue::flush();
        report();
    }
    void bonus(const char* hero, int32_t first)
    {
        mTrace.line("ActionBonusRewards for %s, counts from %d", hero, int(first));
        ActionBonusRewards action{ActorRef(mWorld.hero(hero))};
        // Consecutive counts make a swapped or lost value visible: with first 20 the array holds
        // 20, 21, 22 and so on.
        for (uint32_t i = 0; i < ActionBonusRewards::kCountCount; ++i)
            action.mCounts[i] = first + int32_t(i);
        action.execute(false);
        G::ActionQueue::flush();
        report();
    }
    // The store screen on top closes itself, as its close button does:
    // the close call, then the pop.
    void closeTop(const char* why)
    {
        Kiv::Composite::NavigationEntry* top = mView.getStack()->getTopEntry();
        // The entry's user object is the address of its controller, which tells the two store
        // screens apart from any other screen on the stack.
        const bool rewards = top && top->userObject() == &mView.rewards();
        const bool store = top && top->userObject() == &mView.store();
        if (!rewards && !store) {
            mTrace.line("close the top (%s): no store screen on top", why);
            return;
        }
        mTrace.line("close %s (%s)", rewards ? "Rewards" : "the Store", why);
        InGameView::StoreController& controller = rewards ? static_cast<InGameView::StoreController&>(mView.rewards())
                                                          : static_cast<InGameView::StoreController&>(mView.store());
        // The callback is optional. It runs, and the queue is flushed, while the screen is still
        // on the stack; popping first would change the order of the traced events.
        if (controller.closeCallback().mpFunction)
            controller.closeCallback().mpFunction(controller.closeCallback().mpObject, &controller);
        G::ActionQueue::flush();
        mView.closeScreen(rewards ? SCREEN_REWARDS : SCREEN_STORE);
        report();
    }
    // Frames (at 60 a second, counted from the view's start), a line for
    // each change.
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            mWorld.step(1);
            // Starts at 0 when the QueueRun is made, so the two steps runRewardQueue takes before
            // that are not in the number. At 60 frames a second, 0.3 s is 18 frames.
            ++mFrame;
            report();
        }
    }
    // Frames until the stack is back to the HUD alone and nothing waits.
    void closeEverything(const char* why)
    {
        // The guard bounds the wait at 40 rounds of 30 frames, 1200 frames or 20 s, so a queue
        // that never drains cannot hang the scenario. A round with one stack entry but records
        // still pending closes nothing and just gives the queue 30 more frames. If another kind of
        // screen is on top, closeTop only traces that and the round is spent.
        for (int guard = 0; guard < 40; ++guard) {
            frames(30);
            if (mView.getStack()->getEntryCount() > 1)
                closeTop(why);
            else if (mView.pendingCount() == 0)
                break;
        }
        // Half a second more after the queue is empty, so that late changes are traced under the
        // case that caused them.
        frames(30);
    }

    // Prints a line only for a part that differs from the last report, which keeps idle frames out
    // of the trace. The kept strings start empty, so the first call prints the ring, the offers
    // and the ceremony as a baseline.
    void report()
    {
        std::string ring;
        for (uint32_t i = 0; i < mView.pendingCount(); ++i) {
            PendingRewards* record = mView.pendingAt(i);
            // The record holds a handle, not a pointer, and the hero may no longer resolve; nameOf
            // then gets null.
            G::Component* actor = record->mActor.resolve();
            ring += " [" + mWorld.nameOf(actor ? G::componentAs<G::CActor>(actor) : nullptr) + " slot " +
                    std::to_string(record->mLocalSlot) + " rolls";
            for (uint32_t o = 0; o < record->mOfferCount; ++o)
                ring += " " + std::to_string(record->mOffers[o].mRollId);
            ring += " bonus " + std::to_string(record->mBonus.size()) + "]";
        }
        const std::string state = "ring" + (ring.empty() ? std::string(" empty") : ring) + " dropped " +
                                  std::to_string(mView.droppedRewards());
        const std::string stack = describeStack(mView);
        const std::string offers = offerOf("rewards", mView.rewards()) + " " + offerOf("store", mView.store());
        const std::string ceremony = "ceremony hand-overs " + std::to_string(mView.ceremonyHandOvers()) +
                                     " waiting " + std::to_string(mView.ceremonyEntries().size());
        const std::string hud = mView.hasBlockFlags(InGameScreens::kBlockCeremony) ? "playing" : "idle";
        const std::string at = "  frame " + std::to_string(mFrame) + ": ";
        if (state != mRing)
            mTrace.line("%s%s", at.c_str(), state.c_str());
        if (stack != mStack)
            mTrace.line("%sstack [%s]", at.c_str(), stack.c_str());
        if (offers != mOffers)
            mTrace.line("%s%s", at.c_str(), offers.c_str());
        // The counts and the HUD state are compared as one string, so a change in either prints
        // both.
        if (ceremony + hud != mCeremony)
            mTrace.line("%s%s, the HUD's ceremony %s", at.c_str(), ceremony.c_str(), hud.c_str());
        mRing = state;
        mStack = stack;
        mOffers = offers;
        mCeremony = ceremony + hud;
    }

private:
    std::string offerOf(const char* name, InGameView::StoreController& controller)
    {
        // The fixed text and a 20-digit roll take at most 38 characters for "rewards", leaving 57
        // for the hero's name; a longer name is cut off, not overrun.
        char text[96];
        std::snprintf(text, sizeof text, "%s roll %llu for %s", name, (unsigned long long)controller.userData(),
                      mWorld.nameOf(controller.hero()).c_str());
        return text;
    }
    // Each offer's event comes just before its screen and setOffer: the
    // stores' offers at that moment show the offer set before it, so the
    // offers of one record handled in one frame are all seen.
    static void onAnalytics(void* event, const void* a, const void* b, const void* c, const void* d)
    {
        // The first argument is the analytics entry, not the run, so the run has to come from the
        // static pointer, which is null outside a QueueRun's life.
        if (!sRun)
            return;
        const std::string offers = sRun->offerOf("rewards", sRun->mView.rewards()) + ", " +
                                   sRun->offerOf("store", sRun->mView.store());
        sRun->mTrace.line("  event %s %s %s %s %s (the stores before it: %s)",
                          static_cast<const Analytics*>(event)->mpName, a ? "found" : "null", b ? "found" : "null",
                          c ? "found" : "null", d ? "found" : "null", offers.c_str());
    }
    static void onCloseHudElement(void* run, uint32_t elementId, G::CActor* actor)
    {
        if (sTrace)
            sTrace->line("  event gameEvent_onCloseHUDElement %u for %s", unsigned(elementId),
                         static_cast<QueueRun*>(run)->mWorld.nameOf(actor).c_str());
    }

    static ScenarioTrace* sTrace;
    static QueueRun* sRun;
    ScenarioTrace& mTrace;
    InGameViewWorld& mWorld;
    InGameView& mView;
    uint32_t mFrame = 0;
    std::string mRing;
    std::string mStack;
    std::string mOffers;
    std::string mCeremony;
};

ScenarioTrace* QueueRun::sTrace = nullptr;
QueueRun* QueueRun::sRun = nullptr;

// The cases share one view and one queue, so each starts from what the one before left behind.
// Moving or removing a case changes the frame numbers and possibly the stack of those after it.
void runCases(ScenarioTrace& trace, QueueRun& run, InGameView& view)
{
    trace.line("== a record is processed at once with no screen open");
    run.offer("Praxton", kRoom, 1);
    run.frames(2);
    trace.line("== while Praxton's Rewards screen is open: his next offer is fed in the next frame, Zevrakin's waits");
    run.offer("Praxton", kRoom, 2);
    run.offer("Zevrakin", kRoom, 3);
    run.frames(2);
    trace.line("== a new record for the hero whose Rewards screen is on top goes to the front");
    view.openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    run.frames(20);
    run.offer("Zevrakin", kShop, 4);
    view.closeScreen(SCREEN_RUN_DETAILS);
    run.frames(20);
    run.offer("Praxton", kRoom, 5);
    run.frames(1);
    trace.line("== closing Rewards executes the close action with 15; the next record 0.3 s after the screen left");
    // Added before the close, so that the hand-over counts report() traces have an entry to show.
    view.rewards().addCeremonyEntry({0x51, "*Reward_Praxton*", Kiv::Base::WString()});
    run.closeTop("taken");
    // Its first round runs 30 frames, 0.5 s, before it closes anything, which is longer than the
    // 0.3 s named above; the next record's screen can therefore appear first.
    run.closeEverything("seen");

    trace.line("== two offers for one hero in a row make one record; heroes A, B, A make three");
    view.openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    run.frames(20);
    // With A for Praxton and B for Zevrakin, the three records named above are rolls 10 and 11,
    // then 12, then 13. The second Praxton record stays apart because Zevrakin's lies between.
    run.offer("Praxton", kRoom, 10);
    run.offer("Praxton", kRoom, 11);
    run.offer("Zevrakin", kRoom, 12);
    run.bonus("Zevrakin", 10);
    run.offer("Praxton", kShop, 13);
    view.closeScreen(SCREEN_RUN_DETAILS);
    run.closeEverything("seen");

    trace.line("== an enhancement pack with no store open is consumed silently");
    run.offer("Praxton", kEnhancementPack, 20);
    run.frames(20);
    trace.line("== with the Store on top an enhancement pack replaces the Store's offer");
    run.offer("Praxton", kShop, 21);
    // The Store needs these frames to reach the top; a pack sent earlier would risk repeating the
    // case without a store.
    run.frames(20);
    run.offer("Praxton", kEnhancementPack, 22);
    run.frames(2);
    run.closeEverything("seen");

    trace.line("== an offer for the remote peer's hero goes to its machine only");
    run.offer("Yuskavarin", kRoom, 30);
    run.bonus("Yuskavarin", 20);
    run.frames(2);
}

} // namespace

void runRewardQueue(ScenarioTrace& trace)
{
    MainQueueScope mainQueue;
    InGameViewWorld world(trace, true);
    if (!world.ready()) {
        trace.line("world not loaded");
        return;
    }
    world.makeLocal("Praxton", 0);
    world.makeLocal("Zevrakin", 1);
    RecordingConnection connection;
    world.recordForRemotePeer(trace, connection, "reward-queue");
    trace.line("host world, two local heroes");
    {
        auto view = std::make_unique<InGameView>();
        world.harness().host(*view);
        view->setLoading(false);
        world.step(2);
        // Declared after the view and so destroyed before it, since it keeps a reference to the
        // view. It is still subscribed during unhost below, so events raised there are traced too.
        QueueRun run(trace, world, *view);
        run.report();
        runCases(trace, run, *view);
        world.harness().unhost(*view);
    }
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

namespace {

ScenarioTrace* gReplayTrace = nullptr;
InGameViewWorld* gReplayWorld = nullptr;

void onReplayedRewards(void*, const StoreOffer* offer)
{
    // Checking the trace pointer covers the world as well: replayRewardQueue sets and clears the
    // two together.
    if (!gReplayTrace || !offer)
        return;
    G::WeakHandle player = offer->mPlayer;
    G::Component* actor = player.resolve();
    gReplayTrace->line("  event gameEvent_onRewards for %s, mode %u, roll %llu",
                       gReplayWorld->nameOf(actor ? G::componentAs<G::CActor>(actor) : nullptr).c_str(),
                       unsigned(offer->mOfferMode), (unsigned long long)offer->mRollId);
}

// Takes the eight counts as separate arguments and prints the first and last. Counts that start at
// 20 and rise by one read 20 .. 27.
void onReplayedBonus(void*, G::CActor* actor, int32_t a, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t h)
{
    if (gReplayTrace)
        gReplayTrace->line("  event gameEvent_onBonusRewards for %s, %d .. %d", gReplayWorld->nameOf(actor).c_str(),
                           int(a), int(h));
}

} // namespace

void replayRewardQueue(ScenarioTrace& trace, const std::string& recorded)
{
    MainQueueScope mainQueue;
    {
        InGameViewWorld world(trace, false);
        if (world.ready()) {
            world.makeLocal("Yuskavarin", 0);
            gReplayTrace = &trace;
            gReplayWorld = &world;
            // The trace's address is used purely as the subscriber key, so one unsubscribeAll
            // removes both callbacks; they ignore that argument and use the globals.
            Kiv::Base::gGameEventBus.subscribe(&trace, kEventOnRewards, &onReplayedRewards, 0, "RewardQueueScenario",
                                               "onRewards");
            Kiv::Base::gGameEventBus.subscribe(&trace, kOnBonusRewards, &onReplayedBonus, 0, "RewardQueueScenario",
                                               "onBonusRewards");
            world.step(1);
            trace.line("client world, own hero Yuskavarin");
            RecordingConnection own;
            traceReceivedPackets(trace, own);
            own.feed(trace, recorded, [] {});
            // Must come before the unsubscribe, or events from actions still queued after the last
            // frame would miss the trace.
            G::ActionQueue::flush();
            Kiv::Base::gGameEventBus.unsubscribeAll(&trace);
            gReplayTrace = nullptr;
            gReplayWorld = nullptr;
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // The router is a single shared instance, so its registrations would otherwise outlast this
    // replay. The inner block has already destroyed the world by now.
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
