/*
 * Finds the paths of the three settings files and reads the back end's values from the start-up
 * one. The lookups share one process-wide set of kept paths: a path is searched for until it is
 * found and then reused until releaseBootConfigPaths. Values are not kept, so each getter resolves
 * the path and asks the settings reader again. When no start-up file is found, every value reads
 * as empty, and an empty base URL is what makes the client offline.
 */
#include "Client/App/BootConfig.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Device/DeviceNames.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivBase/Strings/TextMatch.h"
#include "KivVFS/FileSystem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace Kiv::Solvane {

namespace {

constexpr char kStartupIni[] = "Startup.ini";
constexpr char kUserIni[] = "User.ini";
constexpr char kDefaultsIni[] = "Defaults.ini";
constexpr char kBackendSection[] = "Backend";

// An empty string here means not found yet, so the next call searches again. The C forms are
// separate copies, made the first time one is asked for.
struct BootPaths {
    std::string mStartup;
    std::unique_ptr<char[]> mpStartupC;
    std::string mUser;
    std::unique_ptr<char[]> mpUserC;
    char mDefaults[kBootPathSize] = {};
};

BootPaths& paths()
{
    // A function-local static is built on the first call, so it can be used from any point of
    // start-up.
    static BootPaths sPaths;
    return sPaths;
}

// Null and empty count as missing. F_OK tests for existence alone, so a folder passes as well as a
// file.
bool pathExists(const char* path) { return path && path[0] && access(path, F_OK) == 0; }

std::unique_ptr<char[]> cForm(const std::string& text)
{
    auto buffer = std::make_unique<char[]>(kBootPathSize);
    Kiv::Base::strCopy(buffer.get(), kBootPathSize, text.c_str());
    return buffer;
}

// A missing file and a missing key give the same empty string, so callers cannot tell them apart.
std::string backendValue(const char* key)
{
    const std::string path = startupIniPath();
    if (path.empty())
        return std::string();
    return Kiv::Base::IniSettings::getString(path.c_str(), kBackendSection, key, "");
}

} // namespace

void getBackendAddress(std::string& url, int32_t& port)
{
    url = backendValue("base_url");
    // The port is set even when the URL comes back empty.
    port = kBackendPort;
}

// Tells whether a back end is configured; no connection is tried.
bool isOnline() { return !backendValue("base_url").empty(); }

bool isOffline() { return !isOnline(); }

std::string supportUrl() { return backendValue("support_url"); }

std::string termsOfUseUrl() { return backendValue("terms_url"); }

std::string privacyPolicyUrl() { return backendValue("privacy_url"); }

std::string communityUrl() { return backendValue("community_url"); }

std::string helpDeskValue(const char* key)
{
    const std::string path = startupIniPath();
    if (path.empty())
        return std::string();
    return Kiv::Base::IniSettings::getString(path.c_str(), "HelpDesk", key, "");
}

std::string environmentSection() { return "environment: " + backendValue("base_url"); }

std::string getPlayFabTitleId() { return backendValue("playfab_title_id"); }

std::string getPlayFabApiUrl()
{
    const std::string path = startupIniPath();
    if (path.empty())
        return std::string();
    return Kiv::Base::IniSettings::getString(path.c_str(), "PlayFab", "api_url", "");
}

std::string startupIniPath()
{
    BootPaths& kept = paths();
    if (!kept.mStartup.empty())
        return kept.mStartup;
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    const char* named = device.getArgumentValue("--config");
    if (pathExists(named)) {
        kept.mStartup = named;
        return kept.mStartup;
    }
    const std::string appdata = std::string("appdata://") + kStartupIni;
    // Without a mounted file system this step is skipped, and since nothing is kept, a later call
    // can still find the file here.
    if (Kiv::VFS::fileSystemExists() && Kiv::VFS::exists(appdata.c_str())) {
        std::string real;
        if (Kiv::VFS::resolvePath(appdata.c_str(), real) && !real.empty()) {
            kept.mStartup = real;
            return kept.mStartup;
        }
    }
    // Beside the executable: looked for again on every call.
    const char* program = device.getArgument(0);
    const char* slash = program ? std::strrchr(program, '/') : nullptr;
    if (slash) {
        // The extra character keeps the slash: for "/opt/game/client" the last slash is at index
        // 9, so 10 characters, "/opt/game/", are kept and the file name follows.
        const std::string beside = std::string(program, size_t(slash - program) + 1) + kStartupIni;
        if (pathExists(beside.c_str()))
            return beside;
    }
    return kept.mStartup;
}

const char* startupIniPathC()
{
    BootPaths& kept = paths();
    if (!kept.mpStartupC)
        kept.mpStartupC = cForm(startupIniPath());
    return kept.mpStartupC.get();
}

std::string userIniPath()
{
    BootPaths& kept = paths();
    if (!kept.mUser.empty())
        return kept.mUser;
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    // Once the argument is present, the application-support folder is not used, even when the
    // named path is missing.
    if (device.hasArgument("--userdata")) {
        const char* named = device.getArgumentValue("--userdata");
        if (pathExists(named))
            kept.mUser = named;
        return kept.mUser;
    }
    char folder[kBootPathSize];
    if (device.getPath(Kiv::Platform::kFolderApplicationSupport, folder, sizeof folder)) {
        // A folder that cannot be made still gives the path; reads then
        // fall back to their defaults.
        Kiv::Platform::createFolderWithParents(folder);
        // No separator is added, so the folder has to end in one already.
        kept.mUser = std::string(folder) + kUserIni;
    }
    return kept.mUser;
}

const char* userIniPathC()
{
    BootPaths& kept = paths();
    if (!kept.mpUserC)
        kept.mpUserC = cForm(userIniPath());
    return kept.mpUserC.get();
}

// Pointers handed out by userIniPathC dangle after this. The kept string stays, so the next call
// copies it into a new buffer.
void releaseUserIniPathC() { paths().mpUserC.reset(); }

const char* hardwareIdName() { return Kiv::Base::gDeviceInfo.getHardwareIdName(); }

// Rebuilds the path in the same kept buffer on every call, so an earlier pointer sees the new
// text. It is an empty string, not null, when the folder is unknown.
const char* defaultsIniPath()
{
    BootPaths& kept = paths();
    char folder[kBootPathSize];
    kept.mDefaults[0] = '\0';
    if (Kiv::Base::gDeviceInfo.getPath(Kiv::Platform::kFolderExecutable, folder, sizeof folder)) {
        Kiv::Platform::createFolderWithParents(folder);
        Kiv::Base::strCopy(kept.mDefaults, sizeof kept.mDefaults, folder);
        Kiv::Base::strAppend(kept.mDefaults, sizeof kept.mDefaults, kDefaultsIni);
    }
    return kept.mDefaults;
}

// The patterns are the words of the section names and the tag is the plain text. With the tag
// "pad_high", a section "pad_* *_high" matches through both words and is listed twice.
bool findDefaultsSectionsIn(const char* path, const char* tag, std::vector<std::string>& sections)
{
    // Cleared before the arguments are checked, so a failed call leaves no old entries.
    sections.clear();
    if (!path || !path[0] || !tag || !tag[0])
        return false;
    for (int32_t index = 0;; ++index) {
        const std::string name = Kiv::Base::IniSettings::getSectionName(path, index);
        if (name.empty())
            break;
        char buffer[kDefaultsSectionSize];
        // Longer names are cut to 1023 characters, and the cut name is the one stored.
        Kiv::Base::strCopy(buffer, sizeof buffer, name.c_str());
        const std::string_view section(buffer);
        size_t begin = 0;
        // The bound includes the size, so a trailing space ends in an empty word that is skipped:
        // for "a " begin goes 0, 2, 3 and the loop stops.
        while (begin <= section.size()) {
            size_t end = section.find(' ', begin);
            if (end == std::string_view::npos)
                end = section.size();
            const std::string pattern(section.substr(begin, end - begin));
            if (!pattern.empty() && Kiv::Base::wildcardMatch(tag, pattern.c_str()))
                sections.emplace_back(section);
            begin = end + 1;
        }
    }
    return !sections.empty();
}

bool findDefaultsSections(const char* tag, std::vector<std::string>& sections)
{
    return findDefaultsSectionsIn(defaultsIniPath(), tag, sections);
}

// Pointers to the C forms dangle after this, while the one from defaultsIniPath stays valid and
// reads as empty.
void releaseBootConfigPaths()
{
    BootPaths& kept = paths();
    kept.mStartup.clear();
    kept.mpStartupC.reset();
    kept.mUser.clear();
    kept.mpUserC.reset();
    kept.mDefaults[0] = '\0';
}

} // namespace Kiv::Solvane
