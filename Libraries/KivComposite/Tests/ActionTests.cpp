/*
 * Runs composite actions with hand-chosen time steps and compares the node, variable, sound or
 * event they touch with values worked out in advance. An action comes from a global pool through
 * its create call. It is then either handed to a node, whose updates advance it and give it back
 * when it ends, or updated directly and released by hand. Counts of taken slots therefore show
 * whether ownership ended where it should. The pool, the audio engine, the sound system and the
 * random source are global, so each has to be set up before the actions that use it and taken down
 * again afterwards. Steps such as 0.25 and 0.5 are exact in binary, which lets most results be
 * compared for equality.
 */
#include "KivBase/Math/Random.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Actions/SoundActions.h"
#include "KivComposite/Actions/TimedCallbackAction.h"
#include "KivComposite/Actions/TweenActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/GradedViewRTNode.h"
#include "KivComposite/Render/Tintable.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivSound/SoundLayer.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Composite;
using Kiv::Math::Vector2;
using Kiv::Testing::ActionPoolTest;

namespace {

// The client's ease-out quadratic.
float easeOutQuad(float t, float b, float c, float d)
{
    // b is the start, c the change (not the end value) and d the duration. Halfway, x is 0.5 and
    // the factor x * (2 - x) is 0.75, so a fade from 255 by -128 stands at 159.
    const float x = t / d;
    return c * x * (2.0f - x) + b;
}

// Steps are equal and nothing is caught up: the total time is dt * frames, and an action that ends
// on the way leaves the remaining updates to whatever follows it.
void runFrames(Node& node, float dt, int frames)
{
    for (int i = 0; i < frames; ++i)
        node.update(dt);
}

// Records every event with the id 1000 + n as its n.
struct EventLog {
    std::vector<int> mSeen;
    // The stored value is the log's own address, given at registration. The log is not copied, so
    // it has to be alive whenever a node it listens to receives one of its events.
    static void onEvent(uint64_t stored, Event& event, uint64_t)
    {
        reinterpret_cast<EventLog*>(uintptr_t(stored))->mSeen.push_back(int(event.mId - 1000));
    }
    void listen(Node& node, int first, int count)
    {
        // Registers one listener per id, from 1000 + first up to but not including 1000 + first +
        // count. listen(node, 1, 3) covers 1001 to 1003, which are logged as 1, 2 and 3.
        for (int i = first; i < first + count; ++i)
            node.addListener(uint32_t(1000 + i), EventHandler::function(&onEvent, uint64_t(uintptr_t(this))));
    }
};

} // namespace

// The pool.

TEST_F(ActionPoolTest, TakesEmptyThePoolAndReuseIsFirstInFirstOut)
{
    std::vector<DelayAction*> all;
    for (uint32_t i = 0; i < ActionPool::kSlotCount; ++i)
        all.push_back(DelayAction::create(1.0f));
    // Checking the last pointer is enough to show that the pool really holds kSlotCount actions at
    // once, since it was the final slot.
    ASSERT_NE(all.back(), nullptr);
    EXPECT_EQ(ActionPool::getTakenCount(), ActionPool::kSlotCount);
    EXPECT_EQ(ActionPool::getBuiltCount(), ActionPool::kSlotCount);
    {
        // Two takes fail inside this scope, one through create and one directly, yet exactly one
        // warning is expected: the message is not repeated for each failure.
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(DelayAction::create(1.0f), nullptr);
        EXPECT_EQ(ActionPool::take(), nullptr);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "composite action pool exhausted"), 1u);
    }
    // Slots in order of taking.
    EXPECT_EQ(ActionPool::indexOf(all[5]), 5);
    // Released 5 then 9, and handed out again as 5 then 9. A stack of free slots would return 9
    // first.
    Action::release(all[5]);
    Action::release(all[9]);
    DelayAction* first = DelayAction::create(2.0f);
    DelayAction* second = DelayAction::create(2.0f);
    EXPECT_EQ(ActionPool::indexOf(first), 5);
    EXPECT_EQ(ActionPool::indexOf(second), 9);
    // The old pointers were released, so the new owners of the two slots replace them. The loop
    // below then releases each slot exactly once.
    all[5] = first;
    all[9] = second;
    for (DelayAction* action : all)
        Action::release(action);
}

TEST_F(ActionPoolTest, ExhaustedBuildersReleaseWhatTheyWereGiven)
{
    std::vector<DelayAction*> filler;
    // Stops three short of the full pool, leaving exactly enough slots for a, b and the spawn.
    for (uint32_t i = 0; i + 3 < ActionPool::kSlotCount; ++i)
        filler.push_back(DelayAction::create(1.0f));
    Kiv::Testing::LogCapture log;
    DelayAction* a = DelayAction::create(1.0f);
    DelayAction* b = DelayAction::create(1.0f);
    SpawnAction* spawn = SpawnAction::create();
    ASSERT_NE(spawn, nullptr);
    // The pool is empty: no sequence, so its members go back.
    SequenceAction* sequence = SequenceAction::create();
    EXPECT_EQ(sequence, nullptr);
    // With no sequence to hold them, a and b are released and the null in the list is skipped.
    // What stays taken is kSlotCount - 3 fillers plus the spawn, so kSlotCount - 2.
    EXPECT_EQ(makeSequence(sequence, {a, nullptr, b}), nullptr);
    EXPECT_EQ(ActionPool::getTakenCount(), ActionPool::kSlotCount - 2);
    // A spawn that cannot take its second link keeps its first action and
    // releases the rest.
    DelayAction* c = DelayAction::create(1.0f);
    // c and d use up the two slots that a and b gave back, so the pool is full again when
    // makeSpawn needs another link.
    DelayAction* d = DelayAction::create(2.0f);
    EXPECT_EQ(makeSpawn(spawn, {c, d}), spawn);
    // The fillers, the spawn and c remain, which is kSlotCount - 3 + 2. d is the one that went
    // back.
    EXPECT_EQ(ActionPool::getTakenCount(), ActionPool::kSlotCount - 1);
    // Releasing the spawn also releases c, which it holds. That is why the count reaches 0 below
    // without c being released separately.
    Action::release(spawn);
    for (DelayAction* action : filler)
        Action::release(action);
    EXPECT_EQ(ActionPool::getTakenCount(), 0u);
}

// A plain TEST without the pool fixture, so creates return null. The builders, release and
// runAction must all accept that null.
TEST(ActionPoolLifetime, NoPoolMeansNoActions)
{
    EXPECT_FALSE(ActionPool::exists());
    EXPECT_EQ(DelayAction::create(1.0f), nullptr);
    EXPECT_EQ(makeSequence(SequenceAction::create(), {DelayAction::create(1.0f)}), nullptr);
    Action::release(nullptr);
    Node node;
    node.runAction(nullptr);
    node.update(0.1f);
    EXPECT_FALSE(node.hasActions());
}

// Node actions, one table: each runs 1 s from the same node, checked after
// 0.5 s and at the end.
TEST_F(ActionPoolTest, NodeActionFormulas)
{
    // make is a plain function pointer, so an action is taken from the pool only when its row
    // runs, and only one row's action is alive at a time.
    struct Case {
        const char* name;
        Action* (*make)();
        Vector2 halfPosition, endPosition, halfScale, endScale;
        int halfAlpha, endAlpha;
    };
    // Offsets start from (10, 10). For the cubic move the first pair is linear and the second
    // cubic: x moves by 2t + 8t^3, which is 2 at t = 0.5 and 10 at t = 1, and y by 16t^3, which is
    // 2 and 16. Alpha is read as a truncated integer, so half of 255 gives 127. Fade in starts
    // from 0 even though the node is opaque, hence 127 at its middle and not 255.
    const Case cases[] = {
        {"move to", [] { return (Action*)MoveToAction::create(nullptr, 30.0f, 10.0f, 1.0f); },
         {20.0f, 10.0f}, {30.0f, 10.0f}, {1, 1}, {1, 1}, 255, 255},
        {"move by", [] { return (Action*)MoveByAction::create(nullptr, 10.0f, -10.0f, 1.0f); },
         {15.0f, 5.0f}, {20.0f, 0.0f}, {1, 1}, {1, 1}, 255, 255},
        {"cubic move", [] { return (Action*)CubicMoveAction::create(2.0f, 0.0f, 8.0f, 16.0f, 1.0f); },
         {12.0f, 12.0f}, {20.0f, 26.0f}, {1, 1}, {1, 1}, 255, 255},
        {"scale to", [] { return (Action*)ScaleToAction::create(nullptr, 3.0f, 0.0f, 1.0f); },
         {10.0f, 10.0f}, {10.0f, 10.0f}, {2.0f, 0.5f}, {3.0f, 0.0f}, 255, 255},
        {"fade to", [] { return (Action*)FadeToAction::create(nullptr, 0.5f, 1.0f); },
         {10.0f, 10.0f}, {10.0f, 10.0f}, {1, 1}, {1, 1}, 191, 127},
        {"fade to eased", [] { return (Action*)FadeToAction::create(&easeOutQuad, 0.5f, 1.0f); },
         {10.0f, 10.0f}, {10.0f, 10.0f}, {1, 1}, {1, 1}, 159, 127},
        {"fade in", [] { return (Action*)FadeInAction::create(nullptr, 1.0f); },
         {10.0f, 10.0f}, {10.0f, 10.0f}, {1, 1}, {1, 1}, 127, 255},
        {"fade out", [] { return (Action*)FadeOutAction::create(nullptr, 1.0f); },
         {10.0f, 10.0f}, {10.0f, 10.0f}, {1, 1}, {1, 1}, 127, 0},
    };
    for (const Case& c : cases) {
        // A new node for each row, so every row starts at scale 1 and alpha 255 and no change
        // carries over from the row before.
        Node node;
        node.setPosition({10.0f, 10.0f});
        node.runAction(c.make());
        node.update(0.5f);
        EXPECT_EQ(node.mPosition.x, c.halfPosition.x) << c.name;
        EXPECT_EQ(node.mPosition.y, c.halfPosition.y) << c.name;
        EXPECT_EQ(node.mScale.x, c.halfScale.x) << c.name;
        EXPECT_EQ(node.mScale.y, c.halfScale.y) << c.name;
        EXPECT_EQ(node.getAlpha(), c.halfAlpha) << c.name;
        // A change marks the transform dirty.
        EXPECT_EQ(node.isWorldDirty(), true) << c.name;
        // The total would be 1.25 s for a 1 s action. The end values must be met exactly, without
        // running a quarter past the target.
        node.update(0.75f); // clamped to the duration
        EXPECT_FALSE(node.hasActions()) << c.name;
        EXPECT_EQ(node.mPosition.x, c.endPosition.x) << c.name;
        EXPECT_EQ(node.mPosition.y, c.endPosition.y) << c.name;
        EXPECT_EQ(node.mScale.x, c.endScale.x) << c.name;
        EXPECT_EQ(node.mScale.y, c.endScale.y) << c.name;
        EXPECT_EQ(node.getAlpha(), c.endAlpha) << c.name;
    }
}

TEST_F(ActionPoolTest, ResetRecapturesToModeStartsButKeepsGivenOnes)
{
    Node node;
    MoveToAction* move = MoveToAction::create(nullptr, 10.0f, 0.0f, 1.0f);
    // Updated directly, without handing the action to the node, so it stays with the test after it
    // finishes and can be reset. The start position is captured in this first update.
    move->update(&node, 1.0f);
    EXPECT_EQ(node.mPosition.x, 10.0f);
    node.setPosition({20.0f, 0.0f});
    move->reset();
    EXPECT_FALSE(move->isFinished());
    move->update(&node, 0.5f);
    EXPECT_EQ(node.mPosition.x, 15.0f); // from 20, not from 0
    Action::release(move);

    float fromTo = 0.0f, to = 0.0f;
    FloatTweenAction* given = FloatTweenAction::create(nullptr, 1.0f);
    FloatTweenAction* read = FloatTweenAction::create(nullptr, 1.0f);
    // This tween is given both ends, 2 and 4. The other is given only its target and reads its
    // start from the variable, which is 0 here, so halfway they stand at 3 and 2.
    given->setVariableFromTo(&fromTo, 2.0f, 4.0f);
    read->setVariableTo(&to, 4.0f);
    given->update(nullptr, 0.5f);
    read->update(nullptr, 0.5f);
    EXPECT_EQ(fromTo, 3.0f);
    EXPECT_EQ(to, 2.0f);
    // Overwriting both variables before the second run tells the two modes apart: the given start
    // ignores the 100 and reaches 3 again, while the other goes from 100 to 4 and stands at 52
    // halfway.
    fromTo = to = 100.0f;
    given->reset();
    read->reset();
    given->update(nullptr, 0.5f);
    read->update(nullptr, 0.5f);
    EXPECT_EQ(fromTo, 3.0f);
    EXPECT_EQ(to, 52.0f);
    Action::release(given);
    Action::release(read);
}

// Halfway from -5 to 0 is -2.5, which must become -3, and 2.5 must become 3. Truncation would give
// -2 and 2, and adding 0.5 before a floor would give -2 for the negative case. The -4 row has no
// half to round.
TEST_F(ActionPoolTest, IntTweenRoundsHalvesAwayFromZero)
{
    const struct {
        int32_t start, target;
        int32_t expected;
    } cases[] = {{-5, 0, -3}, {5, 0, 3}, {-4, 0, -2}, {3, 0, 2}};
    for (const auto& c : cases) {
        int32_t value = c.start;
        IntTweenAction* tween = IntTweenAction::create(nullptr, 1.0f);
        tween->setVariableTo(&value, c.target);
        tween->update(nullptr, 0.5f);
        EXPECT_EQ(value, c.expected) << c.start;
        Action::release(tween);
    }
}

TEST_F(ActionPoolTest, GradingWeightTweenMovesOneTable)
{
    // Declared first so that it outlives the view and the texture calls below.
    Kiv::Testing::RecordingBackend backend;
    Kiv::Rasterizer::Texture table{};
    table.construct();
    table.create(nullptr, 0, 16, 4, 1, 1, 0, 0);
    {
        // The inner scope destroys the view before the texture that it refers to is released.
        GradedViewRTNode view;
        ASSERT_TRUE(view.addLookupTable(&table, 7, 0.0f));
        // The same texture is added twice under different ids, so the weight has to be found by id
        // and not by texture.
        ASSERT_TRUE(view.addLookupTable(&table, 8, 0.25f));
        GradingWeightTweenAction* tween = GradingWeightTweenAction::create(nullptr, 1.0f);
        tween->setWeight(&view, 7, 1.0f);
        tween->update(nullptr, 0.5f);
        EXPECT_EQ(view.getWeight(7), 0.5f);
        tween->update(nullptr, 0.5f);
        EXPECT_EQ(view.getWeight(7), 1.0f);
        EXPECT_TRUE(tween->isFinished());
        // The other table keeps its weight.
        EXPECT_EQ(view.getWeight(8), 0.25f);
        Action::release(tween);
    }
    table.release();
    table.destroy();
    // No view: it only waits.
    GradingWeightTweenAction* none = GradingWeightTweenAction::create(nullptr, 1.0f);
    none->update(nullptr, 1.0f);
    EXPECT_TRUE(none->isFinished());
    Action::release(none);
}

class TestTint : public Tintable {
public:
    // The setter and the pointer from getColor reach the same field, so a colour put straight into
    // mColour is also what getColor exposes.
    void setColor(uint32_t rgba) override { mColour = rgba; }
    uint32_t* getColor() override { return &mColour; }
    uint32_t mColour = 0;
};

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Builds the value from bytes in memory order, r first, so the result matches the layout on
    // machines of either byte order. A shift-based version would depend on it.
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

TEST_F(ActionPoolTest, ColourTweenAlwaysWritesOpaqueAlpha)
{
    TestTint tint;
    // Start alpha 10 and target alpha 0 are both different from 255, so an opaque result cannot
    // come from either end or from blending them. The colour channels halfway are 100 each.
    tint.mColour = rgba(0, 100, 200, 10);
    Node node;
    node.runAction(ColorToAction::create(&tint, rgba(200, 100, 0, 0), nullptr, 1.0f));
    node.update(0.5f);
    EXPECT_EQ(tint.mColour, rgba(100, 100, 100, 255));
    node.update(0.5f);
    EXPECT_EQ(tint.mColour, rgba(200, 100, 0, 255));
    // A null target only waits.
    node.runAction(ColorToAction::create(nullptr, 0, nullptr, 1.0f));
    node.update(1.0f);
    EXPECT_FALSE(node.hasActions());
}

// Containers.

TEST_F(ActionPoolTest, SequenceRepeatsAndFinishesWhenItsTimeHasPassed)
{
    {
        Node node;
        SequenceAction* sequence = makeSequence(SequenceAction::create(), {DelayAction::create(1.0f)});
        // The count is the total number of runs, not the number of extra ones: 3 runs of 1 s at
        // 0.25 s per update make 12 updates.
        sequence->setRepeatCount(3);
        node.runAction(sequence);
        int updates = 0;
        // The limit of 100 lets the test fail on the count instead of hanging if the sequence
        // never ends.
        while (node.hasActions() && updates < 100) {
            node.update(0.25f);
            ++updates;
        }
        EXPECT_EQ(updates, 12); // 3 s
    }
    {
        Node node;
        SequenceAction* sequence = makeSequence(SequenceAction::create(), {DelayAction::create(1.0f)});
        sequence->repeatForever();
        node.runAction(sequence);
        // 100 s of updates, a hundred times the length of one pass.
        runFrames(node, 0.25f, 400);
        EXPECT_TRUE(node.hasActions());
    }
    {
        // Empty: finished at once.
        Node node;
        node.runAction(makeSequence(SequenceAction::create(), {}));
        node.update(0.0f);
        EXPECT_FALSE(node.hasActions());
    }
}

TEST_F(ActionPoolTest, SpawnRunsItsActionsSideBySide)
{
    Node node;
    node.runAction(makeSpawn(SpawnAction::create(), {DelayAction::create(1.0f), DelayAction::create(2.0f)}));
    // 1.5 s is past the shorter delay but not the longer, so the spawn must still be running. The
    // fourth update reaches 2 s and ends it.
    runFrames(node, 0.5f, 3);
    EXPECT_TRUE(node.hasActions());
    node.update(0.5f);
    EXPECT_FALSE(node.hasActions());

    // Three moves of one node at once; setBranches builds the same by hand.
    SpawnAction* inner = SpawnAction::create();
    // A spawn has two branches, and further ones come from nesting spawns. A null branch counts as
    // having nothing to run, so the inner spawn lasts as long as its move.
    inner->setBranches(MoveByAction::create(nullptr, 0.0f, 10.0f, 1.0f), nullptr);
    SpawnAction* outer = SpawnAction::create();
    outer->setBranches(MoveByAction::create(nullptr, 10.0f, 0.0f, 1.0f), inner);
    node.runAction(outer);
    // Both moves act on the same node in one update. Each adds its own offset and does not write
    // back a whole position, so x and y both end at 10.
    node.update(1.0f);
    EXPECT_EQ(node.mPosition.x, 10.0f);
    EXPECT_EQ(node.mPosition.y, 10.0f);
    EXPECT_FALSE(node.hasActions());
}

TEST_F(ActionPoolTest, InstantActionsInAChainRunBackToBack)
{
    EventLog log;
    // The same four actions run first as a node chain and then inside a sequence, and both must
    // deliver the events at the same updates.
    for (int inSequence = 0; inSequence < 2; ++inSequence) {
        Node node;
        log.listen(node, 1, 3);
        log.mSeen.clear();
        Action* actions[] = {SendEventAction::create(1001), SendEventAction::create(1002), DelayAction::create(1.0f),
                             SendEventAction::create(1003)};
        if (inSequence)
            node.runAction(makeSequenceFromArray(SequenceAction::create(), actions, 4));
        else
            node.runActions({actions[0], actions[1], actions[2], actions[3]});
        // One update covers both instant events and also the first half of the delay: an action
        // that takes no time does not cost the chain a frame.
        node.update(0.5f);
        EXPECT_EQ(log.mSeen, (std::vector<int>{1, 2})) << inSequence;
        node.update(0.5f);
        // The delay finished: the next action starts in the next update.
        node.update(0.0f);
        EXPECT_EQ(log.mSeen, (std::vector<int>{1, 2, 3})) << inSequence;
        EXPECT_FALSE(node.hasActions());
    }
}

TEST_F(ActionPoolTest, SendEventCarriesValueAndDataAndBubbles)
{
    struct Seen {
        static void onEvent(uint64_t stored, Event& event, uint64_t)
        {
            auto* self = reinterpret_cast<Seen*>(uintptr_t(stored));
            self->mValue = event.mValue;
            self->mpData = event.getData();
        }
        int32_t mValue = 0;
        void* mpData = nullptr;
    } seen;
    Node parent, child;
    parent.addChild(&child, true);
    // The listener sits on the parent while the action runs on the child, so it can be reached
    // only if the event travels upwards.
    parent.addListener(1234, EventHandler::function(&Seen::onEvent, uint64_t(uintptr_t(&seen))));
    int payload = 0;
    child.runAction(SendEventAction::create(1234, 7, &payload));
    child.update(0.0f);
    EXPECT_EQ(seen.mValue, 7);
    // Compares addresses: the event passes the pointer through without looking at what it points
    // to.
    EXPECT_EQ(seen.mpData, &payload);
}

TEST_F(ActionPoolTest, VisibilityActionsMoveTheFocusEngine)
{
    Node node;
    node.setFocusEngine(new FocusEngine());
    // The global count follows visibility here: hiding the node takes its engine out although the
    // node still holds it, and showing it puts it back.
    EXPECT_EQ(getFocusEngineCount(), 1u);
    node.runActions({HideAction::create(), nullptr});
    node.update(0.0f);
    EXPECT_FALSE(node.isVisible());
    EXPECT_EQ(getFocusEngineCount(), 0u);
    // Show, hide and show again all happen in one update. The count must end at 1, so the engine
    // is neither counted twice nor left out.
    node.runActions({ShowAction::create(), SetVisibleAction::create(false), SetVisibleAction::create(true)});
    node.update(0.0f);
    EXPECT_TRUE(node.isVisible());
    EXPECT_EQ(getFocusEngineCount(), 1u);
    node.runAction(DeactivateAction::create());
    node.update(0.0f);
    EXPECT_FALSE(node.isActive());
    node.setFocusEngine(nullptr);
    EXPECT_EQ(getFocusEngineCount(), 0u);
}

TEST_F(ActionPoolTest, CallbackActionCallsOnceWithTheNode)
{
    struct Calls {
        // The target is the pointer bound into the callable. The argument comes from the action,
        // which passes the node it runs on.
        static void called(void* target, void* argument)
        {
            static_cast<Calls*>(target)->mNodes.push_back(static_cast<Node*>(argument));
        }
        std::vector<Node*> mNodes;
    } calls;
    Node node;
    // The delay outlasts the three updates (0.75 s of 1 s), so the chain stays alive and a
    // callback that repeated would show up as a second entry.
    node.runActions({CallbackAction::create(Callable::fromFunction(&Calls::called, &calls)), DelayAction::create(1.0f)});
    runFrames(node, 0.25f, 3);
    EXPECT_EQ(calls.mNodes, (std::vector<Node*>{&node}));
}

// The timed callback calls at every update of its duration with its own
// argument, the last (clamped) update included, then lets the chain go on.
TEST_F(ActionPoolTest, TimedCallbackCallsEveryFrameOfItsDuration)
{
    struct Calls {
        static void called(void* target, void* argument)
        {
            static_cast<Calls*>(target)->mArguments.push_back(static_cast<int*>(argument));
        }
        std::vector<int*> mArguments;
    } calls;
    int argument = 0;
    struct Case {
        float mSeconds;
        float mDt;
        int mFrames;
        size_t mCalls;
    };
    // 1.0 s in steps of 0.25 makes 4 calls. 0.6 s is reached by 0.25, 0.5 and a third step cut to
    // 0.6, so 3 calls. A zero duration still makes 1. The frame counts exceed what is needed, so
    // calls after the end would be noticed.
    for (const Case& c : {Case{1.0f, 0.25f, 8, 4u}, Case{0.6f, 0.25f, 8, 3u}, Case{0.0f, 0.25f, 3, 1u}}) {
        calls.mArguments.clear();
        Node node;
        TimedCallbackAction* action =
            TimedCallbackAction::create(Callable::fromFunction(&Calls::called, &calls), &argument, c.mSeconds);
        ASSERT_NE(action, nullptr);
        node.runActions({action, SendEventAction::create(1000)});
        EventLog log;
        // The listener is added after runActions but before the first update, which is early
        // enough since the actions do not start until then.
        log.listen(node, 0, 1);
        runFrames(node, c.mDt, c.mFrames);
        EXPECT_EQ(calls.mArguments, std::vector<int*>(c.mCalls, &argument)) << c.mSeconds;
        EXPECT_EQ(log.mSeen, (std::vector<int>{0})) << c.mSeconds;
        // Checked while the node is still alive, so the finished actions must have been returned
        // by the chain itself and not by the node's destruction.
        EXPECT_EQ(ActionPool::getTakenCount(), 0u);
    }
}

// An action that removes its node stops the chain it runs in, the sequence
// around it included; the rest of that update still reads them.
TEST_F(ActionPoolTest, RemovingTheNodeFromInsideASequenceIsSafe)
{
    Node parent;
    // On the heap because it outlives its removal: the node is only queued for release and goes
    // when the queue is flushed.
    auto* child = new Node();
    parent.addChild(child, true);
    child->runAction(makeSequence(SequenceAction::create(),
                                  {DelayAction::create(0.5f), RemoveSelfAction::create(), SendEventAction::create(5)}));
    // Queued behind the sequence, so it has not started when the child is removed. It must go back
    // to the pool all the same, as must the event action left over in the sequence.
    child->runAction(DelayAction::create(1.0f));
    parent.update(0.5f);
    EXPECT_EQ(parent.getChildCount(), 1u);
    parent.update(0.0f); // the delay's successor starts in the next update
    EXPECT_EQ(parent.getChildCount(), 0u);
    // The child is out of the tree but its release is still pending, while its actions have
    // already been returned.
    EXPECT_EQ(getDeferredReleaseCount(), 1u);
    EXPECT_EQ(ActionPool::getTakenCount(), 0u);
    flushDeferredReleases();
}

TEST_F(ActionPoolTest, ShakeEndsAtItsBaseAndRepeatsForTheSameSeed)
{
    // Static so that the lambda needs no capture: only a captureless lambda converts to the plain
    // function pointer that the random source takes.
    static uint32_t state;
    const auto seeded = [] {
        state = state * 1103515245u + 12345u;
        // The shift leaves 31 bits, so the conversion to int cannot give a negative number.
        return int((state >> 1) & 0x7FFFFFFF);
    };
    Kiv::Base::setPresentationRandomSource(+seeded);
    const auto path = [](float amplitude) {
        // Starting each run from the same state gives both runs the same random numbers, and so
        // the same path.
        state = 42;
        Node node;
        node.setPosition({100.0f, 50.0f});
        node.runAction(ShakeAction::create(amplitude, amplitude * 0.5f, 1.0f, 30.0f));
        std::vector<Vector2> positions;
        // Ten steps of 0.1 s cover the full 1 s, so the last recorded position is the one after
        // the shake has ended.
        for (int i = 0; i < 10; ++i) {
            node.update(0.1f);
            positions.push_back(node.mPosition);
        }
        EXPECT_FALSE(node.hasActions());
        return positions;
    };
    for (float amplitude : {0.0f, 5.0f, 1000.0f}) {
        const std::vector<Vector2> first = path(amplitude);
        // Exact equality even for an amplitude of 1000: the last update has to restore the base
        // position, not merely let the offset become small.
        EXPECT_EQ(first.back().x, 100.0f) << amplitude;
        EXPECT_EQ(first.back().y, 50.0f) << amplitude;
        const std::vector<Vector2> second = path(amplitude);
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].x, second[i].x) << amplitude << " " << i;
            EXPECT_EQ(first[i].y, second[i].y) << amplitude << " " << i;
        }
        if (amplitude > 0.0f) {
            // It moved on the way.
            EXPECT_NE(first[2].x, 100.0f);
        }
    }
    // The source is global, so the seeded one is removed before other code draws from it.
    Kiv::Base::setPresentationRandomSource(nullptr);
}

// Sound.

// The game's audio engine plays through the sound system the program
// starts; this one starts its own for its lifetime.
class RecordingAudioEngine : public AudioEngine {
public:
    RecordingAudioEngine()
    {
        // The sound system is started before the engine is announced, and the destructor works in
        // the reverse order, so no action can reach an engine whose sound system is not running.
        Kiv::Sound::init(nullptr, 0, 0);
        setAudioEngine(this);
    }
    ~RecordingAudioEngine() override
    {
        setAudioEngine(nullptr);
        Kiv::Sound::shutdown();
    }

    void playMusic(const char* name, float volume) override
    {
        // Volume is logged as whole tenths, so 0.5 appears as "playMusic menu 5".
        mCalls.push_back("playMusic " + std::string(name) + " " + std::to_string(int(volume * 10)));
    }
    void stopMusic(const char* name) override { mCalls.push_back("stopMusic " + std::string(name)); }
    void setMusicVolume(float) override {}
    void fadeMusicVolume(float, float) override {}
    void fadeMusicVolume2(float, float) override {}
    void fadeMusicOut(float) override {}
    void switchMusic(uint16_t, float) override {}
    uint16_t playSound(const char* name, bool looping, bool, float) override
    {
        mCalls.push_back(std::string("playSound ") + name + (looping ? " looping" : ""));
        // Plays for real on the sound layer and returns its handle, since the actions ask that
        // layer whether the sound still runs. A made-up handle would make a blocking action end at
        // once.
        return Kiv::Sound::playSound(Kiv::Sound::loadSound(name, 3, 0), 1.0f);
    }
    void stopSound(uint16_t handle, float) override
    {
        mCalls.push_back("stopSound");
        Kiv::Sound::stopSound(handle);
    }
    uint16_t playEvent(const char* name, bool looping, float) override
    {
        mCalls.push_back(std::string("playEvent ") + name + (looping ? " looping" : ""));
        return Kiv::Sound::playEvent(Kiv::Sound::loadEvent(name, 0), 1.0f);
    }
    void stopEvent(uint16_t handle) override
    {
        mCalls.push_back("stopEvent");
        Kiv::Sound::stopEvent(handle);
    }

    // Calls in the order they arrived. The tests compare the whole list, so an extra call fails as
    // well.
    std::vector<std::string> mCalls;
};

TEST_F(ActionPoolTest, PlaySoundLastsAsLongAsItIsAskedTo)
{
    RecordingAudioEngine engine;
    // Events play only from a loaded bank, as the game's do from its banks:
    // this one plays until it is stopped.
    Kiv::Testing::FixtureSoundBank bank;
    bank.setEvent("event:/UI/Whoosh", -1.0f);
    {
        // Neither looping nor blocking: finished in its frame.
        Node node;
        // The flags are looping, blocking and stop on destroy, in that order. No one listens for
        // the event behind the sound; it is there so that the chain has to get past the sound in
        // the same update.
        node.runActions({PlaySoundAction::create("ui/click.wav", false, false, false), SendEventAction::create(9)});
        node.update(0.0f);
        EXPECT_FALSE(node.hasActions());
        EXPECT_EQ(engine.mCalls, (std::vector<std::string>{"playSound ui/click.wav"}));
    }
    engine.mCalls.clear();
    {
        // Blocking: the chain waits until the sound layer says it stopped.
        Node node;
        // The "event:/" prefix sends the name to playEvent, where the plain file name above went
        // to playSound.
        PlaySoundAction* play = PlaySoundAction::create("event:/UI/Whoosh", false, true, false);
        node.runActions({play, SendEventAction::create(9)});
        runFrames(node, 0.1f, 5);
        // A finished action went back to the pool: only a waiting one may
        // still be asked for its handle.
        ASSERT_TRUE(node.hasActions());
        EXPECT_EQ(engine.mCalls, (std::vector<std::string>{"playEvent event:/UI/Whoosh"}));
        EXPECT_TRUE(Kiv::Sound::isEventPlaying(play->getEventHandle()));
        // Stopped on the sound layer and not through the engine, so the action can learn of it
        // only by asking the layer in its next update.
        Kiv::Sound::stopEvent(play->getEventHandle());
        node.update(0.1f);
        EXPECT_FALSE(node.hasActions());
    }
    {
        // Stop on destroy stops it on the sound layer.
        Node node;
        PlaySoundAction* play = PlaySoundAction::create("ui/loop.wav", false, true, true);
        node.runAction(play);
        node.update(0.1f);
        // The action is still the node's (a finished one went back to the
        // pool, and its handle with it).
        ASSERT_TRUE(node.hasActions());
        // Copied first, because stopAllActions returns the action to the pool and its handle
        // cannot be read afterwards.
        const uint16_t handle = play->getSoundHandle();
        EXPECT_TRUE(Kiv::Sound::isSoundPlaying(handle));
        node.stopAllActions();
        EXPECT_FALSE(Kiv::Sound::isSoundPlaying(handle));
    }
}

TEST_F(ActionPoolTest, LoopingSoundIsHeldByAChildNode)
{
    RecordingAudioEngine engine;
    Node node;
    // Looping but not blocking: the action ends in its own update, so the handle has to move to
    // something that lives longer, here a child added to the node.
    node.runAction(PlaySoundAction::create("ui/hum.wav", true, false, false));
    node.update(0.0f);
    EXPECT_FALSE(node.hasActions());
    ASSERT_EQ(node.getChildCount(), 1u);
    auto* holder = dynamic_cast<SoundHolderNode*>(node.mpFirstChild);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->hasFlag(kNodeOwnedByParent));
    EXPECT_TRUE(Kiv::Sound::isSoundPlaying(holder->mSoundHandle));
    // Copied before the detach, which releases the holder along with its field.
    const uint16_t handle = holder->mSoundHandle;
    // Detaching an owned child releases it, which stops the loop.
    node.detachChildren(false, false);
    EXPECT_FALSE(Kiv::Sound::isSoundPlaying(handle));
    // This stop goes through the engine, so it appears in the log after the play.
    EXPECT_EQ(engine.mCalls, (std::vector<std::string>{"playSound ui/hum.wav looping", "stopSound"}));
}

TEST_F(ActionPoolTest, RepeatedSequencePlaysItsSoundOnce)
{
    RecordingAudioEngine engine;
    Node node;
    SequenceAction* sequence = makeSequence(
        SequenceAction::create(), {PlaySoundAction::create("ui/tick.wav", false, false, false), DelayAction::create(0.5f)});
    sequence->setRepeatCount(3);
    node.runAction(sequence);
    // 1.5 s is exactly three passes of 0.5 s. The delay runs in each pass, but the sound is
    // started in the first one only.
    runFrames(node, 0.5f, 3);
    EXPECT_FALSE(node.hasActions());
    EXPECT_EQ(engine.mCalls, (std::vector<std::string>{"playSound ui/tick.wav"}));
}

TEST_F(ActionPoolTest, MusicActionsNeedAnEngine)
{
    Node node;
    // The last sound is both looping and blocking, the case that would otherwise wait and add a
    // holder child. Without an engine it must do neither.
    node.runActions({PlayMusicAction::create("menu", 0.5f), StopMusicAction::create("menu"),
                     PlaySoundAction::create("ui/x.wav", true, true, false)});
    node.update(0.0f); // no engine: nothing happens, nothing waits
    EXPECT_FALSE(node.hasActions());
    EXPECT_EQ(node.getChildCount(), 0u);
    // Creating the engine registers it, so the same music actions now reach it.
    RecordingAudioEngine engine;
    node.runActions({PlayMusicAction::create("menu", 0.5f), StopMusicAction::create("menu")});
    node.update(0.0f);
    EXPECT_EQ(engine.mCalls, (std::vector<std::string>{"playMusic menu 5", "stopMusic menu"}));
}

// Uses the sound layer directly, with no pool or audio engine, so it starts and stops the sound
// system itself.
TEST(SoundLayer, StudioPathsAndHandles)
{
    Kiv::Sound::init(nullptr, 0, 0);
    EXPECT_TRUE(Kiv::Sound::isStudioPath("event:/UI/Click"));
    EXPECT_TRUE(Kiv::Sound::isStudioPath("snapshot:/Pause"));
    // The prefix needs its slash: "event:" alone does not count as a studio path.
    EXPECT_FALSE(Kiv::Sound::isStudioPath("event:"));
    EXPECT_FALSE(Kiv::Sound::isStudioPath("ui/click.wav"));
    EXPECT_FALSE(Kiv::Sound::isStudioPath(nullptr));
    EXPECT_FALSE(Kiv::Sound::isSoundPlaying(Kiv::Sound::kNoSound));
    Kiv::Sound::stopEvent(Kiv::Sound::kNoEvent);
    // The null handle can be passed on unchecked: a failed load leads to a play that returns the
    // same null handle, and asking about it or stopping it has no effect.
    EXPECT_EQ(Kiv::Sound::playSound(Kiv::Sound::kNoSound, 1.0f), Kiv::Sound::kNoSound);
    const uint16_t handle = Kiv::Sound::playSound(Kiv::Sound::loadSound("ui/click.wav", 3, 0), 1.0f);
    EXPECT_TRUE(Kiv::Sound::isSoundPlaying(handle));
    // Sounds and events are tracked separately, so the handle of a playing sound does not count as
    // a playing event.
    EXPECT_FALSE(Kiv::Sound::isEventPlaying(handle));
    Kiv::Sound::stopSound(handle);
    EXPECT_FALSE(Kiv::Sound::isSoundPlaying(handle));
    Kiv::Sound::shutdown();
    // Without a sound system nothing loads.
    EXPECT_EQ(Kiv::Sound::loadSound("ui/click.wav", 3, 0), Kiv::Sound::kNoSound);
}

TEST_F(ActionPoolTest, NullTargetsAndNodesDoNothing)
{
    FloatTweenAction* tween = FloatTweenAction::create(nullptr, 0.0f);
    tween->update(nullptr, 0.0f);
    EXPECT_TRUE(tween->isFinished());
    // The tween has already finished and is updated once more below. The others have zero or no
    // duration and get no node, so each must end in a single update without touching anything.
    Action* actions[] = {tween, MoveToAction::create(nullptr, 1, 1, 0), FadeInAction::create(nullptr, 0),
                         ShakeAction::create(1, 1, 0, 30), SendEventAction::create(5), ShowAction::create(),
                         RemoveSelfAction::create(), IntTweenAction::create(nullptr, 0)};
    for (Action* action : actions) {
        action->update(nullptr, 1.0f);
        EXPECT_TRUE(action->isFinished());
        // Released by hand since no node took these actions over.
        Action::release(action);
    }
    // Containers and chains pass over null members.
    Node node;
    node.runAction(makeSequence(SequenceAction::create(), {nullptr, DelayAction::create(1.0f), nullptr}));
    node.runAction(makeSpawn(SpawnAction::create(), {nullptr, DelayAction::create(1.0f), nullptr,
                                                     DelayAction::create(2.0f)}));
    SpawnAction* empty = SpawnAction::create();
    empty->setBranches(nullptr, nullptr);
    DelayAction* notRun = DelayAction::create(5.0f);
    // The null ends the list for runActions, unlike in the containers above: notRun is not taken
    // over, stays with the caller and is released below.
    node.runActions({empty, nullptr, notRun});
    node.update(1.0f); // the sequence
    node.update(2.0f); // the spawn, through its longer branch
    // Actions from separate calls queue up behind one another, so after the sequence and the spawn
    // the empty spawn has not yet had its turn.
    EXPECT_TRUE(node.hasActions());
    node.update(0.0f); // the empty spawn has nothing to run
    EXPECT_FALSE(node.hasActions());
    Action::release(notRun);
    // Covers the members that the containers held as well as notRun, so nothing was lost around
    // the nulls.
    EXPECT_EQ(ActionPool::getTakenCount(), 0u);

    // A negative duration is 0; a negative dt does not run time backwards.
    DelayAction* delay = DelayAction::create(-1.0f);
    EXPECT_EQ(delay->getDuration(), 0.0f);
    Action::release(delay);
    DelayAction* wait = DelayAction::create(1.0f);
    // The step is treated as no time at all, so elapsed stays at 0 and does not drop to -5, which
    // would lengthen the wait.
    wait->update(nullptr, -5.0f);
    EXPECT_EQ(wait->getElapsed(), 0.0f);
    Action::release(wait);
}
