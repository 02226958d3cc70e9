#pragma once
// Optional watcher of file opens and closes. The engine installs none;
// getObserver answers the process-wide pointer (null).
#include <cstdint>

namespace Kiv::VFS {

class FileObserver {
public:
    virtual ~FileObserver() = default;
    // `handle` is -1 for the short-lived opens of loadFile.
    virtual void opened(int32_t handle, const char* url, int32_t mode) = 0;
    virtual void closed(int32_t handle) = 0;
};

FileObserver* getObserver();

} // namespace Kiv::VFS
