#include "Platform/Foundation/HostProfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Kiv::Platform {

namespace {

constexpr uint64_t kDefaultMemoryBudget = 268435456;
constexpr int32_t kDefaultPlatformCode = 4;

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string unameMachine()
{
    struct utsname names {};
    if (uname(&names) != 0)
        return std::string();
    return names.machine;
}

// An absolute path from the environment without trailing slashes; empty when
// unset or relative.
std::string absoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return std::string();
    std::string path = value;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string homeFolder()
{
    std::string home = absoluteEnv("HOME");
    if (!home.empty())
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &found) != 0 || !found || !found->pw_dir
        || found->pw_dir[0] != '/')
        return std::string();
    home = found->pw_dir;
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

std::string withSlash(std::string path)
{
    if (path.empty())
        return path;
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string executableFolder()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    std::string exe(path, size_t(length));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return exe.substr(0, slash + 1);
}

// Makes `path` (mode 0700) when missing, then accepts it only when it is a
// real folder of this user that nobody else may enter.
bool ensurePrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits away; the folder is ours to set.
        chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        return false;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

std::string privateFolder(const std::string& bundleId)
{
    std::string runtime = absoluteEnv("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        std::string folder = (runtime == "/" ? std::string() : runtime) + "/" + bundleId;
        if (ensurePrivateFolder(folder))
            return folder + "/";
    }
    std::string temporary = absoluteEnv("TMPDIR");
    if (temporary.empty())
        temporary = "/tmp";
    std::string folder = (temporary == "/" ? std::string() : temporary) + "/" + bundleId + "-"
        + std::to_string(unsigned(geteuid()));
    if (ensurePrivateFolder(folder))
        return folder + "/";
    return std::string();
}

} // namespace

HostProfile& HostProfile::current()
{
    static HostProfile profile;
    return profile;
}

void HostProfile::reset()
{
    mBundleId = "com.kiv.solvane";
    mInfo.clear();
    mInfo["KIVDeepLinkURL"] = "solvane://";
    mDeviceName = hostName();
    mMachine = unameMachine();
    mModel = mMachine;
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    mProcessorCount = processors > 0 ? uint32_t(processors) : 0;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    mPhysicalMemory = (pages > 0 && pageSize > 0) ? uint64_t(pages) * uint64_t(pageSize) : 0;
    mMemoryBudget = kDefaultMemoryBudget;
    mMemoryUsed.reset();
    mPlatformCode = kDefaultPlatformCode;
    mVendor = "Apple";
    mDeviceRoot.clear();
    mCloudRoot.clear();
    mExecutableFolder.clear();
}

bool HostProfile::setBundleId(const std::string& bundleId)
{
    if (bundleId.empty() || bundleId == "." || bundleId == ".." || bundleId.find('/') != std::string::npos
        || bundleId.find('\0') != std::string::npos)
        return false;
    mBundleId = bundleId;
    return true;
}

std::string HostProfile::infoValue(const std::string& key) const
{
    auto found = mInfo.find(key);
    return found == mInfo.end() ? std::string() : found->second;
}

void HostProfile::setInfoValue(const std::string& key, const std::string& value) { mInfo[key] = value; }

uint64_t HostProfile::memoryUsed() const
{
    if (mMemoryUsed)
        return *mMemoryUsed;
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm)
        return 0;
    unsigned long long sizePages = 0;
    unsigned long long residentPages = 0;
    int read = std::fscanf(statm, "%llu %llu", &sizePages, &residentPages);
    std::fclose(statm);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (read != 2 || pageSize <= 0)
        return 0;
    return uint64_t(residentPages) * uint64_t(pageSize);
}

uint64_t HostProfile::memoryAvailable() const
{
    uint64_t used = memoryUsed();
    return used >= mMemoryBudget ? 0 : mMemoryBudget - used;
}

std::string HostProfile::folderPath(int kind) const
{
    switch (kind) {
    case kFolderExecutable:
    case kFolderResources:
        return mExecutableFolder.empty() ? executableFolder() : withSlash(mExecutableFolder);
    case kFolderDocuments: {
        std::string home = homeFolder();
        return home.empty() ? home : withSlash(home) + "Documents/";
    }
    case kFolderApplicationSupport: {
        std::string data = absoluteEnv("XDG_DATA_HOME");
        if (data.empty()) {
            std::string home = homeFolder();
            if (home.empty())
                return home;
            data = withSlash(home) + ".local/share";
        }
        return withSlash(data) + mBundleId + "/";
    }
    case kFolderHome:
        return withSlash(homeFolder());
    default:
        return privateFolder(mBundleId);
    }
}

namespace {

// The state folder: $XDG_STATE_HOME, else $HOME/.local/state; empty when
// neither can be had.
std::string stateFolder()
{
    std::string state = absoluteEnv("XDG_STATE_HOME");
    if (!state.empty())
        return state;
    std::string home = homeFolder();
    return home.empty() ? home : withSlash(home) + ".local/state";
}

// An absolute path without ".." parts, with a trailing slash; false for any
// other path.
bool takeRoot(const std::string& path, std::string& out)
{
    if (path[0] != '/' || path.find('\0') != std::string::npos)
        return false;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(begin, end - begin, "..") == 0 && end - begin == 2)
            return false;
        begin = end + 1;
    }
    out = withSlash(path);
    return true;
}

} // namespace

std::string HostProfile::deviceRoot() const
{
    if (!mDeviceRoot.empty())
        return mDeviceRoot;
    std::string state = stateFolder();
    if (state.empty())
        return state;
    std::string name = mDeviceName.empty() ? std::string("device") : mDeviceName;
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    if (name == "." || name == "..")
        name = "device";
    return withSlash(state) + "kiv-device/" + name + "/";
}

bool HostProfile::setDeviceRoot(const std::string& path)
{
    if (path.empty()) {
        mDeviceRoot.clear();
        return true;
    }
    return takeRoot(path, mDeviceRoot);
}

std::string HostProfile::cloudRoot() const
{
    if (!mCloudRoot.empty())
        return mCloudRoot;
    std::string state = stateFolder();
    return state.empty() ? state : withSlash(state) + "kiv-cloud/";
}

bool HostProfile::setCloudRoot(const std::string& path)
{
    if (path.empty()) {
        mCloudRoot.clear();
        return true;
    }
    return takeRoot(path, mCloudRoot);
}

} // namespace Kiv::Platform
