#pragma once
// An open native file of the disk device.
#include "KivVFS/File.h"

namespace Kiv::VFS {

class DiskFile : public File {
public:
    DiskFile(int descriptor, int32_t mode) : File(mode), mDescriptor(descriptor) {}

    // Closes the descriptor; afterwards it reads -1.
    bool close() override;
    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* buffer, int64_t count) override;
    int64_t seek(int64_t position) override;
    // A private read-only mapping of the whole file; 0 for an empty file or
    // when mapping fails.
    uint64_t map(void*& address) override;
    int32_t unmap(void* address) override;
    // Unmaps the buffer once no use remains; no user data.
    ReleaseCallback releaseCallback() override;
    void* releaseUserData() override { return nullptr; }
    uint64_t size() override;
    bool canRead() override { return true; }
    bool canWrite() override { return true; }

    int descriptor() const { return mDescriptor; }

private:
    int mDescriptor;
};

} // namespace Kiv::VFS
