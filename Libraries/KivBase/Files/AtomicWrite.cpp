#include "KivBase/Files/AtomicWrite.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace Kiv::Base {

namespace {

int systemOpen(char* nameTemplate) { return mkostemp(nameTemplate, O_CLOEXEC); }
ssize_t systemWrite(int descriptor, const void* data, size_t size) { return ::write(descriptor, data, size); }
int systemFsync(int descriptor) { return ::fsync(descriptor); }
int systemRename(const char* from, const char* to) { return std::rename(from, to); }

constexpr FileOperations kSystemOperations = {systemOpen, systemWrite, systemFsync, systemRename};
std::atomic<const FileOperations*> gpOperations{&kSystemOperations};

bool writeAll(const FileOperations& operations, int descriptor, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t written = operations.write(descriptor, data + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that makes no progress would loop for ever: a failure too.
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

// The folder that holds `path` ("." for a bare name).
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool syncFolder(const FileOperations& operations, const std::string& path)
{
    const int descriptor = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = operations.fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace

const FileOperations& fileOperations() { return *gpOperations.load(std::memory_order_acquire); }

void setFileOperations(const FileOperations* operations)
{
    gpOperations.store(operations ? operations : &kSystemOperations, std::memory_order_release);
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size)
{
    if (path.empty() || path.back() == '/' || (!data && size != 0))
        return false;
    const FileOperations& operations = fileOperations();
    std::string temporary = path + ".XXXXXX";
    const int descriptor = operations.open(temporary.data());
    if (descriptor < 0)
        return false;
    bool ok = writeAll(operations, descriptor, static_cast<const char*>(data), size) &&
              operations.fsync(descriptor) == 0;
    if (::close(descriptor) != 0)
        ok = false;
    if (!ok || operations.rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return syncFolder(operations, path);
}

} // namespace Kiv::Base
