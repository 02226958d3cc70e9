#pragma once
// A device serves one URL scheme: it turns parsed URLs into open files and
// answers questions about them. The file system owns every mounted device.
#include "KivBase/Strings/String.h"

#include <cstdint>

namespace Kiv::VFS {

class File;
struct Url;

class FileDevice {
public:
    // Capability bits, the same values as OpenMode's.
    static constexpr uint32_t kCanRead = 1;
    static constexpr uint32_t kCanWrite = 2;
    static constexpr uint32_t kCanCreate = 4;

    FileDevice(const Kiv::Base::String& name, uint32_t capabilities)
        : mName(name), mCapabilities(capabilities)
    {
    }
    virtual ~FileDevice() = default;
    FileDevice(const FileDevice&) = delete;
    FileDevice& operator=(const FileDevice&) = delete;

    // A new open file, or null.
    virtual File* open(const Url& url, int32_t mode) = 0;
    virtual bool exists(const Url& url) = 0;
    virtual bool isDirectory(const Url& url) = 0;
    virtual bool isSymbolicLink(const Url& url) = 0;
    // 0 when the size cannot be had.
    virtual uint64_t fileSize(const Url& url) = 0;
    virtual bool resolvePath(const Url& url, Kiv::Base::String& nativePath) = 0;
    // Answered by every device, asked by nobody.
    virtual bool reservedQuery() { return false; }
    virtual bool isAvailable() { return true; }
    // True when the mode asks for nothing outside the capability bits.
    virtual bool supportsMode(int32_t mode)
    {
        return (static_cast<uint32_t>(mode) & ~mCapabilities) == 0;
    }
    virtual bool canRead() { return (mCapabilities & kCanRead) != 0; }
    virtual bool canWrite() { return (mCapabilities & kCanWrite) != 0; }

    // The scheme this device serves.
    const Kiv::Base::String& name() const { return mName; }
    uint32_t capabilities() const { return mCapabilities; }

private:
    Kiv::Base::String mName;
    uint32_t mCapabilities;
};

} // namespace Kiv::VFS
