#pragma once
// Maps URLs onto a native folder: root + "/" + directory + file name, served
// with the operating system's own file calls.
#include "KivVFS/FileDevice.h"

namespace Kiv::VFS {

class FileDeviceDisk : public FileDevice {
public:
    FileDeviceDisk(const Kiv::Base::String& rootPath, const Kiv::Base::String& name);

    // Access from the mode's two low bits (0 and 1 read-only, 2 write-only,
    // 3 read-write), O_CREAT with Create, always non-blocking, never
    // truncating; new files get 0600.
    File* open(const Url& url, int32_t mode) override;
    // lstat succeeds, or fails only because the size is too large to report.
    bool exists(const Url& url) override;
    bool isDirectory(const Url& url) override;
    bool isSymbolicLink(const Url& url) override;
    uint64_t fileSize(const Url& url) override;
    bool resolvePath(const Url& url, Kiv::Base::String& nativePath) override;

    const Kiv::Base::String& rootPath() const { return mRootPath; }

private:
    Kiv::Base::String mRootPath;
};

} // namespace Kiv::VFS
