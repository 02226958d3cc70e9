// The game's flow coordinator shells: deep-link records offered to the top
// screen unless consumed, the reports to the parent through the callbacks,
// and their place in the coordinator tree. Also formatShort.
#include "Client/Flows/FormatShort.h"
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Flows/OutOfGame/OutOfGameCoordinator.h"
#include "Client/Flows/Splash/SplashCoordinator.h"
#include "Client/Modules/Controls/InputMap.h"
#include "KivGameEntry/Input/BindingSet.h"
#include "KivGameEntry/Input/Bindings.h"
#include "KivGameEntry/Input/Input.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// A minimal deep link with a kind of its own. Its clone is a default Record, so a consumed mark is
// not carried over.
class Record : public C::DeepLink {
public:
    Record() : C::DeepLink(kKind) {}
    C::DeepLink* clone() const override { return new Record(); }
    static inline const uint32_t kKind = C::deepLinkKindFromName("TEST::Record");
};

// Stands in for a real screen without any base class; pushScreen takes it as a template argument.
// It owns its view node and deletes it.
class Screen {
public:
    ~Screen() { C::deleteNode(mpView); }
    C::LayoutNode* getViewNode() const { return mpView; }
    bool handleDeepLink(C::DeepLink* record)
    {
        // The offer is noted before the answer, so a declined record appears here too. The
        // pointers are only compared, never owned.
        mOffered.push_back(record);
        return mbAccepts;
    }
    C::LayoutNode* mpView = new C::LayoutNode();
    std::vector<C::DeepLink*> mOffered;
    bool mbAccepts = true;
};

// The parent: a root coordinator that records what its children report.
class Parent : public C::Coordinator {
public:
    Parent() : C::Coordinator(nullptr) {}
    void start() override {}

    // The splash passes itself as the report, whereas the other flows pass a result struct, so the
    // cast must match the callback this handler is bound to.
    static void onSplash(void* parent, void* splash)
    {
        static_cast<Parent*>(parent)->mLines.push_back(
            std::string("splash ") + (static_cast<SplashCoordinator*>(splash)->isResume() ? "resumed" : "fresh"));
    }
    static void onInGame(void* parent, void* report)
    {
        auto* result = static_cast<InGameResult*>(report);
        static_cast<Parent*>(parent)->mLines.push_back("in-game " + std::to_string(result->mFlag1) + " " +
                                                       std::to_string(result->mFlag2));
        // Kept apart from the text line so that a test can compare the reporting flow by address.
        static_cast<Parent*>(parent)->mpLastFlow = result->mpFlow;
    }
    // Kind gives each callback a function of its own, so the line shows which one fired:
    // startModeWithHeroes("modes", {9, 10}) arriving through Kind 3 becomes "out-of-game 3 'modes'
    // 9 10".
    template <int Kind>
    static void onOutOfGame(void* parent, void* report)
    {
        auto* request = static_cast<OutOfGameRequest*>(report);
        std::string line = "out-of-game " + std::to_string(Kind) + " '" + request->mModeName + "'";
        for (uint32_t hero : request->mHeroIds)
            line += " " + std::to_string(hero);
        static_cast<Parent*>(parent)->mLines.push_back(line);
        static_cast<Parent*>(parent)->mpLastFlow = request->mpFlow;
    }

    // The handlers are static and get this Parent back as their first argument.
    C::Callable bind(C::Callable::TargetFunction function) { return C::Callable::fromFunction(function, this); }

    std::vector<std::string> mLines;
    C::Coordinator* mpLastFlow = nullptr;
};

class FlowCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library has to be up before the layer is made and hung on its root.
        C::initialize(nullptr);
        mpLayer = new C::LayoutNode();
        C::getRoot()->addChild(mpLayer, true);
    }
    void TearDown() override
    {
        // The parent goes while the layer still exists, because its flows keep their navigation
        // nodes under that layer. The library shuts down last, after the nodes.
        delete mpParent;
        C::deleteNode(mpLayer);
        C::shutdown();
    }
    // Puts the flow in the tree before starting it, so a flow that finishes inside start already
    // has its parent. The parent removes a finished flow in its next update, and the returned
    // pointer must not be used after that.
    template <class T>
    T* adopt(T* flow)
    {
        flow->setParent(mpParent);
        EXPECT_TRUE(mpParent->addChild(flow));
        flow->start();
        return flow;
    }

    C::LayoutNode* mpLayer = nullptr;
    Parent* mpParent = new Parent();
};

TEST_F(FlowCoordinatorTest, ConsumedRecordsAreNotOfferedToTheTopScreen)
{
    auto* flow = adopt(new FlowCoordinator(mpLayer));
    ASSERT_NE(flow->getNavigation(), nullptr);
    EXPECT_EQ(flow->getNavigation()->mpParent, mpLayer);
    auto* screen = pushScreen<Screen>(*flow->getNavigation());
    ASSERT_NE(screen, nullptr);

    Record consumed;
    consumed.mConsumed = 1;
    EXPECT_FALSE(mpParent->handle(&consumed));
    EXPECT_TRUE(screen->mOffered.empty());

    Record fresh;
    EXPECT_TRUE(mpParent->handle(&fresh));
    ASSERT_EQ(screen->mOffered.size(), 1u);
    EXPECT_EQ(screen->mOffered[0], &fresh);

    // A screen that declines leaves the record to the flow's children.
    screen->mbAccepts = false;
    // Added straight to the flow and never started; it only has to count the requests that get
    // past the screen.
    auto* child = new SplashCoordinator(nullptr, {}, false);
    flow->addChild(child);
    EXPECT_FALSE(mpParent->handle(&fresh));
    EXPECT_EQ(child->calls().mRequests, 1u);
    // The flow counts all three requests: the consumed one, the accepted one and the declined one.
    // The child joined before the third, so it counts one.
    EXPECT_EQ(flow->calls().mRequests, 3u);
}

TEST_F(FlowCoordinatorTest, TheInGameFlowCountsRequestsAndNeverTakesOne)
{
    auto* flow = adopt(new InGameCoordinator(mpLayer, mpParent->bind(&Parent::onInGame)));
    auto* screen = pushScreen<Screen>(*flow->getNavigation());
    ASSERT_NE(screen, nullptr);
    // The screen would accept this record, so an empty offer list shows that the flow itself holds
    // it back while still counting the request.
    Record fresh;
    EXPECT_FALSE(mpParent->handle(&fresh));
    EXPECT_TRUE(screen->mOffered.empty());
    EXPECT_EQ(flow->calls().mRequests, 1u);
}

TEST_F(FlowCoordinatorTest, InGameReportsItsFlagsToTheFinishedCallbackAndIsDeletedNextUpdate)
{
    auto* flow = adopt(new InGameCoordinator(mpLayer, mpParent->bind(&Parent::onInGame)));
    flow->setUpOnline("session", "1234", "*GameMode_Rogue_ChapterLoader*", "10.0.0.2", 7777, false, 3, 0xabcdu);
    EXPECT_TRUE(flow->setUp().mbOnline);
    EXPECT_EQ(flow->setUp().mServerPort, 7777);
    EXPECT_EQ(flow->setUp().mOption, 3);
    EXPECT_EQ(flow->setUp().mInputDevices, (std::vector<uint32_t>{0xabcdu}));
    // A local set-up replaces the online one completely: the host is emptied and the device list
    // becomes {1, 2} instead of gaining two entries.
    flow->setUpLocal("*GameMode_Rogue_Tutorial*", {1, 2});
    EXPECT_FALSE(flow->setUp().mbOnline);
    EXPECT_EQ(flow->setUp().mServerHost, "");
    EXPECT_EQ(flow->setUp().mInputDevices, (std::vector<uint32_t>{1, 2}));

    mpParent->update();
    EXPECT_EQ(flow->calls().mStarts, 1u);
    EXPECT_EQ(flow->calls().mUpdates, 1u);
    // The report arrives inside this call, before any update. The flow is then marked finished but
    // still exists, so its address can be compared until the next update.
    flow->endFlow(true, false);
    EXPECT_EQ(mpParent->mLines, (std::vector<std::string>{"in-game 1 0"}));
    EXPECT_EQ(mpParent->mpLastFlow, flow);
    EXPECT_TRUE(flow->isFinished());
    mpParent->update();
    EXPECT_EQ(mpParent->getChildCount(), 0u);
    EXPECT_EQ(mpLayer->getChildCount(), 0u) << "the flow's navigation node left with it";
}

TEST_F(FlowCoordinatorTest, SplashAndOutOfGameReportThroughTheirCallbacks)
{
    auto* splash = adopt(new SplashCoordinator(mpLayer, mpParent->bind(&Parent::onSplash), true));
    splash->endFlow();
    // The order matters: callbacks 1 to 5 serve startHero, startModeWithHero, startModeWithHeroes,
    // restart and endFlow.
    OutOfGameCallbacks callbacks{mpParent->bind(&Parent::onOutOfGame<1>), mpParent->bind(&Parent::onOutOfGame<2>),
                                 mpParent->bind(&Parent::onOutOfGame<3>), mpParent->bind(&Parent::onOutOfGame<4>),
                                 mpParent->bind(&Parent::onOutOfGame<5>)};
    auto* menus = adopt(new OutOfGameCoordinator(mpLayer, callbacks));
    menus->startHero(7);
    menus->startModeWithHero("mode", 8);
    menus->startModeWithHeroes("modes", {9, 10});
    // The first four requests only report; the menus stay unfinished until endFlow.
    menus->restart();
    EXPECT_FALSE(menus->isFinished());
    menus->endFlow();
    EXPECT_TRUE(menus->isFinished());
    EXPECT_EQ(mpParent->mpLastFlow, menus);
    EXPECT_EQ(mpParent->mLines, (std::vector<std::string>{"splash resumed", "out-of-game 1 '' 7",
                                                          "out-of-game 2 'mode' 8", "out-of-game 3 'modes' 9 10",
                                                          "out-of-game 4 ''", "out-of-game 5 ''"}));
    // One report for each of the five calls; the splash's line comes from another flow and is not
    // counted here.
    EXPECT_EQ(menus->calls().mReports, 5u);
    // A single update removes both finished flows, the splash and the menus.
    mpParent->update();
    EXPECT_EQ(mpParent->getChildCount(), 0u);
}

// The menus switch the menu and gameplay input on with a clear context
// stack while they run, and off when they go.
TEST_F(FlowCoordinatorTest, TheMenusSwitchTheirInputOnWhileTheyRun)
{
    Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
    InputMap* input = InputMap::create();
    // Leaves a context on the stack, so that the later count of 0 shows the menus cleared it.
    input->pushContext(2);
    // A set that cannot be found counts as inactive as well.
    const auto active = [](uint32_t set) {
        const Kiv::Input::BindingSet* found = Kiv::Input::findBindingSet(set);
        return found && found->isActive();
    };
    auto* menus = adopt(new OutOfGameCoordinator(mpLayer, {}));
    // The menus use the menu set only; the gameplay set is the match's.
    EXPECT_TRUE(active(InputMap::kMenuBindingSet));
    EXPECT_FALSE(active(InputMap::kGameplayBindingSet));
    EXPECT_EQ(input->inputContextCount(), 0u);
    menus->endFlow();
    // The menus leave the tree in this update, so the input sets are checked after it.
    mpParent->update();
    EXPECT_EQ(mpParent->getChildCount(), 0u);
    EXPECT_FALSE(active(InputMap::kMenuBindingSet));
    EXPECT_FALSE(active(InputMap::kGameplayBindingSet));
    // The map is destroyed before the input system it was created on.
    InputMap::destroy();
    Kiv::Input::shutdownInput();
}

// Without a layer a flow can show nothing: it finishes as soon as it starts.
TEST_F(FlowCoordinatorTest, AFlowThatCannotStartFinishesAtOnce)
{
    auto* flow = adopt(new SplashCoordinator(nullptr, mpParent->bind(&Parent::onSplash), false));
    EXPECT_EQ(flow->getNavigation(), nullptr);
    EXPECT_TRUE(flow->isFinished());
    // Finishing for want of a layer does not go through the callback: the parent hears nothing and
    // just drops the flow in its next update.
    EXPECT_TRUE(mpParent->mLines.empty());
    Record record;
    EXPECT_FALSE(mpParent->handle(&record));
    mpParent->update();
    EXPECT_EQ(mpParent->getChildCount(), 0u);
}

TEST(FormatShort, CutsToTheBufferAndAnswersTheWholeLength)
{
    char buffer[kShortTextSize];
    // The precision cuts "0EA0" to "0E", so the length is 5 + 3 + 2 + 1 + 1 = 12.
    EXPECT_EQ(formatShort(buffer, "%s://%.2s/%s", "build", "0EA0", "F"), 12);
    EXPECT_STREQ(buffer, "build://0E/F");
    const std::string longText(300, 'x');
    // The answer is the length the whole text needs, not what was stored; the buffer keeps one
    // character less than its size, for the terminator.
    EXPECT_EQ(formatShort(buffer, "%s", longText.c_str()), 300);
    EXPECT_EQ(std::strlen(buffer), kShortTextSize - 1);
    EXPECT_EQ(formatShort(buffer, nullptr), -1);
    // The buffer still held the x's of the call before, so this shows that a null format empties
    // it.
    EXPECT_STREQ(buffer, "");
}

} // namespace
} // namespace Kiv::Solvane
