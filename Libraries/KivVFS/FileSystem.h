#pragma once
// The process-wide virtual file system: a table of devices keyed by scheme,
// 1-based integer handles for open files, whole-file loads, and a record of
// every buffer handed out so each goes back through the device that made it.
//
// Handles: 1 and up name an open file, -1 is the failure value, 0 is never
// valid. Any thread may call these functions, but a handle must not be closed
// by one thread while another still uses it.
#include "KivBase/Strings/String.h"
#include "KivVFS/File.h"
#include "KivVFS/LockWord.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::VFS {

class FileDevice;

class FileSystem {
public:
    FileSystem() = default;
    // Releases every recorded buffer, closes every open file, deletes every device.
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Takes ownership of the device unless its scheme is already mounted
    // (then the device is deleted and the answer is false). Null -> false.
    bool addDevice(FileDevice* device);

    // The free functions below act on the current instance through these.
    int32_t openFile(const char* url, int32_t mode);
    int32_t closeFile(int32_t handle);
    int64_t read(int32_t handle, void* buffer, int64_t count, bool fully);
    int64_t seek(int32_t handle, int64_t position);
    uint64_t size(int32_t handle);
    uint64_t readAll(int32_t handle, const void*& out);
    void freeBuffer(const void* buffer);
    uint64_t loadFile(const char* url, void*& out, bool keep);
    bool exists(const char* url);
    uint64_t fileSize(const char* url);
    bool resolvePath(const char* url, Kiv::Base::String& nativePath);

    uint32_t openFileCount();
    size_t recordedBufferCount();

private:
    struct BufferRecord {
        ReleaseCallback release;
        void* buffer;
        void* userData;
        uint32_t size;
        int32_t useCount;
    };

    // The device serving a scheme, found under the reader lock.
    FileDevice* findDevice(const Kiv::Base::String& scheme);
    // The file of a valid handle, or null; found under the reader lock.
    File* fileForHandle(int32_t handle);
    // Records one more use of a buffer; the caller holds the writer lock.
    void recordBuffer(void* buffer, uint32_t size, File* file);

    LockWord mLock;
    std::vector<FileDevice*> mDevices; // mount order
    std::vector<File*> mOpenFiles;     // slot i is handle i + 1; null is a free slot
    std::vector<uint32_t> mFreeSlots;  // last freed, first reused
    std::map<const void*, BufferRecord> mBuffers;
    uint32_t mOpenFileCount = 0;
};

// Makes the instance. With mountBuild, mounts "build" on the bundle's "Data"
// folder when it exists. Does nothing when an instance already exists.
void createFileSystem(bool mountBuild);
bool fileSystemExists();
// Releases every recorded buffer, closes every open file, deletes every device.
void destroyFileSystem();
// The current instance, or null.
FileSystem* getFileSystem();

// Mounts a pack device (pack true) or a disk device on a native folder.
bool mount(const char* scheme, const char* nativePath, bool pack);

// A handle, or -1.
int32_t openFile(const char* url, int32_t mode);
// -1 once the handle is released (or was never valid); the handle itself when
// the file refused to close (it stays open).
int32_t closeFile(int32_t handle);
// With `fully`, reads until `count` bytes are in or the file stops giving.
int64_t read(int32_t handle, void* buffer, int64_t count, bool fully);
// Negative positions are taken as 0; 0 for an invalid handle.
int64_t seek(int32_t handle, int64_t position);
uint64_t size(int32_t handle);
// The whole file as a read-only buffer (the device's own mapping, no copy);
// give it back with freeBuffer. 0 and `out` untouched on failure.
uint64_t readAll(int32_t handle, const void*& out);
// Releases one use of a buffer from readAll or a kept loadFile. Addresses
// that were never recorded are ignored; the handle is not used.
void freeBuffer(int32_t handle, const void* buffer);
void freeBuffer(const void* buffer);
// Reads the file at the URL's hashed path into a new memAllocArray buffer.
// keep false: the caller frees it with memFreeArray; keep true: give it back
// with freeBuffer. 0 and `out` untouched on failure (an empty file included).
uint64_t loadFile(const char* url, void*& out, bool keep);

bool exists(const char* url);
uint64_t fileSize(const char* url);
bool resolvePath(const char* url, Kiv::Base::String& nativePath);

} // namespace Kiv::VFS
