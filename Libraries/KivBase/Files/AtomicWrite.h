#pragma once
// Replaces a file so that readers, and the file after a crash or power loss,
// hold either the old bytes or the whole new ones, never a mix.
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace Kiv::Base {

// Writes the bytes to a new temporary file (mode 0600) beside `path`, checks
// every write, syncs it, renames it over `path` and syncs the folder. On a
// failure before the rename the temporary is removed and `path` keeps its
// old bytes. A failed sync of the folder after the rename also gives false:
// the new bytes are in place then but may not survive a power loss. Nothing
// is logged: callers decide.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);
inline bool writeFileAtomically(const std::string& path, const std::string& bytes)
{
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

// The system calls the writer goes through; tests swap them to inject
// failures. `open` makes a unique file from a name ending in "XXXXXX" (as
// mkostemp) and gives its descriptor, or -1.
struct FileOperations {
    int (*open)(char* nameTemplate);
    ssize_t (*write)(int descriptor, const void* data, size_t size);
    int (*fsync)(int descriptor);
    int (*rename)(const char* from, const char* to);
};

// The operations in use; the system's own unless a test set others.
const FileOperations& fileOperations();
// Null puts the system's own back. Not for use while a write runs.
void setFileOperations(const FileOperations* operations);

} // namespace Kiv::Base
