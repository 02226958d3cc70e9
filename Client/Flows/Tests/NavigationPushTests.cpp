// The game's push onto navigation stacks: the push's events and timing
// against a golden trace, dismissals sent by screens, the stack's limit,
// and what the entries own.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Navigation/NavigationTransition.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "Testing/LogCapture.h"
#include "Testing/NavigationTrace.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// Pushes small test screens onto a navigation node and checks the events, the timing and the
// ownership that follow. Since pushScreen makes screens with their default constructor, a test
// passes the name through gNextName, and gOnCreate hooks the new screen up to the trace. Each
// frame then adds the deletions and the visibility changes it caused, and the whole text is
// compared with a golden file. Frames here last 0.05 s, so the 0.15 s screen fade spans several of
// them.
constexpr float kFrame = 0.05f;

// Names in the order of destruction, written by ~TestScreen. It outlives a test, so SetUp clears
// it.
std::vector<std::string> gDeleted;
// The name of the next screen made, and who hears of it.
std::string gNextName;
// Set by the fixture while a test runs and empty otherwise, which is why the constructor checks it
// before the call.
std::function<void(class TestScreen*)> gOnCreate;

// A screen controller: its view node, a deep-link and a back answer.
class TestScreen {
public:
    // The constructor pushScreen uses when it is given no screen; gNextName must be set before the
    // push. The view node already exists when gOnCreate runs, as member initializers come before
    // the body.
    TestScreen() : mName(gNextName)
    {
        if (gOnCreate)
            gOnCreate(this);
    }
    // For screens a test keeps itself. It does not call gOnCreate, so such a screen is neither
    // watched nor listed in mScreens.
    explicit TestScreen(const std::string& name) : mName(name) {}
    ~TestScreen()
    {
        // The screen owns its view node and deletes it here, after its name has been noted.
        gDeleted.push_back(mName);
        C::deleteNode(mpView);
    }
    C::LayoutNode* getViewNode() const { return mpView; }
    bool handleDeepLink(C::DeepLink*)
    {
        ++mDeepLinks;
        return true;
    }
    // True keeps the screen on the stack; false lets the stack pop it.
    bool handleBack(void*) { return mbTakesBack; }

    // Sends an event to its own view node, as a screen's button does.
    void send(uint32_t eventId, void* data)
    {
        C::Event event(eventId, data);
        mpView->sendEvent(event, true);
    }

    std::string mName;
    C::LayoutNode* mpView = new C::LayoutNode();
    int mDeepLinks = 0;
    bool mbTakesBack = false;
};

// A screen of another type, without the optional operations.
struct PlainScreen {
    ~PlainScreen() { C::deleteNode(mpView); }
    C::LayoutNode* getViewNode() const { return mpView; }
    C::LayoutNode* mpView = new C::LayoutNode();
};

class NavigationPushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gDeleted.clear();
        // Must be in place before the first push. Views are watched under the screen's name, and
        // the screen's address is named too, because a dismissal can carry the screen as its data.
        gOnCreate = [this](TestScreen* screen) {
            mTrace.watch(screen->mpView, screen->mName);
            mTrace.name(screen, screen->mName);
            // Borrowed pointers that stay in the list after their screens are deleted. Go through
            // an entry still on the stack before using one, as noteStates does.
            mScreens.push_back(screen);
        };
        C::initialize(nullptr);
        mpNav = createNavigationNode();
        C::getRoot()->addChild(mpNav, true);
        mTrace.watch(mpNav, "nav");
    }
    void TearDown() override
    {
        // Deleting the stack can still destroy screens, so it comes before the shutdown.
        C::deleteNode(mpNav);
        C::shutdown();
        // The function captures this fixture, so it must not stay in the global once the fixture
        // is gone.
        gOnCreate = nullptr;
    }

    TestScreen* push(const std::string& name, bool covers = true)
    {
        gNextName = name;
        // A null screen makes the push create and own one, and a null transition selects the
        // stack's default.
        TestScreen* screen = pushScreen<TestScreen>(*mpNav, nullptr, nullptr, false, covers);
        EXPECT_NE(screen, nullptr);
        // Written after the call, so lines traced during the push stand above it.
        note("push " + name);
        noteStates();
        return screen;
    }
    void note(const std::string& text) { mTrace.mLines.push_back("frame " + std::to_string(mTrace.mFrame) + ": " + text); }
    // A line for each traced screen whose container was shown or hidden or
    // whose fade began or ended since the last look.
    void noteStates()
    {
        for (uint32_t i = 0; i < mpNav->getEntryCount(); ++i) {
            C::NavigationEntry* entry = mpNav->getEntry(i);
            // Entries whose screen did not come through gOnCreate, such as a PlainScreen, are not
            // in the list and are skipped.
            auto found = std::find(mScreens.begin(), mScreens.end(), entry->userObject());
            if (found == mScreens.end())
                continue;
            // The container tells shown from hidden and the view's alpha tells whether a fade is
            // under way: a visible container with alpha below 255 reads "shown fading".
            const std::string state = std::string(entry->containerNode()->isVisible() ? "shown" : "hidden") +
                                      ((*found)->mpView->getAlpha() == 255 ? "" : " fading");
            // A name seen for the first time gets an empty state, which differs from every real
            // one, so its first look writes a line. The state is kept by name, so names in one
            // trace must be unique.
            std::string& last = mState[(*found)->mName];
            if (last != state)
                note((*found)->mName + " " + state);
            last = state;
        }
    }
    // One frame, the deletions it made and the changed states.
    void frame()
    {
        // Counted up before the update, so that what the update causes carries the new frame's
        // number.
        ++mTrace.mFrame;
        // The names added beyond this size during the update are the ones deleted in this frame.
        const size_t deletedBefore = gDeleted.size();
        C::update(kFrame);
        for (size_t i = deletedBefore; i < gDeleted.size(); ++i)
            note("deleted " + gDeleted[i]);
        noteStates();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    C::NavigationNode* mpNav = nullptr;
    Kiv::Testing::NavigationTrace mTrace;
    std::vector<TestScreen*> mScreens;
    std::map<std::string, std::string> mState;
};

// A file that cannot be opened gives an empty string, so a missing golden shows up as a failed
// comparison.
std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(NavigationPushTest, PushesAndDismissalsMatchTheGolden)
{
    push("A");
    // 0.25 s, longer than the 0.01 s delay and the 0.15 s fade together, so A has settled before B
    // arrives.
    frames(5);
    // B covers A once it has come in: after 0.01 s and the 0.15 s fade.
    push("B");
    frames(6);
    // C does not cover: every screen below it shows again.
    push("C", false);
    frames(6);
    TestScreen* c = mScreens.back();
    note("C dismisses itself");
    // A single dismissal names the screen to remove in its data; the one for all screens further
    // down passes null.
    c->send(C::EVENT_DISMISS_NAVIGATION, c);
    noteStates();
    frames(6);
    TestScreen* d = push("D");
    frames(5);
    note("D dismisses all");
    d->send(C::EVENT_DISMISS_ALL_NAVIGATION, nullptr);
    noteStates();
    frames(6);

    const std::string path = Kiv::Testing::sourcePath("Client/Flows/Tests/NavigationPush.golden");
    EXPECT_EQ(mTrace.text(), readFile(path)) << "the trace differs from " << path << "; it is:\n" << mTrace.text();
    // C left by itself first. Dismissing all then removed D and B from the top down and kept A,
    // the bottom entry.
    EXPECT_EQ(gDeleted, (std::vector<std::string>{"C", "D", "B"}));
    EXPECT_EQ(mpNav->getEntryCount(), 1u);
}

TEST_F(NavigationPushTest, TheDefaultTransitionFadesForAQuarterOfASecondLessATenth)
{
    // The cast also proves the kind of transition, and the assertion keeps a null from being read
    // below.
    auto* fade = dynamic_cast<C::FadeTransition*>(mpNav->getDefaultTransition());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->mPushDuration, kScreenFadeSeconds);
    EXPECT_FLOAT_EQ(fade->mPopDuration, kScreenFadeSeconds);
    EXPECT_FLOAT_EQ(kScreenFadeSeconds, 0.15f);
}

TEST_F(NavigationPushTest, ASeventeenthPushAnswersNullWithOneWarningAndCreatesNothing)
{
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(pushScreen<PlainScreen>(*mpNav), nullptr) << i;
    // Taken with the stack full, so that a container added by the refused push would show as a
    // difference.
    const uint32_t children = mpNav->getChildCount();
    PlainScreen extra;
    // Capturing starts after the sixteen good pushes, so the single message counted below belongs
    // to the seventeenth.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(pushScreen<PlainScreen>(*mpNav, &extra), nullptr);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "navigation push: the stack holds 16 screens already"), 1u);
    EXPECT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(mpNav->getEntryCount(), 16u);
    EXPECT_EQ(mpNav->getChildCount(), children);
    // The refused screen still belongs to the caller: its view was not put into a container and no
    // fade was started on it.
    EXPECT_FALSE(extra.mpView->hasParent());
    EXPECT_FALSE(extra.mpView->hasActions());
}

TEST_F(NavigationPushTest, AScreenWithoutAViewIsNotPushed)
{
    PlainScreen screen;
    C::deleteNode(screen.mpView);
    // Set to null so that getViewNode answers null, the case under test, and not a deleted node.
    screen.mpView = nullptr;
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(pushScreen<PlainScreen>(*mpNav, &screen), nullptr);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "navigation push: the screen has no view node"), 1u);
    EXPECT_EQ(mpNav->getEntryCount(), 0u);
}

TEST_F(NavigationPushTest, EntriesDeleteOwnedScreensAndLeaveTheOthers)
{
    TestScreen kept("kept");
    mTrace.name(&kept, "kept");
    gNextName = "root";
    ASSERT_NE(pushScreen<TestScreen>(*mpNav), nullptr);
    // A screen handed in is returned as it is and stays the caller's; only those the push creates
    // are owned by their entry.
    ASSERT_EQ(pushScreen<TestScreen>(*mpNav, &kept), &kept);
    gNextName = "owned";
    ASSERT_NE(pushScreen<TestScreen>(*mpNav), nullptr);
    auto* top = static_cast<ScreenEntry*>(mpNav->getTopEntry());
    EXPECT_TRUE(top->ownsScreen());
    // Entries count from the bottom: root is 0, kept is 1 and owned is 2.
    EXPECT_FALSE(static_cast<ScreenEntry*>(mpNav->getEntry(1))->ownsScreen());
    EXPECT_EQ(*top->typeId(), screenTypeId<TestScreen>());
    EXPECT_TRUE(top->getContainer()->isVisible());
    EXPECT_EQ(top->viewNode()->mpParent, top->containerNode());
    EXPECT_TRUE(top->viewNode()->hasFlag(C::kNodeHittable));
    // Two pops without animation remove owned and then kept, leaving root. After one frame only
    // owned may have been deleted, while kept has merely lost its parent.
    mpNav->pop(nullptr, false);
    mpNav->pop(nullptr, false);
    frame();
    EXPECT_EQ(gDeleted, (std::vector<std::string>{"owned"}));
    EXPECT_FALSE(kept.mpView->hasParent());
    // No listener of the gone entry is left on the kept screen's view.
    mTrace.clear();
    kept.send(C::EVENT_DISMISS_ALL_NAVIGATION, nullptr);
    EXPECT_EQ(mpNav->getEntryCount(), 1u);
}

TEST_F(NavigationPushTest, DeepLinksAndBackReachTheTopScreen)
{
    ASSERT_NE(pushScreen<PlainScreen>(*mpNav), nullptr);
    EXPECT_FALSE(mpNav->forwardToTop(nullptr)) << "a screen without the operation declines";
    gNextName = "top";
    TestScreen* screen = pushScreen<TestScreen>(*mpNav);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(mpNav->forwardToTop(nullptr));
    EXPECT_EQ(screen->mDeepLinks, 1);
    screen->mbTakesBack = true;
    // Both calls to back answer true, so the entry count tells them apart: it stays at 2 when the
    // screen takes the back and drops to 1 when the stack pops it.
    EXPECT_TRUE(mpNav->back(nullptr));
    EXPECT_EQ(mpNav->getEntryCount(), 2u);
    screen->mbTakesBack = false;
    EXPECT_TRUE(mpNav->back(nullptr));
    EXPECT_EQ(mpNav->getEntryCount(), 1u);
}

// A transition given to the push is the entry's own, used for its pop.
TEST_F(NavigationPushTest, AnOwnTransitionReplacesTheDefault)
{
    ASSERT_NE(pushScreen<PlainScreen>(*mpNav), nullptr);
    auto* fade = new C::FadeTransition(0.3f, 0.3f);
    // The true hands the transition to the entry, so the test does not delete it.
    ASSERT_NE(pushScreen<PlainScreen>(*mpNav, nullptr, fade, true), nullptr);
    EXPECT_EQ(mpNav->getTopEntry()->mpTransition, fade);
    EXPECT_TRUE(mpNav->getTopEntry()->mOwnsTransition);
    EXPECT_EQ(mpNav->getEntry(0)->mpTransition, mpNav->getDefaultTransition());
    EXPECT_FALSE(mpNav->getEntry(0)->mOwnsTransition);
    frames(8); // the push's delay and fade
    mpNav->pop(nullptr, true);
    // 0.2 s into the pop. The default 0.15 s fade would be over by now, so a pop still pending
    // shows that the entry's own 0.3 s transition is used; four more frames reach 0.4 s and finish
    // it.
    frames(4);
    EXPECT_EQ(mpNav->getPendingPopCount(), 1u) << "0.3 s of fade";
    frames(4);
    EXPECT_EQ(mpNav->getPendingPopCount(), 0u);
}

} // namespace
} // namespace Kiv::Solvane
