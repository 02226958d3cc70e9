#include "KivVFS/Devices/Disk/DiskFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::VFS {

namespace {

void releaseDiskMapping(void* buffer, uint32_t size, int32_t remaining, void*)
{
    if (remaining <= 0)
        ::munmap(buffer, size);
}

} // namespace

bool DiskFile::close()
{
    if (::close(mDescriptor) != 0)
        return false;
    mDescriptor = -1;
    return true;
}

int64_t DiskFile::read(void* buffer, int64_t count)
{
    if (count < 0)
        return -1;
    return ::read(mDescriptor, buffer, static_cast<size_t>(count));
}

int64_t DiskFile::write(const void* buffer, int64_t count)
{
    if (count < 0)
        return -1;
    return ::write(mDescriptor, buffer, static_cast<size_t>(count));
}

int64_t DiskFile::seek(int64_t position)
{
    return ::lseek(mDescriptor, position, SEEK_SET);
}

uint64_t DiskFile::map(void*& address)
{
    const uint64_t bytes = size();
    if (bytes == 0)
        return 0;
    void* mapped = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, mDescriptor, 0);
    if (mapped == MAP_FAILED)
        return 0;
    address = mapped;
    return bytes;
}

int32_t DiskFile::unmap(void* address)
{
    ::munmap(address, size());
    return 0;
}

ReleaseCallback DiskFile::releaseCallback()
{
    return releaseDiskMapping;
}

uint64_t DiskFile::size()
{
    struct stat info;
    if (::fstat(mDescriptor, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

} // namespace Kiv::VFS
