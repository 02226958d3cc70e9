#pragma once
// The iCloud stand-in of one test in a private folder: the cloud root and
// the caches folder ($XDG_CACHE_HOME) lie in it; the
// stand-in's settings and the user defaults start from their defaults, with
// the change poller off (tests poll by hand) unless asked for. Everything
// goes back when the object dies.
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"

#include <string>

namespace Kiv::Testing {

class CloudSandbox {
public:
    explicit CloudSandbox(bool poller = false)
    {
        mEnv.set("XDG_CACHE_HOME", mDir.file("cache").c_str());
        Kiv::Platform::CloudHost::reset();
        Kiv::Platform::CloudHost::setValue("cloud_poll_ms", poller ? "10" : "0");
        Kiv::Platform::CloudHost::setValue("cloud_device", "device-a");
        Kiv::Platform::HostProfile::current().setCloudRoot(cloudRoot());
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
    }
    ~CloudSandbox()
    {
        Kiv::Platform::CloudHost::reset();
        Kiv::Platform::HostProfile::current().setCloudRoot("");
        Kiv::Platform::NSUserDefaults::standardUserDefaults().reset();
    }
    CloudSandbox(const CloudSandbox&) = delete;
    CloudSandbox& operator=(const CloudSandbox&) = delete;

    std::string cloudRoot() const { return mDir.file("cloud/"); }
    // The default account's folder and its caches.
    std::string accountFolder() const { return cloudRoot() + "local/"; }
    std::string cachesFolder() const { return mDir.file("cache/") + Kiv::Platform::HostProfile::current().bundleId() + "/"; }
    const TempDir& dir() const { return mDir; }

private:
    TempDir mDir;
    ScopedEnv mEnv;
};

} // namespace Kiv::Testing
