#pragma once
// The bits of a file's open mode. Every caller in the engine opens with Read
// alone; Write and Create exist for the disk device.
#include <cstdint>

namespace Kiv::VFS {

struct OpenMode {
    enum : int32_t {
        Read = 1,
        Write = 2,
        Create = 4,
    };
};

} // namespace Kiv::VFS
