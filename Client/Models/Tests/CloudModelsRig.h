#pragma once
// A fixture for the models that keep the player's documents: the Game Center
// and cloud services started over their stand-ins (the test thread is the
// main thread), the cloud root, the caches and the application-support
// folder in folders of the test's own, the wall clock fixed. settleCloud()
// waits for the cloud's queued operations and the main queue, then runs one
// services tick so that the cloud's events reach their listeners.
#include "Libraries/KivServices/Tests/GameKitRig.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "Platform/CloudKit/CloudHost.h"
#include "KivBase/Math/Random.h"
#include "Platform/CloudKit/CloudStorageHelper.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TimeHooks.h"

#include <cstdint>
#include <string>

namespace Kiv::Solvane::Testing {

class CloudModelsRig : public Kiv::Services::Testing::GameKitRig {
protected:
    void SetUp() override
    {
        GameKitRig::SetUp();
        mEnv.set("XDG_CACHE_HOME", mDir.file("cache").c_str());
        mEnv.set("XDG_DATA_HOME", mDir.file("data").c_str());
        Kiv::Platform::CloudHost::reset();
        Kiv::Platform::CloudHost::setValue("cloud_poll_ms", "0");
        Kiv::Platform::CloudHost::setValue("cloud_device", "device-a");
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
        Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect | Kiv::Services::kServiceCloudStorage});
        ASSERT_NE(Kiv::Services::serviceCloudStorage(), nullptr);
    }
    void TearDown() override
    {
        GameKitRig::TearDown();
        Kiv::Platform::CloudHost::reset();
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
    }

    // Waits for the cloud's operations and the main queue until a round
    // queues no new event (an operation's answer may queue the next
    // operation), then ticks the services once.
    void settleCloud()
    {
        uint32_t queued = UINT32_MAX;
        for (int round = 0; round < 20; ++round) {
            waitForCloud();
            settle();
            const uint32_t now = Kiv::Services::serviceCloudStorage()->queuedCount();
            if (now == queued)
                break;
            queued = now;
        }
        Kiv::Services::servicesTick();
    }
    static void waitForCloud()
    {
        if (auto* cloud = static_cast<Kiv::Services::CloudStorageApple*>(Kiv::Services::serviceCloudStorage()))
            if (cloud->helper())
                cloud->helper()->waitForOperations();
    }
    // The record's text as the cloud has it now.
    static std::string cloudText(const std::string& key)
    {
        waitForCloud();
        return Kiv::Services::serviceCloudStorageLoadData(key);
    }
    // The second device of a two-device case, started on the first one's
    // cloud root as "device-b" with a generator of its own (as a device seeds
    // it when the game starts), so its revisions differ from the first's.
    void becomeSecondDevice(const char* cloudRoot)
    {
        Kiv::Base::seedRandom(true);
        Kiv::Services::servicesStop();
        ASSERT_TRUE(Kiv::Platform::HostProfile::current().setCloudRoot(cloudRoot));
        ASSERT_TRUE(Kiv::Platform::CloudHost::setValue("cloud_device", "device-b"));
        Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect | Kiv::Services::kServiceCloudStorage});
    }
    // The application-support folder the game's local documents go to.
    std::string dataFolder() const { return mDir.file("data"); }

    Kiv::Testing::ScopedEnv mEnv;
    Kiv::Testing::ScopedWallClock mWall{1700000000.0};
};

} // namespace Kiv::Solvane::Testing
