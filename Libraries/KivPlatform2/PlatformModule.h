#pragma once
// A web-service module. Constructing one registers it with the platform
// under its name (the platform owns it from then on and deletes it at
// shutdown); without a running platform it stays unregistered, with a
// Warning, and belongs to whoever made it.
#include "KivBase/Strings/String.h"
#include "KivPlatform2/Platform.h"

#include <vector>

namespace Kiv::Platform {

class PlatformModule {
public:
    explicit PlatformModule(const char* name);
    virtual ~PlatformModule() = default;
    PlatformModule(const PlatformModule&) = delete;
    PlatformModule& operator=(const PlatformModule&) = delete;

    virtual void onRegistered() {}
    virtual void onShutdown() {}
    // Once a frame, before the replies are delivered.
    virtual void tick() {}

    const Kiv::Base::String& name() const { return mName; }
    bool isRegistered() const { return mbRegistered; }
    // Failed replies of this module's requests go here instead of the
    // global error hook when it is set.
    void setErrorHook(PlatformDelegate hook) { mErrorHook = hook; }
    PlatformDelegate& errorHook() { return mErrorHook; }

private:
    friend bool registerModule(const char* name, PlatformModule* module);

    Kiv::Base::String mName;
    bool mbRegistered = false;
    PlatformDelegate mErrorHook;
};

// Names the module and appends it to the router's list; false without a
// module or a router.
bool registerModule(const char* name, PlatformModule* module);
// Registered modules in registration order.
const std::vector<PlatformModule*>& modules();
PlatformModule* findModule(const char* name);
// The multiplayer module ("PlatformModule_Multiplayer") is registered.
bool hasMultiplayerModule();

} // namespace Kiv::Platform
