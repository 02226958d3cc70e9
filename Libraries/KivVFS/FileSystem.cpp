#include "KivVFS/FileSystem.h"

#include "KivBase/Memory/Memory.h"
#include "KivVFS/FileDevice.h"
#include "KivVFS/FileObserver.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/Url.h"
#include "KivVFS/UrlText.h"

namespace Kiv::VFS {

namespace {

FileObserver* gObserver = nullptr;

// Buffers of kept loadFile calls come from memAllocArray.
void releaseLoadedBuffer(void* buffer, uint32_t, int32_t remaining, void*)
{
    if (remaining <= 0)
        Kiv::Base::memFreeArray(buffer);
}

} // namespace

FileObserver* getObserver()
{
    return gObserver;
}

FileSystem::~FileSystem()
{
    {
        WriteLock lock(mLock);
        // Each recorded buffer gets one release per use it still holds, the
        // last with a remaining count of 0, so each is given back once.
        for (auto& [address, record] : mBuffers) {
            for (int32_t remaining = record.useCount - 1; remaining >= 0; --remaining)
                record.release(record.buffer, record.size, remaining, record.userData);
        }
        mBuffers.clear();
        for (File* file : mOpenFiles) {
            if (file) {
                file->close();
                delete file;
            }
        }
        mOpenFiles.clear();
        mFreeSlots.clear();
        mOpenFileCount = 0;
        for (FileDevice* device : mDevices)
            delete device;
        mDevices.clear();
    }
}

bool FileSystem::addDevice(FileDevice* device)
{
    if (!device)
        return false;
    bool added = true;
    {
        WriteLock lock(mLock);
        for (FileDevice* mounted : mDevices) {
            if (mounted->name() == device->name()) {
                added = false;
                break;
            }
        }
        if (added)
            mDevices.push_back(device);
    }
    if (!added)
        delete device;
    return added;
}

FileDevice* FileSystem::findDevice(const Kiv::Base::String& scheme)
{
    ReadLock lock(mLock);
    for (FileDevice* device : mDevices) {
        if (device->name() == scheme)
            return device;
    }
    return nullptr;
}

File* FileSystem::fileForHandle(int32_t handle)
{
    if (handle < 1)
        return nullptr;
    ReadLock lock(mLock);
    if (static_cast<size_t>(handle) > mOpenFiles.size())
        return nullptr;
    return mOpenFiles[static_cast<size_t>(handle) - 1];
}

int32_t FileSystem::openFile(const char* text, int32_t mode)
{
    Url url(text);
    if (!url.valid)
        return -1;
    FileDevice* device = findDevice(url.scheme);
    if (!device || !device->isAvailable() || !device->supportsMode(mode))
        return -1;
    File* file = device->open(url, mode);
    if (!file)
        return -1;

    uint32_t slot;
    {
        WriteLock lock(mLock);
        if (!mFreeSlots.empty()) {
            slot = mFreeSlots.back();
            mFreeSlots.pop_back();
            mOpenFiles[slot] = file;
        } else {
            slot = static_cast<uint32_t>(mOpenFiles.size());
            mOpenFiles.push_back(file);
        }
        file->setHandleSlot(static_cast<int32_t>(slot));
        ++mOpenFileCount;
    }
    const int32_t handle = static_cast<int32_t>(slot) + 1;
    if (FileObserver* observer = gObserver)
        observer->opened(handle, url.text.c_str(), mode);
    return handle;
}

int32_t FileSystem::closeFile(int32_t handle)
{
    File* file = fileForHandle(handle);
    if (!file)
        return -1;
    if (!file->close())
        return handle;
    if (FileObserver* observer = gObserver)
        observer->closed(handle);
    {
        WriteLock lock(mLock);
        const uint32_t slot = static_cast<uint32_t>(handle) - 1;
        mOpenFiles[slot] = nullptr;
        mFreeSlots.push_back(slot);
        --mOpenFileCount;
    }
    delete file;
    return -1;
}

int64_t FileSystem::read(int32_t handle, void* buffer, int64_t count, bool fully)
{
    if (count <= 0)
        return 0;
    File* file = fileForHandle(handle);
    if (!file || !file->canRead())
        return 0;
    if (!fully) {
        const int64_t got = file->read(buffer, count);
        return got < 0 ? 0 : got;
    }
    int64_t total = 0;
    while (total < count) {
        const int64_t got = file->read(static_cast<uint8_t*>(buffer) + total, count - total);
        if (got <= 0)
            break;
        total += got;
    }
    return total;
}

int64_t FileSystem::seek(int32_t handle, int64_t position)
{
    File* file = fileForHandle(handle);
    if (!file)
        return 0;
    return file->seek(position < 0 ? 0 : position);
}

uint64_t FileSystem::size(int32_t handle)
{
    File* file = fileForHandle(handle);
    return file ? file->size() : 0;
}

void FileSystem::recordBuffer(void* buffer, uint32_t size, File* file)
{
    auto found = mBuffers.find(buffer);
    if (found != mBuffers.end()) {
        ++found->second.useCount;
        return;
    }
    mBuffers.emplace(buffer, BufferRecord{file->releaseCallback(), buffer, file->releaseUserData(), size, 1});
}

uint64_t FileSystem::readAll(int32_t handle, const void*& out)
{
    File* file = fileForHandle(handle);
    if (!file || !file->canRead())
        return 0;
    void* address = nullptr;
    const uint64_t bytes = file->map(address);
    if (!address)
        return 0;
    if (bytes == 0) {
        // Nothing to hand out: give the use straight back.
        file->releaseCallback()(address, 0, 0, file->releaseUserData());
        return 0;
    }
    {
        WriteLock lock(mLock);
        recordBuffer(address, static_cast<uint32_t>(bytes), file);
    }
    out = address;
    return bytes;
}

void FileSystem::freeBuffer(const void* buffer)
{
    WriteLock lock(mLock);
    auto found = mBuffers.find(buffer);
    if (found == mBuffers.end())
        return;
    BufferRecord& record = found->second;
    --record.useCount;
    record.release(record.buffer, record.size, record.useCount, record.userData);
    if (record.useCount < 1)
        mBuffers.erase(found);
}

uint64_t FileSystem::loadFile(const char* text, void*& out, bool keep)
{
    Kiv::Base::String hashed;
    if (!hashedPath(text, hashed))
        return 0;
    Url url(hashed);
    if (!url.valid)
        return 0;
    FileDevice* device = findDevice(url.scheme);
    if (!device || !device->isAvailable() || !device->supportsMode(OpenMode::Read))
        return 0;
    File* file = device->open(url, OpenMode::Read);
    if (!file)
        return 0;
    if (FileObserver* observer = gObserver)
        observer->opened(-1, url.text.c_str(), OpenMode::Read);

    const uint64_t bytes = file->size();
    uint8_t* buffer = nullptr;
    if (bytes > 0) {
        buffer = static_cast<uint8_t*>(Kiv::Base::memAllocArray(bytes));
        uint64_t total = 0;
        while (total < bytes) {
            const int64_t got = file->read(buffer + total, static_cast<int64_t>(bytes - total));
            if (got <= 0)
                break;
            total += static_cast<uint64_t>(got);
        }
        if (total != bytes) {
            Kiv::Base::memFreeArray(buffer);
            buffer = nullptr;
        }
    }
    if (buffer && keep) {
        WriteLock lock(mLock);
        mBuffers.emplace(buffer, BufferRecord{releaseLoadedBuffer, buffer, nullptr, static_cast<uint32_t>(bytes), 1});
    }

    file->close();
    delete file;
    if (FileObserver* observer = gObserver)
        observer->closed(-1);
    if (!buffer)
        return 0;
    out = buffer;
    return bytes;
}

bool FileSystem::exists(const char* text)
{
    Url url(text);
    FileDevice* device = url.valid ? findDevice(url.scheme) : nullptr;
    return device && device->exists(url);
}

uint64_t FileSystem::fileSize(const char* text)
{
    Url url(text);
    FileDevice* device = url.valid ? findDevice(url.scheme) : nullptr;
    return device ? device->fileSize(url) : 0;
}

bool FileSystem::resolvePath(const char* text, Kiv::Base::String& nativePath)
{
    Url url(text);
    FileDevice* device = url.valid ? findDevice(url.scheme) : nullptr;
    return device && device->resolvePath(url, nativePath);
}

uint32_t FileSystem::openFileCount()
{
    ReadLock lock(mLock);
    return mOpenFileCount;
}

size_t FileSystem::recordedBufferCount()
{
    ReadLock lock(mLock);
    return mBuffers.size();
}

} // namespace Kiv::VFS
