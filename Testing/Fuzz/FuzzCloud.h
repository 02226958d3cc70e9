#pragma once
// The cloud storage of the targets that read the player's documents: the
// services' cloud over its stand-in, with the caches, the application-support
// folder and the cloud root in the target's own folder and no change poller.
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Services.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/CloudKit/CloudStorageHelper.h"
#include "Platform/Foundation/HostProfile.h"
#include "Testing/TempDir.h"

#include <cstdlib>

namespace Kiv::Fuzz {

inline void startCloudStandIn(const Kiv::Testing::TempDir& folder)
{
    setenv("XDG_CACHE_HOME", folder.file("cache").c_str(), 1);
    setenv("XDG_DATA_HOME", folder.file("data").c_str(), 1);
    Kiv::Platform::HostProfile::current().setCloudRoot(folder.file("cloud"));
    Kiv::Platform::CloudHost::setValue("cloud_poll_ms", "0");
    Kiv::Platform::CloudHost::setValue("cloud_device", "fuzz");
    Kiv::Services::servicesStart({Kiv::Services::kServiceCloudStorage});
}

inline Kiv::Services::CloudStorageApple* cloudStandIn()
{
    return static_cast<Kiv::Services::CloudStorageApple*>(Kiv::Services::serviceCloudStorage());
}

// The cloud's queued operations finish and their answers are handed out.
inline void settleCloud()
{
    Kiv::Services::CloudStorageApple* cloud = cloudStandIn();
    if (cloud && cloud->helper())
        cloud->helper()->waitForOperations();
    Kiv::Services::servicesTick();
}

} // namespace Kiv::Fuzz
