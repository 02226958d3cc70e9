#include "KivVFS/Devices/Pack/PackFile.h"

#include "KivVFS/Devices/Pack/FileDevicePack.h"
#include "KivVFS/Devices/Pack/PackRecord.h"

#include <algorithm>
#include <cstring>

namespace Kiv::VFS {

namespace {

void releasePackBuffer(void*, uint32_t, int32_t remaining, void* userData)
{
    auto* record = static_cast<PackReleaseRecord*>(userData);
    record->mpDevice->releaseUse(record->mPrefix, record->mEntryIndex, record->mpMapping);
    if (remaining <= 0)
        delete record;
}

} // namespace

PackFile::PackFile(FileDevicePack* device, const Kiv::Base::String& prefix, int32_t entryIndex,
                   PackMapping* mapping, const uint8_t* data, uint32_t size, int32_t mode)
    : File(mode), mpDevice(device), mPrefix(prefix), mEntryIndex(entryIndex), mpData(data), mSize(size),
      mpMapping(mapping)
{
}

PackFile::~PackFile()
{
    close();
}

bool PackFile::close()
{
    if (mpMapping) {
        mpDevice->releaseUse(mPrefix, mEntryIndex, mpMapping);
        mpMapping = nullptr;
    }
    return true;
}

int64_t PackFile::read(void* buffer, int64_t count)
{
    if (!mpMapping || count <= 0)
        return 0;
    const uint32_t available = mSize - mPosition;
    const uint32_t taken = static_cast<uint32_t>(std::min<int64_t>(count, available));
    std::memcpy(buffer, mpData + mPosition, taken);
    mPosition += taken;
    return taken;
}

int64_t PackFile::seek(int64_t position)
{
    mPosition = static_cast<uint32_t>(std::clamp<int64_t>(position, 0, mSize));
    return mPosition;
}

uint64_t PackFile::map(void*& address)
{
    if (!mpMapping)
        return 0;
    mpDevice->addUse(mPrefix, mEntryIndex, mpMapping);
    address = const_cast<uint8_t*>(mpData);
    return mSize;
}

ReleaseCallback PackFile::releaseCallback()
{
    return releasePackBuffer;
}

void* PackFile::releaseUserData()
{
    return new PackReleaseRecord{mpDevice, mPrefix, mEntryIndex, mpMapping};
}

} // namespace Kiv::VFS
