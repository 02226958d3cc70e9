// The small device services: the share sheet presented from the root view
// controller on the main queue (run here by the test, whose thread is the
// main thread), stored numbers in the user defaults, the review request,
// links, the text filter, feature flags, the log hook and the analytics
// switch.
#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivGameEntry/Platforms/Linux/Window.h"
#include "KivServices/AnalyticsSwitch.h"
#include "KivServices/DeviceServices.h"
#include "KivServices/ServiceListeners.h"
#include "KivServices/ServiceOpenProductPage.h"
#include "KivServices/Services.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/StoreKit/StoreReview.h"
#include "Platform/UIKit/ActivityViewController.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/UIApplication.h"
#include "Testing/LogCapture.h"
#include "Testing/ProbedDevice.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Services;
using Kiv::GameEntry::AppController;
using Kiv::GameEntry::MainThreadQueue;
using Kiv::GameEntry::Window;
using Kiv::Platform::ActivityItem;
using Kiv::Platform::DeviceProfile;
using Kiv::Platform::SKStoreReviewController;
using Kiv::Platform::UIActivityViewController;
using Kiv::Platform::UIApplication;

namespace {

struct CountingShareListener : ShareListener {
    void onShareFinished() override
    {
        ++mFinished;
        mbBusyWhenTold = serviceShareInProgress();
    }
    uint32_t mFinished = 0;
    bool mbBusyWhenTold = false;
};

// The host's main queue, a root view controller in a window, a device of
// the test's own and an idle share service.
class DeviceServicesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        DeviceProfile::current().reset();
        UIActivityViewController::reset();
        UIApplication::sharedApplication().reset();
        SKStoreReviewController::reset();
        ASSERT_TRUE(Kiv::Platform::createFolderWithParents(mDir.file("device")));
        ASSERT_TRUE(Kiv::Platform::HostProfile::current().setDeviceRoot(mDir.file("device/")));
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
        createShareService();
    }
    void TearDown() override
    {
        destroyShareService();
        mpWindow.reset();
        mpController.reset();
        MainThreadQueue::main().drain();
        MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
        UIActivityViewController::reset();
        SKStoreReviewController::reset();
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
        Kiv::Platform::HostProfile::current().setDeviceRoot("");
        DeviceProfile::current().reset();
    }

    // The application's root view controller, with its view in a window
    // (which stands for the window scene) unless asked otherwise.
    void makeRootController(bool inWindow = true)
    {
        mpController = std::make_unique<AppController>();
        if (!inWindow)
            return;
        mpWindow = std::make_unique<Window>(Kiv::GameEntry::ViewSize{844, 390});
        mpWindow->setRootViewController(mpController.get());
        mpWindow->addRootView();
    }

    void drainMain() { MainThreadQueue::main().drain(); }

    Kiv::Testing::TempDir mDir;
    std::unique_ptr<AppController> mpController;
    std::unique_ptr<Window> mpWindow;
};

using DeviceServices = DeviceServicesFixture;

} // namespace

// The sheet shares the address, then the text unchanged when there is one;
// it comes on the main queue, from the root view controller, animated.
TEST_F(DeviceServices, ShareSheetItems)
{
    struct Case {
        const char* mpText;
        std::vector<ActivityItem> mItems;
    };
    const Case cases[] = {
        {"", {{true, "https://example.test/join"}}},
        {"héllo ✓", {{true, "https://example.test/join"}, {false, "héllo ✓"}}},
    };
    makeRootController();
    for (const Case& c : cases) {
        UIActivityViewController::reset();
        CountingShareListener listener;
        EXPECT_TRUE(serviceShareAvailable());
        serviceShare(&listener, "https://example.test/join", Kiv::Base::WString(c.mpText));
        EXPECT_TRUE(serviceShareInProgress()) << c.mpText;
        EXPECT_EQ(UIActivityViewController::presentedCount(), 0u) << "presented on the main queue";
        drainMain();
        const auto presented = UIActivityViewController::presentations();
        ASSERT_EQ(presented.size(), 1u) << c.mpText;
        EXPECT_EQ(presented[0].mItems, c.mItems) << c.mpText;
        EXPECT_EQ(presented[0].mpPresenter, mpController.get());
        EXPECT_TRUE(presented[0].mbAnimated);
        EXPECT_FALSE(presented[0].mbPopover) << "a phone has no popover";

        // share-done
        EXPECT_TRUE(UIActivityViewController::finishOldest(true));
        EXPECT_EQ(listener.mFinished, 1u);
        EXPECT_TRUE(listener.mbBusyWhenTold) << "told first, then idle";
        EXPECT_FALSE(serviceShareInProgress());
    }
}

// A share while another is requested or on screen changes nothing; the
// sheet's end tells only the first listener, once.
TEST_F(DeviceServices, ASecondShareBeforeTheSheetEndsChangesNothing)
{
    makeRootController();
    CountingShareListener first;
    CountingShareListener second;
    serviceShare(&first, "https://example.test/a", Kiv::Base::WString("one"));
    serviceShare(&second, "https://example.test/b", Kiv::Base::WString("two"));
    drainMain();
    serviceShare(&second, "https://example.test/c", Kiv::Base::WString("three"));
    drainMain();
    ASSERT_EQ(UIActivityViewController::presentations().size(), 1u);
    EXPECT_EQ(UIActivityViewController::presentations()[0].mItems[1].mText, "one");

    EXPECT_TRUE(UIActivityViewController::finishOldest(true));
    EXPECT_FALSE(UIActivityViewController::finishOldest(true)) << "no sheet is left on screen";
    serviceShareFinished();
    EXPECT_EQ(first.mFinished, 1u);
    EXPECT_EQ(second.mFinished, 0u);
    EXPECT_FALSE(serviceShareInProgress());

    // Idle again: the next share goes ahead.
    serviceShare(&second, "https://example.test/d", Kiv::Base::WString());
    drainMain();
    EXPECT_EQ(UIActivityViewController::presentations().size(), 2u);
}

// On a tablet the sheet is a popover anchored to the root view at the zero
// rectangle.
TEST_F(DeviceServices, OnAPadThePopoverIsAnchoredToTheRootView)
{
    ASSERT_TRUE(DeviceProfile::current().setValue("idiom", "pad"));
    makeRootController();
    CountingShareListener listener;
    serviceShare(&listener, "https://example.test/a", Kiv::Base::WString("x"));
    drainMain();
    const auto presented = UIActivityViewController::presentations();
    ASSERT_EQ(presented.size(), 1u);
    ASSERT_TRUE(presented[0].mbPopover);
    EXPECT_NE(presented[0].mPopover.mpSourceView, nullptr);
    EXPECT_EQ(presented[0].mPopover.mpSourceView, mpController->getGameView());
    EXPECT_TRUE(presented[0].mPopover.mbSourceRectSet);
    EXPECT_EQ(presented[0].mPopover.mSourceRect, Kiv::Platform::CGRect{});
}

// Without a root view controller nothing can be presented, so the service
// stays idle (the listener could never be told otherwise), also when the
// controller goes before the sheet comes. Without the service nothing
// happens at all, and a stop while busy tells nobody.
TEST_F(DeviceServices, ShareWithoutControllerOrService)
{
    CountingShareListener listener;
    serviceShare(&listener, "https://example.test/a", Kiv::Base::WString("x"));
    EXPECT_FALSE(serviceShareInProgress()) << "not busy, not even until the main queue runs";
    drainMain();
    EXPECT_FALSE(serviceShareInProgress());
    EXPECT_EQ(UIActivityViewController::presentations().size(), 0u);

    // The controller goes before the main queue runs: the sheet never comes
    // and the service is idle again.
    makeRootController();
    serviceShare(&listener, "https://example.test/a", Kiv::Base::WString("x"));
    EXPECT_TRUE(serviceShareInProgress());
    mpWindow.reset();
    mpController.reset();
    drainMain();
    EXPECT_FALSE(serviceShareInProgress());
    EXPECT_EQ(UIActivityViewController::presentations().size(), 0u);

    makeRootController();
    serviceShare(&listener, "https://example.test/a", Kiv::Base::WString("x"));
    drainMain();
    EXPECT_TRUE(serviceShareInProgress());
    destroyShareService();
    EXPECT_FALSE(serviceShareAvailable());
    EXPECT_FALSE(serviceShareInProgress());
    EXPECT_TRUE(UIActivityViewController::finishOldest(true)) << "the sheet's late end";
    EXPECT_EQ(listener.mFinished, 0u);
    serviceShare(&listener, "https://example.test/a", Kiv::Base::WString("x"));
    drainMain();
    EXPECT_EQ(UIActivityViewController::presentations().size(), 1u);
}

// Stored numbers: the default for a key never stored or an empty key, an
// exact round trip otherwise, through the defaults file.
TEST_F(DeviceServices, StoredNumbers)
{
    EXPECT_EQ(serviceGetStoredNumber("review_count", 17), 17u);
    EXPECT_TRUE(serviceSetStoredNumber("review_count", 0));
    EXPECT_EQ(serviceGetStoredNumber("review_count", 17), 0u);
    EXPECT_TRUE(serviceSetStoredNumber("review_time", 18446744073709551615ull));
    EXPECT_EQ(serviceGetStoredNumber("review_time", 1), 18446744073709551615ull);
    EXPECT_FALSE(serviceSetStoredNumber("", 5));
    EXPECT_FALSE(serviceSetStoredNumber(nullptr, 5));
    EXPECT_EQ(serviceGetStoredNumber("", 9), 9u);
    EXPECT_EQ(serviceGetStoredNumber(nullptr, 9), 9u);
    EXPECT_NE(mDir.read("device/defaults.json").find("\"review_time\":18446744073709551615"), std::string::npos)
        << mDir.read("device/defaults.json");

    // Another process leaves a broken file: it reads as empty, with a
    // warning naming the file.
    ASSERT_TRUE(mDir.write("device/defaults.json", "[1"));
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(serviceGetStoredNumber("review_time", 3), 3u);
    EXPECT_TRUE(log.contains("defaults.json"));
    EXPECT_TRUE(serviceSetStoredNumber("review_count", 4));
    EXPECT_EQ(mDir.read("device/defaults.json"), "{\"review_count\":4}");
}

// The review prompt: in the window scene on the main queue from 14.0, at
// once before; nothing without the controller class. The question whether
// a prompt can be asked for follows the system version.
TEST_F(DeviceServices, ReviewRequests)
{
    struct Case {
        const char* mpVersion;
        bool mbStoreKit;
        bool mbWindow;
        bool mbAnswer;
        size_t mAtOnce;     // requests before the main queue ran
        size_t mAfterDrain; // requests after
        bool mbInScene;
    };
    const Case cases[] = {
        {"14.0", true, true, true, 0, 1, true},
        {"17.2", true, false, true, 0, 0, false},
        {"13.7", true, true, true, 1, 1, false},
        {"14.0", false, true, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SKStoreReviewController::reset();
        ASSERT_TRUE(SKStoreReviewController::setValue("storekit", c.mbStoreKit ? "1" : "0"));
        ASSERT_TRUE(DeviceProfile::current().setValue("version", c.mpVersion));
        Kiv::Testing::ProbedDevice device;
        mpWindow.reset();
        mpController.reset();
        makeRootController(c.mbWindow);
        EXPECT_EQ(serviceRequestReview(), c.mbAnswer) << c.mpVersion;
        EXPECT_EQ(SKStoreReviewController::requests().size(), c.mAtOnce) << c.mpVersion;
        drainMain();
        const auto requests = SKStoreReviewController::requests();
        ASSERT_EQ(requests.size(), c.mAfterDrain) << c.mpVersion;
        if (!requests.empty()) {
            EXPECT_EQ(requests[0].mbInScene, c.mbInScene) << c.mpVersion;
            EXPECT_EQ(requests[0].mpScene, c.mbInScene ? static_cast<const void*>(mpWindow.get()) : nullptr);
        }
    }

    struct VersionCase {
        const char* mpVersion;
        bool mbCan;
    };
    const VersionCase versions[] = {{"10.2.9", false}, {"10.3.0", true}, {"10.3", true}, {"9.9", false}};
    for (const VersionCase& v : versions) {
        ASSERT_TRUE(DeviceProfile::current().setValue("version", v.mpVersion));
        Kiv::Testing::ProbedDevice device;
        EXPECT_EQ(serviceCanRequestReview(), v.mbCan) << v.mpVersion;
    }
}

// Links: an empty product id is reported exactly; an address is opened
// once; an empty one opens nothing.
TEST_F(DeviceServices, ProductPagesAndLinks)
{
    Kiv::Testing::LogCapture log;
    serviceOpenProductPage("");
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "[serviceOpenProductPage] Tried to open a page for an empty product id"),
              1u);
    log.clear();
    serviceOpenProductPage("id1234");
    EXPECT_EQ(log.count(), 0u);

    serviceOpenURL("https://example.test/a");
    serviceOpenURL("");
    serviceOpenURL(nullptr);
    EXPECT_EQ(UIApplication::sharedApplication().openedUrls(), (std::vector<std::string>{"https://example.test/a"}));
}

namespace {

struct NamedWaiter : PlayerNameListener {
    void onPlayerNameAvailable(const char*, const char*) override {}
};

std::vector<Kiv::Testing::LoggedMessage> gForwarded;

void recordingSink(Kiv::Base::LogLevel level, const char* file, int line, const char* text)
{
    gForwarded.push_back({level, file ? file : "", line, text ? text : ""});
}

} // namespace

// No filter, no remote features: the neutral answers. The waiters are held
// once each; the log hook wraps the sink once and passes lines unchanged.
TEST_F(DeviceServices, FilterFlagsAndLogHook)
{
    for (const char* text : {"", "Zoë", "bad word", "\xff"})
        EXPECT_EQ(serviceTextFilterStatus(text, 0), 2) << text;
    serviceRequestTextFilter("anything");

    NamedWaiter waiter;
    const uint32_t before = registeredCount();
    serviceAddTextFilterWaiter(&waiter);
    serviceAddTextFilterWaiter(&waiter);
    serviceAddTextFilterWaiter(nullptr);
    EXPECT_EQ(registeredCount(), before + 1);
    serviceRemoveTextFilterWaiter(&waiter);
    serviceRemoveTextFilterWaiter(nullptr);
    EXPECT_EQ(registeredCount(), before);

    EXPECT_EQ(serviceGetFeatureFlag("FeaturePlayerPingsEnabled", 1), 1);
    EXPECT_EQ(serviceGetFeatureFlag("FeaturePlayerPingsEnabled", 0), 0);

    const Kiv::Base::LogSink original = Kiv::Base::getLogSink();
    Kiv::Base::setLogSink(&recordingSink);
    gForwarded.clear();
    serviceInstallLogHook();
    const Kiv::Base::LogSink hook = Kiv::Base::getLogSink();
    EXPECT_NE(hook, &recordingSink);
    serviceInstallLogHook();
    EXPECT_EQ(Kiv::Base::getLogSink(), hook) << "wrapped once";
    Kiv::Base::logMessage(Kiv::Base::kLogError, "Some/File.cpp", 321, "%s %d", "text", 5);
    Kiv::Base::setLogSink(original);
    ASSERT_EQ(gForwarded.size(), 1u);
    EXPECT_EQ(gForwarded[0].level, Kiv::Base::kLogError);
    EXPECT_EQ(gForwarded[0].file, "Some/File.cpp");
    EXPECT_EQ(gForwarded[0].line, 321);
    EXPECT_EQ(gForwarded[0].text, "text 5");
}

// The switch is off before the services start and after they stop; the
// provider hooks answer it and change nothing.
TEST_F(DeviceServices, AnalyticsSwitchFollowsTheServices)
{
    servicesStop();
    EXPECT_FALSE(AnalyticsSwitch::isStarted());
    EXPECT_FALSE(serviceAnalyticsSwitchIsStarted());
    EXPECT_FALSE(AnalyticsSwitch::endProvider1());
    EXPECT_FALSE(AnalyticsSwitch::providerQuery());
    servicesStart({kServiceAnalyticsSwitch});
    EXPECT_TRUE(AnalyticsSwitch::isStarted());
    EXPECT_TRUE(serviceAnalyticsSwitchIsStarted());
    EXPECT_TRUE(AnalyticsSwitch::endProvider1());
    EXPECT_TRUE(AnalyticsSwitch::endProvider2());
    EXPECT_TRUE(AnalyticsSwitch::providerQuery());
    EXPECT_TRUE(AnalyticsSwitch::isStarted()) << "the hooks change nothing";
    servicesStop();
    EXPECT_FALSE(AnalyticsSwitch::isStarted());
    EXPECT_FALSE(serviceAnalyticsSwitchIsStarted());
    EXPECT_FALSE(AnalyticsSwitch::endProvider2());
}

namespace {

using DeviceServicesConcurrency = DeviceServicesFixture;

} // namespace

// The frame thread asks for shares while the main thread presents and ends
// the sheets: every sheet that comes tells its listener exactly once, and
// the busy flag lets no second sheet in while one is requested or shown.
TEST_F(DeviceServicesConcurrency, SharesOnTheFrameThreadAndEndsOnTheMainThread)
{
    makeRootController();
    constexpr uint32_t kAttempts = 4000;
    std::atomic<uint32_t> told{0};
    struct AtomicListener : ShareListener {
        explicit AtomicListener(std::atomic<uint32_t>& count) : mCount(count) {}
        void onShareFinished() override { mCount.fetch_add(1); }
        std::atomic<uint32_t>& mCount;
    } listener(told);
    std::atomic<bool> done{false};
    std::thread frame([&] {
        for (uint32_t i = 0; i < kAttempts; ++i) {
            serviceShare(&listener, "https://example.test/a", Kiv::Base::WString("x"));
            serviceShareInProgress();
        }
        done.store(true);
    });
    uint32_t ended = 0;
    size_t mostOnScreen = 0;
    while (!done.load() || serviceShareInProgress()) {
        drainMain();
        mostOnScreen = std::max(mostOnScreen, UIActivityViewController::presentedCount());
        if (UIActivityViewController::finishOldest(true))
            ++ended;
    }
    frame.join();
    EXPECT_GT(ended, 0u);
    EXPECT_EQ(told.load(), ended);
    EXPECT_EQ(UIActivityViewController::presentations().size(), ended);
    EXPECT_LE(mostOnScreen, 1u);
}
