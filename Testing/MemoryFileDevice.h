#pragma once
// A file-system device over files held in memory: tests and fuzz targets
// put files under a scheme and count how often each path is opened. Safe
// to use from several threads (the mixer's loader opens files beside the
// frame thread).
#include "KivVFS/FileDevice.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Testing {

class MemoryFileDevice : public Kiv::VFS::FileDevice {
public:
    explicit MemoryFileDevice(const char* scheme);

    // Path is the part after "://". Replacing a file while it is open is not allowed.
    void putFile(const std::string& path, std::vector<uint8_t> bytes);
    void putFile(const std::string& path, const std::string& text);
    void clearFiles();
    // Opens asked for so far, found or not.
    uint32_t openCount(const std::string& path) const;
    uint32_t totalOpenCount() const;

    Kiv::VFS::File* open(const Kiv::VFS::Url& url, int32_t mode) override;
    bool exists(const Kiv::VFS::Url& url) override;
    bool isDirectory(const Kiv::VFS::Url&) override { return false; }
    bool isSymbolicLink(const Kiv::VFS::Url&) override { return false; }
    uint64_t fileSize(const Kiv::VFS::Url& url) override;
    bool resolvePath(const Kiv::VFS::Url&, Kiv::Base::String&) override { return false; }

private:
    const std::vector<uint8_t>* find(const Kiv::VFS::Url& url) const;

    mutable std::mutex mMutex; // over the maps and the count
    std::map<std::string, std::vector<uint8_t>> mFiles;
    std::map<std::string, uint32_t> mOpens;
    uint32_t mTotalOpens = 0;
};

} // namespace Kiv::Testing
