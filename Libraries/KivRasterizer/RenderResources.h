#pragma once
// The renderer's shaders as the null renderer keeps them: what the loading
// chain gave it and how far loading got. No GPU object is made. Meshes are
// the mesh manager's entries (Meshes/MeshEntry.h); textures are the texture
// manager's records (FrontEnd/TextureManager.h).
#include "KivRasterizer/Meshes/MeshEntry.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Rasterizer {

enum : uint32_t {
    kResourceEmpty = 0,   // nothing loaded (or the input was cancelled)
    kResourceRead = 1,    // the loader read its input record
    kResourceReady = 2,   // the last loading task finished
    kResourceFailed = 3,  // the input record was missing
};

struct RenderResource {
    uint32_t mNameHash = 0;
    uint64_t mSourceBytes = 0; // size of the record the loader read
    std::atomic<uint32_t> mState{kResourceEmpty};
};

struct Shader : RenderResource {};

} // namespace Kiv::Rasterizer
