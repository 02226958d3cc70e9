#pragma once
// The platform's global objects, made by init and destroyed by shutdown:
// the router (modules, endpoints, the global hooks) and the registry
// (kernels, connections), each in registration order.
#include "KivBase/Threads/Mutex.h"
#include "KivPlatform2/Platform.h"

#include <vector>

namespace Kiv::Platform {

class PlatformEndpoint;

struct PlatformRouter {
    std::vector<PlatformModule*> mModules;
    // Frame thread changes, kernel threads look up: under mEndpointLock.
    Kiv::Base::Mutex mEndpointLock;
    std::vector<PlatformEndpoint*> mEndpoints;
    PlatformDelegate mErrorHook;
    PlatformDelegate mCompletionHook;
};

struct PlatformRegistry {
    std::vector<PlatformKernel*> mKernels;
    std::vector<PlatformConnection*> mConnections;
};

// Null when the platform is not up.
PlatformRouter* router();
PlatformRegistry* registry();

} // namespace Kiv::Platform
