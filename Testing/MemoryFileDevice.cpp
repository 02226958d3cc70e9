/*
 * Serves files from byte vectors kept in a map, keyed by path without the scheme. A device call
 * turns its Url into that key, takes the mutex and looks the bytes up; open then wraps them in a
 * read-only MemoryFile with a position of its own. The lock covers the lookup and the counts, not
 * later reads through the file, so an open file's entry must stay unchanged in the map.
 */
#include "Testing/MemoryFileDevice.h"

#include "KivVFS/File.h"
#include "KivVFS/Url.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Testing {

namespace {

// Joins the two parts with no separator added, so the path given to putFile must equal this exact
// concatenation.
std::string pathOf(const Kiv::VFS::Url& url)
{
    return std::string(url.directory.c_str()) + url.fileName.c_str();
}

class MemoryFile : public Kiv::VFS::File {
public:
    MemoryFile(const std::vector<uint8_t>& bytes, int32_t mode) : File(mode), mBytes(bytes) {}
    bool close() override { return true; }
    int64_t read(void* buffer, int64_t count) override
    {
        const int64_t left = int64_t(mBytes.size()) - mPosition;
        // Near the end the read is cut short: with 10 bytes, position 8 and count 5, it takes 2,
        // and the next read returns 0. The outer max turns a negative count into 0.
        const int64_t taken = std::max<int64_t>(0, std::min(count, left));
        if (taken > 0)
            std::memcpy(buffer, mBytes.data() + mPosition, size_t(taken));
        mPosition += taken;
        return taken;
    }
    int64_t write(const void*, int64_t) override { return -1; }
    int64_t seek(int64_t position) override { return mPosition = std::clamp<int64_t>(position, 0, int64_t(mBytes.size())); }
    uint64_t map(void*& address) override
    {
        // Hands out the stored bytes themselves, not a copy, so writing through the address would
        // change the device's file.
        address = const_cast<uint8_t*>(mBytes.data());
        return mBytes.size();
    }
    int32_t unmap(void*) override { return 0; }
    Kiv::VFS::ReleaseCallback releaseCallback() override { return [](void*, uint32_t, int32_t, void*) {}; }
    void* releaseUserData() override { return nullptr; }
    uint64_t size() override { return mBytes.size(); }
    bool canRead() override { return true; }
    bool canWrite() override { return false; }

private:
    // Refers to the vector inside the device's map. Adding other paths leaves it valid, since
    // std::map does not move its elements.
    const std::vector<uint8_t>& mBytes;
    int64_t mPosition = 0;
};

} // namespace

MemoryFileDevice::MemoryFileDevice(const char* scheme) : FileDevice(Kiv::Base::String(scheme), kCanRead) {}

void MemoryFileDevice::putFile(const std::string& path, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mFiles[path] = std::move(bytes);
}

void MemoryFileDevice::putFile(const std::string& path, const std::string& text)
{
    putFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void MemoryFileDevice::clearFiles()
{
    // Open counts survive this; just the contents go.
    std::lock_guard<std::mutex> lock(mMutex);
    mFiles.clear();
}

uint32_t MemoryFileDevice::totalOpenCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mTotalOpens;
}

uint32_t MemoryFileDevice::openCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mOpens.find(path);
    return found == mOpens.end() ? 0 : found->second;
}

// Takes no lock itself: callers already hold mMutex, which is not recursive.
const std::vector<uint8_t>* MemoryFileDevice::find(const Kiv::VFS::Url& url) const
{
    auto found = mFiles.find(pathOf(url));
    return found == mFiles.end() ? nullptr : &found->second;
}

Kiv::VFS::File* MemoryFileDevice::open(const Kiv::VFS::Url& url, int32_t mode)
{
    std::lock_guard<std::mutex> lock(mMutex);
    ++mTotalOpens;
    ++mOpens[pathOf(url)];
    const std::vector<uint8_t>* bytes = find(url);
    return bytes ? new MemoryFile(*bytes, mode) : nullptr;
}

bool MemoryFileDevice::exists(const Kiv::VFS::Url& url)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return find(url) != nullptr;
}

uint64_t MemoryFileDevice::fileSize(const Kiv::VFS::Url& url)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const std::vector<uint8_t>* bytes = find(url);
    // An empty file also gives 0; exists tells it from a missing one.
    return bytes ? bytes->size() : 0;
}

} // namespace Kiv::Testing
