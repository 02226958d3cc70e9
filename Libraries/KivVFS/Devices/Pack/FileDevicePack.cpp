#include "KivVFS/Devices/Pack/FileDevicePack.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Codec/Md5.h"
#include "KivBase/Files/FileIo.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivVFS/Devices/Pack/PackFile.h"
#include "KivVFS/Devices/Pack/PackRecord.h"
#include "KivVFS/Url.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::VFS {

namespace {

constexpr uint32_t kPrefixSeed = 0x12345678u;
constexpr uint64_t kDirectoryEntrySize = 24;

const size_t gPageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));

uint32_t prefixKey(const char* prefix, size_t length)
{
    return Kiv::Base::hashLookup2(prefix, static_cast<uint32_t>(length), kPrefixSeed);
}

using Kiv::Base::readU32;

// The regular files of a folder with names of two characters or more, sorted.
bool listPackNames(const Kiv::Base::String& root, std::vector<Kiv::Base::String>& names)
{
    DIR* folder = ::opendir(root.c_str());
    if (!folder)
        return false;
    while (const dirent* item = ::readdir(folder)) {
        if (std::strlen(item->d_name) < 2)
            continue;
        const Kiv::Base::String path = root + "/" + item->d_name;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        names.emplace_back(item->d_name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return true;
}

// Fills the directory of a pack from its whole-file mapping. False when the
// directory runs past the end of the file.
bool readDirectory(const uint8_t* bytes, PackRecord& pack, const Kiv::Base::String& path)
{
    const uint64_t fileSize = pack.mFileSize;
    if (fileSize < 4) {
        KIV_LOG(Kiv::Base::kLogWarning, "Pack '%s' is too short for a directory; skipped", path.c_str());
        return false;
    }
    const uint32_t count = readU32(bytes);
    const uint64_t headerSize = 4 + kDirectoryEntrySize * count;
    if (headerSize > fileSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "Pack '%s' lists %u entries past its end; skipped", path.c_str(), count);
        return false;
    }
    pack.mEntryCount = count;
    pack.mHeaderSize = static_cast<uint32_t>(headerSize);
    pack.mEntries.reserve(count);
    const size_t pageSize = FileDevicePack::pageSize();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* item = bytes + 4 + kDirectoryEntrySize * i;
        PackEntry entry;
        std::memcpy(entry.mId, item, sizeof entry.mId);
        entry.mOffset = readU32(item + 16);
        entry.mSize = readU32(item + 20);
        const uint64_t start = headerSize + entry.mOffset;
        const uint64_t end = start + entry.mSize;
        if (end > fileSize) {
            KIV_LOG(Kiv::Base::kLogWarning, "Pack '%s' entry %u runs past the end of the file; skipped",
                    path.c_str(), i);
            continue;
        }
        entry.mFirstPage = static_cast<int32_t>(start / pageSize);
        entry.mLastPage = static_cast<int32_t>(end / pageSize);
        pack.mEntries.push_back(entry);
    }
    return true;
}

} // namespace

size_t FileDevicePack::pageSize()
{
    return gPageSize;
}

FileDevicePack::FileDevicePack(const Kiv::Base::String& rootPath, const Kiv::Base::String& name)
    : FileDeviceDisk(rootPath, name), mKeys(sizeof(PackRecord*))
{
    std::vector<Kiv::Base::String> names;
    if (!listPackNames(rootPath, names)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Unable to list the pack folder '%s'", rootPath.c_str());
        return;
    }
    for (const Kiv::Base::String& packName : names)
        addPack(packName);
}

FileDevicePack::~FileDevicePack()
{
    const Kiv::Base::HashPair* pairs = mKeys.pairs();
    for (uint32_t i = 0; pairs && i < mKeys.capacity(); ++i) {
        if (pairs[i].index == Kiv::Base::HashRegistry::kNone)
            continue;
        auto* slot = static_cast<PackRecord**>(mKeys.value(pairs[i].index));
        if (!slot || !*slot)
            continue;
        Kiv::Base::fileClose((*slot)->mpFile);
        delete *slot;
        *slot = nullptr;
    }
    mKeys.clear();
}

void FileDevicePack::addPack(const Kiv::Base::String& name)
{
    const Kiv::Base::String path = rootPath() + "/" + name;
    const uint32_t key = prefixKey(name.data(), 2);
    if (mKeys.find(key) != Kiv::Base::HashRegistry::kNone) {
        KIV_LOG(Kiv::Base::kLogWarning, "Pack '%s' serves a prefix already served; skipped", path.c_str());
        return;
    }

    FILE* file = Kiv::Base::fileOpen(path.c_str(), "rb");
    if (!file) {
        KIV_LOG(Kiv::Base::kLogWarning, "Unable to open the pack '%s'", path.c_str());
        return;
    }
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0 || info.st_size > static_cast<off_t>(UINT32_MAX)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Unable to size the pack '%s'", path.c_str());
        Kiv::Base::fileClose(file);
        return;
    }

    auto* pack = new PackRecord;
    pack->mpFile = file;
    pack->mFileSize = static_cast<uint32_t>(info.st_size);
    pack->mPrefix.assign(name, 0, 2);

    bool usable = false;
    if (pack->mFileSize == 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Pack '%s' is too short for a directory; skipped", path.c_str());
    } else {
        void* whole = ::mmap(nullptr, pack->mFileSize, PROT_READ, MAP_PRIVATE, ::fileno(file), 0);
        if (whole == MAP_FAILED) {
            KIV_LOG(Kiv::Base::kLogWarning, "Unable to map the pack '%s'", path.c_str());
        } else {
            usable = readDirectory(static_cast<const uint8_t*>(whole), *pack, path);
            ::munmap(whole, pack->mFileSize);
        }
    }
    if (!usable) {
        Kiv::Base::fileClose(file);
        delete pack;
        return;
    }

    pack->mMemRefs.assign(pack->mFileSize / pageSize() + 1, 0);
    const uint32_t index = mKeys.append(&pack);
    Kiv::Base::HashPair* pair = index == Kiv::Base::HashRegistry::kNone ? nullptr : mKeys.insert(key);
    if (!pair) {
        KIV_LOG(Kiv::Base::kLogWarning, "No room to register the pack '%s'", path.c_str());
        if (index != Kiv::Base::HashRegistry::kNone)
            mKeys.release(index);
        Kiv::Base::fileClose(file);
        delete pack;
        return;
    }
    pair->index = index;
}

PackRecord* FileDevicePack::findPack(const char* prefix, size_t length) const
{
    const uint32_t index = mKeys.find(prefixKey(prefix, length));
    if (index == Kiv::Base::HashRegistry::kNone)
        return nullptr;
    auto* const* slot = static_cast<PackRecord* const*>(mKeys.value(index));
    PackRecord* pack = slot ? *slot : nullptr;
    // Equal keys from different prefixes are not the same pack.
    if (!pack || pack->mPrefix.size() != length || std::memcmp(pack->mPrefix.data(), prefix, length) != 0)
        return nullptr;
    return pack;
}

PackRecord* FileDevicePack::findEntry(const Url& url, int32_t& entryIndex) const
{
    if (!url.valid || url.directory.size() < 2)
        return nullptr;
    PackRecord* pack = findPack(url.directory.data(), url.directory.size() - 1);
    if (!pack)
        return nullptr;

    Kiv::Base::Md5 md5;
    md5.update(url.fileName);
    uint8_t id[Kiv::Base::Md5::kDigestSize];
    md5.finish(id);
    for (size_t i = 0; i < pack->mEntries.size(); ++i) {
        if (std::memcmp(pack->mEntries[i].mId, id, sizeof id) == 0) {
            entryIndex = static_cast<int32_t>(i);
            return pack;
        }
    }
    return nullptr;
}

void FileDevicePack::countPages(PackRecord& pack, const PackEntry& entry, int32_t delta)
{
    for (int32_t page = entry.mFirstPage; page <= entry.mLastPage; ++page) {
        int32_t& count = pack.mMemRefs[static_cast<size_t>(page)];
        if (delta < 0 && count <= 0)
            KIV_LOG(Kiv::Base::kLogWarning, "file.mMemRefs[%d] >= 0, Can't be less than zero", page);
        count += delta;
    }
}

File* FileDevicePack::open(const Url& url, int32_t mode)
{
    int32_t entryIndex = -1;
    PackRecord* pack = findEntry(url, entryIndex);
    Kiv::Base::String nativePath;
    if (!pack || !resolvePath(url, nativePath))
        return nullptr;
    const PackEntry& entry = pack->mEntries[static_cast<size_t>(entryIndex)];

    const size_t page = pageSize();
    const uint64_t mapStart = static_cast<uint64_t>(entry.mFirstPage) * page;
    uint64_t length = static_cast<uint64_t>(entry.mLastPage - entry.mFirstPage + 1) * page;
    length = std::min<uint64_t>(length, pack->mFileSize - mapStart);
    if (length == 0)
        length = 1; // an empty entry at a page-aligned end: a view nothing reads

    std::lock_guard<std::mutex> lock(mMutex);
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, ::fileno(pack->mpFile),
                          static_cast<off_t>(mapStart));
    if (mapped == MAP_FAILED)
        return nullptr;
    countPages(*pack, entry, 1);

    auto* mapping = new PackMapping;
    mapping->mpBase = static_cast<uint8_t*>(mapped);
    mapping->mLength = length;
    mapping->mUses = 1;
    const uint8_t* data = mapping->mpBase + (pack->mHeaderSize + entry.mOffset - mapStart);
    return new PackFile(this, pack->mPrefix, entryIndex, mapping, data, entry.mSize, mode);
}

bool FileDevicePack::exists(const Url& url)
{
    int32_t entryIndex = -1;
    return findEntry(url, entryIndex) != nullptr;
}

uint64_t FileDevicePack::fileSize(const Url& url)
{
    int32_t entryIndex = -1;
    PackRecord* pack = findEntry(url, entryIndex);
    return pack ? pack->mEntries[static_cast<size_t>(entryIndex)].mSize : 0;
}

void FileDevicePack::addUse(const Kiv::Base::String& prefix, int32_t entryIndex, PackMapping* mapping)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (PackRecord* pack = findPack(prefix.data(), prefix.size()))
        countPages(*pack, pack->mEntries[static_cast<size_t>(entryIndex)], 1);
    ++mapping->mUses;
}

void FileDevicePack::releaseUse(const Kiv::Base::String& prefix, int32_t entryIndex, PackMapping* mapping)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (PackRecord* pack = findPack(prefix.data(), prefix.size()))
        countPages(*pack, pack->mEntries[static_cast<size_t>(entryIndex)], -1);
    if (--mapping->mUses <= 0) {
        ::munmap(mapping->mpBase, mapping->mLength);
        delete mapping;
    }
}

} // namespace Kiv::VFS
