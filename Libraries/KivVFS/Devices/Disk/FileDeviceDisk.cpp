#include "KivVFS/Devices/Disk/FileDeviceDisk.h"

#include "KivVFS/Devices/Disk/DiskFile.h"
#include "KivVFS/OpenMode.h"
#include "KivVFS/Url.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace Kiv::VFS {

FileDeviceDisk::FileDeviceDisk(const Kiv::Base::String& rootPath, const Kiv::Base::String& name)
    : FileDevice(name, kCanRead | kCanWrite | kCanCreate), mRootPath(rootPath)
{
}

File* FileDeviceDisk::open(const Url& url, int32_t mode)
{
    Kiv::Base::String path;
    if (!resolvePath(url, path))
        return nullptr;
    int flags;
    switch (mode & (OpenMode::Read | OpenMode::Write)) {
    case OpenMode::Write:
        flags = O_WRONLY;
        break;
    case OpenMode::Read | OpenMode::Write:
        flags = O_RDWR;
        break;
    default:
        flags = O_RDONLY;
        break;
    }
    if (mode & OpenMode::Create)
        flags |= O_CREAT;
    flags |= O_NONBLOCK;
    const int descriptor = ::open(path.c_str(), flags, 0600);
    if (descriptor < 0)
        return nullptr;
    return new DiskFile(descriptor, mode);
}

bool FileDeviceDisk::exists(const Url& url)
{
    Kiv::Base::String path;
    if (!resolvePath(url, path))
        return false;
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 || errno == EOVERFLOW;
}

bool FileDeviceDisk::isDirectory(const Url& url)
{
    Kiv::Base::String path;
    struct stat info;
    return resolvePath(url, path) && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileDeviceDisk::isSymbolicLink(const Url& url)
{
    Kiv::Base::String path;
    struct stat info;
    return resolvePath(url, path) && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

uint64_t FileDeviceDisk::fileSize(const Url& url)
{
    Kiv::Base::String path;
    struct stat info;
    if (!resolvePath(url, path) || ::lstat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool FileDeviceDisk::resolvePath(const Url& url, Kiv::Base::String& nativePath)
{
    if (!url.valid)
        return false;
    nativePath = mRootPath;
    nativePath.push_back('/');
    nativePath.append(url.directory);
    nativePath.append(url.fileName);
    return true;
}

} // namespace Kiv::VFS
