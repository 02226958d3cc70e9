// The one process-wide file system and the free functions that act on it.
#include "KivVFS/FileSystem.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/TextMatch.h"
#include "KivVFS/Devices/Disk/FileDeviceDisk.h"
#include "KivVFS/Devices/Pack/FileDevicePack.h"

namespace Kiv::VFS {

namespace {

// A plain pointer, not an atomic one. The lock inside FileSystem guards that object's tables, not
// this pointer, so creating and destroying the instance must not overlap with calls from other
// threads.
FileSystem* gFileSystem = nullptr;

constexpr const char* kBuildScheme = "build";

} // namespace

void createFileSystem(bool mountBuild)
{
    if (gFileSystem)
        return;
    gFileSystem = new FileSystem;
    if (!mountBuild)
        return;

    char resources[1024];
    Kiv::Base::gDeviceInfo.getPath(3, resources, sizeof resources);
    const Kiv::Base::String dataPath = Kiv::Base::pathJoin(resources, "Data");
    if (Kiv::Base::fileExists(dataPath.c_str())) {
        KIV_LOG(Kiv::Base::kLogInfo, "Mount '%s' : '%s'", kBuildScheme, dataPath.c_str());
        // addDevice takes ownership, so the new device needs no delete here.
        gFileSystem->addDevice(new FileDeviceDisk(dataPath, kBuildScheme));
    } else {
        // A missing folder is only a warning: the instance stays usable and the scheme stays free
        // for a later mount().
        KIV_LOG(Kiv::Base::kLogWarning, "Unable to access the %s folder: %s", kBuildScheme, dataPath.c_str());
    }
}

bool fileSystemExists()
{
    return gFileSystem != nullptr;
}

void destroyFileSystem()
{
    // Deleting null does nothing, so a call without an instance has no effect. Clearing the
    // pointer afterwards lets createFileSystem build a new one.
    delete gFileSystem;
    gFileSystem = nullptr;
}

FileSystem* getFileSystem()
{
    return gFileSystem;
}

bool mount(const char* scheme, const char* nativePath, bool pack)
{
    // Checked before the device is allocated, because without an instance nothing would take
    // ownership of it.
    if (!gFileSystem || !scheme || !nativePath)
        return false;
    KIV_LOG(Kiv::Base::kLogInfo, "Mount '%s' : '%s'", scheme, nativePath);
    // The cast gives both arms of the conditional a common type; two different derived pointer
    // types would not compile.
    FileDevice* device = pack ? static_cast<FileDevice*>(new FileDevicePack(nativePath, scheme))
                              : new FileDeviceDisk(nativePath, scheme);
    // The device may already be deleted when this returns false, so it must not be touched after
    // the call.
    return gFileSystem->addDevice(device);
}

int32_t openFile(const char* url, int32_t mode)
{
    return gFileSystem ? gFileSystem->openFile(url, mode) : -1;
}

int32_t closeFile(int32_t handle)
{
    return gFileSystem ? gFileSystem->closeFile(handle) : -1;
}

int64_t read(int32_t handle, void* buffer, int64_t count, bool fully)
{
    return gFileSystem ? gFileSystem->read(handle, buffer, count, fully) : 0;
}

int64_t seek(int32_t handle, int64_t position)
{
    return gFileSystem ? gFileSystem->seek(handle, position) : 0;
}

uint64_t size(int32_t handle)
{
    return gFileSystem ? gFileSystem->size(handle) : 0;
}

uint64_t readAll(int32_t handle, const void*& out)
{
    return gFileSystem ? gFileSystem->readAll(handle, out) : 0;
}

void freeBuffer(int32_t, const void* buffer)
{
    // Buffers are looked up by address alone, which lets one be given back after its handle was
    // closed.
    freeBuffer(buffer);
}

void freeBuffer(const void* buffer)
{
    if (gFileSystem)
        gFileSystem->freeBuffer(buffer);
}

uint64_t loadFile(const char* url, void*& out, bool keep)
{
    return gFileSystem ? gFileSystem->loadFile(url, out, keep) : 0;
}

bool exists(const char* url)
{
    return gFileSystem && gFileSystem->exists(url);
}

uint64_t fileSize(const char* url)
{
    return gFileSystem ? gFileSystem->fileSize(url) : 0;
}

bool resolvePath(const char* url, Kiv::Base::String& nativePath)
{
    return gFileSystem && gFileSystem->resolvePath(url, nativePath);
}

} // namespace Kiv::VFS
