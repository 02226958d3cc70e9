/*
 * Pins down how the process-wide application and its platform bridge are created, driven and
 * destroyed, and which requests are refused. The test bridge and the test application both append
 * to gCalls, so a single list shows the order of events across the two objects. The fixture clears
 * that list and registers the factory, but each test calls create() itself, and TearDown destroys
 * whatever is left. The BridgeRules tests at the end need no application and call the rule
 * functions directly.
 */
#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/Application.h"
#include "KivGameEntry/Application/ApplicationPlatform.h"
#include "KivGameEntry/Application/BridgeRules.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "Platform/UIKit/UIApplication.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::GameEntry;

namespace {

// Every call the test bridge and application see, in order.
std::vector<std::string> gCalls;

// Records what matters for ordering and answers with a fixed size. Operations it does not override
// keep the base class's behaviour, which BaseBridgeAnswers checks. An instance accepted by
// createApplication is deleted by destroyApplication, so it has to come from new.
class TestPlatform : public ApplicationPlatform {
public:
    ~TestPlatform() override { gCalls.push_back("~platform"); }

    void startTick(int32_t rate) override
    {
        gCalls.push_back("startTick " + std::to_string(rate));
        mbTicking = true;
    }
    void stopTick() override
    {
        gCalls.push_back("stopTick");
        mbTicking = false;
    }
    bool isTickEnabled() override { return mbTicking; }
    void swapBuffers() override {}
    void exitMainLoop() override {}
    void getViewSize(uint32_t& width, uint32_t& height, bool) override
    {
        width = mWidth;
        height = mHeight;
    }
    void getScreenSize(uint32_t& width, uint32_t& height, bool flag) override { getViewSize(width, height, flag); }
    void grabGraphicsContext() override {}
    void releaseGraphicsContext() override {}

    // Public so that a test can pretend the tick is running without a startTick entry in gCalls.
    bool mbTicking = false;
    uint32_t mWidth = 2532;
    uint32_t mHeight = 1170;
};

// Logs its lifecycle in gCalls but keeps messages in its own two lists, where the same index means
// the same message.
class TestApplication : public Application {
public:
    TestApplication() { gCalls.push_back("construct"); }
    ~TestApplication() override { gCalls.push_back("~application"); }

    // Null is spelled out because a std::string cannot be built from a null pointer.
    void init(const char* url) override { gCalls.push_back(std::string("init ") + (url ? url : "(null)")); }
    void shutdown() override { gCalls.push_back("shutdown"); }
    void suspend() override { gCalls.push_back("suspend"); }
    void resume() override { gCalls.push_back("resume"); }
    void suspendHard() override { gCalls.push_back("suspendHard"); }
    void resumeFromHard() override { gCalls.push_back("resumeFromHard"); }
    void tick() override { gCalls.push_back("tick"); }
    void step() override { gCalls.push_back("step"); }
    void onResize(float width, float height) override
    {
        gCalls.push_back("resize " + std::to_string(static_cast<int>(width)) + "x" +
                         std::to_string(static_cast<int>(height)));
    }
    void onMessage(ApplicationMessage code, const void* payload) override
    {
        mCodes.push_back(code);
        // The payload is read as text for this code only, and it must not be null then.
        // postOpenUrl(nullptr) meets this by arriving as an empty string.
        mTexts.push_back(code == kMessageOpenUrl ? static_cast<const char*>(payload) : "");
    }

    std::vector<int32_t> mCodes;
    std::vector<std::string> mTexts;
};

Application* makeTestApplication()
{
    // The bridge must be the process-wide one by the time the factory runs.
    gCalls.push_back(getApplicationPlatform() ? "factory with bridge" : "factory without bridge");
    return new TestApplication();
}

// A factory that fails: creation must then return null and leave the bridge with the caller.
Application* makeNothing() { return nullptr; }

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCalls.clear();
        setApplicationFactory(makeTestApplication);
    }

    void TearDown() override
    {
        // Does nothing when the test has already destroyed the application.
        destroyApplication();
        setApplicationFactory(nullptr);
    }

    // Builds the bridge and application pair. A refusal comes back as null, which the cast
    // preserves. mpPlatform is valid only until destroyApplication, which deletes the bridge, and
    // the next create() replaces it.
    TestApplication* create()
    {
        mpPlatform = new TestPlatform();
        return static_cast<TestApplication*>(createApplication(mpPlatform));
    }

    TestPlatform* mpPlatform = nullptr;
};

TEST_F(ApplicationTest, CreateInstallsBridgeBeforeFactoryAndDestroyRunsInOrder)
{
    TestApplication* application = create();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(getApplication(), application);
    EXPECT_EQ(getApplicationPlatform(), mpPlatform);
    EXPECT_EQ(application->getPlatform(), mpPlatform);
    // A new application has no tick rate until one is set.
    EXPECT_EQ(application->getTickRate(), 0);

    initApplication("kiv://launch");
    destroyApplication();
    // Shutdown runs while both objects are alive, and the bridge goes last, so the application's
    // destructor still has a live bridge behind it.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"factory with bridge", "construct", "init kiv://launch", "shutdown",
                                                "~application", "~platform"}));
    EXPECT_EQ(getApplication(), nullptr);
    EXPECT_EQ(getApplicationPlatform(), nullptr);
}

TEST_F(ApplicationTest, CreateRefusals)
{
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(createApplication(nullptr), nullptr);

    // On the stack, so every creation tried with it has to be refused; an accepted bridge would
    // later be deleted.
    TestPlatform bridge;
    setApplicationFactory(nullptr);
    EXPECT_EQ(createApplication(&bridge), nullptr);
    // The bridge is installed before the factory runs, so a factory that returns null means it has
    // to be taken out again.
    setApplicationFactory(makeNothing);
    EXPECT_EQ(createApplication(&bridge), nullptr);
    // A refused bridge stays the caller's.
    EXPECT_EQ(getApplicationPlatform(), nullptr);
    // One line for each refusal: no bridge, no factory, and a factory that made nothing.
    EXPECT_EQ(log.count(), 3u);

    setApplicationFactory(makeTestApplication);
    ASSERT_NE(create(), nullptr);
    // A second creation fails and leaves the first pair in place.
    EXPECT_EQ(createApplication(&bridge), nullptr);
    EXPECT_EQ(getApplicationPlatform(), mpPlatform);
    EXPECT_TRUE(log.contains("exists already"));
}

TEST_F(ApplicationTest, LifecycleCallsReachTheApplication)
{
    ASSERT_NE(create(), nullptr);
    // Drops the entries from creation so that the list below starts with the first lifecycle call.
    gCalls.clear();
    suspendApplication();
    resumeApplication();
    suspendApplicationHard();
    resumeApplicationFromHard();
    // The bridge's forwarding operations find the application at call time.
    mpPlatform->tick();
    mpPlatform->step();
    mpPlatform->onResize(1920.0f, 1080.0f);
    mpPlatform->suspend();
    mpPlatform->resumeFromHard();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"suspend", "resume", "suspendHard", "resumeFromHard", "tick", "step",
                                                "resize 1920x1080", "suspend", "resumeFromHard"}));
}

TEST_F(ApplicationTest, EventsWithoutApplicationAreDropped)
{
    initApplication(nullptr);
    suspendApplication();
    postOpenUrl("kiv://nothing");
    postApplicationMessage(kMessageCallEnded, nullptr);
    destroyApplication();
    TestPlatform bridge;
    bridge.tick();
    bridge.onMessage(kMessageBattery, nullptr);
    // Checked while the bridge is still in scope, as its destructor adds an entry of its own.
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ApplicationTest, MessagesAndOpenUrl)
{
    TestApplication* application = create();
    ASSERT_NE(application, nullptr);
    // The longest URL the field holds goes whole; one more character, and a
    // cut would make a different request: nothing is posted then.
    const std::string longest = "kiv://" + std::string(505, 'u');
    ASSERT_EQ(longest.size(), 511u);
    const std::string tooLong = longest + "7";
    Kiv::Testing::LogCapture log;
    EXPECT_TRUE(postOpenUrl(longest.c_str()));
    EXPECT_FALSE(postOpenUrl(tooLong.c_str()));
    EXPECT_FALSE(postOpenUrl((tooLong + std::string(88, 'u')).c_str()));
    // Null is not refused: it is posted as an open-URL message with empty text.
    EXPECT_TRUE(postOpenUrl(nullptr));
    postApplicationMessage(kMessageCallIncoming, nullptr);
    mpPlatform->onMessage(kMessageCallEnded, nullptr);

    // The two accepted URLs give 1 and 1, the call messages 9 and 12. The refused URLs leave no
    // entry.
    ASSERT_EQ(application->mCodes, (std::vector<int32_t>{1, 1, 9, 12}));
    EXPECT_EQ(application->mTexts[0], longest);
    EXPECT_EQ(application->mTexts[1], "");
    EXPECT_EQ(log.count(), 2u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "Opened URL of 512 characters is longer than the 511 it may have; not acted on"),
              1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "Opened URL of 600 characters is longer than the 511 it may have; not acted on"),
              1u);
    EXPECT_FALSE(log.contains("uuuu")) << "the URL itself stays out of the log";
}

// A running tick is restarted only when the rate really changes: 60 to 30 gives a stop and then a
// start at 30. In the other cases the rate is just stored for the next startTick.
TEST_F(ApplicationTest, SetTickRate)
{
    struct Case {
        const char* name;
        bool ticking;
        int32_t firstRate; // set while not ticking
        int32_t newRate;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"same rate while ticking", true, 60, 60, {}},
        {"new rate while ticking", true, 60, 30, {"stopTick", "startTick 30"}},
        {"new rate while idle", false, 60, 30, {}},
        {"same rate while idle", false, 30, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApplication* application = create();
        ASSERT_NE(application, nullptr);
        // The new bridge is not ticking yet, so this only stores the rate.
        application->setTickRate(c.firstRate);
        // Set directly, so that the bridge looks busy without a call being logged.
        mpPlatform->mbTicking = c.ticking;
        gCalls.clear();
        application->setTickRate(c.newRate);
        EXPECT_EQ(gCalls, c.calls);
        EXPECT_EQ(application->getTickRate(), c.newRate);
        // Needed within the loop, because a second application is refused while one exists.
        destroyApplication();
    }
}

TEST_F(ApplicationTest, StartTickUsesTheStoredRate)
{
    TestApplication* application = create();
    ASSERT_NE(application, nullptr);
    application->setTickRate(30);
    application->startTick();
    application->stopTick();
    // Setting the rate on an idle bridge logs nothing, so the start is the first entry after
    // construction.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"factory with bridge", "construct", "startTick 30", "stopTick"}));
}

TEST_F(ApplicationTest, GetDisplays)
{
    TestApplication* application = create();
    ASSERT_NE(application, nullptr);
    struct Case {
        uint32_t maxCount;
        uint32_t answer;
    };
    // There is one display, so the answer is the smaller of maxCount and 1: 0, 1 and 1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{8, 1}}) {
        SCOPED_TRACE(c.maxCount);
        DisplayInfo displays[8];
        // The fill pattern shows which entries were written: none for a count of 0, and only the
        // first even when 8 are allowed.
        std::memset(displays, 0x5a, sizeof(displays));
        EXPECT_EQ(application->getDisplays(displays, c.maxCount), c.answer);
        if (c.answer == 0) {
            EXPECT_EQ(static_cast<unsigned char>(displays[0].mName[0]), 0x5au);
            continue;
        }
        EXPECT_STREQ(displays[0].mName, "Default Display");
        EXPECT_EQ(displays[0].mWidth, 2532u);
        EXPECT_EQ(displays[0].mHeight, 1170u);
        EXPECT_EQ(static_cast<unsigned char>(displays[1].mName[0]), 0x5au);
    }
    EXPECT_EQ(application->getCurrentDisplay(), 0);
}

TEST_F(ApplicationTest, BaseBridgeAnswers)
{
    TestApplication* application = create();
    ASSERT_NE(application, nullptr);
    // With all four at -1, outputs left untouched would add up to -4 instead of 0.
    int32_t left = -1;
    int32_t top = -1;
    int32_t right = -1;
    int32_t bottom = -1;
    application->getSafeArea(left, top, right, bottom);
    EXPECT_EQ(left + top + right + bottom, 0);
    EXPECT_FALSE(application->isFullscreen());
    EXPECT_FALSE(application->hasLayoutChanged());
    EXPECT_EQ(mpPlatform->getFullContentScale(), 1.0f);
    // keepScreenAwake asks for the idle timer off; the base bridge ignores it.
    Kiv::Platform::UIApplication::sharedApplication().reset();
    application->keepScreenAwake();
    EXPECT_TRUE(Kiv::Platform::UIApplication::sharedApplication().idleTimerWrites().empty());
}

TEST_F(ApplicationTest, AppDataPathIsTheExecutableFolder)
{
    // Static because the device record can keep these pointers beyond the test.
    static char program[] = "/opt/kiv/bin/solvane";
    static char* arguments[] = {program, nullptr};
    Kiv::Base::gDeviceInfo.setArguments(1, arguments);
    // The record keeps the first arguments it was given.
    const char* first = Kiv::Base::gDeviceInfo.getArgument(0);
    std::string expected;
    // The expected folder runs up to and including the last slash: /opt/kiv/bin/solvane gives
    // /opt/kiv/bin/. Without an argument, or without a slash in it, the path is empty.
    if (first && std::strrchr(first, '/'))
        expected.assign(first, std::strrchr(first, '/') + 1);
    TestPlatform bridge;
    EXPECT_EQ(bridge.getAppDataPath(), expected);
    // Compares pointers, not text: the literal folder is expected only if this test's arguments
    // were the ones kept.
    if (first == program) {
        EXPECT_EQ(expected, "/opt/kiv/bin/");
    }
}

// Requests speak of the timer being enabled, while writes hold the disabled flag. A changed
// request writes its own value and then the opposite: asking for false writes false, then true,
// and ends disabled. A repeated request writes nothing.
TEST(BridgeRules, IdleTimerWrites)
{
    struct Case {
        const char* name;
        std::vector<bool> requests;
        std::vector<bool> writes; // values given to setIdleTimerDisabled
        bool finalDisabled;
    };
    const Case cases[] = {
        {"first false writes false then true", {false}, {false, true}, true},
        {"first true writes true then false", {true}, {true, false}, false},
        {"repeat writes nothing", {false, false}, {false, true}, true},
        {"change writes again", {false, true}, {false, true, true, false}, false},
    };
    auto& uikit = Kiv::Platform::UIApplication::sharedApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uikit.reset();
        // Every case starts from the unknown state, so its first request always counts as a
        // change.
        int32_t remembered = kIdleTimerUnknown;
        for (bool request : c.requests)
            applyIdleTimerEnabled(remembered, request);
        EXPECT_EQ(uikit.idleTimerWrites(), c.writes);
        EXPECT_EQ(uikit.isIdleTimerDisabled(), c.finalDisabled);
        // The last request is remembered as 1 or 0. back() needs at least one request in each
        // case.
        EXPECT_EQ(remembered, c.requests.back() ? 1 : 0);
    }
    // Leaves the shared application clean for the tests that follow.
    uikit.reset();
}

// Calls the rule without a controller. For 100 and 10 the product is whole, 70 and 7, so a result
// that came out one too low would show; 33, 63 and 1 check that the fraction is dropped.
TEST(BridgeRules, SafeAreaBottom)
{
    struct Case {
        int32_t bottom;
        int32_t reported;
    };
    for (const Case& c : {Case{100, 70}, Case{33, 23}, Case{0, 0}, Case{1, 0}, Case{10, 7}, Case{63, 44}}) {
        SCOPED_TRACE(c.bottom);
        EXPECT_EQ(reportedSafeAreaBottom(c.bottom), c.reported);
    }
}

} // namespace
