/*
 * Registers web-service modules with the router and finds them by name. The constructor registers
 * the module itself when it has a name and a router exists. Lookups walk the router's list in
 * registration order, so of two modules with the same name the first one is found.
 */
#include "KivPlatform2/PlatformModule.h"

#include "KivBase/Log/Log.h"
#include "KivPlatform2/PlatformRouter.h"

namespace Kiv::Platform {

PlatformModule::PlatformModule(const char* name) : mName(name ? name : "")
{
    if (mName.empty() || !router()) {
        Kiv::Base::logMessage(Kiv::Base::kLogWarning, __FILE__, __LINE__,
                              "Platform: module '%s' made without the platform; not registered", mName.c_str());
        return;
    }
    registerModule(mName.c_str(), this);
}

bool registerModule(const char* name, PlatformModule* module)
{
    PlatformRouter* platform = router();
    if (!module || !platform)
        return false;
    for (PlatformModule* registered : platform->mModules) {
        // A module already in the list keeps its name, and onRegistered is not called again.
        if (registered == module)
            return true;
    }
    module->mName = name ? name : "";
    module->mbRegistered = true;
    platform->mModules.push_back(module);
    module->onRegistered();
    return true;
}

const std::vector<PlatformModule*>& modules()
{
    // Gives callers a valid empty list to refer to while there is no router.
    static const std::vector<PlatformModule*> sNone;
    PlatformRouter* platform = router();
    return platform ? platform->mModules : sNone;
}

PlatformModule* findModule(const char* name)
{
    PlatformRouter* platform = router();
    if (!platform || !name)
        return nullptr;
    for (PlatformModule* module : platform->mModules) {
        if (module->name() == name)
            return module;
    }
    return nullptr;
}

bool hasMultiplayerModule() { return findModule("PlatformModule_Multiplayer") != nullptr; }

} // namespace Kiv::Platform
