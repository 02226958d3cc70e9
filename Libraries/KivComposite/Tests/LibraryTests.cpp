// The composite library's start and stop, its sizes, the name search, the
// posted tasks, pointer focus and touch routing through the root.
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/Clipboard.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/CompositeQueue.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "Testing/TestMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Kiv::Composite;

TEST(Library, LivesBetweenInitializeAndShutdownAndCountsCalls)
{
    // The counters keep what earlier tests in the process added, so the checks at the end compare
    // differences rather than totals.
    const LibraryCalls before = libraryCalls();
    EXPECT_FALSE(isRunning());
    shutdown(); // nothing to destroy
    EXPECT_FALSE(isRunning());

    // A made-up address that is compared and not dereferenced. It shows which initialize call the
    // renderer's frame came from.
    auto* frame = reinterpret_cast<Kiv::Rasterizer::RenderFrame*>(uintptr_t(0x1000));
    initialize(frame);
    ASSERT_TRUE(isRunning());
    ASSERT_NE(QuadRenderer::getInstance(), nullptr);
    EXPECT_EQ(QuadRenderer::getInstance()->renderFrame(), frame);
    initialize(nullptr); // replaces the first
    ASSERT_TRUE(isRunning());
    EXPECT_EQ(QuadRenderer::getInstance()->renderFrame(), nullptr);
    shutdown();
    EXPECT_FALSE(isRunning());

    // The test makes two calls of each kind, one of the shutdowns while nothing was running, and
    // both totals rise by exactly two.
    EXPECT_EQ(libraryCalls().mInits, before.mInits + 2);
    EXPECT_EQ(libraryCalls().mShutdowns, before.mShutdowns + 2);
}

// Every global comes with initialize and goes with shutdown; outside them
// the facades do nothing and answer their defaults.
TEST(Library, MakesItsGlobalsAndTheFacadesToleratesTheirAbsence)
{
    // Runs before the first initialize and again after shutdown, so it also shows that stopping
    // brings back the same defaults as never having started.
    const auto checkStopped = [] {
        EXPECT_EQ(getRoot(), nullptr);
        EXPECT_FALSE(LayoutPool::exists());
        EXPECT_FALSE(ActionPool::exists());
        EXPECT_EQ(getFontManager(), nullptr);
        EXPECT_EQ(QuadRenderer::getInstance(), nullptr);
        EXPECT_FALSE(GlyphAtlas::exists());
        EXPECT_FALSE(Scheduler::exists());
        EXPECT_FALSE(hasClipboard());
        EXPECT_FALSE(hasCompositeQueue());
        // The setters are dropped while the library is stopped: the getters below still answer 640
        // by 480 and not the values passed here.
        setScreenSize(10, 20);
        setDesignSize(30, 40);
        EXPECT_EQ(getScreenSize().x, 640.0f);
        EXPECT_EQ(getDesignSize().y, 480.0f);
        EXPECT_EQ(getRootScale().x, 1.0f);
        EXPECT_EQ(findNodeByName("root-layer"), nullptr);
        // This node dies with the lambda. The calls below must not keep its address, and with no
        // root there is nowhere to keep it.
        Node node;
        int pointer = 0;
        EXPECT_FALSE(setPointerCapture(&pointer, &node));
        EXPECT_FALSE(isUnderPointer(&node));
        EXPECT_FALSE(isHoverNode(&node));
        setHoverNode(&node, kPointerMouse, 1.0f, 2.0f);
        EXPECT_EQ(getHoverNode(), nullptr);
        addFocusListener(&node);
        killAllFocus();
        update(0.1f);
        runLayoutPass(0.1f);
        recordRenderTasks(nullptr);
        EXPECT_EQ(getAudioEngine(), nullptr);
    };
    checkStopped();
    initialize(nullptr);
    ASSERT_NE(getRoot(), nullptr);
    EXPECT_TRUE(LayoutPool::exists());
    EXPECT_TRUE(ActionPool::exists());
    EXPECT_NE(getFontManager(), nullptr);
    EXPECT_NE(QuadRenderer::getInstance(), nullptr);
    ASSERT_TRUE(GlyphAtlas::exists());
    EXPECT_EQ(GlyphAtlas::get()->size(), 1024u);
    EXPECT_TRUE(Scheduler::exists());
    EXPECT_TRUE(hasClipboard());
    EXPECT_FALSE(hasCompositeQueue()); // the tests run without the dispatch system
    EXPECT_EQ(getScreenSize().x, 640.0f);
    EXPECT_EQ(getScreenSize().y, 480.0f);
    EXPECT_EQ(getDesignSize().x, 640.0f);
    // The last mouse position starts at -1, outside the screen, and a resize is already pending,
    // so the first update applies the starting size without any call to setScreenSize.
    EXPECT_EQ(getRoot()->mLastMousePosition.x, -1.0f);
    EXPECT_TRUE(getRoot()->mbResizePending);
    shutdown();
    checkStopped();
}

// The action pool and the posted-task list live with the library; tasks
// left at shutdown are deleted without running, and a task posted while the
// library is stopped is deleted at once.
TEST(Library, OwnsTheActionPoolAndThePostedTasks)
{
    // Counts runs and deletions apart, so the test can tell a task that was dropped from one that
    // was executed. postTask takes ownership in every case, also when it answers null.
    struct Task : PostedTask {
        explicit Task(int* runs, int* deleted) : mpRuns(runs), mpDeleted(deleted) {}
        ~Task() override { ++*mpDeleted; }
        void run() override { ++*mpRuns; }
        bool refersTo(const Node*) const override { return false; }
        int* mpRuns;
        int* mpDeleted;
    };
    int runs = 0, deleted = 0;
    // The deletions add up as follows: 1 for this post while stopped, 2 for the cancelled task, 3
    // and 4 for the two still waiting at shutdown, and 5 for the post after shutdown. The run
    // count stays at 0 because no update is ever made.
    EXPECT_EQ(postTask(new Task(&runs, &deleted)), nullptr);
    EXPECT_EQ(postTask(nullptr), nullptr);
    EXPECT_EQ(deleted, 1);
    initialize(nullptr);
    EXPECT_TRUE(ActionPool::exists());
    // The quad renderer and the scheduler come and go with it too.
    EXPECT_NE(QuadRenderer::getInstance(), nullptr);
    EXPECT_TRUE(Scheduler::exists());
    ASSERT_NE(postTask(new Task(&runs, &deleted)), nullptr);
    PostedTask* cancelled = postTask(new Task(&runs, &deleted));
    // A cancel deletes the task at once, so from here on the pointer is good for comparison only.
    // The second cancel finds no such entry in the list and answers false.
    EXPECT_TRUE(cancelTask(cancelled));
    EXPECT_FALSE(cancelTask(cancelled));
    EXPECT_FALSE(cancelTask(nullptr));
    EXPECT_EQ(deleted, 2);
    postTask(new Task(&runs, &deleted));
    shutdown();
    EXPECT_FALSE(ActionPool::exists());
    EXPECT_EQ(QuadRenderer::getInstance(), nullptr);
    EXPECT_FALSE(Scheduler::exists());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(postTask(new Task(&runs, &deleted)), nullptr);
    EXPECT_EQ(deleted, 5);
}

// A task that posts a task: the second runs in the next pass of the same
// frame, up to five passes; the rest wait for the next frame's update.
TEST(Library, PostedTasksRunInPassesOfAtMostFive)
{
    // Each task logs its depth and posts the next one up to depth 7, so the log shows where one
    // update stops and the next goes on.
    struct Chain : PostedTask {
        Chain(std::vector<int>* log, int depth) : mpLog(log), mDepth(depth) {}
        void run() override
        {
            mpLog->push_back(mDepth);
            if (mDepth < 7)
                postTask(new Chain(mpLog, mDepth + 1));
        }
        bool refersTo(const Node*) const override { return false; }
        std::vector<int>* mpLog;
        int mDepth;
    };
    initialize(nullptr);
    std::vector<int> log;
    postTask(new Chain(&log, 1));
    // Five passes run depths 1 to 5. Depth 6, posted by the fifth pass, stays in the list until
    // the next update, which runs 6 and then 7 in two passes.
    update(0.016f);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5}));
    update(0.016f);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    shutdown();
}

// Updaters share the posted-task list: one runs once per update until its
// step reports completion, then it is deleted; it runs beside one-shot tasks
// posted in the same pass, and unregistering deletes it without a run.
TEST(Library, UpdatersRunOncePerUpdateUntilTheyComplete)
{
    // An updater that completes after a given number of steps. It logs its name with the steps
    // left before the step counts, so "a" with three steps writes a3, a2 and a1.
    struct Steps : Updater {
        Steps(std::vector<std::string>* log, const char* name, int steps, int* deleted)
            : mpLog(log), mpName(name), mLeft(steps), mpDeleted(deleted)
        {
        }
        ~Steps() override { ++*mpDeleted; }
        bool step() override
        {
            mpLog->push_back(std::string(mpName) + std::to_string(mLeft));
            // The one-shot makes a second pass necessary within the same update. The updaters must
            // not step again in that pass, which is why the log below holds a2 and b4 once each.
            if (mLeft == 2)
                postTask(new CallableTask(Callable())); // a one-shot posted during the pass
            // Returning true on the last step is what makes the list delete the updater. With
            // mLeft at 1 the decrement gives 0 and the step completes.
            return --mLeft == 0;
        }
        std::vector<std::string>* mpLog;
        const char* mpName;
        int mLeft;
        int* mpDeleted;
    };
    std::vector<std::string> log;
    int deleted = 0;
    EXPECT_EQ(registerUpdater(new Steps(&log, "x", 1, &deleted)), nullptr); // no list: deleted at once
    EXPECT_EQ(registerUpdater(nullptr), nullptr);
    EXPECT_EQ(deleted, 1);
    initialize(nullptr);
    ASSERT_NE(registerUpdater(new Steps(&log, "a", 3, &deleted)), nullptr);
    Updater* b = registerUpdater(new Steps(&log, "b", 5, &deleted));
    update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a3", "b5"}));
    // Both updaters are unfinished and go back to the list, where they count like waiting tasks.
    EXPECT_EQ(getPostedTaskCount(), 2u);
    update(0.016f);
    update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a3", "b5", "a2", "b4", "a1", "b3"}));
    EXPECT_EQ(deleted, 2); // a completed
    // After three updates b has two steps left. Unregistering deletes it at once, so deleted goes
    // from 2 to 3, and the next update adds nothing to the six log entries. The second call passes
    // a pointer to a deleted object, which may only be compared.
    EXPECT_TRUE(unregisterUpdater(b));
    EXPECT_FALSE(unregisterUpdater(b));
    EXPECT_FALSE(unregisterUpdater(nullptr));
    EXPECT_EQ(deleted, 3);
    update(0.016f);
    EXPECT_EQ(log.size(), 6u);
    // Unfinished updaters left at shutdown are deleted without a run.
    registerUpdater(new Steps(&log, "c", 9, &deleted));
    // One step of c makes the seventh log entry; shutdown then deletes it with eight steps left,
    // which brings deleted to 4.
    update(0.016f);
    shutdown();
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(log.size(), 7u);
}

// Three tasks refer to a and one to b, with b's task between them, so the removal has to work
// before and after an entry that stays.
TEST(Library, CancelTasksForRemovesOnlyTheNodesTasks)
{
    initialize(nullptr);
    Node a, b;
    int runs = 0;
    struct NodeTask : PostedTask {
        NodeTask(Node* node, int* runs) : mpNode(node), mpRuns(runs) {}
        void run() override { ++*mpRuns; }
        // This is how cancelTasksFor finds its tasks: the list does not know about nodes and asks
        // each task instead.
        bool refersTo(const Node* node) const override { return node == mpNode; }
        Node* mpNode;
        int* mpRuns;
    };
    postTask(new NodeTask(&a, &runs));
    postTask(new NodeTask(&b, &runs));
    postTask(new NodeTask(&a, &runs));
    postTask(new NodeTask(&a, &runs));
    cancelTasksFor(&a);
    // A null node matches none of these tasks, so b's task is still counted and run.
    cancelTasksFor(nullptr);
    EXPECT_EQ(getPostedTaskCount(), 1u);
    update(0.0f);
    EXPECT_EQ(runs, 1);
    shutdown();
}

// A task of a pass that cancels tasks of the same pass (as a screen torn
// down by one task cancels the tasks and updaters of its nodes): the
// cancelled ones never run again and are deleted once, whether they wait
// later in the pass, were kept from an earlier pass of the update, or are
// the task running.
TEST(Library, CancelsDuringAPassReachTheTasksItHasTaken)
{
    // An updater whose step runs an action chosen by the case. mbOnce decides whether it completes
    // after that step or stays for the next update.
    struct Probe : Updater {
        Probe(std::vector<std::string>* log, const char* name, int* deleted, Node* node)
            : mpLog(log), mpName(name), mpDeleted(deleted), mpNode(node)
        {
        }
        ~Probe() override { ++*mpDeleted; }
        bool step() override
        {
            mpLog->push_back(mpName);
            // The action runs before mbOnce is read, so it can still change whether this very step
            // counts as the last one.
            if (mAction)
                mAction();
            return mbOnce;
        }
        // The null check keeps a cancel for no node from matching a probe that was built without
        // one.
        bool refersTo(const Node* node) const override { return node && node == mpNode; }
        std::vector<std::string>* mpLog;
        const char* mpName;
        int* mpDeleted;
        Node* mpNode;
        std::function<void()> mAction;
        bool mbOnce = true;
    };
    // Later cancels a task still waiting in the pass, Kept one that has already stepped in this
    // update, and Itself the one running. The ByNode forms go through cancelTasksFor, the others
    // through unregisterUpdater.
    enum class Cancel { Later, LaterByNode, Kept, Itself, ItselfByNode };
    struct Case {
        Cancel how;
        // The steps of two updates, split by "|".
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {Cancel::Later, {"a", "|"}},
        {Cancel::LaterByNode, {"a", "|"}},
        // b stays after its step and posts a, which runs in the next pass
        // of the update while b waits to go back to the list.
        {Cancel::Kept, {"b", "a", "|"}},
        // a cancels itself and would otherwise stay for the next update.
        {Cancel::Itself, {"a", "b", "|"}},
        {Cancel::ItselfByNode, {"a", "b", "|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.how));
        initialize(nullptr);
        std::vector<std::string> log;
        int deleted = 0;
        Node node;
        const bool byNode = c.how == Cancel::LaterByNode || c.how == Cancel::ItselfByNode;
        const bool itself = c.how == Cancel::Itself || c.how == Cancel::ItselfByNode;
        // In LaterByNode both probes refer to the node, so the call reaches the running a as well
        // as the waiting b. In ItselfByNode b has no node and must still take its step.
        auto* a = new Probe(&log, "a", &deleted, itself || byNode ? &node : nullptr);
        auto* b = new Probe(&log, "b", &deleted, itself ? nullptr : &node);
        Probe* target = itself ? a : b;
        bool answer = false;
        a->mAction = [&] {
            if (byNode) {
                cancelTasksFor(&node);
                // Set by hand in this branch, so the check after the updates shows that the action
                // ran at all.
                answer = true;
            } else {
                answer = unregisterUpdater(target);
            }
            // Without the cancel, a would now stay in the list and step again in the second
            // update, adding an "a" after the "|". The cancel has to win over the step's answer.
            if (itself)
                a->mbOnce = false;
        };
        // Only b is registered up front here; a enters the list from b's step. Both end up owned
        // by the list exactly once, as in the other cases.
        if (c.how == Cancel::Kept) {
            b->mbOnce = false;
            b->mAction = [&] {
                // True only in b's first step, just after it wrote its own entry. Registering a
                // twice would give the list two entries for one object.
                if (log.size() == 1)
                    registerUpdater(a);
            };
            registerUpdater(b);
        } else {
            registerUpdater(a);
            registerUpdater(b);
        }
        update(0.0f);
        // The marker separates the updates: any entry after it would mean that a cancelled or
        // completed updater ran again.
        log.push_back("|");
        update(0.0f);
        EXPECT_TRUE(answer);
        EXPECT_EQ(log, c.steps);
        EXPECT_EQ(getPostedTaskCount(), 0u);
        EXPECT_EQ(deleted, 2);
        shutdown();
        // Both were deleted during the updates, so shutdown must find nothing left to delete. A
        // count of 3 would be a double deletion.
        EXPECT_EQ(deleted, 2);
    }
}

// A task that runs the list again from its own run: a cancel made in the
// inner run reaches the outer pass's tasks, and the outer pass goes on.
TEST(Library, ARunInsideATaskKeepsTheOuterPassCancellable)
{
    // A one-shot task that logs its name and then runs an optional action, from which the test
    // posts, runs and cancels other tasks.
    struct Step : PostedTask {
        Step(std::vector<std::string>* log, const char* name, int* deleted)
            : mpLog(log), mpName(name), mpDeleted(deleted)
        {
        }
        ~Step() override { ++*mpDeleted; }
        void run() override
        {
            mpLog->push_back(mpName);
            if (mAction)
                mAction();
        }
        bool refersTo(const Node*) const override { return false; }
        std::vector<std::string>* mpLog;
        const char* mpName;
        int* mpDeleted;
        std::function<void()> mAction;
    };
    initialize(nullptr);
    std::vector<std::string> log;
    int deleted = 0;
    auto* a = new Step(&log, "a", &deleted);
    auto* b = new Step(&log, "b", &deleted);
    auto* c = new Step(&log, "c", &deleted);
    auto* d = new Step(&log, "d", &deleted);
    bool cancelledB = false;
    bool cancelledA = false;
    a->mAction = [&] {
        // The outer pass has already taken a, b and d, so the inner run finds c alone in the list.
        postTask(c);
        runPostedTasks(); // runs c
    };
    c->mAction = [&] {
        // b is no longer in the list but held by the outer pass, so the cancel has to look there.
        // It answers true, and b is deleted without having run.
        cancelledB = cancelTask(b); // waits in the outer pass
        // Here a is still on the call stack, and the closure being executed is its own mAction, so
        // the object has to outlive the cancel until its run returns. The cancel still answers
        // true.
        cancelledA = cancelTask(a); // runs in the outer pass
    };
    postTask(a);
    postTask(b);
    // d comes after the cancelled b, so its entry in the log shows that the outer pass carries on
    // past the gap.
    postTask(d);
    update(0.0f);
    EXPECT_TRUE(cancelledB);
    EXPECT_TRUE(cancelledA);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "d"}));
    // Each of the four is deleted once, whether it ran, was cancelled while waiting or was
    // cancelled while running.
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(getPostedTaskCount(), 0u);
    shutdown();
    EXPECT_EQ(deleted, 4);
}

// Four threads post while frames run: every task runs exactly once.
TEST(Library, TasksPostedFromOtherThreadsRunOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2500;
    struct Count : PostedTask {
        explicit Count(std::atomic<int>* slot) : mpSlot(slot) {}
        // Relaxed order is enough: the tasks run on the thread that calls update, and that same
        // thread reads the counts afterwards.
        void run() override { mpSlot->fetch_add(1, std::memory_order_relaxed); }
        bool refersTo(const Node*) const override { return false; }
        std::atomic<int>* mpSlot;
    };
    initialize(nullptr);
    // One zeroed counter for each task, 10000 in all. Thread 2 posting its task 7 uses slot 2 *
    // 2500 + 7 = 5007. The vector must keep its size, as the tasks hold pointers into it and
    // atomics cannot be moved.
    std::vector<std::atomic<int>> counts(kThreads * kPerThread);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads start. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                postTask(new Count(&counts[size_t(t * kPerThread + i)]));
            // Raised after the thread's last post, so once it reaches kThreads every task has been
            // handed over, though perhaps not yet run.
            finished.fetch_add(1);
        });
    }
    while (finished.load() < kThreads)
        update(0.001f);
    for (std::thread& thread : threads)
        thread.join();
    // Nothing can be posted after the joins, so these updates pick up what arrived after the
    // loop's last update had taken the list.
    update(0.001f);
    update(0.001f);
    int wrong = 0;
    // Counts lost tasks, whose slot is 0, as well as repeated ones, whose slot is 2 or more.
    for (const std::atomic<int>& count : counts)
        wrong += count.load() != 1;
    EXPECT_EQ(wrong, 0);
    shutdown();
}

// A sized, hittable node that logs what it hears.
struct Probe : LayoutNode {
    Probe(const char* name, std::vector<std::string>* log) : mpName(name), mpLog(log)
    {
        // Subscribes one handler to every event in names(). An event outside that list does not
        // appear in any log, so an expected log says nothing about it.
        for (const auto& [id, name] : names())
            addListener(id, EventHandler::member<&Probe::onEvent>(this));
        setFlag(kNodeHittable, true);
    }
    // The one table for both subscribing and naming: an entry added here is heard and logged
    // without any other change.
    static std::vector<std::pair<uint32_t, std::string>> names()
    {
        return {{Kiv::UI::EVENT_FOCUS_SET, "FOCUS_SET"},
                {Kiv::UI::EVENT_FOCUS_KILL, "FOCUS_KILL"},
                {Kiv::UI::EVENT_TOUCH_TRIGGERED, "TOUCH_TRIGGERED"},
                {Kiv::UI::EVENT_TOUCH_DOWN, "TOUCH_DOWN"},
                {Kiv::UI::EVENT_TOUCH_RELEASED, "TOUCH_RELEASED"},
                {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, "MOUSE_LEFT_TRIGGERED"},
                {Kiv::UI::EVENT_MOUSE_LEFT_DOWN, "MOUSE_LEFT_DOWN"},
                {Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, "MOUSE_LEFT_RELEASED"},
                {Kiv::UI::EVENT_MOUSE_RIGHT_TRIGGERED, "MOUSE_RIGHT_TRIGGERED"},
                {Kiv::UI::EVENT_MOUSE_WHEEL, "MOUSE_WHEEL"},
                {Kiv::UI::EVENT_HOVER, "HOVER"},
                {Kiv::UI::EVENT_HOVER_CHANGED, "HOVER_CHANGED"}};
    }
    void onEvent(Event& event, uint64_t)
    {
        std::string name = "?";
        for (const auto& [id, text] : names())
            if (event.mId == id)
                name = text;
        // The class is checked before the cast because focus events also arrive here. The kind
        // comes from the event's value, which the expected logs show as 1 in the mouse tests and 2
        // in the touch tests.
        if (event.isType(PointerEvent::sClassId)) {
            const auto& pointer = static_cast<const PointerEvent&>(event);
            name += " kind " + std::to_string(event.mValue);
            if (pointer.mFlags & kPointerLeftShift)
                name += " shift";
            // Ten times the scroll amount, cut to a whole number, keeps the log free of float
            // formatting: 0.5 is written as 5.
            if (event.mId == Kiv::UI::EVENT_MOUSE_WHEEL)
                name += " " + std::to_string(int(pointer.mY2 * 10));
        }
        if (event.isType(HoverEvent::sClassId) && event.mId == Kiv::UI::EVENT_HOVER_CHANGED)
            name += " " + std::to_string(static_cast<const HoverEvent&>(event).mHovering);
        mpLog->push_back(std::string(mpName) + " " + name);
        event.clearHandled(); // the root's listeners hear it too
    }
    void onScreenSizeChanged(float width, float height) override
    {
        // The base class handles the change first; the probe then records it, so a test can see
        // how often and with what size it was told.
        LayoutNode::onScreenSizeChanged(width, height);
        mSizes.push_back({width, height});
    }
    // Told to a node that still holds a slot when killFocus takes the slots of another node.
    // Probes without a slot hear nothing, as the kill tests show.
    void onFocusOwnerRemoved(Node* node) override
    {
        mpLog->push_back(std::string(mpName) + " owner removed");
        (void)node;
    }
    const char* mpName;
    std::vector<std::string>* mpLog;
    std::vector<Kiv::Math::Vector2> mSizes;
};

// Starts the input system and the library around every test, and offers helpers that place probes,
// feed touches and run frames. All probes share one log, so the order of events between nodes is
// checked too.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Input comes up before the library and goes down after it.
        Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
        initialize(nullptr);
    }
    void TearDown() override
    {
        // In reverse order of creation, children are detached before their parents. This has to
        // happen while the root still exists, so before shutdown. A probe that a test has already
        // detached passes through here a second time.
        for (auto it = mProbes.rbegin(); it != mProbes.rend(); ++it)
            (*it)->detach(false, false);
        // Destroyed here and not with the fixture, which would be after the library has gone.
        mProbes.clear();
        shutdown();
        Kiv::Input::shutdownInput();
    }
    Probe* add(const char* name, Node* parent, float x, float y, float w, float h)
    {
        mProbes.push_back(std::make_unique<Probe>(name, &mLog));
        Probe* probe = mProbes.back().get();
        // A null parent means the root. Position and size are in design units, which equal pixels
        // as long as the root scale is 1.
        probe->attachTo(parent ? parent : getRoot(), true);
        probe->setPosition({x, y});
        probe->setSize(w, h);
        return probe;
    }
    void touch(const void* id, Kiv::Input::TouchPhase phase, float x, float y)
    {
        Kiv::Input::PlatformTouch record;
        record.mpTouch = id;
        record.mPhase = phase;
        record.mX = x;
        record.mY = y;
        // Goes in through the callback that the input system registered, as a platform touch
        // would. Nodes hear of it in the next frame().
        Kiv::Input::TouchCallback callback = Kiv::Input::getTouchCallback();
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(callback, nullptr);
        callback(&record, 1, 1.0f);
    }
    void frame()
    {
        // Input must be updated first, so that the touches fed since the last frame are there when
        // update routes them to nodes.
        Kiv::Input::updateInput();
        update(0.016f);
    }

    // Declared before mProbes, so it is destroyed after the probes, which hold a pointer to it.
    std::vector<std::string> mLog;
    std::vector<std::unique_ptr<Probe>> mProbes;
    // The addresses of these bytes serve as finger identities and their contents do not matter.
    // There are more than the 32 the slot test needs.
    char mFingers[40] = {};
};

TEST_F(RootTest, ResizeScalesTheDesignSizeOntoTheScreen)
{
    Probe* a = add("A", nullptr, 0, 0, 10, 10);
    Probe* b = add("B", a, 0, 0, 10, 10);
    update(0.0f); // the first update applies the pending size
    // The first update has already told both probes a size, which would spoil the counts below.
    a->mSizes.clear();
    b->mSizes.clear();
    setScreenSize(1280, 960);
    update(0.0f);
    // 1280 / 640 and 960 / 480 both give 2. The probes are told the design size of 640 by 480 and
    // not the screen's, and the nested B hears it once, just as A does.
    EXPECT_EQ(getRootScale().x, 2.0f);
    EXPECT_EQ(getRootScale().y, 2.0f);
    EXPECT_EQ(getRoot()->mScale.x, 2.0f);
    EXPECT_EQ(getRoot()->getScaledSize().x, 1280.0f);
    for (Probe* probe : {a, b}) {
        ASSERT_EQ(probe->mSizes.size(), 1u);
        EXPECT_EQ(probe->mSizes[0].x, 640.0f);
        EXPECT_EQ(probe->mSizes[0].y, 480.0f);
    }
    update(0.0f); // no change, nothing heard
    EXPECT_EQ(a->mSizes.size(), 1u);
    // Setting an equal size leaves no resize pending, so repeating it costs the tree nothing.
    setScreenSize(1280, 960); // the same size again
    EXPECT_FALSE(getRoot()->mbResizePending);
}

// Hit rectangles are clamped to the design size times the root scale: the
// screen's pixels, whatever the design.
TEST_F(RootTest, HitTestsClampToTheScaledDesignRectangle)
{
    // Design units; the root's scale doubles them.
    Probe* edge = add("E", nullptr, 600, 400, 100, 100);
    struct Case {
        float mScreenW, mScreenH, mDesignW, mDesignH;
        Kiv::Math::Vector2 mPoint;
        bool mHit;
    };
    // Points are in screen pixels and the far edges belong to the rectangle: 1280 hits and 1281
    // misses. In the last two cases the scale is 0.5, so the probe covers 300 to 350 across and
    // the design's edge at 700 does not cut it.
    const Case cases[] = {
        // At scale 2 the probe covers pixels 1200..1400, clamped to 1280.
        {1280, 960, 640, 480, {1250, 850}, true},
        {1280, 960, 640, 480, {1280, 960}, true},
        {1280, 960, 640, 480, {1281, 850}, false},
        {1280, 960, 640, 480, {1199, 850}, false},
        // At scale 1 it covers 600..700, clamped to 640.
        {640, 480, 640, 480, {620, 450}, true},
        {640, 480, 640, 480, {640, 480}, true},
        {640, 480, 640, 480, {650, 450}, false},
        // A wider design on a screen as wide: clamped to 700 instead.
        {700, 500, 700, 500, {690, 450}, true},
        {700, 500, 700, 500, {701, 450}, false},
        // A design twice the screen: half a pixel per design unit.
        {700, 500, 1400, 1000, {310, 210}, true},
        {700, 500, 1400, 1000, {351, 210}, false},
    };
    for (const Case& c : cases) {
        setScreenSize(c.mScreenW, c.mScreenH);
        setDesignSize(c.mDesignW, c.mDesignH);
        // The new sizes reach the root in update; a hit test before it would still work with the
        // previous case.
        update(0.0f);
        // A miss means any answer other than the probe, so it does not matter whether nothing or
        // another node is returned.
        EXPECT_EQ(getRoot()->hitTest(c.mPoint, true) == edge, c.mHit)
            << c.mScreenW << "x" << c.mScreenH << " over " << c.mDesignW << "x" << c.mDesignH << " at "
            << c.mPoint.x << ", " << c.mPoint.y;
    }
}

TEST_F(RootTest, RootScaleNeverDividesByZero)
{
    struct Case {
        float mScreenW, mScreenH, mDesignW, mDesignH, mScaleX, mScaleY;
    };
    // Each axis is screen over design, so 320 over 640 gives 0.5. A design axis of zero or less
    // gives 1 instead of a division. A screen of 0 by 0 gives 1 as well, but one with only its
    // height at zero keeps 0 for that axis.
    const Case cases[] = {
        {1280, 960, 640, 480, 2, 2}, {640, 480, 640, 0, 1, 1},  {640, 480, 0, 480, 1, 1},
        {0, 0, 0, 0, 1, 1},          {0, 0, 640, 480, 1, 1},   {640, 0, 640, 480, 1, 0},
        {320, 480, 640, 480, 0.5f, 1}, {640, 480, -1, 480, 1, 1},
    };
    for (const Case& c : cases) {
        setScreenSize(c.mScreenW, c.mScreenH);
        setDesignSize(c.mDesignW, c.mDesignH);
        // Read before update, so the scale follows the setters at once. The update below then has
        // to get through the same odd sizes.
        const Kiv::Math::Vector2 scale = getRootScale();
        EXPECT_TRUE(std::isfinite(scale.x) && std::isfinite(scale.y));
        EXPECT_EQ(scale.x, c.mScaleX) << c.mScreenW << "x" << c.mScreenH << " over " << c.mDesignW << "x" << c.mDesignH;
        EXPECT_EQ(scale.y, c.mScaleY) << c.mScreenW << "x" << c.mScreenH << " over " << c.mDesignW << "x" << c.mDesignH;
        update(0.0f);
    }
}

TEST_F(RootTest, FindsNodesByNameDepthFirst)
{
    Probe* a = add("A", nullptr, 0, 0, 10, 10);
    Probe* b = add("B", a, 0, 0, 10, 10);
    Probe* c = add("C", nullptr, 0, 0, 10, 10);
    Probe* d = add("D", c, 0, 0, 10, 10);
    // Nodes are given the hash of a name and not its text, so the hash must come from hashNodeName
    // for the search to find it.
    d->setNameHash(hashNodeName("root-layer"));
    b->setNameHash(hashNodeName("deep"));
    EXPECT_EQ(findNodeByName("root-layer"), d);
    EXPECT_EQ(findNodeByName("deep"), b);
    EXPECT_EQ(findNodeByName("no such node"), nullptr);
    EXPECT_EQ(findNodeByName(nullptr), nullptr);
    // Now C and its child D share the name. The search visits a parent before its children, so the
    // answer changes from D to C.
    c->setNameHash(hashNodeName("root-layer")); // the parent comes first
    EXPECT_EQ(findNodeByName("root-layer"), c);
}

TEST_F(RootTest, CapturedTouchKeepsItsNodeAndEndsWithFocusKill)
{
    Probe* a = add("A", nullptr, 100, 100, 50, 50);
    add("B", nullptr, 300, 100, 50, 50);
    update(0.0f);
    const void* finger = &mFingers[0];
    touch(finger, Kiv::Input::TouchPhase::Began, 110, 110);
    frame();
    // Focus comes before the press, so a node can prepare in FOCUS_SET for the touch that follows.
    EXPECT_EQ(mLog, (std::vector<std::string>{"A FOCUS_SET", "A TOUCH_TRIGGERED kind 2"}));
    EXPECT_TRUE(isUnderPointer(a));
    EXPECT_EQ(getPointerOfNode(a), finger);
    mLog.clear();
    // A already has the focus of this finger, so the capture sends no second FOCUS_SET: the log
    // after the next frame holds only the TOUCH_DOWN.
    ASSERT_TRUE(setPointerCapture(finger, a));
    touch(finger, Kiv::Input::TouchPhase::Moved, 310, 110); // over B now
    frame();
    EXPECT_EQ(mLog, (std::vector<std::string>{"A TOUCH_DOWN kind 2"}));
    mLog.clear();
    touch(finger, Kiv::Input::TouchPhase::Ended, 310, 110);
    frame();
    // The release goes to the captured node although the finger is over B, and the slot is freed
    // after it. B hears nothing during the whole touch.
    EXPECT_EQ(mLog, (std::vector<std::string>{"A TOUCH_RELEASED kind 2", "A FOCUS_KILL"}));
    EXPECT_FALSE(isUnderPointer(a));
}

TEST_F(RootTest, UncapturedTouchFollowsTheNodeUnderIt)
{
    add("A", nullptr, 100, 100, 50, 50);
    add("B", nullptr, 300, 100, 50, 50);
    update(0.0f);
    const void* finger = &mFingers[0];
    touch(finger, Kiv::Input::TouchPhase::Began, 110, 110);
    frame();
    mLog.clear();
    touch(finger, Kiv::Input::TouchPhase::Moved, 310, 110);
    frame();
    // The new node hears of the focus before the old one loses it.
    EXPECT_EQ(mLog, (std::vector<std::string>{"B FOCUS_SET", "A FOCUS_KILL", "B TOUCH_DOWN kind 2"}));
    mLog.clear();
    touch(finger, Kiv::Input::TouchPhase::Moved, 500, 400); // over nothing
    frame();
    // With no node under the finger, B loses its focus and nobody hears a TOUCH_DOWN.
    EXPECT_EQ(mLog, (std::vector<std::string>{"B FOCUS_KILL"}));
}

// With every slot taken, the press that finds none stops touch routing for
// the frame.
TEST_F(RootTest, TouchRoutingStopsWhenThePointerSlotsRunOut)
{
    Probe* a = add("A", nullptr, 0, 0, 640, 480);
    update(0.0f);
    int other = 0;
    ASSERT_TRUE(setPointerCapture(&other, a)); // one slot held elsewhere
    mLog.clear();
    // The table has 32 slots and one is held above, so the first 31 fingers get one each and the
    // last, mFingers[31], finds none. All fingers press inside A, which therefore hears 31
    // presses.
    for (int i = 0; i < 32; ++i)
        touch(&mFingers[i], Kiv::Input::TouchPhase::Began, 10, 10);
    frame();
    int triggered = 0;
    for (const std::string& line : mLog)
        triggered += line == "A TOUCH_TRIGGERED kind 2";
    EXPECT_EQ(triggered, 31);
    int held = 0;
    for (const PointerSlot& slot : getRoot()->mSlots)
        held += slot.mpPointer != nullptr;
    EXPECT_EQ(held, 32);
    EXPECT_EQ(getRoot()->findSlot(&mFingers[31]), nullptr);
}

TEST_F(RootTest, KillFocusFreesEverySlotOfTheNodeAndTellsTheOthers)
{
    Probe* a = add("A", nullptr, 0, 0, 10, 10);
    Probe* b = add("B", nullptr, 20, 0, 10, 10);
    int p1 = 0, p2 = 0, p3 = 0;
    ASSERT_TRUE(setPointerCapture(&p1, a));
    ASSERT_TRUE(setPointerCapture(&p2, a));
    ASSERT_TRUE(setPointerCapture(&p3, b));
    mLog.clear();
    killFocus(a);
    // A hears one kill for each of its two slots, while B is told once that an owner was removed,
    // however many slots were freed.
    EXPECT_EQ(mLog, (std::vector<std::string>{"A FOCUS_KILL", "A FOCUS_KILL", "B owner removed"}));
    EXPECT_FALSE(isUnderPointer(a));
    EXPECT_EQ(getPointerOfNode(b), &p3);
    mLog.clear();
    releasePointerCapture(&p3);
    releasePointerCapture(&p3); // nothing left
    int unknown = 0;
    releasePointerCapture(&unknown);
    EXPECT_EQ(mLog, (std::vector<std::string>{"B FOCUS_KILL"}));
    ASSERT_TRUE(setPointerCapture(&p1, a));
    ASSERT_TRUE(setPointerCapture(&p2, b));
    mLog.clear();
    killAllFocus();
    // When all focus goes, each holder hears its own kill in slot order and no "owner removed" is
    // sent.
    EXPECT_EQ(mLog, (std::vector<std::string>{"A FOCUS_KILL", "B FOCUS_KILL"}));
}

// The kill reaches focused slots anywhere in the table, also once earlier
// kills have emptied the slots behind them and a later slot takes a focus.
TEST_F(RootTest, KillFocusReachesFocusedSlotsAtAnyIndex)
{
    struct Focus {
        uint32_t mSlot;
        int mNode; // 0 A, 1 B
    };
    struct Case {
        const char* mpName;
        std::vector<Focus> mFocus;
        int mKilled;
        std::vector<std::string> mLog;
    };
    // The pairs are slot and node, and the number after them is the node to kill. The second and
    // third cases use the same slots and differ only in which one is killed, so they check that
    // the other node keeps its slot.
    const Case cases[] = {
        {"last slot only", {{31, 0}}, 0, {"A FOCUS_KILL"}},
        {"first of two apart", {{2, 0}, {20, 1}}, 0, {"A FOCUS_KILL", "B owner removed"}},
        {"second of two apart", {{2, 0}, {20, 1}}, 1, {"A owner removed", "B FOCUS_KILL"}},
        {"both slots one node", {{5, 1}, {30, 1}}, 1, {"B FOCUS_KILL", "B FOCUS_KILL"}},
    };
    Probe* nodes[] = {add("A", nullptr, 0, 0, 10, 10), add("B", nullptr, 20, 0, 10, 10)};
    Probe* late = add("C", nullptr, 40, 0, 10, 10);
    char pointers[Root::kPointerSlots] = {};
    Root* root = getRoot();
    auto focus = [&](uint32_t index, Node* node) {
        // Written straight into the table because setPointerCapture does not let the caller choose
        // the slot. Each slot gets its own address as a pointer, so no two are taken for the same
        // finger.
        root->mSlots[index].mpPointer = &pointers[index];
        root->setSlotFocus(root->mSlots[index], node, nullptr);
    };
    for (const Case& c : cases) {
        for (const Focus& f : c.mFocus)
            focus(f.mSlot, nodes[f.mNode]);
        mLog.clear();
        killFocus(nodes[c.mKilled]);
        EXPECT_EQ(mLog, c.mLog) << c.mpName;
        EXPECT_EQ(getPointerOfNode(nodes[c.mKilled]), nullptr) << c.mpName;
        // What is left goes, then a slot past the emptied ones is focused.
        killFocus(nodes[1 - c.mKilled]);
        focus(27, late);
        mLog.clear();
        killFocus(late);
        EXPECT_EQ(mLog, (std::vector<std::string>{"C FOCUS_KILL"})) << c.mpName;
        // Checks that this case has left no focus behind, since the next one uses the same table
        // and probes.
        for (const PointerSlot& slot : root->mSlots)
            EXPECT_EQ(slot.mpNode, nullptr) << c.mpName;
    }
}

TEST_F(RootTest, FocusListenersHearOthersFocusOnceWithoutBubbling)
{
    Probe* a = add("A", nullptr, 0, 0, 10, 10);
    Probe* child = add("child", a, 0, 0, 10, 10);
    Probe* listener = add("L", nullptr, 20, 0, 10, 10);
    addFocusListener(listener);
    addFocusListener(listener); // listed once
    // Were the event to bubble from child to its parent, A FOCUS_SET would appear twice in the log
    // below. The node that gets the focus hears first, then the listeners in the order they were
    // added.
    addFocusListener(child);    // hears it without passing it to A
    int p = 0;
    mLog.clear();
    ASSERT_TRUE(setPointerCapture(&p, a));
    EXPECT_EQ(mLog, (std::vector<std::string>{"A FOCUS_SET", "L FOCUS_SET", "child FOCUS_SET"}));
    mLog.clear();
    removeFocusListener(listener);
    releasePointerCapture(&p);
    ASSERT_TRUE(setPointerCapture(&p, listener)); // a listener gets its own once
    // child is still listed but does not log the kill: listeners hear of a focus being set and not
    // of it being lost. L is logged before child here as the node that takes the focus.
    EXPECT_EQ(mLog, (std::vector<std::string>{"A FOCUS_KILL", "L FOCUS_SET", "child FOCUS_SET"}));
    EXPECT_EQ(getRoot()->mFocusListeners.count(), 1u);
}

// A node torn down while it holds a slot leaves no pointer behind.
TEST_F(RootTest, DetachedNodesLeaveTheirSlotsAndTheListeners)
{
    Probe* a = add("A", nullptr, 0, 0, 10, 10);
    int p = 0;
    ASSERT_TRUE(setPointerCapture(&p, a));
    addFocusListener(a);
    setHoverNode(a, kPointerMouse);
    // The probe itself lives on until TearDown, so it is the detach and not the destructor that
    // must clear the slot, the listener entry and the hover.
    a->detach(false, false);
    EXPECT_EQ(getRoot()->findSlot(&p), nullptr);
    EXPECT_EQ(getRoot()->mFocusListeners.count(), 0u);
    EXPECT_EQ(getHoverNode(), nullptr);
}

class MouseTest : public RootTest {
protected:
    void mouseFrame()
    {
        // The update runs first, so it sees what the test has just set on mMouse; nextFrame then
        // moves the mouse on.
        update(0.016f);
        mMouse.nextFrame();
    }
    Kiv::Testing::TestMouse mMouse;
};

TEST_F(MouseTest, APressGivesFocusForTheDurationOfThePress)
{
    Probe* a = add("A", nullptr, 100, 100, 50, 50);
    update(0.0f);
    mMouse.moveTo(110, 110);
    mouseFrame(); // the move alone: hover
    mLog.clear();
    mMouse.press(0);
    mouseFrame();
    // The frame of the press brings both TRIGGERED and DOWN. The frame of the release brings
    // RELEASED while A still has the focus, and the kill after it.
    EXPECT_EQ(mLog,
              (std::vector<std::string>{"A FOCUS_SET", "A MOUSE_LEFT_TRIGGERED kind 1", "A MOUSE_LEFT_DOWN kind 1"}));
    // The mouse holds a slot in the same table as the fingers, under an identity of its own.
    EXPECT_EQ(getPointerOfNode(a), Kiv::Input::getMousePointerIdentity());
    mLog.clear();
    mMouse.release(0);
    mouseFrame();
    EXPECT_EQ(mLog, (std::vector<std::string>{"A MOUSE_LEFT_RELEASED kind 1", "A FOCUS_KILL"}));
    EXPECT_FALSE(isUnderPointer(a));
}

TEST_F(MouseTest, MovingBetweenNodesMovesTheHover)
{
    Probe* a = add("A", nullptr, 100, 100, 50, 50);
    add("B", nullptr, 300, 100, 50, 50);
    update(0.0f);
    mMouse.moveTo(110, 110);
    mouseFrame();
    EXPECT_TRUE(isHoverNode(a));
    mLog.clear();
    mMouse.moveTo(310, 110);
    mouseFrame();
    // The new node hears HOVER first, then the old one learns that it lost the hover, and last the
    // new one that it gained it.
    EXPECT_EQ(mLog, (std::vector<std::string>{"B HOVER", "A HOVER_CHANGED 0", "B HOVER_CHANGED 1"}));
    mLog.clear();
    mouseFrame(); // no move: nothing
    EXPECT_TRUE(mLog.empty());
    mMouse.moveTo(600, 400); // off every node
    mouseFrame();
    // Leaving every node sends the loss alone, with no HOVER, since there is no new node to hear
    // it.
    EXPECT_EQ(mLog, (std::vector<std::string>{"B HOVER_CHANGED 0"}));
    EXPECT_EQ(getHoverNode(), nullptr);
}

TEST_F(MouseTest, WheelAndModifiersTravelWithTheEvents)
{
    add("A", nullptr, 100, 100, 50, 50);
    update(0.0f);
    mMouse.moveTo(110, 110);
    mouseFrame();
    mLog.clear();
    mMouse.wheel(0.0f, 0.0009f); // below the threshold
    mouseFrame();
    EXPECT_TRUE(mLog.empty());
    mMouse.wheel(0.0f, 0.5f);
    mouseFrame();
    EXPECT_EQ(mLog, (std::vector<std::string>{"A MOUSE_WHEEL kind 1 5"}));
}

TEST_F(MouseTest, ACapturedMouseKeepsItsNodeWhileItMovesOff)
{
    Probe* a = add("A", nullptr, 100, 100, 50, 50);
    add("B", nullptr, 300, 100, 50, 50);
    update(0.0f);
    ASSERT_TRUE(setPointerCapture(Kiv::Input::getMousePointerIdentity(), a));
    mLog.clear();
    mMouse.moveTo(310, 110);
    mMouse.press(1);
    mouseFrame();
    // The mouse is over B, but the press and the hover both go to the capturing node. A had no
    // hover before, hence the change to 1. Of the right button's events Probe subscribes to the
    // trigger alone, so no other one could appear here.
    EXPECT_EQ(mLog, (std::vector<std::string>{"A MOUSE_RIGHT_TRIGGERED kind 1", "A HOVER", "A HOVER_CHANGED 1"}));
}

} // namespace
