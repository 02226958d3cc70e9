// The access point widget over the game service's stand-in, as a layout
// places it through its markup tag: shown at its corner at the next frame,
// kept shown under the settings popup and hidden under any other, hidden
// with the widget and when it goes; its frame read from the stand-in in
// layout units; the background framing the access point or filling its
// corner; taps that open the dashboard only when nothing forbids it; and
// every call a no-op without the service.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Client/UI/Kit/UIMLSupport/GameCenterWidget.h"
#include "Client/UI/Kit/UIMLSupport/GameCenterWidgetElement.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/PointerCapture.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "KivServices/Services.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/GameKit/GKAccessPoint.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Testing/KindPopup.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
namespace S = Kiv::Solvane;
namespace Svc = Kiv::Services;
namespace P = Kiv::Platform;

using Kiv::Testing::KindPopup;

void resetStandIns()
{
    P::GameKitHost::reset();
    P::GKLocalPlayer::local().reset();
    P::GKAccessPoint::shared().reset();
    P::DeviceProfile::current().reset();
}

class GameCenterWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        resetStandIns();
        UI::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        mHarness.root().setNameHash(C::hashNodeName("root-layer"));
        // The popup host belongs to the fixture. It must outlive the popup manager that is created
        // on it, and TearDown detaches and deletes it by hand.
        mpPopupHost = new C::LayoutNode();
        mHarness.add(*mpPopupHost);
        UI::createPopupManager(mpPopupHost);
        ASSERT_NE(S::InputMap::create(), nullptr);
        Kiv::Solvane::StartupSettings::resetAndLoad();
        S::ClientSettings::initKiosk();
    }
    void TearDown() override
    {
        // The widget listens on the input map and sits in the harness, so it has to go before the
        // map, the popup manager and the services.
        close();
        UI::destroyPopupManager();
        mpPopupHost->detach(false, false);
        C::deleteNode(mpPopupHost);
        S::InputMap::destroy();
        S::ClientSettings::releaseKiosk();
        Kiv::Solvane::StartupSettings::reset();
        Svc::servicesStop();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
        resetStandIns();
    }
    // Left to each test to call, as some check the behaviour with no service running.
    static void startServices() { Svc::servicesStart({Svc::kServiceGameConnect}); }
    // A view of the markup, hosted over the whole root, the widget an item
    // of its layout; the widget it holds.
    S::GameCenterWidget* open(const std::string& attributes, const std::string& inside = "")
    {
        // The previous widget is freed here, so its pointer must not be used after a second
        // open(). No frame is stepped, which lets a test see the state before the first update.
        close();
        const std::string xml = "<LayoutNode><StackLayout><GameCenterWidget Name=\"GC\"" + attributes + ">" +
                                inside + "</GameCenterWidget></StackLayout></LayoutNode>";
        mpDocument = std::make_unique<UI::UIMLDocument>();
        UI::UIMLTextDataLoader reader;
        mpDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        if (!mpDocument->mpRoot)
            return nullptr;
        mpView = std::make_unique<UI::ViewController>();
        mHarness.host(*mpView->getView());
        mpView->instantiate(mpDocument.get());
        return dynamic_cast<S::GameCenterWidget*>(mpView->findInstanceNode("GC"));
    }
    void close()
    {
        if (mpView) {
            mHarness.unhost(*mpView->getView());
            mpView.reset();
        }
        mpDocument.reset();
    }
    // One frame, then the main queue the service's calls were posted to.
    void frame(uint32_t count = 1)
    {
        for (uint32_t i = 0; i < count; ++i) {
            mHarness.step();
            Kiv::GameEntry::MainThreadQueue::main().drain();
        }
    }
    // The local player signs in through the service.
    void signIn()
    {
        ASSERT_TRUE(P::GameKitHost::setValue("gc_state", "signed-in"));
        ASSERT_TRUE(P::GameKitHost::setValue("gc_player", "P1"));
        Svc::serviceGameConnectAuthenticate(false, false);
        // The cast relies on the service being the GameKit one, so startServices() has to come
        // first.
        auto* manager = static_cast<Svc::GameConnectManagerApple*>(Svc::serviceGameConnect());
        // Signing in takes several hops between the service's helper and the main queue. Each
        // round waits for the helper and then runs what it posted; after 20 rounds the loop gives
        // up and the assertion below reports it.
        for (int round = 0; round < 20 && !P::GKLocalPlayer::local().isAuthenticated(); ++round) {
            manager->helper().waitForCallbacks();
            Kiv::GameEntry::MainThreadQueue::main().drain();
        }
        ASSERT_TRUE(P::GKLocalPlayer::local().isAuthenticated());
    }
    static bool shown() { return P::GKAccessPoint::shared().isActive(); }
    static void setFrame(double x, double y, double w, double h)
    {
        P::GKAccessPoint::shared().setFrame(P::CGRect{x, y, w, h});
    }
    static void setPointScale(const char* scale) { ASSERT_TRUE(P::DeviceProfile::current().setValue("scale", scale)); }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::Testing::UiHarness mHarness{1024, 768};
    C::LayoutNode* mpPopupHost = nullptr;
    std::unique_ptr<UI::UIMLDocument> mpDocument;
    std::unique_ptr<UI::ViewController> mpView;
};

TEST_F(GameCenterWidgetTest, NoAttributesShowItTopLeftAtTheNextFrameFramedWithoutPadding)
{
    startServices();
    // At scale 1 and with a root of 1024 by 768, points, pixels and layout units are the same
    // numbers, so the frame set here can be compared directly.
    setPointScale("1");
    setFrame(12, 14, 40, 30);
    S::GameCenterWidget* widget = open("");
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(shown()) << "not before the first update";
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(P::GKAccessPoint::shared().location(), P::kGKAccessPointLocationTopLeading);
    EXPECT_EQ(widget->location(), Svc::ACCESS_POINT_TOP_LEFT);
    EXPECT_FALSE(widget->useCorner());
    EXPECT_EQ(widget->padding(), 0);
    // The first frame shows the access point, this one reads its frame back, and the next lays the
    // background out to it.
    frame();
    EXPECT_EQ(widget->frame(), (S::GameCenterWidget::Frame{12, 14, 40, 30}));
    EXPECT_TRUE(widget->hasFlag(C::kNodeActive));
    frame();
    EXPECT_FLOAT_EQ(widget->background().getSize().x, 40.0f);
    EXPECT_FLOAT_EQ(widget->background().getSize().y, 30.0f);
    const Kiv::Math::Vector2 at = C::Node::convertPoint({0.0f, 0.0f}, &widget->background(), nullptr);
    EXPECT_FLOAT_EQ(at.x, 12.0f);
    EXPECT_FLOAT_EQ(at.y, 14.0f);
    // The widget's own size is fixed and does not follow the access point; only the background
    // does.
    EXPECT_EQ(widget->minimumSize().mWidth, S::GameCenterWidget::kFixedSize);
    EXPECT_EQ(widget->maximumSize().mHeight, S::GameCenterWidget::kFixedSize);
}

TEST_F(GameCenterWidgetTest, CornerModeFillsTheCornerUpToTheAccessPointPlusThePadding)
{
    // On the right and bottom the extent runs from the access point's near edge to the root's
    // edge: 1024 - 980 + 8 = 52 and 768 - 700 + 8 = 76. On the left and top it runs from the
    // root's edge to the far side: 10 + 30 + 8 = 48 and 20 + 30 + 8 = 58. At 1100 the distance
    // would be negative, so it counts as 0 and only the padding of 8 is left.
    struct Case {
        const char* mpLocation;
        double mX, mY;
        float mWidth, mHeight; // the background
        float mLeft, mTop;     // its top-left corner on the screen
    } cases[] = {
        {"ACCESS_POINT_BOTTOM_RIGHT", 980, 700, 52, 76, 1024 - 52, 768 - 76},
        {"ACCESS_POINT_TOP_LEFT", 10, 20, 48, 58, 0, 0},
        {"ACCESS_POINT_TOP_RIGHT", 980, 20, 52, 58, 1024 - 52, 0},
        {"ACCESS_POINT_BOTTOM_LEFT", 10, 700, 48, 76, 0, 768 - 76},
        // Beyond the root: the padding only, nothing wraps.
        {"ACCESS_POINT_BOTTOM_RIGHT", 1100, 900, 8, 8, 1024 - 8, 768 - 8},
    };
    startServices();
    setPointScale("1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mpLocation) + " " + std::to_string(c.mX));
        setFrame(c.mX, c.mY, 30, 30);
        S::GameCenterWidget* widget =
            open(std::string(" Location=\"") + c.mpLocation + "\" UseCorner=\"true\" Padding=\"8\"");
        ASSERT_NE(widget, nullptr);
        // Show, read the frame, lay out: the background has its final size only after the third
        // frame.
        frame(3);
        EXPECT_TRUE(widget->useCorner());
        EXPECT_EQ(widget->padding(), 8);
        EXPECT_FLOAT_EQ(widget->background().getSize().x, c.mWidth);
        EXPECT_FLOAT_EQ(widget->background().getSize().y, c.mHeight);
        const Kiv::Math::Vector2 at = C::Node::convertPoint({0.0f, 0.0f}, &widget->background(), nullptr);
        EXPECT_FLOAT_EQ(at.x, c.mLeft);
        EXPECT_FLOAT_EQ(at.y, c.mTop);
    }
}

TEST_F(GameCenterWidgetTest, TheCornerExtentIsSignedAndAnUnknownLocationTakesTheTopLeft)
{
    // Extents without padding in a 1024 by 768 root. For location 1, x is 1024 - 10 = 1014 and y
    // is 20 + 40 = 60. In the row with 2000 and 4000000000 both differences are negative and must
    // end at 0; in 32 bits, 768 - 4000000000 would wrap to the positive 294968064. Locations 7 and
    // -1 lie outside the four corners and give the same results as location 0.
    struct Case {
        int32_t mLocation;
        S::GameCenterWidget::Frame mFrame;
        int32_t mCx, mCy;
        uint32_t mAnchor;
    } cases[] = {
        {0, {10, 20, 30, 40}, 40, 60, 9},
        {1, {10, 20, 30, 40}, 1014, 60, 10},
        {2, {10, 20, 30, 40}, 40, 748, 17},
        {3, {10, 20, 30, 40}, 1014, 748, 18},
        {3, {2000, 4000000000u, 30, 40}, 0, 0, 18},
        {7, {10, 20, 30, 40}, 40, 60, 9},
        {-1, {10, 20, 30, 40}, 40, 60, 9},
    };
    for (const Case& c : cases) {
        // No row expects -1, so an output the function leaves unwritten fails the check.
        int32_t cx = -1, cy = -1;
        S::GameCenterWidget::cornerExtent(Svc::AccessPointPosition(c.mLocation), c.mFrame, 1024, 768, cx, cy);
        EXPECT_EQ(cx, c.mCx) << c.mLocation;
        EXPECT_EQ(cy, c.mCy) << c.mLocation;
        EXPECT_EQ(S::GameCenterWidget::cornerAnchor(Svc::AccessPointPosition(c.mLocation)), c.mAnchor);
    }
}

TEST_F(GameCenterWidgetTest, PixelsBecomeLayoutUnitsOfTheRoot)
{
    // 2941 / 3 is 980.33 and becomes 980, a negative pixel value becomes 0, and a scale of 0 or
    // below counts as 1. The last row needs more than float precision: as a float, 2147483647
    // rounds up to 2147483648, and dividing by 0.5 would then pass the largest 32-bit value.
    struct Case {
        int32_t mPixels;
        float mScale;
        uint32_t mUnits;
    } cases[] = {
        {2940, 3.0f, 980}, {2941, 3.0f, 980}, {90, 3.0f, 30}, {-5, 1.0f, 0},
        {100, 0.0f, 100},  {100, -2.0f, 100}, {2147483647, 0.5f, 4294967294u},
    };
    for (const Case& c : cases) {
        const S::GameCenterWidget::Frame f =
            S::GameCenterWidget::framePixelsToUnits(c.mPixels, c.mPixels, c.mPixels, c.mPixels, c.mScale, c.mScale);
        // The same number goes in for all four values, so checking one position and one size
        // covers both kinds.
        EXPECT_EQ(f.mX, c.mUnits) << c.mPixels << " at " << c.mScale;
        EXPECT_EQ(f.mHeight, c.mUnits) << c.mPixels << " at " << c.mScale;
    }
    // End to end: the stand-in's points at screen scale 3 are pixels; a root
    // of three pixels per unit gives the points back, a root without a size
    // keeps the pixels.
    startServices();
    setPointScale("3");
    setFrame(980, 700, 30, 30);
    S::GameCenterWidget* widget = open("");
    ASSERT_NE(widget, nullptr);
    // 3072 pixels over 1024 units is 3 pixels per unit, so 980 points become 2940 pixels and then
    // 980 units again.
    C::setScreenSize(3072.0f, 2304.0f);
    frame(2);
    EXPECT_EQ(widget->frame(), (S::GameCenterWidget::Frame{980, 700, 30, 30}));
    C::setScreenSize(0.0f, 0.0f);
    frame();
    // With a zero screen size there is no usable scale, so the pixels stay as they are: 980 * 3 =
    // 2940, 700 * 3 = 2100, 30 * 3 = 90.
    EXPECT_EQ(widget->frame(), (S::GameCenterWidget::Frame{2940, 2100, 90, 90}));
    // The screen size is global state, so it goes back to the harness's own size for whatever runs
    // next.
    C::setScreenSize(1024.0f, 768.0f);
}

TEST_F(GameCenterWidgetTest, TheSettingsPopupKeepsItShownAndAnyOtherHidesItUntilItCloses)
{
    startServices();
    S::GameCenterWidget* widget = open("");
    ASSERT_NE(widget, nullptr);
    frame();
    ASSERT_TRUE(shown());
    // A kind of 0 would mean that the widget has no settings popup to recognise, and the check
    // below would prove nothing.
    ASSERT_NE(S::GameCenterWidget::settingsPopupKind(), 0u) << "the game gives the settings popup's kind";
    UI::PopupManager* popups = UI::PopupManager::get();
    popups->presentPopup(new KindPopup(S::GameCenterWidget::settingsPopupKind()));
    frame();
    EXPECT_TRUE(shown()) << "the settings popup";
    // The settings popup is removed first, so the next one is judged alone.
    popups->dismissAll();
    popups->presentPopup(new KindPopup(0x1234));
    frame();
    EXPECT_FALSE(shown()) << "another popup";
    // The refusal is reported through the return value, without waiting for a frame.
    EXPECT_FALSE(widget->activate()) << "no tap under another popup";
    popups->dismissAll();
    frame();
    EXPECT_TRUE(shown()) << "closed again";
}

TEST_F(GameCenterWidgetTest, TapsOpenTheDashboardOnlyWhenNothingForbidsIt)
{
    startServices();
    S::GameCenterWidget* widget = open("");
    ASSERT_NE(widget, nullptr);
    frame();
    // This counter is not among the things the fixture resets, so the test compares against its
    // value at the start.
    const uint32_t released = Kiv::Input::pointerReleaseRequests();
    C::Event tap(UI::EVENT_MOUSE_LEFT_TRIGGERED);
    widget->sendEvent(tap, false);
    frame();
    EXPECT_EQ(P::GKAccessPoint::shared().triggerCount(), 1u);
    EXPECT_EQ(Kiv::Input::pointerReleaseRequests(), released + 1) << "the pointer is released first";
    // The input map's pause list does the same.
    S::InputMap::instance()->notify(S::InputMap::kListPause, 0);
    frame();
    EXPECT_EQ(P::GKAccessPoint::shared().triggerCount(), 2u);
    // While the dashboard shows.
    signIn();
    P::GKAccessPoint::shared().setPresentingGameCenter(true);
    // Confirms that the service itself reports the dashboard, so the unchanged count below has
    // that as its cause.
    ASSERT_TRUE(Svc::serviceGameConnectIsShowingDashboard());
    widget->sendEvent(tap, false);
    frame();
    EXPECT_EQ(P::GKAccessPoint::shared().triggerCount(), 2u);
    // Each obstacle is lifted before the next is tried, so a tap that does nothing has just one
    // possible reason. The count is cumulative and must stay at 2 from here on.
    P::GKAccessPoint::shared().setPresentingGameCenter(false);
    // Hidden: the access point hides at the next frame and taps do nothing.
    widget->setFlag(C::kNodeVisible, false);
    frame();
    EXPECT_FALSE(shown());
    widget->sendEvent(tap, false);
    frame();
    EXPECT_EQ(P::GKAccessPoint::shared().triggerCount(), 2u);
    // Kiosk mode.
    widget->setFlag(C::kNodeVisible, true);
    mUser.use({"--kiosk"});
    // Kiosk mode is taken from the startup arguments when this is called, so changing the
    // arguments alone has no effect.
    S::ClientSettings::initKiosk();
    ASSERT_TRUE(S::ClientSettings::isKioskMode());
    widget->sendEvent(tap, false);
    frame();
    EXPECT_EQ(P::GKAccessPoint::shared().triggerCount(), 2u);
}

TEST_F(GameCenterWidgetTest, AZeroSizedAccessPointLeavesTheWidgetInactive)
{
    startServices();
    // One side of zero is enough, whichever it is; the other side is 30 in both cases.
    for (const P::CGRect rect : {P::CGRect{10, 10, 0, 30}, P::CGRect{10, 10, 30, 0}}) {
        P::GKAccessPoint::shared().setFrame(rect);
        S::GameCenterWidget* widget = open("");
        ASSERT_NE(widget, nullptr);
        // The second frame is the one that reads the rectangle, so a check after the first would
        // pass without testing it.
        frame(2);
        EXPECT_FALSE(widget->hasFlag(C::kNodeActive));
    }
}

TEST_F(GameCenterWidgetTest, DestroyingTheScreenHidesItAtOnceAndCancelsTheUpdate)
{
    startServices();
    S::GameCenterWidget* widget = open("");
    ASSERT_NE(widget, nullptr);
    frame();
    ASSERT_TRUE(shown());
    // Counted while the widget is alive; exactly one listener fewer after close() shows that the
    // widget removed its own and no other.
    const uint32_t listeners = S::InputMap::instance()->inputListenerCount(S::InputMap::kListPause);
    EXPECT_TRUE(C::Scheduler::isScheduled(widget));
    close();
    // Only the queue is drained, with no step, so the hide must have been posted by the widget's
    // destruction and not by a later update.
    Kiv::GameEntry::MainThreadQueue::main().drain();
    EXPECT_FALSE(shown()) << "hidden with no frame in between";
    EXPECT_EQ(S::InputMap::instance()->inputListenerCount(S::InputMap::kListPause), listeners - 1);
    frame(3); // ASan: no update reaches the freed widget
    EXPECT_FALSE(shown());
}

TEST_F(GameCenterWidgetTest, WithoutTheServiceEveryCallIsANoOp)
{
    // Corner mode, padding and a location are set so that the layout code for them also runs with
    // no service behind it.
    S::GameCenterWidget* widget = open(" UseCorner=\"true\" Padding=\"4\" Location=\"ACCESS_POINT_TOP_RIGHT\"");
    ASSERT_NE(widget, nullptr);
    frame(3);
    EXPECT_FALSE(shown());
    EXPECT_EQ(widget->frame(), S::GameCenterWidget::Frame{});
    EXPECT_FALSE(widget->hasFlag(C::kNodeActive));
    // Either return value of activate() is accepted here; the check fails only if a trigger
    // reached the access point.
    EXPECT_FALSE(widget->activate() && P::GKAccessPoint::shared().triggerCount() > 0);
    EXPECT_EQ(P::GKAccessPoint::shared().triggerCount(), 0u);
}

TEST_F(GameCenterWidgetTest, TheBackgroundImageElementStylesTheBackground)
{
    startServices();
    S::GameCenterWidget* widget =
        open("", "<GameCenterWidget.BackgroundImage Tint=\"#00FF00\"/>");
    ASSERT_NE(widget, nullptr);
    // The colour has alpha in its top byte, so a tint without alpha comes out fully opaque:
    // #00FF00 becomes 0xFF00FF00. It is set while the markup is instantiated, before any frame.
    EXPECT_EQ(widget->background().getColor(), 0xFF00FF00u);
    // A widget without the element shows that green is not simply the default, which would make
    // the check above pass for nothing.
    S::GameCenterWidget* plain = open("");
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->background().getColor(), 0xFF00FF00u);
}

TEST_F(GameCenterWidgetTest, TheLayoutsFlagsOverrideTheWidgetsOwn)
{
    S::GameCenterWidget* widget = open("");
    ASSERT_NE(widget, nullptr);
    // The widget turns both flags on by itself, so the false values further down can only come
    // from the attributes. The two live in different flag sets, hence the two accessors.
    EXPECT_TRUE(widget->hasFlag(C::kNodeHittable));
    EXPECT_TRUE(widget->hasByteFlag(C::kNodeAcceptsFocus));
    widget = open(" Hittable=\"false\" AcceptsFocus=\"false\"");
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->hasFlag(C::kNodeHittable));
    EXPECT_FALSE(widget->hasByteFlag(C::kNodeAcceptsFocus));
}

} // namespace

namespace {

TEST_F(GameCenterWidgetTest, TheAccessPointIsAvailableOnlyOutsideKioskModeWithAServiceThatOffersIt)
{
    // The query is static and needs no widget. It is answered afresh on each call, so every step
    // below changes one condition and asks again.
    EXPECT_FALSE(S::GameCenterWidget::accessPointAvailable()) << "no service";
    startServices();
    EXPECT_TRUE(S::GameCenterWidget::accessPointAvailable());
    ASSERT_TRUE(P::DeviceProfile::current().setValue("version", "14.0"));
    EXPECT_FALSE(S::GameCenterWidget::accessPointAvailable()) << "the service offers none before 14.5";
    // The version is raised again first, so that kiosk mode is the only thing left to refuse it.
    ASSERT_TRUE(P::DeviceProfile::current().setValue("version", "17.0"));
    mUser.use({"--kiosk"});
    S::ClientSettings::initKiosk();
    ASSERT_TRUE(S::ClientSettings::isKioskMode());
    EXPECT_FALSE(S::GameCenterWidget::accessPointAvailable()) << "kiosk mode";
}

} // namespace

namespace {

// The settings popup the menus and the in-game view present is of the kind
// the widget keeps the access point shown under; another screen's popup is
// not.
TEST_F(GameCenterWidgetTest, TheScreensSettingsPopupKeepsItShownAndTheStatsPopupHidesIt)
{
    startServices();
    S::GameCenterWidget* widget = open("");
    ASSERT_NE(widget, nullptr);
    frame();
    ASSERT_TRUE(shown());
    ASSERT_NE(S::presentScreenPopup<S::SettingsMC>(true, true, false), nullptr);
    // Compares the kind of the real settings screen with the one the widget looks for; if the two
    // drift apart, this line fails before the visibility check does.
    EXPECT_TRUE(UI::PopupManager::topPopupIsKind(S::GameCenterWidget::settingsPopupKind()));
    frame();
    EXPECT_TRUE(shown()) << "under the settings popup";
    // Dismissed before the next popup is presented, so the statistics popup is not stacked on the
    // settings one.
    UI::PopupManager::get()->dismissAll();
    ASSERT_NE(S::presentScreenPopup<S::StatsMC>(true, true, false), nullptr);
    frame();
    EXPECT_FALSE(shown()) << "under the statistics popup";
    UI::PopupManager::get()->dismissAll();
    frame();
    EXPECT_TRUE(shown());
}

} // namespace
