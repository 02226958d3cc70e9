#pragma once
// In-memory records of the pack device: one per pack file, one per directory
// entry, one per mapping handed out by an open.
#include "KivBase/Strings/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Kiv::VFS {

struct PackEntry {
    uint8_t mId[16];      // MD5 of the entry's 32-character hashed name
    uint32_t mOffset;     // from the end of the directory
    uint32_t mSize;
    int32_t mFirstPage;   // floor((header size + offset) / page size)
    int32_t mLastPage;    // floor((header size + offset + size) / page size)
};

struct PackRecord {
    uint32_t mEntryCount = 0;
    std::vector<PackEntry> mEntries;
    // Uses of each page of the pack file: every open and every handed-out
    // buffer of an entry counts its pages once. One more slot than the file
    // has pages, since an entry ending on a page boundary counts the next one.
    std::vector<int32_t> mMemRefs;
    FILE* mpFile = nullptr;       // opened "rb", kept open while the device lives
    uint32_t mFileSize = 0;
    uint32_t mHeaderSize = 0;     // 4 + 24 x entry count
    Kiv::Base::String mPrefix;    // the two characters this pack serves
};

// One mapping made by an open: the open holds one use and every buffer handed
// out from it one more; the whole mapping goes when the last use is released.
struct PackMapping {
    uint8_t* mpBase = nullptr;
    size_t mLength = 0;
    int32_t mUses = 0;
};

// User data of a handed-out pack buffer.
class FileDevicePack;
struct PackReleaseRecord {
    FileDevicePack* mpDevice;
    Kiv::Base::String mPrefix;
    int32_t mEntryIndex;
    PackMapping* mpMapping;
};

} // namespace Kiv::VFS
