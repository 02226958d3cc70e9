// The directional focus engine, driven by keys and pads as the host's event
// scripts feed them: a headless host runs an application that polls input,
// runs the posted tasks and updates a small screen once per tick.
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Focus/DirectionalFocusEngine.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Root/Library.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Platforms/Linux/EventScript.h"
#include "KivGameEntry/Platforms/Linux/HeadlessHost.h"
#include "Libraries/KivGameEntry/Platforms/Linux/Tests/ShellTestSupport.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/UIKit/HardwareKeyboard.h"
#include "Platform/UIKit/RootView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Composite;
using Kiv::GameEntry::Application;
using Kiv::Math::Vector2;

namespace {

// A focusable control of a fixed size.
class Button : public Node {
public:
    Button(const char* name, float x, float y, float width = 80.0f, float height = 40.0f)
        : mName(name), mSize{width, height}
    {
        setPosition({x, y});
        // A link search passes through nodes without this flag, which
        // LinkCyclesWithoutFocusableNodesResolveToNone uses by clearing it.
        setByteFlag(kNodeAcceptsFocus, true);
    }
    Vector2 getSize() const override { return mSize; }

    std::string mName;
    Vector2 mSize;
};

// Null gives "-" and a node that is not a Button gives "?", so a recorded list tells "no
// highlight" from a highlight on something a test did not expect.
std::string nameOf(const Node* node)
{
    if (!node)
        return "-";
    const auto* button = dynamic_cast<const Button*>(node);
    return button ? button->mName : "?";
}

// A screen: an owner node with an engine and its buttons.
struct Screen {
    Node mOwner;
    std::vector<std::unique_ptr<Button>> mButtons;

    // Attaching the engine posts its initial-focus task, which runs in a later pass, so buttons
    // added after the constructor still take part in the choice of the first highlight.
    Screen() { mOwner.setFocusEngine(createFocusEngine(DirectionalFocusEngine::TYPE)); }
    ~Screen()
    {
        // mButtons owns the buttons and is destroyed before mOwner, being declared after it. The
        // engine goes first and then each button is unlinked, while both sides of the link still
        // exist.
        mOwner.setFocusEngine(nullptr);
        for (auto& button : mButtons)
            button->detach(false, false);
    }
    Button* add(const char* name, float x, float y, Node* parent = nullptr)
    {
        mButtons.push_back(std::make_unique<Button>(name, x, y));
        (parent ? parent : &mOwner)->addChild(mButtons.back().get(), true);
        return mButtons.back().get();
    }
    Button* find(const std::string& name)
    {
        for (auto& button : mButtons) {
            if (button->mName == name)
                return button.get();
        }
        return nullptr;
    }
};

// Each tick: poll input, run the posted tasks, update the tree.
class FocusApplication : public Application {
public:
    static Application* create() { return new FocusApplication(); }

    // The hook builds nodes and engines, so input and Composite must be up before it runs; the
    // tasks those engines post then wait for the first tick.
    void init(const char*) override
    {
        Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
        Kiv::Composite::initialize(nullptr);
        if (onInit())
            onInit()();
        startTick();
    }
    // The hook lets go of the screens first, because their destructors still call into Composite.
    // The rest is taken down in the reverse order of init().
    void shutdown() override
    {
        if (onShutdown())
            onShutdown()();
        Kiv::Composite::shutdown();
        Kiv::Input::shutdownInput();
    }
    void tick() override
    {
        // Raised before anything else in the tick, so tasks, listeners and hooks read the same
        // number. The first tick is 1, in step with the scripts' frame numbers.
        currentTick() = ++mTicks;
        // Input comes before tasks and updates, so a key scripted for frame 2 already shows in the
        // second recorded name.
        Kiv::Input::updateInput();
        runPostedTasks();
        if (onFrame())
            onFrame()(mTicks);
        swapBuffers();
    }

    // The hooks are static because the host makes the application through a plain factory
    // function, which leaves a test no object to hand its closures to.
    static std::function<void()>& onInit()
    {
        static std::function<void()> hook;
        return hook;
    }
    // The tick being run (posted tasks, updates and hooks alike).
    static uint64_t& currentTick()
    {
        static uint64_t tick = 0;
        return tick;
    }
    static std::function<void()>& onShutdown()
    {
        static std::function<void()> hook;
        return hook;
    }
    static std::function<void(uint64_t)>& onFrame()
    {
        static std::function<void(uint64_t)> hook;
        return hook;
    }

    uint64_t mTicks = 0;
};

// Holds the key for one frame: keyPress(2, 79) gives "frame 2: key down 79" and "frame 3: key up
// 79".
std::string keyPress(int frame, int usage)
{
    return "frame " + std::to_string(frame) + ": key down " + std::to_string(usage) + "\nframe " +
           std::to_string(frame + 1) + ": key up " + std::to_string(usage) + "\n";
}

constexpr int kUsageRight = 79;
constexpr int kUsageLeft = 80;
constexpr int kUsageDown = 81;
constexpr int kUsageReturn = 40;
const char* const kConnectPad = "frame 1: pad connect 1 \"Xbox One\" Microsoft\n";

class FocusHostTest : public Kiv::GameEntry::Testing::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Kiv::GameEntry::setApplicationFactory(&FocusApplication::create);
        resetPlatform();
        registerUIEvents();
    }
    void TearDown() override
    {
        // The hooks hold references to locals of run() and of the test body, so none may stay
        // behind for the next test.
        FocusApplication::onInit() = nullptr;
        FocusApplication::onShutdown() = nullptr;
        FocusApplication::onFrame() = nullptr;
        resetPlatform();
        ShellFixture::TearDown();
    }
    // Controllers, the keyboard flag and the root view are shared by the whole process. Resetting
    // them at both ends of a test keeps a pad connected in one from being counted in the next.
    static void resetPlatform()
    {
        Kiv::Platform::resetGameControllers();
        Kiv::Platform::setHardwareKeyboardAttached(false);
        Kiv::Platform::RootView::shared().reset();
    }

    // Builds the screens at start-up, plays the script for `frames` ticks and
    // answers the hover node's name after each tick.
    std::vector<std::string> run(const std::string& script, uint32_t frames, const std::function<void()>& build,
                                 const std::function<void(uint64_t)>& each = nullptr)
    {
        std::vector<std::string> hovers;
        FocusApplication::onInit() = build;
        // The screens go here and not with the fixture, since their nodes and engines must be
        // released while Composite is still initialised.
        FocusApplication::onShutdown() = [this] { mScreens.clear(); };
        // Screens update in the order they were added, then the test's own step runs, then the
        // name is read. Entry i is thus the highlight at the end of tick i + 1.
        FocusApplication::onFrame() = [&](uint64_t tick) {
            for (auto& screen : mScreens)
                screen->mOwner.update(1.0f / 60.0f);
            if (each)
                each(tick);
            hovers.push_back(nameOf(getHoverNode()));
        };
        Kiv::GameEntry::HostRunSettings settings;
        settings.mFrames = frames;
        settings.mFps = 0;
        std::string error;
        EXPECT_TRUE(Kiv::GameEntry::parseEventScript(script, settings.mEvents, error)) << error;
        Kiv::GameEntry::HeadlessHost host(std::move(settings));
        EXPECT_EQ(host.run(), 0);
        return hovers;
    }

    // Each Screen has its own allocation, so references and pointers to it survive later additions
    // to the vector.
    Screen& addScreen()
    {
        mScreens.push_back(std::make_unique<Screen>());
        return *mScreens.back();
    }
    // A row of three, y equal, x = 0, 100, 200, width 80.
    Screen& addRow()
    {
        Screen& screen = addScreen();
        screen.add("A", 0, 0);
        screen.add("B", 100, 0);
        screen.add("C", 200, 0);
        return screen;
    }

    // Empty again once run() returns, so a Screen pointer kept by a test is only good inside its
    // callbacks.
    std::vector<std::unique_ptr<Screen>> mScreens;
};

using Hovers = std::vector<std::string>;

} // namespace

// The presses of frames 2, 4 and 8 take effect in their own frame. The one in frame 6 finds
// nothing right of C and does not wrap round to A, so the left press afterwards leads to B.
TEST_F(FocusHostTest, ArrowKeysMoveAlongARowAndStopAtItsEnd)
{
    const std::string script = keyPress(2, kUsageRight) + keyPress(4, kUsageRight) + keyPress(6, kUsageRight) +
                               keyPress(8, kUsageLeft);
    const Hovers hovers = run(script, 8, [&] { addRow(); });
    // Frame 1: the initial-focus task highlights the top-left button.
    EXPECT_EQ(hovers, (Hovers{"A", "B", "B", "C", "C", "C", "C", "B"}));
}

// From A at (0, 0), G at (90, 200) is about 219 away and D at (300, 100) about 316. D still wins,
// since the nearer row below is settled before the distance across: 300 for D against 500 for E.
TEST_F(FocusHostTest, DownFindsAButtonBelowByTheNearestRow)
{
    const Hovers hovers = run(keyPress(2, kUsageDown), 2, [&] {
        Screen& screen = addRow();
        // Nearer to A than D, but in a row further down (and in B's column);
        // its row band comes first in band order.
        screen.add("G", 90, 200);
        // Neither overlaps the row's x ranges; in the row below, the one
        // nearer across wins whatever the child order.
        screen.add("E", 500, 100);
        screen.add("D", 300, 100);
    });
    EXPECT_EQ(hovers, (Hovers{"A", "D"}));
}

// The search goes from A to H and, as H is hidden, on through H's own link to E. A link thus beats
// the position search, which would have stopped at F straight below A.
TEST_F(FocusHostTest, ExplicitLinksAreFollowedPastHiddenNodes)
{
    const Hovers hovers = run(keyPress(2, kUsageDown), 2, [&] {
        Screen& screen = addRow();
        screen.add("F", 0, 100);   // what the bands alone would choose
        Button* hidden = screen.add("H", 100, 100);
        hidden->setFlag(kNodeVisible, false);
        Button* target = screen.add("E", 200, 300);
        screen.find("A")->mpFocusNeighbours[kFocusDown] = hidden;
        hidden->mpFocusNeighbours[kFocusDown] = target;
    });
    EXPECT_EQ(hovers, (Hovers{"A", "E"}));
}

// The stick is held right from frame 2 to 5 but moves the highlight once. It must come back to the
// centre, as in frame 6, before the push of frame 7 counts. The dpad moves on its press, not its
// release.
TEST_F(FocusHostTest, PadStickMovesOncePerPushAndDpadMovesToo)
{
    const std::string script = std::string(kConnectPad) +
                               "frame 2: pad stick 1 left 1 0\n"
                               "frame 6: pad stick 1 left 0 0\n"
                               "frame 7: pad stick 1 left 1 0\n"
                               "frame 9: pad stick 1 left 0 0\n"
                               "frame 10: pad press 1 dpadLeft 1\n"
                               "frame 11: pad press 1 dpadLeft 0\n";
    const Hovers hovers = run(script, 11, [&] { addRow(); });
    EXPECT_EQ(hovers, (Hovers{"A", "B", "B", "B", "B", "B", "C", "C", "C", "B", "B"}));
}

// The pad confirms in frame 4 and return in frame 6. The run ends before return is let go in frame
// 7, so its released event shows that one press sends the whole click.
TEST_F(FocusHostTest, ConfirmClicksTheHighlightedButtonAtItsCentre)
{
    struct Click {
        uint32_t mId;
        int32_t mValue;
        float mX, mY;
        uint16_t mFlags;
    };
    std::vector<Click> clicks;
    // The handler takes a plain function and one stored number, so the address of clicks travels
    // as that number and is turned back into a pointer here. The cast to PointerEvent holds
    // because only left-button events are listened for.
    const auto onEvent = [](uint64_t stored, Event& event, uint64_t) {
        const auto& pointer = static_cast<PointerEvent&>(event);
        reinterpret_cast<std::vector<Click>*>(uintptr_t(stored))
            ->push_back({event.mId, event.mValue, pointer.mX, pointer.mY, pointer.mFlags});
    };
    const std::string script = std::string(kConnectPad) + keyPress(2, kUsageRight) +
                               "frame 4: pad press 1 buttonA 1\nframe 5: pad press 1 buttonA 0\n" +
                               keyPress(6, kUsageReturn);
    run(script, 6, [&] {
        Screen& screen = addRow();
        Button* b = screen.find("B");
        for (uint32_t id : {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, Kiv::UI::EVENT_MOUSE_LEFT_DOWN,
                            Kiv::UI::EVENT_MOUSE_LEFT_RELEASED}) {
            b->addListener(id, EventHandler::function(+onEvent, uint64_t(uintptr_t(&clicks))));
        }
    });
    ASSERT_EQ(clicks.size(), 6u); // the pad's confirm, then return
    const uint32_t order[] = {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED, Kiv::UI::EVENT_MOUSE_LEFT_DOWN,
                              Kiv::UI::EVENT_MOUSE_LEFT_RELEASED};
    for (size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_EQ(clicks[i].mId, order[i % 3]) << i;
        EXPECT_EQ(clicks[i].mValue, kPointerFocusClick) << i;
        // B starts at (100, 0) and is 80 by 40, so its centre is 100 + 40 = 140 across and 0 + 20
        // = 20 down.
        EXPECT_EQ(clicks[i].mX, 140.0f) << i;
        EXPECT_EQ(clicks[i].mY, 20.0f) << i;
        EXPECT_EQ(clicks[i].mFlags, kPointerLeftHeld) << i;
    }
}

// A confirmation opens a screen whose engine comes on top within the same
// frame (as a popup does): that engine does not take the same press as its
// own; its next press is.
TEST_F(FocusHostTest, AnEngineOnTopSinceThisFrameLeavesItsConfirmToTheOneBefore)
{
    std::vector<std::string> clicks;
    struct Clicked {
        std::vector<std::string>* mpClicks;
        Screen** mppTop;
        void onOpen(Event&, uint64_t)
        {
            mpClicks->push_back("open");
            // This runs inside the update of the screen below. The opened screen is updated later
            // in the same tick, with the press still current, which is the situation under test.
            registerFocusEngine((*mppTop)->mOwner.getFocusEngine(), true);
        }
        void onAnswer(Event&, uint64_t) { mpClicks->push_back("answer"); }
    };
    Screen* top = nullptr;
    Clicked clicked{&clicks, &top};
    const std::string script = std::string(kConnectPad) + keyPress(2, kUsageReturn) + keyPress(5, kUsageReturn);
    run(script, 6, [&] {
        Screen& below = addScreen();
        below.add("Open", 0, 0)->addListener(Kiv::UI::EVENT_MOUSE_LEFT_RELEASED,
                                             EventHandler::member<&Clicked::onOpen>(&clicked));
        // Updated after the screen below, and off the stack until opened.
        top = &addScreen();
        top->add("Answer", 0, 200)->addListener(Kiv::UI::EVENT_MOUSE_LEFT_RELEASED,
                                               EventHandler::member<&Clicked::onAnswer>(&clicked));
        // Attaching an engine puts it on the stack by itself, so it is taken off again here to
        // begin with the screen closed.
        registerFocusEngine(top->mOwner.getFocusEngine(), false);
    });
    EXPECT_EQ(clicks, (std::vector<std::string>{"open", "answer"}));
}

TEST_F(FocusHostTest, OnlyTheTopEngineReactsAndTheOtherTakesOverWhenItGoes)
{
    Screen* below = nullptr;
    Screen* top = nullptr;
    // Ticks in which a button of the screen below was highlighted.
    std::vector<uint64_t> belowHighlighted;
    struct Watch {
        std::vector<uint64_t>* mpTicks;
        void onEvent(Event& event, uint64_t)
        {
            if (static_cast<HoverEvent&>(event).mHovering)
                mpTicks->push_back(FocusApplication::currentTick());
        }
    } watch{&belowHighlighted};
    const std::string script = std::string(kConnectPad) + keyPress(2, kUsageRight) + keyPress(5, kUsageRight);
    const Hovers hovers = run(
        script, 6,
        [&] {
            below = &addScreen();
            below->add("L1", 0, 0);
            below->add("L2", 100, 0);
            top = &addScreen();
            top->add("T1", 0, 200);
            top->add("T2", 100, 200);
            for (auto& button : below->mButtons)
                button->addListener(Kiv::UI::EVENT_HOVER_CHANGED, EventHandler::member<&Watch::onEvent>(&watch));
        },
        [&](uint64_t tick) {
            // After frame 3 the top screen hides: its engine leaves the stack.
            if (tick == 3) {
                // The action needs an update to run, and this one, with no time passing, hides the
                // screen within tick 3. The name for that tick is read afterwards and is still T2,
                // as the engine below has already been updated.
                top->mOwner.runAction(HideAction::create());
                top->mOwner.update(0.0f);
            }
        });
    // Frame 1: both initial tasks run, the top screen's last. Frame 2: only
    // the top engine moves. Frame 4: the engine below becomes the top one and
    // highlights its initial button (a pad is connected); frame 5 moves it.
    EXPECT_EQ(hovers, (Hovers{"T1", "T2", "T2", "L1", "L2", "L2"}));
    // Below, only the initial task of frame 1 lights a button until the
    // engine takes over in frame 4 (its focusInitial lights L1 twice: found,
    // then cleared and set anew); frame 5 moves on.
    EXPECT_EQ(belowHighlighted, (std::vector<uint64_t>{1, 4, 4, 5}));
}

// Without the host: the engine's parts on a tree built in place.

class FocusEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIEvents();
        Kiv::Composite::initialize(nullptr);
    }
    void TearDown() override { Kiv::Composite::shutdown(); }
};

// Exposes the candidates of one collection.
class InspectedEngine : public DirectionalFocusEngine {
public:
    std::vector<std::string> candidates()
    {
        collectCandidates();
        std::vector<std::string> names;
        // Entry 0 is not read as a candidate, so the names start at entry 1. They are copied
        // before freeCandidates() drops the list.
        for (size_t i = 1; i < mCandidates.size(); ++i)
            names.push_back(nameOf(mCandidates[i].mpNode));
        freeCandidates();
        return names;
    }
    std::string initial()
    {
        collectCandidates();
        buildBands();
        const uint32_t found = findCurrent();
        const std::string name = found == kNoCandidate ? "-" : nameOf(mCandidates[found].mpNode);
        freeCandidates();
        return name;
    }
};

// B is reached by the child scan and by A's link, yet is listed once. X is no child of the owner
// and comes in through B's link alone.
TEST_F(FocusEngineTest, ALinkedNodeTheScanAlsoReachesIsOneCandidate)
{
    Node owner;
    auto* engine = new InspectedEngine();
    owner.setFocusEngine(engine);
    Button a("A", 0, 0), b("B", 100, 0), outside("X", 0, 300);
    owner.addChild(&a, true);
    owner.addChild(&b, true);
    a.mpFocusNeighbours[kFocusRight] = &b;
    b.mpFocusNeighbours[kFocusLeft] = &a;
    // An explicit link may leave the subtree.
    b.mpFocusNeighbours[kFocusDown] = &outside;
    EXPECT_EQ(engine->candidates(), (std::vector<std::string>{"A", "B", "X"}));
    // Nodes below another engine's owner are scanned but not taken.
    Node inner;
    Button c("C", 0, 100);
    inner.addChild(&c, true);
    owner.addChild(&inner, true);
    // An engine on inner claims C for itself; once it is taken away, the outer engine lists C,
    // after X.
    inner.setFocusEngine(new DirectionalFocusEngine());
    EXPECT_EQ(engine->candidates(), (std::vector<std::string>{"A", "B", "X"}));
    inner.setFocusEngine(nullptr);
    EXPECT_EQ(engine->candidates(), (std::vector<std::string>{"A", "B", "X", "C"}));
    // The nodes are locals owned by this function, so they are unlinked by hand before any of them
    // is destroyed.
    c.detach(false, false);
    a.detach(false, false);
    b.detach(false, false);
    inner.detach(false, false);
}

// With A and B linking to each other and neither focusable, the search has to end in null and not
// go round for good. Once B links to C, the same start reaches C past both.
TEST_F(FocusEngineTest, LinkCyclesWithoutFocusableNodesResolveToNone)
{
    Button a("A", 0, 0), b("B", 0, 100), c("C", 0, 200);
    a.setByteFlag(kNodeAcceptsFocus, false);
    b.setByteFlag(kNodeAcceptsFocus, false);
    a.mpFocusNeighbours[kFocusDown] = &b;
    b.mpFocusNeighbours[kFocusDown] = &a;
    EXPECT_EQ(DirectionalFocusEngine::resolveNeighbour(&a, kFocusDown), nullptr);
    b.mpFocusNeighbours[kFocusDown] = &c;
    EXPECT_EQ(DirectionalFocusEngine::resolveNeighbour(&a, kFocusDown), &c);
    EXPECT_EQ(DirectionalFocusEngine::resolveNeighbour(&a, kFocusUp), nullptr);
    EXPECT_EQ(DirectionalFocusEngine::resolveNeighbour(&a, kFocusNone), nullptr);
    EXPECT_EQ(DirectionalFocusEngine::resolveNeighbour(nullptr, kFocusDown), nullptr);
}

TEST_F(FocusEngineTest, InitialHighlightPrefersFocusThenTheTopLeftCorner)
{
    struct Case {
        const char* name;
        std::vector<Button*> buttons;
        const char* expected;
    };
    // The ties lie equally far from the corner: 30 * 30 + 40 * 40 and 40 * 40 + 30 * 30 are both
    // 2500. A button left of x = 0 is not chosen, even when it is the only one.
    Button near("near", 10, 10), far("far", 300, 200), negative("negative", -10, 0), low("low", 50, 50),
        hidden("hidden", 0, 0), tie1("tie1", 30, 40), tie2("tie2", 40, 30);
    far.setByteFlag(kNodePrefersFocus, true);
    hidden.setFlag(kNodeVisible, false);
    const Case cases[] = {
        {"prefers focus", {&near, &far}, "far"},
        {"negative x", {&negative, &low}, "low"},
        {"only negative", {&negative}, "-"},
        {"hidden", {&hidden, &low}, "low"},
        {"tie keeps the first", {&tie1, &tie2}, "tie1"},
        {"none", {}, "-"},
    };
    for (const Case& c : cases) {
        Node owner;
        auto* engine = new InspectedEngine();
        owner.setFocusEngine(engine);
        for (Button* button : c.buttons)
            owner.addChild(button, true);
        EXPECT_EQ(engine->initial(), c.expected) << c.name;
        clearHoverNode(getHoverNode(), kPointerFocusClick);
        for (Button* button : c.buttons)
            button->detach(false, false);
    }
}

TEST_F(FocusEngineTest, InitialTaskRunsAtTheNextPassOrDiesWithItsEngine)
{
    {
        Node owner;
        Button a("A", 0, 0);
        owner.addChild(&a, true);
        owner.setFocusEngine(createFocusEngine(DirectionalFocusEngine::TYPE));
        EXPECT_EQ(getPostedTaskCount(), 1u);
        EXPECT_EQ(getHoverNode(), nullptr);
        runPostedTasks();
        EXPECT_EQ(getHoverNode(), &a);
        a.detach(false, false);
        EXPECT_EQ(getHoverNode(), nullptr);
    }
    {
        auto* owner = new Node();
        owner->setFocusEngine(createFocusEngine(DirectionalFocusEngine::TYPE));
        EXPECT_EQ(getPostedTaskCount(), 1u);
        // Deleting the owner takes its engine along, and the engine withdraws its pending task.
        // The pass afterwards would otherwise call into a deleted engine.
        deleteNode(owner);
        EXPECT_EQ(getPostedTaskCount(), 0u);
        runPostedTasks();
    }
}

TEST_F(FocusEngineTest, StackRegistryAndBadInput)
{
    FocusEngine first, second;
    registerFocusEngine(&first, true);
    registerFocusEngine(&second, true);
    registerFocusEngine(&first, true); // listed once
    EXPECT_EQ(getFocusEngineCount(), 2u);
    EXPECT_TRUE(isTopFocusEngine(&second));
    EXPECT_TRUE(first.bringToTop());
    EXPECT_FALSE(first.bringToTop());
    EXPECT_TRUE(isTopFocusEngine(&first));
    registerFocusEngine(&first, false);
    EXPECT_TRUE(isTopFocusEngine(&second));
    registerFocusEngine(nullptr, true);
    EXPECT_FALSE(isTopFocusEngine(nullptr));
    registerFocusEngine(&second, false);
    EXPECT_EQ(getFocusEngineCount(), 0u);

    // No factory, no engine; a factory can be replaced and added.
    EXPECT_EQ(createFocusEngine(0x12345678), nullptr);
    EXPECT_FALSE(hasFocusEngineFactory(0x12345678));
    EXPECT_TRUE(hasFocusEngineFactory(DirectionalFocusEngine::TYPE)) << "the default kind is always there";
    static int made = 0;
    registerFocusEngineFactory(0x12345678, [] {
        ++made;
        return static_cast<FocusEngine*>(new FocusEngine());
    });
    // A null factory does not replace the one already registered: the next create still runs it
    // and made becomes 1.
    registerFocusEngineFactory(0x12345678, nullptr);
    EXPECT_TRUE(hasFocusEngineFactory(0x12345678));
    delete createFocusEngine(0x12345678);
    EXPECT_EQ(made, 1);
    FocusEngine* directional = createFocusEngine(DirectionalFocusEngine::TYPE);
    EXPECT_NE(dynamic_cast<DirectionalFocusEngine*>(directional), nullptr);
    // Without a node the engine does nothing.
    directional->update(0.016f);
    directional->focusInitial();
    delete directional;
}
