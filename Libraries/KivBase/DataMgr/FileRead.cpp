/*
 * Reads a file in one go through a handle that lives only for the call. The handle is closed
 * before the result is examined, so a failed read does not leak it, and the buffer is used after
 * the close.
 */
#include "KivBase/DataMgr/FileRead.h"

#include "KivVFS/FileSystem.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/UrlText.h"

namespace Kiv::DataMgr {

FileBytes readWholeFile(const char* url)
{
    const int32_t handle = Kiv::VFS::openFile(url ? url : "", Kiv::VFS::OpenMode::Read);
    // Zero and negative handles both count as a failed open.
    if (handle <= 0)
        return FileBytes{nullptr, 0};
    const void* address = nullptr;
    const uint64_t size = Kiv::VFS::readAll(handle, address);
    Kiv::VFS::closeFile(handle);
    if (size == 0 || !address)
        return FileBytes{nullptr, 0};
    return FileBytes{address, size};
}

FileBytes readWholeHashedFile(const char* url)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(url ? url : "", hashed))
        return FileBytes{nullptr, 0};
    return readWholeFile(hashed.c_str());
}

} // namespace Kiv::DataMgr
