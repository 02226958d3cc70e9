#pragma once
// Serves game data from pack files: each file of the folder serves the
// two-character prefix that starts its name and holds a u32 entry count,
// 24-byte directory entries {16-byte MD5 of the entry's 32-character hashed
// name, u32 offset from the end of the directory, u32 size} and the data.
// Opening an entry maps only the pages it covers; nothing is copied.
//
// The folder is read once, at construction, in sorted name order. Packs whose
// directory or name is unusable are skipped with a warning, as are entries
// whose data runs past the file end and later packs for a prefix already
// served.
#include "KivBase/Hash/HashRegistry.h"
#include "KivVFS/Devices/Disk/FileDeviceDisk.h"

#include <mutex>

namespace Kiv::VFS {

struct PackEntry;
struct PackMapping;
struct PackRecord;

class FileDevicePack : public FileDeviceDisk {
public:
    FileDevicePack(const Kiv::Base::String& rootPath, const Kiv::Base::String& name);
    ~FileDevicePack() override;

    File* open(const Url& url, int32_t mode) override;
    bool exists(const Url& url) override;
    bool isDirectory(const Url&) override { return false; }
    bool isSymbolicLink(const Url&) override { return false; }
    uint64_t fileSize(const Url& url) override;

    uint32_t packCount() const { return mKeys.usedCount(); }

    // Used by PackFile and its buffers' release callback.
    // Counts one more use of an entry's pages and of its mapping.
    void addUse(const Kiv::Base::String& prefix, int32_t entryIndex, PackMapping* mapping);
    // Gives back one use; the mapping is unmapped and freed with its last use.
    void releaseUse(const Kiv::Base::String& prefix, int32_t entryIndex, PackMapping* mapping);
    // The page size used for page counts and mappings.
    static size_t pageSize();

private:
    void addPack(const Kiv::Base::String& name);
    PackRecord* findPack(const char* prefix, size_t length) const;
    // The pack and entry index for a URL, or null.
    PackRecord* findEntry(const Url& url, int32_t& entryIndex) const;
    void countPages(PackRecord& pack, const PackEntry& entry, int32_t delta);

    Kiv::Base::HashRegistry mKeys; // prefix key -> index of a PackRecord pointer
    std::mutex mMutex;             // serialises page counts, mapping and release
};

} // namespace Kiv::VFS
