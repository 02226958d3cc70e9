#include "KivGameEntry/Platforms/Linux/ProgramEntry.h"

#include "KivBase/Log/Log.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Ini/IniFile.h"
#include "KivBase/Math/Random.h"
#include "KivGameEntry/Platforms/Linux/DeviceProbe.h"
#include "KivGameEntry/Platforms/Linux/EventScript.h"
#include "KivGameEntry/Platforms/Linux/HeadlessHost.h"
#include "KivGameEntry/Platforms/Linux/HostOptions.h"
#include "KivGameEntry/Platforms/Linux/HostTrace.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/Foundation/HostProfile.h"
#include "Platform/StoreKit/StoreReview.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/AVFoundation/AVAudioSession.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/Metal/MetalHost.h"
#include "Platform/UIKit/DeviceProfile.h"

#include <cstdlib>
#include <cstdio>

namespace Kiv::GameEntry {

namespace {

constexpr uint32_t kUnpacedSeed = 1;

int badInput(const std::string& reason)
{
    std::fprintf(stderr, "solvane: %s\n%s", reason.c_str(), hostUsage());
    return 2;
}

} // namespace

int runProgram(int argc, char** argv)
{
    // The phone's autorelease pool and the switch of its object runtime into
    // multithreaded mode have no counterpart on this host.
    Kiv::Base::seedRandomAtStart();

    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error))
        return badInput(error);
    if (options.mbHelp) {
        std::fputs(hostUsage(), stdout);
        return 0;
    }
    // An unpaced run repeats: its draws too come from one fixed seed.
    if (options.mFps == 0) {
        Kiv::Base::fixRandomSeed(kUnpacedSeed);
        Kiv::Base::seedRandom(true);
    }

    // The device profile stands in for the hardware, so it is settled before
    // anything reads it.
    Kiv::Platform::DeviceProfile& profile = Kiv::Platform::DeviceProfile::current();
    for (const auto& [key, value] : options.mSettings) {
        // The display stand-in's own settings (frame capture, drawable wait).
        if (key.rfind("metal_", 0) == 0) {
            if (!Kiv::Platform::MetalHost::setValue(key, value))
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            continue;
        }
        // The audio session's output latency.
        if (key == "audio_latency_ms") {
            if (!Kiv::Platform::AVAudioSession::setValue(key, value))
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            continue;
        }
        // The sound mixer's output and load pacing.
        if (key == "audio_out" || key.rfind("fmod_", 0) == 0) {
            if (!Kiv::Platform::FMODHost::setValue(key, value))
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            continue;
        }
        // The Game Center stand-in's local player.
        if (key.rfind("gc_", 0) == 0) {
            if (!Kiv::Platform::GameKitHost::setValue(key, value))
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            continue;
        }
        // The review prompt's controller.
        if (key == "storekit") {
            if (!Kiv::Platform::SKStoreReviewController::setValue(key, value))
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            continue;
        }
        // The processors the host reports to the device record.
        if (key == "processors") {
            char* end = nullptr;
            const unsigned long count = std::strtoul(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || count > 4096)
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            Kiv::Platform::HostProfile::current().setProcessorCount(uint32_t(count));
            continue;
        }
        // Where the device's own stores live (the keychain stand-in).
        if (key == "device_root") {
            if (!Kiv::Platform::HostProfile::current().setDeviceRoot(value))
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            continue;
        }
        // Where the account's cloud records live (the player network's
        // achievements, the iCloud stand-in's stores), shared by every
        // device of the player.
        if (key == "cloud_root") {
            if (!Kiv::Platform::HostProfile::current().setCloudRoot(value))
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            continue;
        }
        if (key.rfind("cloud_", 0) == 0 || key == "icloud_container") {
            if (!Kiv::Platform::CloudHost::setValue(key, value))
                return badInput("--set " + key + "=" + value + ": unknown key or bad value");
            continue;
        }
        if (!profile.setValue(key, value))
            return badInput("--set " + key + "=" + value + ": unknown key or bad value");
        // The device record's machine name comes from the host profile.
        if (key == "machine")
            Kiv::Platform::HostProfile::current().setMachine(value);
    }

    if (!options.mAudioOutPath.empty() && !Kiv::Platform::FMODHost::setValue("audio_out", "wav:" + options.mAudioOutPath))
        return badInput("--audio-out " + options.mAudioOutPath + ": not a file name");

    HostRunSettings settings;
    settings.mFrames = options.mFrames;
    settings.mFps = options.mFps;
    settings.mLaunchUrl = options.mLaunchUrl;
    settings.mbHasLaunchUrl = options.mbHasLaunchUrl;
    if (!options.mEventsPath.empty() && !loadEventScript(options.mEventsPath, settings.mEvents, error)) {
        std::fprintf(stderr, "solvane: event script %s\n", error.c_str());
        return 2;
    }
    // The game reads the start-up settings in its first frame, where a bad
    // file would only leave the defaults standing.
    if (!options.mConfigPath.empty() && !Kiv::Base::IniFile::checkFile(options.mConfigPath.c_str(), error)) {
        std::fprintf(stderr, "solvane: --config \"%s\": %s\n", options.mConfigPath.c_str(), error.c_str());
        return 2;
    }
    if (!options.mTracePath.empty() && !openHostTrace(options.mTracePath.c_str())) {
        std::fprintf(stderr, "solvane: cannot write the trace \"%s\"\n", options.mTracePath.c_str());
        return 2;
    }

    Kiv::Base::gDeviceInfo.init(argc, argv);
    KIV_LOG(Kiv::Base::kLogWarning, "solvane: start");
    probeDevice();
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    hostTrace("probe machine %s hardware %d os %d.%d.%d family %u", profile.mMachine.c_str(), device.getHardwareId(),
              device.getOsVersionPart(0), device.getOsVersionPart(1), device.getOsVersionPart(2),
              device.getDeviceFamily());

    int result;
    {
        HeadlessHost host(std::move(settings));
        result = host.run();
    }
    Kiv::Base::gEngineEventBus.clear();
    closeHostTrace();
    KIV_LOG(Kiv::Base::kLogWarning, "solvane: exit %d", result);
    return result;
}

} // namespace Kiv::GameEntry
