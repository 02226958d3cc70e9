/*
 * Supplies the default phases and the two buffer pairs that stores share. Memory from allocate
 * goes back through release, and a file from readFile through releaseFile; the pairs use different
 * allocators and must not be mixed.
 */
#include "KivBase/DataMgr/Store.h"

#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/Memory/Memory.h"
#include "KivVFS/FileSystem.h"

namespace Kiv::DataMgr {

void Store::start(Job&) {}

void Store::finish(Job&) {}

void* Store::allocate(uint64_t size) { return Kiv::Base::memAllocArray(size); }

int32_t Store::release(void* buffer)
{
    if (buffer)
        Kiv::Base::memFreeArray(buffer);
    return 0;
}

const void* Store::readFile(const char* url, uint32_t* outSize)
{
    const FileBytes file = readWholeFile(url);
    if (outSize)
        *outSize = static_cast<uint32_t>(file.mSize);
    return file.mpAddress;
}

bool Store::releaseFile(const void* buffer)
{
    Kiv::VFS::freeBuffer(buffer);
    return true;
}

} // namespace Kiv::DataMgr
