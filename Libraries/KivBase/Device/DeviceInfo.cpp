/*
 * Fills the global device record from the host profile and answers queries on it. init() stores
 * the arguments, copies the host's texts into fixed buffers and loads or creates the install
 * identifier, using getPath() to find its folder. The argument queries search the stored vector,
 * and the version queries compare the stored parts. The memory queries ask the host afresh at each
 * call.
 */
#include "KivBase/Device/DeviceInfo.h"

#include "KivBase/Codec/Uuid.h"
#include "KivBase/Device/DeviceNames.h"
#include "KivBase/Files/AtomicWrite.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostProfile.h"

#include <string>
#include <string_view>

namespace Kiv::Base {

// constinit makes the compiler reject any initial value that would need code to run at start-up.
constinit DeviceInfo gDeviceInfo;

namespace {

constexpr uint32_t kPathSize = 1024;
constexpr const char* kInstallIdFile = "installId";

} // namespace

void DeviceInfo::init(int32_t argumentCount, char** arguments)
{
    const Kiv::Platform::HostProfile& host = Kiv::Platform::HostProfile::current();
    // If setArguments() has already stored a vector, this call changes nothing.
    setArguments(argumentCount, arguments);

    strCopy(mBundleId, sizeof(mBundleId), host.bundleId().c_str());
    strCopy(mDeepLinkUrl, sizeof(mDeepLinkUrl), host.infoValue("KIVDeepLinkURL").c_str());

    mCpuCores = host.processorCount();
    if (mCpuCores == 0)
        mCpuCores = 1;
    mRamBytes = host.physicalMemory();

    strCopy(mMachine, sizeof(mMachine), host.machine().c_str());
    strCopy(mModel, sizeof(mModel), host.model().c_str());

    // The install identifier lives in this bundle's application-support
    // folder; a missing or empty file gets a new one.
    mInstallId[0] = '\0';
    char folder[kPathSize];
    std::string idPath;
    if (getPath(Kiv::Platform::kFolderApplicationSupport, folder, sizeof(folder))) {
        // The folder is created before the read so that the write further down has somewhere to go
        // on a first start.
        Kiv::Platform::createFolderWithParents(folder);
        idPath = std::string(folder) + kInstallIdFile;
        std::string stored;
        if (Kiv::Platform::readTextFile(idPath, stored) && !stored.empty())
            strCopy(mInstallId, sizeof(mInstallId), stored.c_str());
    }
    // This also covers the case without a folder: idPath is then empty, nothing is written, and
    // the identifier lasts only for this run.
    if (mInstallId[0] == '\0') {
        seedRandom(false);
        char uuid[kUuidTextSize];
        writeUuid(uuid);
        strCopy(mInstallId, sizeof(mInstallId), uuid);
        // A failed write is ignored: the next start makes a new identifier.
        if (!idPath.empty())
            writeFileAtomically(idPath, mInstallId);
    }

    strCopy(mVendor, sizeof(mVendor), host.vendor().c_str());
    strCopy(mDeviceName, sizeof(mDeviceName), host.deviceName().c_str());
    mbInitialised = true;
}

// Only the pointer is kept, not a copy of the texts. A null vector or a negative count is ignored
// and leaves the record open for a later call.
void DeviceInfo::setArguments(int32_t argumentCount, char** arguments)
{
    if (mppArguments || !arguments || argumentCount < 0)
        return;
    mArgumentCount = argumentCount;
    mppArguments = arguments;
}

const char* DeviceInfo::getArgument(int32_t index) const
{
    if (!mppArguments || index < 0 || index >= mArgumentCount)
        return nullptr;
    return mppArguments[index];
}

bool DeviceInfo::hasArgument(const char* text) const
{
    if (!text || !mppArguments)
        return false;
    for (int32_t i = 1; i < mArgumentCount; ++i) {
        // The null test comes first because a string_view can't be built from a null pointer. The
        // whole text must match, including case.
        if (mppArguments[i] && std::string_view(mppArguments[i]) == text)
            return true;
    }
    return false;
}

const char* DeviceInfo::getArgumentValue(const char* switchText) const
{
    if (!switchText || !mppArguments)
        return nullptr;
    for (int32_t i = 1; i < mArgumentCount; ++i) {
        // The first match decides, and whatever follows it is returned unchecked. For the
        // arguments app, -lang, -x, asking for -lang gives -x, although that looks like a switch
        // itself.
        if (mppArguments[i] && std::string_view(mppArguments[i]) == switchText)
            return i + 1 < mArgumentCount ? mppArguments[i + 1] : nullptr;
    }
    return nullptr;
}

bool DeviceInfo::getPath(int32_t kind, char* out, uint32_t size) const
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    std::string folder = Kiv::Platform::HostProfile::current().folderPath(kind);
    if (folder.empty()) {
        KIV_LOG(kLogError, "DeviceInfo: no folder of kind %d is available", kind);
        return false;
    }
    int result = strCopy(out, size, folder.c_str());
    // Reading back() is valid because an empty folder has returned above. The slash is added only
    // if missing, and the buffer needs room for it: /tmp/a takes 8 bytes with slash and
    // terminator.
    if (result == 0 && folder.back() != '/')
        result = strAppend(out, size, "/");
    if (result != 0) {
        KIV_LOG(kLogError, "DeviceInfo: the folder of kind %d does not fit %u bytes", kind, size);
        // A partial path is wiped, so a caller that ignores the result finds an empty text and not
        // a wrong folder.
        out[0] = '\0';
        return false;
    }
    return true;
}

// The peak is the highest value seen by these calls, so a rise and fall between two calls goes
// unrecorded. This update is why the method isn't const.
uint64_t DeviceInfo::getMemoryUsed()
{
    uint64_t used = Kiv::Platform::HostProfile::current().memoryUsed();
    if (used > mPeakMemoryUsed)
        mPeakMemoryUsed = used;
    return used;
}

uint64_t DeviceInfo::getMemoryAvailable() const { return Kiv::Platform::HostProfile::current().memoryAvailable(); }

const char* DeviceInfo::getHardwareIdName() const { return hardwareIdName(mHardwareId); }

int32_t DeviceInfo::getOsVersionPart(int32_t index) const
{
    if (index < 0 || index > 2)
        return 0;
    return mOsVersion[index];
}

// The first part that differs decides. For a device at 16.4.1, a request for 16.3.9 succeeds on
// the minor part and the patch is never compared. Equal versions pass through the final <=.
bool DeviceInfo::isOsVersionAtLeast(int32_t major, int32_t minor, int32_t patch) const
{
    if (major != mOsVersion[0])
        return major < mOsVersion[0];
    if (minor != mOsVersion[1])
        return minor < mOsVersion[1];
    return patch <= mOsVersion[2];
}

void DeviceInfo::setTitleId(const char* titleId)
{
    if (!titleId || !*titleId || mTitleId[0] != '\0')
        return;
    strCopy(mTitleId, sizeof(mTitleId), titleId);
}

} // namespace Kiv::Base
