#pragma once
// Test support for the host's shell: an application that records what the
// shell asks of it, and a fixture that gives each test fresh platform
// stand-ins, a private set of folders and a main-thread queue on the test's
// thread.
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Device/MemoryReport.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/Application.h"
#include "KivGameEntry/Application/ApplicationMessage.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "KivGameEntry/Platforms/Linux/GameView.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace Kiv::GameEntry::Testing {

// Holds copies of the payload's contents, so a test can read them after onMessage has returned and
// the sender's payload may be gone. A message without a text or battery payload leaves those
// fields at their defaults.
struct RecordedMessage {
    int32_t mCode;
    std::string mText; // the payload's first text, when it has one
    BatteryMessage mBattery{};
};

// Calls and messages go into separate lists, so the order between a call and a message is not
// kept. Ticks and resizes are only counted, with the last size remembered.
class RecordingApplication : public Application {
public:
    // The one made by the factory below, or null.
    static RecordingApplication*& current()
    {
        // Handed out by reference so that the constructor and destructor can replace it. Being a
        // static in an inline function, it is one object for all sources that include this header.
        static RecordingApplication* application = nullptr;
        return application;
    }
    static Application* create() { return new RecordingApplication(); }
    // Runs inside init, with the application made (the fixture's check of
    // the start-up order).
    static std::function<void()>& onInit()
    {
        static std::function<void()> hook;
        return hook;
    }

    RecordingApplication() { current() = this; }
    ~RecordingApplication() override
    {
        // The check keeps an older instance that dies late from clearing a newer one.
        if (current() == this)
            current() = nullptr;
    }

    void init(const char* launchUrl) override
    {
        mCalls.push_back(launchUrl ? std::string("init ") + launchUrl : "init");
        // Tested first because calling an empty std::function throws.
        if (onInit())
            onInit()();
    }
    void shutdown() override { mCalls.push_back("shutdown"); }
    void suspend() override { mCalls.push_back("suspend"); }
    void resume() override { mCalls.push_back("resume"); }
    void suspendHard() override { mCalls.push_back("suspendHard"); }
    void resumeFromHard() override { mCalls.push_back("resumeFromHard"); }
    void onMessage(ApplicationMessage code, const void* payload) override
    {
        RecordedMessage message{int32_t(code), {}, {}};
        // For these three codes the payload is a C string. A null payload and an empty string both
        // end up as empty text.
        if (payload && (code == kMessageOpenUrl || code == kMessagePushToken || code == kMessageLocalNotification))
            message.mText = static_cast<const char*>(payload);
        if (payload && code == kMessageRemoteNotification) {
            const auto* texts = static_cast<const RemoteNotificationMessage*>(payload);
            // The three texts are joined by bars: alert A, message B and user data C become
            // "A|B|C".
            message.mText = std::string(texts->mAlert) + "|" + texts->mMessage + "|" + texts->mUserData;
        }
        if (payload && code == kMessageBattery)
            message.mBattery = *static_cast<const BatteryMessage*>(payload);
        mMessages.push_back(message);
    }
    void tick() override
    {
        // Counted before the hook is called, so the first tick reports 1.
        ++mTicks;
        if (mTickHook)
            mTickHook(mTicks);
    }
    void onResize(float width, float height) override
    {
        ++mResizes;
        mLastWidth = width;
        mLastHeight = height;
    }

    std::vector<std::string> mCalls;
    std::vector<RecordedMessage> mMessages;
    uint64_t mTicks = 0;
    std::function<void(uint64_t tick)> mTickHook;
    uint32_t mResizes = 0;
    float mLastWidth = 0.0f;
    float mLastHeight = 0.0f;
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders must be set before the report path is forgotten, so that the next lookup
        // works from this test's folders.
        mEnv.set("HOME", mFolder.path().c_str());
        mEnv.set("XDG_DATA_HOME", (mFolder.path() + "data").c_str());
        mEnv.set("XDG_RUNTIME_DIR", mFolder.path().c_str());
        Kiv::Base::forgetMemoryReportPath();

        Kiv::Platform::DeviceProfile::current().reset();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        Kiv::Platform::UIDevice::currentDevice().reset();
        Kiv::Platform::NSNotificationCenter::defaultCenter().reset();
        Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().reset();
        GameView::resetLastContentScale();

        // The version lives in the global device record, so its three bytes are saved before the
        // fixed 17.0.0 overwrites them.
        std::memcpy(mSavedVersion, Kiv::Base::gDeviceInfo.mOsVersion, sizeof(mSavedVersion));
        setOsVersion(17, 0, 0);

        RecordingApplication::onInit() = nullptr;
        setApplicationFactory(&RecordingApplication::create);
        // Opening here makes the test's thread the main thread. A failure ends SetUp as fatal, and
        // the test body does not run.
        ASSERT_TRUE(MainThreadQueue::main().open());
    }

    void TearDown() override
    {
        // Goes first, while the queue is still open: a job posted during shutdown is accepted, and
        // the close that follows runs it.
        destroyApplication();
        MainThreadQueue::main().close();
        setApplicationFactory(nullptr);
        RecordingApplication::onInit() = nullptr;
        std::memcpy(Kiv::Base::gDeviceInfo.mOsVersion, mSavedVersion, sizeof(mSavedVersion));
        Kiv::Platform::DeviceProfile::current().reset();
        Kiv::Platform::UIApplication::sharedApplication().reset();
        Kiv::Platform::UIDevice::currentDevice().reset();
        Kiv::Platform::NSNotificationCenter::defaultCenter().reset();
        Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().reset();
        // Restored before the path is forgotten again; otherwise a lookup in between could keep a
        // path inside this test's folder.
        mEnv.restore();
        Kiv::Base::forgetMemoryReportPath();
    }

    // Changes the global device record for the rest of the test; TearDown restores the saved
    // bytes.
    static void setOsVersion(uint8_t major, uint8_t minor, uint8_t patch)
    {
        Kiv::Base::gDeviceInfo.mOsVersion[0] = major;
        Kiv::Base::gDeviceInfo.mOsVersion[1] = minor;
        Kiv::Base::gDeviceInfo.mOsVersion[2] = patch;
    }

    // Null before the application is made and again after it is destroyed.
    static RecordingApplication* app() { return RecordingApplication::current(); }

    static bool reportExists()
    {
        // An empty path means there is no place for a report and counts as no report. F_OK asks
        // only whether the file exists, not whether it can be read.
        const char* path = Kiv::Base::memoryReportPath();
        return path[0] != '\0' && access(path, F_OK) == 0;
    }

    // Declared before mEnv and so destroyed after it: the folder outlives the object that holds
    // the environment pointing into it.
    Kiv::Testing::TempDir mFolder;

private:
    Kiv::Testing::ScopedEnv mEnv;
    uint8_t mSavedVersion[3] = {};
};

} // namespace Kiv::GameEntry::Testing
