/*
 * Exercises an AppController together with its window, Metal view, display link and application
 * bridge, then reads back their state or the recording application's counters. Most tests use the
 * fixture's controller; those about a new or viewless controller make a local one, which takes
 * over as the live controller. Several tests set process-wide state, such as the device profile,
 * the system version or the touch callback, before the calls that read it.
 */
#include "ControllerFixture.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/DisplayLink.h"
#include "KivGameEntry/Platforms/Linux/LinuxApplicationPlatform.h"
#include "KivGameEntry/Platforms/Linux/MetalView.h"
#include "KivGameEntry/Platforms/Linux/Window.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace Kiv::GameEntry;
using Kiv::GameEntry::Testing::ControllerFixture;
using Kiv::GameEntry::Testing::RecordingApplication;

namespace {

// A controller in a window, with its bridge and a recording application.
class AppControllerTest : public ControllerFixture {};

TEST_F(AppControllerTest, InitialState)
{
    AppController fresh;
    // The newest controller becomes the live one, even though the fixture already holds another.
    EXPECT_EQ(AppController::live(), &fresh);
    // 12 is 4 | 8, the two bits that OrientationMasks below turns into the mask 24.
    EXPECT_EQ(fresh.allowedOrientations(), 12);
    EXPECT_FALSE(fresh.isTickEnabled());
    EXPECT_EQ(fresh.displayLink(), nullptr);
    // Laid out once without a view: nothing measured yet.
    EXPECT_TRUE(fresh.viewLayoutChanged());
    EXPECT_EQ(fresh.viewWidth(), 0);
    EXPECT_EQ(fresh.getGameView(), nullptr);
}

TEST_F(AppControllerTest, LiveControllerClearedOnDestruction)
{
    {
        AppController other;
        EXPECT_EQ(AppController::live(), &other);
    }
    // The fixture's controller still exists but is not made live again: destroying the newest
    // leaves none.
    EXPECT_EQ(AppController::live(), nullptr);
}

// The window the view is put in stands for the view's window scene; a
// controller whose view is in no window has none, and the live controller
// forgets a window that goes.
TEST_F(AppControllerTest, TheViewsWindowIsItsScene)
{
    EXPECT_EQ(mpController->windowScene(), mpWindow.get());
    AppController fresh;
    EXPECT_EQ(fresh.windowScene(), nullptr);
    {
        Window window(ViewSize{320, 200});
        window.setRootViewController(&fresh);
        window.addRootView();
        EXPECT_EQ(fresh.viewWindow(), &window);
    }
    // The window died at the end of the block while the controller lives on, so a remembered
    // pointer would dangle here.
    EXPECT_EQ(fresh.windowScene(), nullptr);
}

TEST_F(AppControllerTest, TwoStartTicksMakeOneLink)
{
    RunLoop& loop = RunLoop::main();
    // The run loop is shared by the whole process, so link counts are compared with this starting
    // value and not with zero.
    size_t before = loop.linkCount();
    mpController->startTick(60);
    DisplayLink* link = mpController->displayLink();
    ASSERT_NE(link, nullptr);
    mpController->startTick(30);
    // A second startTick keeps the existing link and changes only its rate, from 60 to 30.
    EXPECT_EQ(mpController->displayLink(), link);
    EXPECT_EQ(loop.linkCount(), before + 1);
    EXPECT_EQ(link->preferredFramesPerSecond(), 30);
    EXPECT_TRUE(mpController->isTickEnabled());
    mpController->stopTick();
    EXPECT_FALSE(mpController->isTickEnabled());
    EXPECT_EQ(mpController->displayLink(), nullptr);
    EXPECT_EQ(loop.linkCount(), before);
    // Stopping again with no link left must do no harm.
    mpController->stopTick();
}

TEST_F(AppControllerTest, RateOnALinkWithoutPreferredFramesPerSecond)
{
    // Systems before version 10 have only the frame interval.
    setOsVersion(9, 3, 0);
    struct Case {
        int32_t mRate;
        int32_t mInterval;
    };
    // Only a rate of 30 gives interval 2. A rate of 20 gives 1, not 60 / 20 = 3, and so does 0.
    // Having 60 follow 30 also shows that the interval goes back from 2 to 1 on a link already
    // running.
    for (const Case& entry : {Case{30, 2}, Case{60, 1}, Case{20, 1}, Case{0, 1}}) {
        mpController->startTick(entry.mRate);
        ASSERT_FALSE(mpController->displayLink()->answersPreferredFramesPerSecond());
        EXPECT_EQ(mpController->displayLink()->frameInterval(), entry.mInterval) << entry.mRate;
    }
    mpController->stopTick();
}

TEST_F(AppControllerTest, TickReachesTheApplicationThroughTheBridge)
{
    mpController->startTick(60);
    RunLoop::main().refresh();
    RunLoop::main().refresh();
    EXPECT_EQ(app()->mTicks, 2u);
    mpController->stopTick();
    // A refresh after stopTick must no longer reach the application, so the count stays at 2.
    RunLoop::main().refresh();
    EXPECT_EQ(app()->mTicks, 2u);
}

TEST_F(AppControllerTest, OrientationMasks)
{
    struct Case {
        int32_t mOrient;
        uint32_t mMask;
    };
    // The mask is not a plain shift of the allowed bits: 1 gives 2 and 2 gives 4, but 4 gives 16
    // and 8 stays 8. Combined values are the sum of their bits, so 12 gives 16 + 8 = 24 and 15
    // gives 2 + 4 + 16 + 8 = 30.
    for (const Case& entry : {Case{12, 24}, Case{1, 2}, Case{2, 4}, Case{4, 16}, Case{8, 8}, Case{15, 30}, Case{0, 0}}) {
        mpController->setAllowedOrientations(entry.mOrient);
        EXPECT_EQ(mpController->supportedInterfaceOrientations(), entry.mMask) << entry.mOrient;
    }
}

TEST_F(AppControllerTest, AutorotationAgainstAllowedBits)
{
    struct Case {
        int32_t mOrient;
        int32_t mInterface;
        bool mbAnswer;
    };
    // Orientations outside 1 to 4 are refused even with all four bits allowed. Orientation 3 needs
    // bit 8 and orientation 4 needs bit 4, so {8, 3} and {4, 4} pass while {4, 3} and {8, 4} fail.
    const Case cases[] = {
        {15, 0, false}, {15, 5, false}, {15, -1, false}, {1, 1, true},  {1, 2, false}, {2, 2, true},
        {8, 3, true},   {4, 3, false},  {4, 4, true},    {8, 4, false}, {12, 1, false},
    };
    for (const Case& entry : cases) {
        mpController->setAllowedOrientations(entry.mOrient);
        EXPECT_EQ(mpController->shouldAutorotateToInterfaceOrientation(entry.mInterface), entry.mbAnswer)
            << entry.mOrient << " " << entry.mInterface;
    }
    EXPECT_TRUE(mpController->shouldAutorotate());
    EXPECT_TRUE(mpController->prefersStatusBarHidden());
    // 15 is the four screen edges together: 1 + 2 + 4 + 8.
    EXPECT_EQ(mpController->preferredScreenEdgesDeferringSystemGestures(), 15u);
}

TEST_F(AppControllerTest, LayoutMeasuresViewAndSafeArea)
{
    Kiv::Platform::DeviceProfile& profile = Kiv::Platform::DeviceProfile::current();
    // The profile has to be filled before makeKeyAndVisible, whose layout takes the measurements.
    // Insets are given in points and read back in pixels: 47 * 3 = 141 and 20.9 * 3 = 62.7.
    profile.mNativeScale = 3.0;
    profile.mScale = 3.0;
    profile.mSafeArea.mLeft = 47.0;
    profile.mSafeArea.mTop = 0.0;
    profile.mSafeArea.mRight = 47.0;
    profile.mSafeArea.mBottom = 20.9;
    mpWindow->makeKeyAndVisible();
    EXPECT_TRUE(mpController->viewLayoutChanged());
    EXPECT_EQ(mpController->viewWidth(), 2532);
    EXPECT_EQ(mpController->viewHeight(), 1170);
    EXPECT_EQ(mpController->safeAreaLeft(), 141);
    EXPECT_EQ(mpController->safeAreaTop(), 0);
    EXPECT_EQ(mpController->safeAreaRight(), 141);
    EXPECT_EQ(mpController->safeAreaBottom(), 62); // 62.7 truncated
    EXPECT_FLOAT_EQ(mpController->getFullContentScale(), 3.0f);
}

TEST_F(AppControllerTest, OneResizePerLayout)
{
    mpWindow->makeKeyAndVisible();
    mpController->swapBuffers();
    mpController->swapBuffers();
    // Two presents after one layout give a single resize, since the first present uses up the
    // pending report.
    EXPECT_EQ(app()->mResizes, 1u);
    EXPECT_FLOAT_EQ(app()->mLastWidth, 2532.0f);
    EXPECT_FLOAT_EQ(app()->mLastHeight, 1170.0f);

    mpWindow->setBounds({390, 844});
    // Changing the bounds lays the view out but tells the application nothing until the next
    // present.
    EXPECT_EQ(app()->mResizes, 1u);
    mpController->swapBuffers();
    mpController->swapBuffers();
    EXPECT_EQ(app()->mResizes, 2u);
    // The new width of 390 points times the scale of 3.
    EXPECT_FLOAT_EQ(app()->mLastWidth, 1170.0f);

    // A content scale change lays the view out again.
    mpController->setContentScale(0.5f);
    mpController->swapBuffers();
    EXPECT_EQ(app()->mResizes, 3u);
    // 390 points * 3 * 0.5 = 585 pixels.
    EXPECT_FLOAT_EQ(app()->mLastWidth, 585.0f);
}

TEST_F(AppControllerTest, ZeroDrawableFallsBackToLayerBounds)
{
    MetalView* view = mpController->getGameView();
    ASSERT_NE(view, nullptr);
    // Set on the layer directly, because the view's own layout would compute a drawable size from
    // its bounds. The fallback is therefore in points, 844 by 390, not in pixels.
    view->metalLayer()->setDrawableSize(0.0, 0.0);
    ViewSize size = view->getSize();
    EXPECT_EQ(size.mWidth, 844.0);
    EXPECT_EQ(size.mHeight, 390.0);
    view->metalLayer()->setDrawableSize(0.0, 7.0);
    EXPECT_EQ(view->getSize().mHeight, 7.0);
}

TEST_F(AppControllerTest, GameViewSetUp)
{
    MetalView* view = mpController->getGameView();
    ASSERT_NE(view, nullptr);
    const Kiv::Platform::CAMetalLayer* layer = view->metalLayer();
    EXPECT_EQ(layer->pixelFormat(), Kiv::Platform::kMTLPixelFormatBGRA8Unorm);
    EXPECT_TRUE(layer->framebufferOnly());
    EXPECT_FALSE(layer->presentsWithTransaction());
    EXPECT_TRUE(layer->drawsAsynchronously());
    EXPECT_NE(layer->device(), nullptr);
    // The view's constructor attached the layer, so no present is needed before this holds.
    EXPECT_EQ(Kiv::Rasterizer::getMetalLayer(), layer);
    EXPECT_TRUE(view->isMultipleTouchEnabled());
    EXPECT_TRUE(view->isOpaque());
    EXPECT_FALSE(view->isFlipped());
    EXPECT_FLOAT_EQ(view->contentScale(), 1.0f);
    EXPECT_FLOAT_EQ(GameView::lastContentScale(), 1.0f);
}

TEST_F(AppControllerTest, MemoryWarningsLogEvery300thAndRewriteTheReport)
{
    Kiv::Testing::LogCapture log;
    std::vector<uint32_t> logged;
    for (uint32_t warning = 1; warning <= 601; ++warning) {
        // These three warnings are ones that log nothing, so the report returning after its
        // deletion shows that writing it does not depend on logging.
        if (warning == 2 || warning == 300 || warning == 302) {
            // The report is rewritten by every warning, logged or not.
            Kiv::Base::deleteMemoryReport();
            ASSERT_FALSE(reportExists());
        }
        size_t before = log.count();
        mpController->didReceiveMemoryWarning();
        if (log.count() != before)
            logged.push_back(warning);
        EXPECT_TRUE(reportExists()) << warning;
    }
    // The first warning is logged and then each 300th after it: 1, 301, 601. Number 300 itself
    // stays silent, and the loop runs to 601 to catch the third message.
    EXPECT_EQ(logged, (std::vector<uint32_t>{1, 301, 601}));
    for (const auto& message : log.messages()) {
        EXPECT_EQ(message.level, Kiv::Base::kLogAlert);
        // The comparison is exact, spelling included.
        EXPECT_EQ(message.text,
                  "Recieved low memory warning. This should not happen and will likely cause failure of the application");
    }
    EXPECT_EQ(mpController->memoryWarningCount(), 601u);
}

TEST_F(AppControllerTest, TouchesReachTheInstalledCallbackWithThePixelFactor)
{
    // Static, so that the lambda can reach them without a capture.
    static float gScale = 0.0f;
    static uint32_t gCount = 0;
    Kiv::Input::TouchCallback previous = Kiv::Input::getTouchCallback();
    Kiv::Input::setTouchCallback([](const Kiv::Input::PlatformTouch*, uint32_t count, float scale) {
        gCount += count;
        gScale = scale;
    });
    Kiv::Platform::DeviceProfile::current().mNativeScale = 2.0;
    MetalView* view = mpController->getGameView();
    ASSERT_NE(view, nullptr);
    view->setContentScale(0.5f);
    Kiv::Input::PlatformTouch touches[2];
    view->touchesBegan(touches, 2);
    view->touchesCancelled(touches, 1);
    EXPECT_EQ(gCount, 3u);
    // The factor is the native scale times the content scale: 2.0 * 0.5 = 1.0. The count of 3 adds
    // two touches begun and one cancelled.
    EXPECT_FLOAT_EQ(gScale, 1.0f);

    // Without a callback the touches are dropped.
    Kiv::Input::setTouchCallback(nullptr);
    view->touchesMoved(touches, 2);
    EXPECT_EQ(gCount, 3u);
    // The callback is shared by the process, so the earlier one goes back for later tests.
    Kiv::Input::setTouchCallback(previous);
}

} // namespace
