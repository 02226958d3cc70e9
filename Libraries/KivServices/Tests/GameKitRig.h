#pragma once
// A fixture for the Game Center side of the services: the test thread is
// the main thread and the host's queue the platform's main queue; the
// GameKit stand-in, the device profile and the host profile start from their
// defaults with the cloud root in a folder of the test's own. settle() runs
// the main queue and waits for GameKit's thread until neither has work.
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/Platforms/Apple/GameConnectManagerApple.h"
#include "KivServices/Services.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/GameKit/GKAccessPoint.h"
#include "Platform/GameKit/GKAchievement.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameCenterHelper.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "RecordingListeners.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Services::Testing {

class GameKitRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        resetStandIns();
        ASSERT_TRUE(Kiv::Platform::HostProfile::current().setCloudRoot(mDir.file("cloud")));
    }
    void TearDown() override
    {
        servicesStop();
        Kiv::GameEntry::MainThreadQueue::main().drain();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
        resetStandIns();
        Kiv::Platform::HostProfile::current().reset();
    }
    static void resetStandIns()
    {
        Kiv::Platform::GameKitHost::reset();
        Kiv::Platform::GKLocalPlayer::local().reset();
        Kiv::Platform::GKAccessPoint::shared().reset();
        Kiv::Platform::GameCenterHelper::setUseGamePlayerId(false);
        Kiv::Platform::DeviceProfile::current().reset();
    }
    static void set(const char* key, const std::string& value)
    {
        ASSERT_TRUE(Kiv::Platform::GameKitHost::setValue(key, value)) << key << "=" << value;
    }

    // Starts the game connect manager with the rig's listener.
    GameConnectManagerApple& start()
    {
        servicesStart({kServiceGameConnect});
        auto* manager = static_cast<GameConnectManagerApple*>(serviceGameConnect());
        EXPECT_NE(manager, nullptr);
        serviceGameConnectAddListener(&mListener);
        return *manager;
    }
    // Runs the main queue and GameKit's thread until both are idle.
    void settle()
    {
        auto* manager = static_cast<GameConnectManagerApple*>(serviceGameConnect());
        for (int round = 0; round < 100; ++round) {
            if (manager)
                manager->helper().waitForCallbacks();
            if (Kiv::GameEntry::MainThreadQueue::main().drain() == 0) {
                if (manager)
                    manager->helper().waitForCallbacks();
                if (Kiv::GameEntry::MainThreadQueue::main().drain() == 0)
                    return;
            }
        }
        ADD_FAILURE() << "the main queue never settled";
    }
    // Settles, then the calls of one services tick.
    CallLog tick()
    {
        settle();
        mLog.clear();
        servicesTick();
        return mLog;
    }
    // The answer of the login screen, as the event script plays it.
    bool answerLogin(const char* answer) { return Kiv::Platform::GKLocalPlayer::local().answerLoginScreen(answer); }

    Kiv::Testing::TempDir mDir;
    CallLog mLog;
    RecordingGameConnectListener mListener{"G", mLog};
};

} // namespace Kiv::Services::Testing
