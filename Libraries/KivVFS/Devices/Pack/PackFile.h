#pragma once
// An open entry of a pack file: a read-only view of its bytes inside the
// mapping its open made.
#include "KivBase/Strings/String.h"
#include "KivVFS/File.h"

namespace Kiv::VFS {

class FileDevicePack;
struct PackMapping;

class PackFile : public File {
public:
    PackFile(FileDevicePack* device, const Kiv::Base::String& prefix, int32_t entryIndex,
             PackMapping* mapping, const uint8_t* data, uint32_t size, int32_t mode);
    ~PackFile() override;

    // Gives back the open's use of the mapping; always true.
    bool close() override;
    int64_t read(void* buffer, int64_t count) override;
    // Packs are read-only: writes nothing, answers 0.
    int64_t write(const void*, int64_t) override { return 0; }
    // Clamped to the entry's size.
    int64_t seek(int64_t position) override;
    // The same address every time; each call counts one more use, given back
    // through the release callback.
    uint64_t map(void*& address) override;
    int32_t unmap(void*) override { return 0; }
    ReleaseCallback releaseCallback() override;
    void* releaseUserData() override;
    uint64_t size() override { return mSize; }
    bool canRead() override { return true; }
    bool canWrite() override { return false; }

private:
    FileDevicePack* mpDevice;
    Kiv::Base::String mPrefix;
    int32_t mEntryIndex;
    const uint8_t* mpData;
    uint32_t mSize;
    uint32_t mPosition = 0;
    PackMapping* mpMapping; // null once closed
};

} // namespace Kiv::VFS
