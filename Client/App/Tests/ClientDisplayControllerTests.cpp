// The display controller on a window that records what it is asked: the
// window calls of applying a configuration, the canvas for a window and a
// design size, the margins, the safe-area insets and the eight resources
// of the markup.
#include "Client/App/ClientDisplayController.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/Settings/DisplayConfig.h"
#include "Client/App/StartupSettings.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Nodes/BrightnessNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameplay/Client/UI/GameViewMargins.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Kiv::Solvane::ClientDisplayController;
using Kiv::Solvane::DisplayConfig;
namespace ClientSettings = Kiv::Solvane::ClientSettings;

// A window that takes any size asked for and logs the calls.
class RecordingWindow : public Kiv::GameEntry::ApplicationPlatform {
public:
    void startTick(int32_t) override {}
    void stopTick() override {}
    bool isTickEnabled() override { return false; }
    void swapBuffers() override {}
    void exitMainLoop() override {}
    void grabGraphicsContext() override {}
    void releaseGraphicsContext() override {}
    // Reports whatever the two size fields hold. A test that writes them directly plays a window
    // whose size changed without the controller asking for it.
    void getViewSize(uint32_t& width, uint32_t& height, bool) override
    {
        width = mWidth;
        height = mHeight;
    }
    void getScreenSize(uint32_t& width, uint32_t& height, bool flag) override { getViewSize(width, height, flag); }
    void setViewSize(uint32_t width, uint32_t height, bool) override
    {
        // The request is logged whether or not the window takes it, so the log shows what was
        // asked and getViewSize shows what came of it.
        mCalls.push_back("size " + std::to_string(width) + " " + std::to_string(height));
        if (mbTakesSize) {
            mWidth = width;
            mHeight = height;
        }
    }
    void setFullscreen(bool on) override { mCalls.push_back(std::string("fullscreen ") + (on ? "1" : "0")); }
    // The insets are kept in the order left, top, right, bottom, so index 1 is the top wherever a
    // test sets mInsets.
    void getSafeArea(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) override
    {
        left = mInsets[0];
        top = mInsets[1];
        right = mInsets[2];
        bottom = mInsets[3];
    }
    void setTitle(const char* title) override { mCalls.push_back(std::string("title ") + title); }
    // std::to_string prints a float with six decimals, which is why a scale of 1 is expected as
    // "scale 1.000000".
    void setContentScale(float scale) override { mCalls.push_back("scale " + std::to_string(scale)); }
    void setWindowStyle(uint32_t style) override { mCalls.push_back("style " + std::to_string(style)); }
    void showWindow() override { mCalls.push_back("show"); }

    std::vector<std::string> mCalls;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool mbTakesSize = true;
    int32_t mInsets[4] = {0, 0, 0, 0};
};

// Sets up the global scene graph and document manager around one root view. These are shared by
// all controllers of a test, so the sizes, margins and resources read back are those of the
// controller that laid out last.
class DisplayControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Composite::initialize(nullptr);
        Kiv::UI::UIMLDocumentManager::create();
        mpRootView = new Kiv::Composite::ViewNode();
        Kiv::Composite::getRoot()->addChild(mpRootView, true);
        ClientSettings::initDisplayConfig(mConfig);
    }
    void TearDown() override
    {
        // The controller goes first, while the root view and the root it was given still exist. It
        // is null when a test never asked for one, and deleting null does nothing.
        delete mpController;
        delete mpRootView;
        Kiv::UI::UIMLDocumentManager::destroy();
        Kiv::Composite::shutdown();
        // Insets and margins are global values outside the fixture. Without putting them back, the
        // next test would start with those of this one.
        Kiv::Composite::setSafeAreaInsets(0, 0, 0, 0);
        Kiv::Gameplay::setGameViewMargins({});
        Kiv::Solvane::StartupSettings::reset();
    }
    // Builds the controller on the first call and returns the same one afterwards. The layout
    // count therefore adds up over a test, while a controller built on the stack starts its own
    // count at 0.
    ClientDisplayController& controller()
    {
        if (!mpController)
            mpController = new ClientDisplayController(Kiv::Composite::getRoot(), mpRootView);
        return *mpController;
    }
    static int32_t resource(const char* name)
    {
        // A name that is not found and an element of another type both end as null here. They give
        // INT32_MIN, which no test expects, so a missing resource cannot pass for an inset of 0.
        auto* value = dynamic_cast<Kiv::UI::IntValueElement*>(
            Kiv::UI::UIMLDocumentManager::get()->findResource(Kiv::Base::hashFnv1a(name)));
        return value ? value->mValue : INT32_MIN;
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it outlasts
    // every use of the settings in a test.
    Kiv::Testing::UserSettingsFile mUser;
    RecordingWindow mWindow;
    DisplayConfig mConfig;
    Kiv::Composite::ViewNode* mpRootView = nullptr;
    ClientDisplayController* mpController = nullptr;
};

// Checks the state between construction and the first layout: wide margins, a pass of its own for
// the margin layer and a layout already requested but not yet counted.
TEST_F(DisplayControllerTest, UntilTheFirstLayoutTheRootViewHasMarginsOf100)
{
    ClientDisplayController& display = controller();
    EXPECT_TRUE(display.marginLayer()->hasOwnPass());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(display.rootViewMargins()[i], 100u) << i;
    EXPECT_TRUE(display.layoutRequested());
    EXPECT_EQ(display.layouts(), 0u);
}

TEST_F(DisplayControllerTest, ApplyingSetsUpTheWindowThenLaysOut)
{
    // Together with the -1 further down this checks both ends: 1.7 reaches the window as 1, and -1
    // as 0.
    mConfig.scale = 1.7f;
    controller().applyConfig(&mWindow, mConfig);
    const std::vector<std::string> calls = {"scale 1.000000", "title Ashveil", "style 12", "show", "size 1280 720"};
    // The whole list is compared, so a missing, additional or swapped call fails. The window gets
    // its style before it is shown and its size last.
    EXPECT_EQ(mWindow.mCalls, calls);
    EXPECT_EQ(controller().width(), 1280u);
    EXPECT_EQ(controller().layouts(), 1u);
    EXPECT_EQ(Kiv::Composite::getScreenSize().x, 1280.0f);
    EXPECT_EQ(mpRootView->getSize().x, 1280.0f) << "no design size: the canvas is the window";
    EXPECT_EQ(mpRootView->getSize().y, 720.0f);
    // The overlay at the stored brightness, and the margin layer, under the
    // root view.
    auto* overlay = dynamic_cast<Kiv::Composite::BrightnessNode*>(
        Kiv::Composite::findNodeByName(Kiv::Composite::BrightnessNode::kName));
    // An assertion that ends the test, because the next lines read through the pointer.
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->getBrightness(), 0.5f);
    // The test never deletes the overlay itself; the flag marks it as belonging to its parent, the
    // root view.
    EXPECT_NE(overlay->mFlags & Kiv::Composite::kNodeOwnedByParent, 0u);
    EXPECT_EQ(overlay->mpParent, mpRootView);
    EXPECT_EQ(controller().marginLayer()->mpParent, mpRootView);

    // Style 0 is the plain window; a negative scale is 0.
    mWindow.mCalls.clear();
    mConfig.windowStyle = 0;
    mConfig.scale = -1.0f;
    // Lives on the stack, so it is gone before TearDown deletes the root view it refers to.
    ClientDisplayController second(Kiv::Composite::getRoot(), mpRootView);
    second.applyConfig(&mWindow, mConfig);
    // Positions 0 and 2 are the scale and the style in the call order checked above, with the
    // title between them.
    EXPECT_EQ(mWindow.mCalls[0], "scale 0.000000");
    EXPECT_EQ(mWindow.mCalls[2], "style 3");
}

TEST_F(DisplayControllerTest, AStoredResolutionSizesTheWindowOnlyWhenWindowed)
{
    // Stored before applyConfig, which is where the setting is read. It then replaces the
    // configuration's 1280 x 720.
    ClientSettings::setGameResolution(1600, 900);
    mConfig.fullscreen = false;
    controller().applyConfig(&mWindow, mConfig);
    EXPECT_EQ(mWindow.mCalls.back(), "size 1600 900");
    EXPECT_EQ(controller().width(), 1600u);

    mWindow.mCalls.clear();
    mConfig.fullscreen = true;
    // The stored 1600 x 900 is still there, yet a fullscreen configuration asks for its own 1280 x
    // 720. The new controller counts from 0, so one layout means that going fullscreen did not
    // cause a second.
    ClientDisplayController full(Kiv::Composite::getRoot(), mpRootView);
    full.applyConfig(&mWindow, mConfig);
    // Guards the index below: with fewer than two calls the unsigned size() - 2 would wrap around.
    ASSERT_GE(mWindow.mCalls.size(), 2u);
    EXPECT_EQ(mWindow.mCalls[mWindow.mCalls.size() - 2], "size 1280 720");
    EXPECT_EQ(mWindow.mCalls.back(), "fullscreen 1") << "after the layout";
    EXPECT_EQ(full.layouts(), 1u);

    // An unusable stored size leaves the configuration's.
    mWindow.mCalls.clear();
    // Written as text to store a width of 0. The value is dropped as a whole: its height of 900 is
    // not used either.
    ClientSettings::setUserText("game_resolution", "0x900");
    mConfig.fullscreen = false;
    ClientDisplayController third(Kiv::Composite::getRoot(), mpRootView);
    third.applyConfig(&mWindow, mConfig);
    EXPECT_EQ(mWindow.mCalls.back(), "size 1280 720");
}

TEST_F(DisplayControllerTest, TheWindowsOwnSizeIsLaidOut)
{
    // The window is still asked for the configured size but stays at 1000 x 500. The layout must
    // use what the window reports after the request, not what was requested.
    mWindow.mbTakesSize = false;
    mWindow.mWidth = 1000;
    mWindow.mHeight = 500;
    controller().applyConfig(&mWindow, mConfig);
    EXPECT_EQ(controller().width(), 1000u);
    EXPECT_EQ(Kiv::Composite::getScreenSize().x, 1000.0f);
}

// The canvas has the window's proportions and is never smaller than the design size in either
// direction. The axis on which the window has room to spare grows.
TEST_F(DisplayControllerTest, CanvasSizes)
{
    struct Case {
        const char* mName;
        uint32_t mDesignWidth, mDesignHeight;
        uint32_t mWidth, mHeight;
        int32_t mInsets[4];
        float mCanvasWidth, mCanvasHeight;
    };
    // The design is 2424 / 1200 = 2.02. A window of 2.0 is narrower, so the width stays and the
    // height becomes 2424 / 2 = 1212. At 2.4 the height stays and the width becomes 1200 * 2.4 =
    // 2880. Left and right insets are added to the design width first: 2424 + 50 + 26 = 2500, and
    // 2500 / 2 = 1250.
    const Case cases[] = {
        {"2:1 window on the 2.02 design: taller", 2424, 1200, 2000, 1000, {0, 0, 0, 0}, 2424.0f, 1212.0f},
        {"2.4:1 window: wider", 2424, 1200, 2400, 1000, {0, 0, 0, 0}, 2880.0f, 1200.0f},
        {"no design size", 0, 0, 2400, 1000, {0, 0, 0, 0}, 2400.0f, 1000.0f},
        {"half a design size is none", 2424, 0, 2400, 1000, {0, 0, 0, 0}, 2400.0f, 1000.0f},
        {"insets widen the design", 2424, 1200, 2000, 1000, {50, 0, 26, 0}, 2500.0f, 1250.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        mConfig.designWidth = c.mDesignWidth;
        mConfig.designHeight = c.mDesignHeight;
        const Kiv::Solvane::CanvasSize canvas = Kiv::Solvane::canvasSizeFor(
            mConfig, c.mWidth, c.mHeight, c.mInsets[0], c.mInsets[1], c.mInsets[2], c.mInsets[3]);
        EXPECT_FLOAT_EQ(canvas.mWidth, c.mCanvasWidth);
        EXPECT_FLOAT_EQ(canvas.mHeight, c.mCanvasHeight);
    }
    // Through a layout: the root view covers the canvas, the scene graph
    // scales the window onto it.
    mConfig.designWidth = 2424;
    mConfig.designHeight = 1200;
    controller().applyConfig(&mWindow, mConfig);
    // Passes a size straight to the controller, which already holds the configuration from
    // applyConfig. The window itself still reports 1280 x 720.
    controller().layout(2400, 1000);
    EXPECT_EQ(mpRootView->getSize().x, 2880.0f);
    EXPECT_EQ(mpRootView->getSize().y, 1200.0f);
    // The scene graph's design size is the computed canvas, not the configured 2424, while its
    // screen size stays in window pixels: 2880 units over 2400 pixels.
    EXPECT_EQ(Kiv::Composite::getDesignSize().x, 2880.0f);
    EXPECT_EQ(Kiv::Composite::getScreenSize().x, 2400.0f);
}

TEST_F(DisplayControllerTest, MarginsSwitchTheOwnPassAndTheRootViewsMargins)
{
    // The first layout replaces the 100s of construction with the configuration's margins, here
    // all 0.
    controller().applyConfig(&mWindow, mConfig);
    EXPECT_FALSE(controller().marginLayer()->hasOwnPass()) << "all margins 0";
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(controller().rootViewMargins()[i], 0u);
    EXPECT_EQ(mpRootView->mPosition.x, 0.0f);

    // One margin other than 0 is enough for the margin layer to get its own pass. The top is index
    // 1, moves the root view down by 7 and also reaches the game view's margins.
    mConfig.marginTop = 7;
    ClientDisplayController second(Kiv::Composite::getRoot(), mpRootView);
    second.applyConfig(&mWindow, mConfig);
    EXPECT_TRUE(second.marginLayer()->hasOwnPass());
    EXPECT_EQ(second.rootViewMargins()[1], 7u);
    EXPECT_EQ(mpRootView->mPosition.y, 7.0f);
    EXPECT_EQ(Kiv::Gameplay::getGameViewMargins().mTop, 7u);
}

TEST_F(DisplayControllerTest, InsetsBecomeTheEightResources)
{
    mWindow.mInsets[0] = 10;
    mWindow.mInsets[1] = 44;
    mWindow.mInsets[2] = 12;
    mWindow.mInsets[3] = 34;
    controller().applyConfig(&mWindow, mConfig);
    // Every inset is published twice, as it is and negated.
    const std::pair<const char*, int32_t> expected[] = {
        {"SafeAreaTop", 44},     {"SafeAreaBottom", 34},     {"SafeAreaLeft", 10},     {"SafeAreaRight", 12},
        {"NegSafeAreaTop", -44}, {"NegSafeAreaBottom", -34}, {"NegSafeAreaLeft", -10}, {"NegSafeAreaRight", -12},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(resource(name), value) << name;
    // Without a design size the canvas is the window: the insets as they are.
    const Kiv::Composite::ScreenInsets insets = Kiv::Composite::getSafeAreaInsets();
    EXPECT_EQ(insets.mLeft, 10u);
    EXPECT_EQ(insets.mTop, 44u);
    EXPECT_EQ(insets.mRight, 12u);
    EXPECT_EQ(insets.mBottom, 34u);

    // With a design size they are scaled by window over canvas.
    mConfig.designWidth = 2424;
    mConfig.designHeight = 1200;
    mWindow.mInsets[0] = 100;
    ClientDisplayController scaled(Kiv::Composite::getRoot(), mpRootView);
    scaled.applyConfig(&mWindow, mConfig);
    // The canvas is 2424 + 100 + 12 = 2536 wide, so the left inset becomes 100 * 1280 / 2536 =
    // 50.47, cut to 50. The markup resource is not scaled and stays at 100.
    const Kiv::Solvane::CanvasSize canvas = Kiv::Solvane::canvasSizeFor(mConfig, 1280, 720, 100, 44, 12, 34);
    EXPECT_EQ(Kiv::Composite::getSafeAreaInsets().mLeft, uint32_t(100.0f * 1280.0f / canvas.mWidth));
    EXPECT_EQ(resource("SafeAreaLeft"), 100);

    // A negative inset is published as it is but narrows nothing.
    mWindow.mInsets[1] = -5;
    // Reads the insets from the window again. The resource for the negated top becomes 5, while
    // the scene graph's unsigned inset is held at 0.
    scaled.relayout();
    EXPECT_EQ(resource("NegSafeAreaTop"), 5);
    EXPECT_EQ(Kiv::Composite::getSafeAreaInsets().mTop, 0u);
}

TEST_F(DisplayControllerTest, AnUnusableSizeKeepsThePreviousLayout)
{
    controller().applyConfig(&mWindow, mConfig);
    const uint32_t layouts = controller().layouts();
    // Zero and negative values on either axis are refused, and so are sizes that are too large: 1
    // << 20 is 1048576, positive on both axes and still not laid out.
    const int32_t sizes[][2] = {{0, 720}, {1280, 0}, {-1, 720}, {1280, -50}, {INT32_MAX, 720}, {1 << 20, 1 << 20}};
    for (const auto& size : sizes) {
        controller().layout(size[0], size[1]);
        EXPECT_EQ(controller().layouts(), layouts) << size[0] << " x " << size[1];
    }
    EXPECT_EQ(mpRootView->getSize().x, 1280.0f);
    EXPECT_EQ(Kiv::Composite::getScreenSize().y, 720.0f);
    // A window answering 0 x 0 on the next update changes nothing either.
    mWindow.mWidth = 0;
    mWindow.mHeight = 0;
    // Only sets the request; the window is asked for its size in update. The refused 0 x 0 must
    // leave the last good width in place.
    controller().requestLayout();
    controller().update();
    EXPECT_EQ(controller().layouts(), layouts);
    EXPECT_EQ(controller().width(), 1280u);
}

TEST_F(DisplayControllerTest, UpdateLaysOutOnceARequestForTheWindowsSize)
{
    controller().applyConfig(&mWindow, mConfig);
    // The layout inside applyConfig does not use up the request made at construction, so the first
    // update lays out again: 1 + 1 = 2. The next update finds no request and does nothing.
    controller().update();
    EXPECT_EQ(controller().layouts(), 2u) << "the request of construction";
    controller().update();
    EXPECT_EQ(controller().layouts(), 2u);
    mWindow.mWidth = 800;
    mWindow.mHeight = 600;
    controller().requestLayout();
    controller().update();
    EXPECT_EQ(controller().layouts(), 3u);
    EXPECT_EQ(controller().width(), 800u);
    EXPECT_EQ(mpRootView->getSize().y, 600.0f);
    // Lays out at once, without a request or an update.
    controller().relayout();
    EXPECT_EQ(controller().layouts(), 4u);
}

TEST_F(DisplayControllerTest, WithoutAWindowTheConfigurationIsLaidOut)
{
    // With no window to ask, the size is the configuration's and the insets are 0. The resource is
    // still published: a missing one would read as INT32_MIN.
    controller().applyConfig(nullptr, mConfig);
    EXPECT_EQ(controller().width(), 1280u);
    EXPECT_EQ(resource("SafeAreaTop"), 0);
    EXPECT_EQ(mpRootView->getSize().x, 1280.0f);
}

} // namespace
