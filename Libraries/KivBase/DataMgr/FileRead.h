#pragma once
// The data manager's one way of reading a whole file: openFile with Read,
// readAll, closeFile. The bytes are the file system's own buffer; give them
// back with Kiv::VFS::freeBuffer.
#include <cstdint>

namespace Kiv::DataMgr {

struct FileBytes {
    const void* mpAddress;
    uint64_t mSize;
};

// {null, 0} when the file cannot be opened, is empty or cannot be read.
FileBytes readWholeFile(const char* url);
// The same for the URL's hashed path.
FileBytes readWholeHashedFile(const char* url);

} // namespace Kiv::DataMgr
