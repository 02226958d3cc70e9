#pragma once
// An open file as a device hands it out. The file system owns it from the
// moment it is registered under a handle until it is closed.
#include <cstdint>

namespace Kiv::VFS {

// Called once for every released use of a buffer that `map` gave out:
// `remaining` is the number of uses still held afterwards. At 0 or less the
// callback gives the buffer (and `userData`) back for good.
using ReleaseCallback = void (*)(void* buffer, uint32_t size, int32_t remaining, void* userData);

class File {
public:
    explicit File(int32_t mode) : mMode(mode) {}
    virtual ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    virtual bool close() = 0;
    // Bytes read, or negative on failure.
    virtual int64_t read(void* buffer, int64_t count) = 0;
    virtual int64_t write(const void* buffer, int64_t count) = 0;
    // Moves to an absolute position; answers the new position.
    virtual int64_t seek(int64_t position) = 0;
    // A read-only view of the whole file: answers its size (0 and no address
    // on failure).
    virtual uint64_t map(void*& address) = 0;
    virtual int32_t unmap(void* address) = 0;
    virtual ReleaseCallback releaseCallback() = 0;
    // A new user-data object for releaseCallback, owned by the callback.
    virtual void* releaseUserData() = 0;
    virtual uint64_t size() = 0;
    virtual bool canRead() = 0;
    virtual bool canWrite() = 0;

    int32_t handleSlot() const { return mHandleSlot; }
    void setHandleSlot(int32_t slot) { mHandleSlot = slot; }
    int32_t mode() const { return mMode; }

private:
    int32_t mHandleSlot = -1; // index in the open-file table, -1 until registered
    int32_t mMode;
};

} // namespace Kiv::VFS
