/*
 * Exercises web page viewing at three levels: the HTML title reader, the platform web view, and
 * the host node that opens a page inside the layout. Page loads go to a fake backend started for
 * each test, and its request log shows what was really fetched. The tests stand in for the main
 * loop: they start a load, drain the main-thread queue until loading ends or five seconds pass,
 * and only then read the title, address or frame. Queue, layout pool and scheduler are shared
 * state, so they are set up before a test and taken down in reverse order.
 */
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivComposite/Platforms/Cocoa/WebViewWKWebViewCocoa.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Web/WebView.h"
#include "KivComposite/Web/WebViewHostNode.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivGameEntry/Platforms/Linux/MetalView.h"
#include "Platform/WebKit/HTMLTitle.h"
#include "Platform/WebKit/WKWebView.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using namespace Kiv::Composite;
using Kiv::Base::WString;

namespace {

// The whitespace in the title matters: both ends are trimmed and the space, tab and space in the
// middle become one space, giving "Hello Page".
const char* const kTitledPage = "<html><head><title>\n  Hello \t Page </title></head><body><p>x</p></body></html>";
const char* const kPlainPage = "<html><body><h1>No title here</h1></body></html>";

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mBackend.addPage("/titled", kTitledPage);
        mBackend.addPage("/plain", kPlainPage);
        // One open of /moved leaves two GET entries in the log, one for each path.
        mBackend.addRedirect("/moved", "/titled");
        // The 1500 must stay above the 1400 ms limit in the timeout test, or a normal answer could
        // pass for a timeout.
        mBackend.addSlowPage("/slow", kTitledPage, 1500);
        // A fatal assert in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(mBackend.start());
        ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        LayoutPool::create();
        Scheduler::create();
        registerUIEvents();
    }

    void TearDown() override
    {
        // The host goes first, while the scheduler and layout pool it works with still exist.
        WebViewHostNode::destroyInstance();
        Scheduler::destroy();
        LayoutPool::destroy();
        // Runs what is still queued before the queue is detached and closed, so that nothing is
        // carried into the next test.
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::removePlatformMainQueue();
        Kiv::GameEntry::MainThreadQueue::main().close();
        // The timeout is global and one test lowers it to 200 ms; without this reset later tests
        // would inherit that.
        Kiv::Platform::setWKLoadTimeoutMilliseconds(30000);
        mBackend.stop();
    }

    // Serves the main thread until the condition holds (five seconds at most).
    static bool serveUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the deadline, so one that already holds succeeds at once
        // without a drain.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Kiv::GameEntry::MainThreadQueue::main().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // True once loading has ended, whether the page arrived or the load failed.
    static bool loaded(WebViewWKWebViewCocoa& view)
    {
        // Starts as true, so a call that writes nothing counts as still loading.
        bool loading = true;
        view.isLoading(&loading);
        return !loading;
    }

    // On a timeout the assert leaves only this helper; the calling test goes on with its next
    // line.
    static void load(WebViewWKWebViewCocoa& view, const std::string& url)
    {
        view.setURL(url.c_str());
        ASSERT_TRUE(serveUntil([&] { return loaded(view); }));
    }

    // Counts the GETs logged for exactly this path. The closing quote in the pattern keeps
    // "/titled" from matching a longer path that begins the same way.
    int gets(const std::string& path) const
    {
        int count = 0;
        for (const std::string& line : mBackend.requestLog())
            if (line.find("\"method\":\"GET\",\"path\":\"" + path + "\"") != std::string::npos)
                ++count;
        return count;
    }

    Kiv::Backend::FakeBackend mBackend;
};

} // namespace

TEST(HTMLTitleTest, TitlesAreCollapsedAndMissingOnesEmpty)
{
    struct Case {
        std::string mHtml;
        const char* mTitle;
    };
    // Besides whitespace, the cases cover a missing html or head tag, UTF-8 bytes that pass
    // through unchanged and an entity that is decoded.
    const Case cases[] = {
        {kTitledPage, "Hello Page"},
        {kPlainPage, ""},
        {"<title>Only</title>", "Only"},
        {"<html><head><title>Caf\xC3\xA9 &amp; co</title>", "Caf\xC3\xA9 & co"},
        {"<html><title></title></html>", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kiv::Platform::readHTMLTitle(c.mHtml.data(), c.mHtml.size()), c.mTitle) << c.mHtml;
}

TEST_F(WebViewTest, OpenThenAFrameGivesTheTitleAndTheAbsoluteURL)
{
    WebViewHostNode* host = WebViewHostNode::getInstance();
    host->open(mBackend.url("/moved").c_str());
    ASSERT_NE(host->getWebView(), nullptr);
    EXPECT_TRUE(host->isActive());
    WebViewWKWebViewCocoa& view = *host->getWebView()->platformView();
    // The web view is checked for null first, since it may not exist until the queue has been
    // served.
    ASSERT_TRUE(serveUntil([&] { return view.webView() && loaded(view); }));
    // The title is read after one scheduler frame and one more drain, not straight after the load.
    Scheduler::tick(1.0 / 30.0);
    Kiv::GameEntry::MainThreadQueue::main().drain();
    EXPECT_EQ(host->getWebView()->getTitle(), WString("Hello Page"));
    // The address is the one the redirect led to, not the one that was opened.
    EXPECT_EQ(host->getWebView()->getURL(), mBackend.url("/titled"));
    EXPECT_EQ(gets("/moved"), 1);
    EXPECT_EQ(gets("/titled"), 1);
}

TEST_F(WebViewTest, OnlyWebAddressesOpen)
{
    WebViewHostNode* host = WebViewHostNode::getInstance();
    // Cleared by hand so that the checks below prove a refused address does not activate the host.
    host->setFlag(kNodeActive, false);
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "javascript:alert(1)", ""}) {
        host->open(url);
        EXPECT_EQ(host->getWebView(), nullptr) << url;
        EXPECT_FALSE(host->isActive()) << url;
    }
    // The platform view refuses such an address by itself too: no load is left running and the
    // address reads as empty.
    WebViewWKWebViewCocoa view;
    view.create();
    view.setURL("file:///etc/passwd");
    EXPECT_TRUE(loaded(view));
    std::string url = "unchanged";
    view.getURL(&url);
    EXPECT_EQ(url, "");
}

TEST_F(WebViewTest, BackAndForwardFollowTheHistory)
{
    WebViewWKWebViewCocoa view;
    view.create();
    load(view, mBackend.url("/titled"));
    load(view, mBackend.url("/plain"));
    // Both start as the opposite of what is expected, so an out value left unwritten fails the
    // test.
    bool back = false, forward = true;
    view.canBack(&back);
    view.canForward(&forward);
    EXPECT_TRUE(back);
    EXPECT_FALSE(forward);

    view.goBack();
    ASSERT_TRUE(serveUntil([&] { return loaded(view); }));
    std::string url;
    view.getURL(&url);
    EXPECT_EQ(url, mBackend.url("/titled"));
    view.canForward(&forward);
    EXPECT_TRUE(forward);

    view.goForward();
    ASSERT_TRUE(serveUntil([&] { return loaded(view); }));
    view.getURL(&url);
    EXPECT_EQ(url, mBackend.url("/plain"));
    view.canForward(&forward);
    EXPECT_FALSE(forward);
    // One GET from the first load and one from going back, so going back fetches the page again.
    EXPECT_EQ(gets("/titled"), 2);
}

TEST_F(WebViewTest, APageWithoutTitleGivesAnEmptyTitleAndNullOutsAreLeftAlone)
{
    WebViewWKWebViewCocoa view;
    view.create();
    load(view, mBackend.url("/plain"));
    WString title("old");
    view.getTitle(&title);
    EXPECT_TRUE(title.isEmpty());
    view.getURL(nullptr);
    view.getTitle(nullptr);
    view.isLoading(nullptr);
    std::string url;
    view.getURL(&url);
    EXPECT_EQ(url, mBackend.url("/plain"));
}

TEST_F(WebViewTest, ALoadThatTakesTooLongFails)
{
    // Has to be set before the load starts. The helper below still succeeds, because a failed load
    // also ends loading.
    Kiv::Platform::setWKLoadTimeoutMilliseconds(200);
    WebViewWKWebViewCocoa view;
    view.create();
    const auto start = std::chrono::steady_clock::now();
    load(view, mBackend.url("/slow"));
    // Ending before the page's 1500 ms delay shows that the timeout ended the load and not the
    // answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
    EXPECT_FALSE(view.webView()->lastError().empty());
    std::string url = "x";
    view.getURL(&url);
    EXPECT_EQ(url, "");
}

TEST_F(WebViewTest, SizesAndPositionsAreDividedByTheContentScale)
{
    struct Case {
        float mScale;
        double mWidth;
        double mHeight;
    };
    Kiv::GameEntry::AppController controller;
    controller.loadView();
    ASSERT_NE(controller.getGameView(), nullptr);
    // At scale 2 a 300 by 200 size becomes 150 by 100. Zero and negative scales count as 1, so the
    // size stays as given.
    for (const Case& c : {Case{2.0f, 150.0, 100.0}, Case{0.0f, 300.0, 200.0}, Case{-1.0f, 300.0, 200.0}}) {
        controller.getGameView()->setContentScaleFactor(c.mScale);
        WebViewWKWebViewCocoa view;
        view.create();
        ASSERT_NE(view.webView(), nullptr);
        EXPECT_EQ(view.webView()->superview(), controller.getGameView());
        EXPECT_EQ(view.webView()->contentMode(), WebViewWKWebViewCocoa::kContentModeAspectFit);
        view.setSize(300, 200);
        view.setTranslation(40.0f, 20.0f);
        const Kiv::Platform::CGRect frame = view.webView()->frame();
        EXPECT_DOUBLE_EQ(frame.mWidth, c.mWidth) << c.mScale;
        EXPECT_DOUBLE_EQ(frame.mHeight, c.mHeight) << c.mScale;
        // The position shrinks by the same factor: 40 * 150 / 300 = 20 at scale 2, and 40 at scale
        // 1.
        EXPECT_DOUBLE_EQ(frame.mX, 40.0 * c.mWidth / 300.0) << c.mScale;
        uint32_t width = 0, height = 0;
        view.getDimensions(&width, &height);
        // The reported dimensions are the divided ones, 150 and not 300 at scale 2.
        EXPECT_EQ(width, uint32_t(c.mWidth));
        view.setKivAlpha(0.25f);
        view.setVisible(false);
        EXPECT_DOUBLE_EQ(view.webView()->alpha(), 0.25);
        EXPECT_TRUE(view.webView()->isHidden());
    }
}

// With no controller there is no parent view and no content scale: the web view is still created,
// and 300 stays 300.
TEST_F(WebViewTest, WithoutAControllerNoSubviewIsAdded)
{
    WebViewWKWebViewCocoa view;
    view.create();
    ASSERT_NE(view.webView(), nullptr);
    EXPECT_EQ(view.webView()->superview(), nullptr);
    view.setSize(300, 200);
    EXPECT_DOUBLE_EQ(view.webView()->frame().mWidth, 300.0);
}

TEST_F(WebViewTest, TheLayoutHandsTheContentAreaToTheWebView)
{
    WebViewHostNode* host = WebViewHostNode::getInstance();
    host->open(mBackend.url("/titled").c_str());
    ASSERT_NE(host->getWebView(), nullptr);
    host->setSize(800.0f, 600.0f);
    host->arrangeChildren();
    // Serves what opening and arranging may have queued before the frame is read.
    Kiv::GameEntry::MainThreadQueue::main().drain();
    WebViewWKWebViewCocoa& view = *host->getWebView()->platformView();
    ASSERT_NE(view.webView(), nullptr);
    const Kiv::Platform::CGRect frame = view.webView()->frame();
    const Kiv::Math::Vector2 origin = host->getContent()->getWorldTransform().mChildOrigin;
    const Kiv::Math::Vector2 size = host->getContent()->getVisiblePixelSize();
    EXPECT_DOUBLE_EQ(frame.mX, origin.x);
    EXPECT_DOUBLE_EQ(frame.mY, origin.y);
    // The view takes whole pixels, so a fraction in the content size is dropped before comparing.
    EXPECT_DOUBLE_EQ(frame.mWidth, double(uint32_t(size.x)));
    EXPECT_DOUBLE_EQ(frame.mHeight, double(uint32_t(size.y)));
    EXPECT_FLOAT_EQ(origin.x, 50.0f);
    EXPECT_FLOAT_EQ(origin.y, 50.0f);
    // Rules out a match between two zero widths.
    EXPECT_GT(size.x, 0.0f);
}

TEST_F(WebViewTest, ReleasingOnTheDimBackgroundClosesThePage)
{
    WebViewHostNode* host = WebViewHostNode::getInstance();
    EXPECT_EQ(host->getBackground()->mColor, WebViewHostNode::kBackgroundColour);
    // The same host is opened again in the second round, so this also shows that a closed host can
    // be reused.
    for (uint32_t id : {Kiv::UI::EVENT_TOUCH_RELEASED, Kiv::UI::EVENT_MOUSE_LEFT_RELEASED}) {
        host->open(mBackend.url("/titled").c_str());
        ASSERT_NE(host->getWebView(), nullptr);
        ASSERT_TRUE(Scheduler::isScheduled(host));
        Event event(id);
        host->getBackground()->sendEvent(event, false);
        EXPECT_EQ(host->getWebView(), nullptr);
        EXPECT_FALSE(host->isActive());
        EXPECT_FALSE(Scheduler::isScheduled(host));
        // A second close changes nothing.
        host->close();
        EXPECT_EQ(host->getWebView(), nullptr);
        EXPECT_FALSE(host->isActive());
        // Clears the work left by this round before the host opens again.
        Kiv::GameEntry::MainThreadQueue::main().drain();
    }
}
