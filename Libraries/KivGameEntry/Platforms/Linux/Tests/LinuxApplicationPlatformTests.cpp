/*
 * Checks the host's bridge and the controller behind it from both ends. Values set on the
 * controller are read back through mpBridge or the application, and calls made on those are
 * observed on the controller, the shared UIApplication or the recording application. The tests
 * that depend on layout or presenting first make the window visible, since that runs the first
 * layout pass. The last two tests show that presenting resizes the application directly on the
 * main thread, but only through the main-thread queue from any other.
 */
#include "ControllerFixture.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/DisplayLink.h"
#include "KivGameEntry/Platforms/Linux/LinuxApplicationPlatform.h"
#include "KivGameEntry/Platforms/Linux/MetalView.h"
#include "KivGameEntry/Platforms/Linux/Window.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using namespace Kiv::GameEntry;
using Kiv::GameEntry::Testing::ControllerFixture;

namespace {

class BridgeTest : public ControllerFixture {};

TEST_F(BridgeTest, SafeAreaReportsBottomAt70Percent)
{
    struct Case {
        int32_t mBottom;
        int32_t mReported;
    };
    for (const Case& entry : {Case{100, 70}, Case{33, 23}, Case{0, 0}, Case{1, 0}, Case{63, 44}}) {
        // The other three edges pass through unscaled; each has its own value so that swapped
        // edges would fail.
        mpController->setSafeAreaLeft(1);
        mpController->setSafeAreaTop(2);
        mpController->setSafeAreaRight(3);
        mpController->setSafeAreaBottom(entry.mBottom);
        // Starting at -1 exposes an output that getSafeArea leaves unwritten, because 0 is a valid
        // answer for the bottom edge.
        int32_t left = -1, top = -1, right = -1, bottom = -1;
        mpBridge->getSafeArea(left, top, right, bottom);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(top, 2);
        EXPECT_EQ(right, 3);
        EXPECT_EQ(bottom, entry.mReported) << entry.mBottom;
    }
}

TEST_F(BridgeTest, LayoutChangeIsReadOnce)
{
    mpWindow->makeKeyAndVisible();
    // Becoming visible ran a layout pass that raised the flag. Reading it also clears it, so a
    // caller has to act on the first true answer.
    EXPECT_TRUE(getApplication()->hasLayoutChanged());
    EXPECT_FALSE(getApplication()->hasLayoutChanged());
    mpWindow->layout();
    EXPECT_TRUE(getApplication()->hasLayoutChanged());
}

TEST_F(BridgeTest, SizesComeFromTheController)
{
    mpController->setViewWidth(2532);
    mpController->setViewHeight(1170);
    uint32_t width = 0, height = 0;
    getApplication()->getViewSize(width, height, false);
    EXPECT_EQ(width, 2532u);
    EXPECT_EQ(height, 1170u);
    getApplication()->getScreenSize(width, height, true);
    EXPECT_EQ(width, 2532u);

    DisplayInfo displays[8];
    // With room for no entries the count is 0, although one display exists.
    EXPECT_EQ(getApplication()->getDisplays(displays, 0), 0u);
    ASSERT_EQ(getApplication()->getDisplays(displays, 8), 1u);
    EXPECT_STREQ(displays[0].mName, "Default Display");
    EXPECT_EQ(displays[0].mWidth, 2532u);
    EXPECT_EQ(displays[0].mHeight, 1170u);
}

TEST_F(BridgeTest, IdleTimerWrittenTwiceOnlyOnChange)
{
    // A reference to the live list, so the later checks see new writes without fetching it again.
    const std::vector<bool>& writes = Kiv::Platform::UIApplication::sharedApplication().idleTimerWrites();
    EXPECT_EQ(mpBridge->idleTimerState(), -1);
    getApplication()->keepScreenAwake();
    // The list holds values of the disabled flag. Asking for the timer off writes false and then
    // true, so the flag changes even if it was already true.
    EXPECT_EQ(writes, (std::vector<bool>{false, true}));
    EXPECT_EQ(mpBridge->idleTimerState(), 0);
    getApplication()->keepScreenAwake();
    EXPECT_EQ(writes.size(), 2u);
    // The opposite request appends true and then false, leaving the timer enabled.
    mpBridge->setIdleTimerEnabled(true);
    EXPECT_EQ(writes, (std::vector<bool>{false, true, true, false}));
    EXPECT_FALSE(Kiv::Platform::UIApplication::sharedApplication().isIdleTimerDisabled());
}

TEST_F(BridgeTest, TickRateAndTickGoThroughTheController)
{
    Application* application = getApplication();
    application->setTickRate(30);
    // Setting a rate only stores it; the display link starts with startTick.
    EXPECT_FALSE(mpController->isTickEnabled());
    application->startTick();
    ASSERT_TRUE(mpController->isTickEnabled());
    EXPECT_EQ(mpController->displayLink()->preferredFramesPerSecond(), 30);
    application->setTickRate(60);
    // The link is fetched from the controller again because a new rate while ticking stops and
    // restarts the tick.
    EXPECT_EQ(mpController->displayLink()->preferredFramesPerSecond(), 60);
    EXPECT_TRUE(mpBridge->isTickEnabled());
    application->stopTick();
    EXPECT_FALSE(mpBridge->isTickEnabled());
}

TEST_F(BridgeTest, OrientationsAndContentScale)
{
    getApplication()->setAllowedOrientations(3);
    EXPECT_EQ(mpController->allowedOrientations(), 3);
    getApplication()->setContentScale(2.0f);
    EXPECT_FLOAT_EQ(mpController->getGameView()->contentScale(), 2.0f);
    EXPECT_FLOAT_EQ(mpBridge->getFullContentScale(), 6.0f);
}

TEST_F(BridgeTest, AppDataPathIsMadeOnce)
{
    std::string path = mpBridge->getAppDataPath();
    EXPECT_EQ(path, mFolder.path() + "data/com.kiv.solvane/");
    struct stat status{};
    // Made by the first call of the process, which may have been an earlier test.
    if (stat(path.c_str(), &status) == 0) {
        EXPECT_TRUE(S_ISDIR(status.st_mode));
    }
}

TEST_F(BridgeTest, BridgeForgetsItselfInTheController)
{
    // Destroying the application destroys the bridge with it, while the controller lives on and
    // must not keep a pointer to it.
    destroyApplication();
    EXPECT_EQ(mpController->applicationPlatformImp(), nullptr);
    // A tick without a bridge does nothing.
    mpController->onTick();
}

TEST_F(BridgeTest, PresentOnTheMainThreadResizesAtOnce)
{
    mpWindow->makeKeyAndVisible();
    getApplication()->swapBuffers();
    EXPECT_EQ(Kiv::GameEntry::Testing::RecordingApplication::current()->mResizes, 1u);
}

TEST_F(BridgeTest, PresentFromAnotherThreadRunsOnTheMainThread)
{
    mpWindow->makeKeyAndVisible();
    std::thread frame([] { getApplicationPlatform()->swapBuffers(); });
    frame.join();
    // Still 0 after the join: the worker neither ran the resize itself nor waited for it. The one
    // queued job runs when this thread drains the queue.
    EXPECT_EQ(Kiv::GameEntry::Testing::RecordingApplication::current()->mResizes, 0u);
    EXPECT_EQ(MainThreadQueue::main().drain(), 1u);
    EXPECT_EQ(Kiv::GameEntry::Testing::RecordingApplication::current()->mResizes, 1u);
}

} // namespace
