#pragma once
// The mesh manager's records: one entry per mesh name, shared by every
// binding of that mesh, its decoded mesh data and sub-meshes, and the
// observers told when the mesh becomes usable or goes away.
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Rasterizer {

class ShaderHandle;

enum : uint32_t {
    kMeshNotLoaded = 0,
    kMeshLoaded = 1,
};

// Anything told about one entry's state; linked into the entry's list
// through its own two links.
class MeshObserver {
public:
    virtual ~MeshObserver() = default;
    virtual void onMeshState(uint32_t state) = 0;

    MeshObserver* mpNextObserver = nullptr;
    MeshObserver* mpPreviousObserver = nullptr;
};

struct SubMesh {
    static constexpr uint32_t kMaxBones = 36;

    uint32_t mPrimitive = 3; // triangle list
    // A handle from the material list; its record is the material's
    // definition. Null until resolved, or when there is no list.
    ShaderHandle* mpMaterial = nullptr;
    uint32_t mFirstIndex = 0;
    uint32_t mIndexCount = 0;
    float mBounds[6] = {};
    uint8_t mBoneCount = 0;
    uint8_t mBones[kMaxBones] = {};
    SubMesh* mpNext = nullptr;
};

struct MeshData {
    static constexpr float kEmptyMin = 3.4028235e38f;
    static constexpr float kEmptyMax = -3.4028235e38f;

    SubMesh* mpFirstSubMesh = nullptr;
    // The back end's records; empty until the upload step has run.
    IndexBuffer mIndexBuffer = {};
    VertexLayout mVertexLayout = {};
    float mBounds[6] = {kEmptyMin, kEmptyMin, kEmptyMin, kEmptyMax, kEmptyMax, kEmptyMax};
    uint32_t mSkinning = 0; // 0 rigid, 1 skinned on the CPU, 2 on the GPU
};

struct MeshEntry {
    uint32_t mHash = 0;
    int32_t mReferences = 0;
    // Written by the loading chain's last step; engines use only loaded
    // entries.
    std::atomic<uint32_t> mState{kMeshNotLoaded};
    MeshObserver* mpFirstObserver = nullptr;
    MeshObserver* mpLastObserver = nullptr;
    uint32_t mObserverCount = 0;
    // Set by the loading chain once every sub-mesh has its material.
    MeshData* mpData = nullptr;
    MeshEntry* mpChained[2] = {nullptr, nullptr};
    // What the loading chain read: the record's size, or that it was missing
    // or rejected (the entry then stays not loaded).
    uint64_t mSourceBytes = 0;
    bool mbRecordMissing = false;

    // True when a pass of some sub-mesh's material binds the texture
    // "DepthBuffer.mMap"; false without mesh data.
    bool usesDepthBuffer() const;
};

// The name the loaders know an entry by.
using Mesh = MeshEntry;

} // namespace Kiv::Rasterizer
