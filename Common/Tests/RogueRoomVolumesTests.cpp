// The room-bounds and encounter-trigger volumes: who is announced, to whom,
// and under which game modes.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::RogueFlowWorld;

// enter() fires this event straight at a volume's own logic, so the tests move no actor and depend
// on no overlap detection.
constexpr uint32_t kVolumeEnter = 0xaef43438;
constexpr uint32_t kListener = hashFnv1a("Test_VolumeListener");

// One entry per hook call. The actor is kept as a bare pointer and is just compared with the
// fixture's actors, never followed.
struct Heard {
    uint32_t mEvent;
    G::CActor* mpTarget;
};
// The hooks are plain function pointers with no object of their own, so their record has to live
// outside the fixture. It outlasts each test, which is why the fixture clears it at both ends and
// the looping tests clear it per case.
std::vector<Heard>& heard()
{
    static std::vector<Heard> events;
    return events;
}

// The event stored is this hook's own constant, not something read from the context, so a record
// tells which of the two nodes ran.
uint32_t noteBounds(G::LevelLogicRunContext& context, int32_t)
{
    heard().push_back({RoomBounds::RogueEvent_OnRoomBoundsEntered, G::contextActorA(context)});
    return 1;
}
uint32_t noteTrigger(G::LevelLogicRunContext& context, int32_t)
{
    heard().push_back({EncounterTrigger::RogueEvent_OnEncounterTriggerEntered, G::contextActorA(context)});
    return 1;
}

// Gives the listener one custom callback node per event, each holding a single callback block. The
// scratch scope stays open on the logic's arena while the nodes and blocks are made, so creation
// has to stay between open and close.
void buildListener(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    const std::pair<uint32_t, uint32_t (*)(G::LevelLogicRunContext&, int32_t)> hooks[] = {
        {RoomBounds::RogueEvent_OnRoomBoundsEntered, &noteBounds},
        {EncounterTrigger::RogueEvent_OnEncounterTriggerEntered, &noteTrigger},
    };
    for (const auto& [event, function] : hooks) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
        G::CallbackParams params;
        params.setCallback(function, 0);
        if (node)
            node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

// The posted buff events: {event, name argument}.
class BuffEventLog : public G::ActionDispatchObserver {
public:
    // The queue is created before the observer is set, and the destructor undoes both in reverse.
    // Detaching first means that tearing down the queue cannot call into an observer that is half
    // destroyed.
    BuffEventLog()
    {
        G::ActionQueue::create(true);
        G::ActionQueue::setDispatchObserver(this);
    }
    ~BuffEventLog() override
    {
        G::ActionQueue::setDispatchObserver(nullptr);
        G::ActionQueue::destroy();
    }
    // The queue holds the address of this object, and a copy's destructor would detach the
    // observer and destroy the queue a second time.
    BuffEventLog(const BuffEventLog&) = delete;
    BuffEventLog& operator=(const BuffEventLog&) = delete;
    void onApplied(const G::GameplayAction& action) override
    {
        // The observer is told of applied actions of other kinds too, and the cast drops those.
        // The third event value is the one the tests compare with the hash of the volume's name.
        if (const auto* signal = dynamic_cast<const G::ActionSignalBuffEvent*>(&action))
            mEvents.push_back({signal->mEventHash, signal->mEventValue3});
    }
    std::vector<std::pair<uint32_t, uint32_t>> mEvents;
};

class RoomVolumesTest : public ::testing::Test {
protected:
    // By the time this body runs, the flow world and then the queue exist, because members are
    // built in declaration order. The definition has to be registered before it is instantiated by
    // name, and the listener has to be in place before a test enters a volume.
    RoomVolumesTest()
    {
        heard().clear();
        G::LevelLogicDefinitionRegistry::registerDefinition(kListener, &buildListener);
        mFlow.instantiate("Test_VolumeListener");
        mpHero = actor(0x1 | 0x20);
        mpOther = actor(0x1 | 0x20);
        // All three actors come from addPlayer and differ in the flags added here: the enemy is
        // not given bit 0x1, which both heroes get. That makes it the one the volumes should
        // ignore.
        mpEnemy = actor(0x20);
    }
    ~RoomVolumesTest() override { heard().clear(); }

    G::CActor* actor(uint64_t flags)
    {
        G::CActor* a = mFlow.world().addPlayer();
        if (a) {
            G::changeWorldFlags(a, flags, true);
            G::createComponent(a, G::CBuffSet::sTypeIndex);
        }
        return a;
    }
    // The volume's own level logic reports the actor entering it.
    void enter(G::WeakHandle volume, G::CActor* who)
    {
        auto* logic = volume.resolve() ? G::componentAs<G::CLevelLogic>(volume.resolve()) : nullptr;
        // A fatal assertion in a helper leaves just the helper. The calling test goes on and then
        // fails on its own counts.
        ASSERT_NE(logic, nullptr);
        G::LevelEventArgs args;
        // A null actor becomes a handle that resolves to nothing, which is how the case without an
        // actor is made.
        args.mActorA = G::WeakHandle(who);
        logic->fire(kVolumeEnter, &args);
        // The frame lets the listening logics run and the flush applies the queued actions, which
        // is when onApplied sees them. Both logs are therefore up to date when enter() returns.
        mFlow.frame(0.02f);
        G::ActionQueue::flush();
    }

    RogueFlowWorld mFlow;
    BuffEventLog mBuffEvents;
    G::CActor* mpHero = nullptr;
    G::CActor* mpOther = nullptr;
    G::CActor* mpEnemy = nullptr;
};

TEST_F(RoomVolumesTest, AHeroEnteringBoundsIsAnnouncedToItsBuffsAndEveryLogic)
{
    G::WeakHandle volume = mFlow.instantiate("Docks_Room_16_Bounds");
    enter(volume, mpHero);
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].mEvent, RoomBounds::RogueEvent_OnRoomBoundsEntered);
    EXPECT_EQ(heard()[0].mpTarget, mpHero);
    ASSERT_EQ(mBuffEvents.mEvents.size(), 1u);
    EXPECT_EQ(mBuffEvents.mEvents[0].first, RoomBounds::RogueBuffEvent_OnRoomBoundsEntered);
    EXPECT_EQ(mBuffEvents.mEvents[0].second, hashFnv1a("Docks_Room_16_Bounds"));

    // An enemy, a stale actor and no actor at all: nothing.
    enter(volume, mpEnemy);
    enter(volume, nullptr);
    // Both logs still hold the single entry of the first hero, so the two ignored calls added
    // nothing. The two hero entries below then bring each log to 3.
    EXPECT_EQ(heard().size(), 1u);
    EXPECT_EQ(mBuffEvents.mEvents.size(), 1u);

    // Each hero is announced on its own, and again when it comes back.
    enter(volume, mpOther);
    enter(volume, mpHero);
    ASSERT_EQ(heard().size(), 3u);
    EXPECT_EQ(heard()[1].mpTarget, mpOther);
    EXPECT_EQ(heard()[2].mpTarget, mpHero);
    EXPECT_EQ(mBuffEvents.mEvents.size(), 3u);
}

TEST_F(RoomVolumesTest, TutorialRulesOfTheTwoRooftopsVolumes)
{
    // The first two names follow opposite rules: Room_100 announces just in the tutorial, the
    // entry room just outside it. The last two are announced with the flag set and with it clear,
    // one state each.
    struct Case {
        const char* volume;
        bool tutorial;
        bool announced;
    };
    const Case cases[] = {
        {"Rooftops_Room_100_Bounds", false, false}, {"Rooftops_Room_100_Bounds", true, true},
        {"Rooftops_Entry_Room_Bounds", true, false}, {"Rooftops_Entry_Room_Bounds", false, true},
        {"Sewers_Boss_Room_Bounds", true, true},     {"Break_Bounds", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.volume) + (c.tutorial ? " tutorial" : ""));
        heard().clear();
        mBuffEvents.mEvents.clear();
        // The mode is set before the volume is created, so the case holds whether the rule is read
        // at creation or on entry.
        mFlow.world().setModeByte(GameModeLayout::kFlag564, c.tutorial ? 1 : 0);
        enter(mFlow.instantiate(c.volume), mpHero);
        EXPECT_EQ(heard().size(), c.announced ? 1u : 0u);
        // This one is fatal because the block below indexes the first element.
        ASSERT_EQ(mBuffEvents.mEvents.size(), c.announced ? 1u : 0u);
        if (c.announced) {
            EXPECT_EQ(mBuffEvents.mEvents[0].second, hashFnv1a(c.volume));
        }
    }
}

// The enemy goes first, while the record is empty, so a wrong announcement cannot hide behind the
// hero's. The buff log is not cleared between the names, so the last check covers both: a trigger
// reaches the level logics but posts no buff event.
TEST_F(RoomVolumesTest, EncounterTriggersAreAlikeAndHeroOnly)
{
    for (const char* name : {"ch1r7_EncounterTrigger", "ch1r1_EncounterTrigger"}) {
        SCOPED_TRACE(name);
        heard().clear();
        G::WeakHandle volume = mFlow.instantiate(name);
        enter(volume, mpEnemy);
        EXPECT_TRUE(heard().empty());
        enter(volume, mpHero);
        ASSERT_EQ(heard().size(), 1u);
        EXPECT_EQ(heard()[0].mEvent, EncounterTrigger::RogueEvent_OnEncounterTriggerEntered);
        EXPECT_EQ(heard()[0].mpTarget, mpHero);
    }
    EXPECT_TRUE(mBuffEvents.mEvents.empty());
}

} // namespace
} // namespace Kiv::Solvane
