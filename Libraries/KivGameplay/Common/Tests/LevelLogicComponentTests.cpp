// The level logic as a component (its start, its events from the game bus
// and from the level loader's message, its variables, its delegate and the
// deferred stop), the level (actor sets, variables, locator set), the
// self-removing delegate and the synchronised state that runs a logic.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelLogicDelegate.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CSyncedState.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Lines = std::vector<std::string>;

// Drives a level logic through its start, a message, bus events and direct fire() calls, and
// checks the text its blocks leave here. The build thunks below fill a logic with nodes when it
// starts, the blocks in them push one line per call, and the tests compare the whole vector, so a
// missing, extra or reordered call fails. SetUp empties it, and tests empty it again where earlier
// lines would be in the way.
Lines gLines;
// Keyed by address, not by handle, so an entry says nothing about whether its component still
// lives. The entry is stored from the derived pointer and looked up from a Component pointer; the
// two must be the same address for a name to be found.
std::map<const void*, std::string> gNames;

// Gives "-" for a handle that resolves to nothing and "?" for a live component no test has named,
// so a wrong actor never reads like an absent one.
std::string nameOf(WeakHandle handle)
{
    Component* component = handle.resolve();
    if (!component)
        return "-";
    const auto found = gNames.find(component);
    return found == gNames.end() ? "?" : found->second;
}

// Writes the event it runs for and the run's actors A and C.
class EventBlock : public LevelLogicBlock {
public:
    explicit EventBlock(const char* name) : mpName(name) {}
    uint32_t execute(LevelLogicRunContext& context) override
    {
        // The handles are resolved while the block runs, so the line keeps the names as they were
        // then, even if an actor is freed later.
        gLines.push_back(std::string(mpName) + " A=" + nameOf(context.mArgs.mActorA) +
                         " C=" + nameOf(context.mArgs.mActorC));
        return 1;
    }

private:
    const char* mpName;
};

// Stops its own logic's callbacks while it runs, then suspends.
class StoppingBlock : public LevelLogicBlock {
public:
    uint32_t execute(LevelLogicRunContext& context) override
    {
        gLines.push_back("stopping");
        // The node that holds this block is still executing here, so the logic can't throw its run
        // away until execute() has returned.
        context.mpOwner->stopCallbacks();
        // Suspending leaves the step unfinished, which gives the deferred stop something to
        // cancel.
        return 0;
    }
    void cancel(LevelLogicRunContext&) override { gLines.push_back("cancelled"); }
};

struct EventName {
    uint32_t mHash;
    const char* mpName;
};
// buildEventLogic makes one node per row. An event without a row has no node to write a line, so a
// test that expects its line needs a row here first.
const EventName kEvents[] = {
    {LevelEvents::kOnApply, "onApply"},
    {LevelEvents::kOnMatchStart, "onMatchStart"},
    {LevelEvents::kOnPlayerConnect, "onPlayerConnect"},
    {LevelEvents::kOnPlayerReconnect, "onPlayerReconnect"},
    {LevelEvents::kOnBotEnter, "onBotEnter"},
    {LevelEvents::kOnMatchEnd, "onMatchEnd"},
    {LevelEvents::kOnActorCreated, "onActorCreated"},
};

// Places the block in the arena of the scope that is open at the time, so it may only be called
// between ScratchArena::open and close. The memory belongs to the arena: the result must not be
// deleted. Alignment is fixed at 8 bytes.
template <class Block, class... Args>
Block* make(Args... args)
{
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(Block), 8);
    return new (memory) Block(args...);
}

void buildEventLogic(CLevelLogic* logic)
{
    ScratchArena scope;
    // Opened on the logic's own arena before the first make(), which allocates from whatever arena
    // is current.
    ScratchArena::open(&scope, logic->getArena());
    for (const EventName& event : kEvents) {
        auto* node = createCallback<LevelLogicCallback_Custom>(logic, event.mHash);
        node->mBlocks.append(make<EventBlock>(event.mpName));
    }
    ScratchArena::close(&scope);
}

// Puts two blocks in one node: the first stops the logic, the second would write "after". That
// line must not turn up, which shows that the stop also holds back the rest of the list.
void buildStoppingLogic(CLevelLogic* logic)
{
    ScratchArena scope;
    ScratchArena::open(&scope, logic->getArena());
    auto* node = createCallback<LevelLogicCallback_Custom>(logic, Kiv::Base::hashFnv1a("stopNow"));
    node->mBlocks.append(make<StoppingBlock>());
    node->mBlocks.append(make<EventBlock>("after"));
    ScratchArena::close(&scope);
}

// The id serves as the registry key, as the argument of start() and, once a logic has started, as
// its slot tag.
constexpr uint32_t kEventLogic = Kiv::Base::hashFnv1a("SessionTestEventLogic");
constexpr uint32_t kStoppingLogic = Kiv::Base::hashFnv1a("SessionTestStoppingLogic");

// Gives each test a level with one logic below it. The logic is not started, so a test can
// subscribe or spawn actors first and then choose the definition and the delegate.
class LevelLogicComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use mpLevel and
        // mpLogic without checking them again.
        ASSERT_TRUE(mScene.loaded());
        gLines.clear();
        gNames.clear();
        // Both definitions must be registered before start() looks them up by id.
        LevelLogicDefinitionRegistry::registerDefinition(kEventLogic, &buildEventLogic);
        LevelLogicDefinitionRegistry::registerDefinition(kStoppingLogic, &buildStoppingLogic);
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        ASSERT_NE(mpLevel, nullptr);
        mpLogic = static_cast<CLevelLogic*>(createComponent(mpLevel, CLevelLogic::sTypeIndex));
        ASSERT_NE(mpLogic, nullptr);
    }
    void TearDown() override { gNames.clear(); }

    // Spawns an actor and makes sure its team has a CTeam component, which the events report as C.
    // The component is made only when none exists for that team, so a second actor on the same
    // team shares it and its teamName is ignored.
    CActor* actorOnTeam(const char* name, uint8_t team, const char* teamName)
    {
        CActor* actor = mScene.spawnStandard("Walker");
        actor->mTeam = team;
        gNames[actor] = name;
        if (!CTeam::findByTeam(team)) {
            auto* component = static_cast<CTeam*>(spawnComponent(CTeam::sTypeIndex, nullptr));
            component->setTeam(team);
            gNames[component] = teamName;
        }
        return actor;
    }

    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, ""}}};
    CLevel* mpLevel = nullptr;
    CLevelLogic* mpLogic = nullptr;
};

// Counts calls of whatever event it is subscribed to. The target must be an int that outlives the
// subscription, since its address is all the handler has.
void countApply(LocalEventHandler* handler, Component*, uint32_t*, void*) { ++*static_cast<int*>(handler->target()); }

TEST_F(LevelLogicComponentTest, AnUnknownDefinitionStillAppliesAndListens)
{
    int applied = 0;
    int ended = 0;
    // Subscribed before start(), because onApply is raised inside it; a later subscription would
    // leave the count at 0.
    mpLogic->mEvents.subscribe(LevelEvents::kOnApply, LocalEventHandler::make(&applied, 0, &countApply));
    mpLogic->mEvents.subscribe(LevelEvents::kOnMatchEnd, LocalEventHandler::make(&ended, 0, &countApply));
    mpLogic->start(nullptr, Kiv::Base::hashFnv1a("NoSuchLogic"));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(mpLogic->callbackCount(), 0u);
    // The tag is the requested id, even though no definition was found for it.
    EXPECT_EQ(getSlotTag(mpLogic), Kiv::Base::hashFnv1a("NoSuchLogic"));
    Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnPostMatchEnd, 2u, 0u);
    EXPECT_EQ(ended, 1) << "subscribed to the bus all the same";
    freeComponentNow(mpLogic);
    Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnPostMatchEnd, 2u, 0u);
    EXPECT_EQ(ended, 1) << "and off it once destroyed";
}

TEST_F(LevelLogicComponentTest, GameEventsBecomeLevelEvents)
{
    CActor* hero = actorOnTeam("hero", 1, "team1");
    CActor* bot = actorOnTeam("bot", 2, "team2");
    mpLogic->start(nullptr, kEventLogic);
    const uint64_t heroId = getWorldId(hero);
    // An id that belongs to no actor of this test, for the case where the lookup finds nothing.
    const uint64_t nobody = 0xfffffffffffull;
    auto& bus = Kiv::Base::gGameEventBus;
    struct Case {
        const char* name;
        // The lambdas capture nothing, so that they convert to this plain function pointer; what
        // they need comes in as arguments, and each case uses only its own.
        void (*raise)(CLevelLogic*, CActor*, CActor*, const uint64_t*, const uint64_t*);
        Lines expected;
    };
    const Case cases[] = {
        {"the level loader's message", [](CLevelLogic* logic, CActor*, CActor*, const uint64_t*, const uint64_t*) {
             sendMessage(logic, CLevelLogic::kMsgMatchStart);
         }, {"onMatchStart A=- C=-"}},
        {"a first connect", [](CLevelLogic*, CActor*, CActor*, const uint64_t* id, const uint64_t*) {
             // The last argument tells the two connects apart: 1 becomes onPlayerConnect, 0 in the
             // next case becomes onPlayerReconnect. The actor is found from its world id, and its
             // team from the actor.
             Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnPlayerConnect, "uuid", id, uint8_t(1));
         }, {"onPlayerConnect A=hero C=team1"}},
        {"a reconnect", [](CLevelLogic*, CActor*, CActor*, const uint64_t* id, const uint64_t*) {
             Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnPlayerConnect, "uuid", id, uint8_t(0));
         }, {"onPlayerReconnect A=hero C=team1"}},
        {"a connect of no actor", [](CLevelLogic*, CActor*, CActor*, const uint64_t*, const uint64_t* none) {
             // An id without an actor doesn't suppress the event; it is raised with A and C empty.
             Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnPlayerConnect, "uuid", none, uint8_t(1));
         }, {"onPlayerConnect A=- C=-"}},
        {"a bot", [](CLevelLogic*, CActor*, CActor* b, const uint64_t*, const uint64_t*) {
             // This event carries the actor itself, not a pointer to its world id as the connects
             // do.
             Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnBotEnter, b);
         }, {"onBotEnter A=bot C=team2"}},
        {"a new actor", [](CLevelLogic*, CActor* h, CActor*, const uint64_t*, const uint64_t*) {
             Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnActorCreated, h);
         }, {"onActorCreated A=hero C=team1"}},
        {"the match's end", [](CLevelLogic*, CActor*, CActor*, const uint64_t*, const uint64_t*) {
             Kiv::Base::gGameEventBus.publish(CLevelLogic::kEventOnPostMatchEnd, 2u, 0u);
         }, {"onMatchEnd A=- C=-"}},
    };
    // Hero and bot were there before the start, yet only onApply has run: starting raises no
    // onActorCreated for existing actors.
    EXPECT_EQ(gLines, (Lines{"onApply A=- C=-"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one running logic, so the lines of the case before must go first.
        gLines.clear();
        c.raise(mpLogic, hero, bot, &heroId, &nobody);
        EXPECT_EQ(gLines, c.expected);
    }
    (void)bus;
}

TEST_F(LevelLogicComponentTest, DelegateAndItsWorldId)
{
    CActor* owner = mScene.spawnStandard("Walker");
    mpLogic->start(owner, kEventLogic);
    EXPECT_EQ(mpLogic->getDelegate(), owner);
    EXPECT_EQ(mpLogic->getDelegateWorldId(), getWorldId(owner));
    // Without this check the comparison above would also pass with 0 on both sides.
    EXPECT_NE(mpLogic->getDelegateWorldId(), 0u);
    freeComponentNow(owner);
    EXPECT_EQ(mpLogic->getDelegate(), nullptr);
    EXPECT_EQ(mpLogic->getDelegateWorldId(), 0u);
    // Looks at the stored handle itself, so it has to come after the getters have seen that the
    // owner is gone.
    EXPECT_EQ(mpLogic->mDelegate.target(), nullptr) << "a stale handle is reset";
}

TEST_F(LevelLogicComponentTest, StoppingFromInsideARunningNodeIsDeferred)
{
    // This definition has no onApply node, so starting it writes no line and "stopping" is the
    // first entry.
    mpLogic->start(nullptr, kStoppingLogic);
    LevelEventArgs args;
    mpLogic->fire(Kiv::Base::hashFnv1a("stopNow"), &args);
    LevelLogicCallback* node = mpLogic->firstCallback();
    ASSERT_NE(node, nullptr);
    // The step in progress finishes and is then cancelled; the next never
    // starts.
    EXPECT_EQ(gLines, (Lines{"stopping", "cancelled"}));
    // The update is the resume at which the stopped run is dropped.
    CLevelLogic::update(mpLogic);
    EXPECT_EQ(node->suspendedCount(), 0u) << "discarded at the next resume";
    EXPECT_EQ(std::count(gLines.begin(), gLines.end(), "after"), 0);
}

TEST_F(LevelLogicComponentTest, LogicVariablesHoldSixty)
{
    BehaviorMemory& table = mpLogic->mVariables;
    for (uint32_t key = 1; key <= 60; ++key) {
        // Set to the opposite of the expected value, so the check fails if find() doesn't write
        // it.
        bool created = false;
        ASSERT_NE(table.find(key, true, &created), nullptr);
        EXPECT_TRUE(created);
    }
    bool created = true;
    EXPECT_EQ(table.find(61, true, &created), nullptr) << "a 61st variable is refused";
    EXPECT_TRUE(table.remove(7));
    EXPECT_FALSE(table.remove(7));
    const BehaviorMemory::List list = table.list();
    // 60 were stored, the 61st was refused and key 7 was removed once, which leaves 59.
    ASSERT_EQ(list.mCount, 59u);
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < list.mCount; ++i)
        keys.push_back(list.mEntries[i].mKey);
    // adjacent_find sees only neighbouring duplicates, and the list's order is not relied on, so
    // the keys are sorted first.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "each listed once";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 7u), 0);
}

TEST_F(LevelLogicComponentTest, LevelVariablesHaveNoLimit)
{
    BehaviorMemory& table = mpLevel->mVariables;
    EXPECT_EQ(table.valueSize(), 16u);
    for (uint32_t key = 1; key <= 100; ++key) {
        auto* value = static_cast<uint8_t*>(table.find(key, true));
        ASSERT_NE(value, nullptr);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(value[i], 0);
        // Marks each value with its key, which fits a byte up to 100. Reading 42 back below shows
        // that the value survived the growth of the table.
        value[0] = uint8_t(key);
    }
    EXPECT_EQ(mpLevel->mVariables.size(), 100u);
    EXPECT_EQ(static_cast<uint8_t*>(table.find(42, false))[0], 42);
    EXPECT_EQ(table.find(101, false), nullptr);
    EXPECT_TRUE(table.remove(42));
    EXPECT_FALSE(table.remove(42));
    EXPECT_EQ(mpLevel->mVariables.size(), 99u);
    // The list is capped: it gives kMaxCapacity entries while size() reports 99, so count level
    // variables with size().
    EXPECT_EQ(table.list().mCount, BehaviorMemory::kMaxCapacity);
}

TEST_F(LevelLogicComponentTest, LevelOwnsItsLocatorSetButNotItsActorSets)
{
    CLocatorSet* locators = mpLevel->getLocatorSet();
    ASSERT_NE(locators, nullptr);
    EXPECT_EQ(locators->parent(), mpLevel);
    const uint32_t waves = Kiv::Base::hashFnv1a("Waves");
    mpLevel->addActorSet(&waves);
    CActorSet* set = mpLevel->findActorSet(waves);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->parent(), nullptr);
    EXPECT_EQ(mpLevel->findActorSet(Kiv::Base::hashFnv1a("Other")), nullptr);
    // Taken before the level is freed, because a raw pointer couldn't show whether the set is
    // still alive.
    WeakHandle kept(set);
    freeComponentNow(mpLevel);
    EXPECT_EQ(kept.resolve(), set) << "the actor set outlives the level";
    // The set has no parent that would take it along, so the test frees it itself.
    freeComponentNow(set);
}

TEST_F(LevelLogicComponentTest, DelegateComponentRemovesItselfOnceItsTargetIsGone)
{
    CActor* target = mScene.spawnStandard("Walker");
    auto* delegate = static_cast<CLevelLogicDelegate*>(createComponent(mpLevel, CLevelLogicDelegate::sTypeIndex));
    ASSERT_NE(delegate, nullptr);
    delegate->setTarget(target);
    CLevelLogicDelegate::update(delegate);
    EXPECT_FALSE(delegate->isPendingDestroy());
    freeComponentNow(target);
    // The lost target is noticed in update(), which marks the component for destruction and
    // doesn't free it at once; that is why it can still be read below.
    CLevelLogicDelegate::update(delegate);
    EXPECT_TRUE(delegate->isPendingDestroy());
}

TEST_F(LevelLogicComponentTest, SyncedStateRunsAFreshLogicForEachValue)
{
    CActor* actor = mScene.spawnStandard("Walker");
    struct Case {
        const char* name;
        Component* parent;
        Component* expectedDelegate;
    };
    // The delegate follows from the parent: an actor becomes the delegate of the logic, while a
    // level leaves it without one.
    const Case cases[] = {{"below an actor", actor, actor}, {"below the level", mpLevel, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* state = static_cast<CSyncedState*>(createComponent(c.parent, CSyncedState::sTypeIndex));
        ASSERT_NE(state, nullptr);
        state->setTag(9);
        state->setState(kEventLogic);
        CLevelLogic* first = state->getLogic();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->parent(), state);
        EXPECT_EQ(first->getDelegate(), c.expectedDelegate);
        EXPECT_EQ(getSlotTag(first), kEventLogic);
        // Drops the first logic's onApply line, so that what is compared below comes from the
        // second start alone.
        gLines.clear();
        state->setState(kEventLogic);
        CLevelLogic* second = state->getLogic();
        ASSERT_NE(second, nullptr);
        // The old logic is only marked for destruction at this point, so its address can't have
        // been reused and the comparison means something.
        EXPECT_NE(second, first) << "the same value twice: a fresh logic";
        EXPECT_TRUE(first->isPendingDestroy());
        EXPECT_EQ(gLines, (Lines{"onApply A=- C=-"}));
    }
}

} // namespace
