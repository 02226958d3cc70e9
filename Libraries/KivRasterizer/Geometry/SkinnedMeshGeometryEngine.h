#pragma once
// The skinned mesh engine: each source's pose becomes a palette of bone
// matrices once per frame (shared through the frame's result cache), then
// one record per drawn sub-mesh. A record hands the palette to the vertex
// shader (GPU skinning) or deforms the mesh's vertices on the CPU into the
// engine's own vertex buffer (CPU skinning), as the mesh asks.
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Meshes/MeshGeometryEngine.h"
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <cstdint>
#include <mutex>
#include <set>

namespace Kiv::Rasterizer {

struct AnimClipList;
struct AnimSkeleton;
struct MeshData;
struct SubMesh;

class SkinnedMeshDrawRecord : public DrawRecord {
public:
    SkinnedMeshDrawRecord(const float* world, const SubMesh* subMesh, const MeshData* data,
                          const AnimSkeleton* skeleton, const float* palette, VertexLayout* output);
    // The light probes for the record's position (the world translation).
    void prepare() override;
    // World matrix, then the draw skinned on the GPU or on the CPU.
    void execute() override;

    float mWorld[16];
    const SubMesh* mpSubMesh;
    const MeshData* mpData;
    const AnimSkeleton* mpSkeleton;
    const float* mpPalette; // the skeleton's bone count of 16-float matrices
    VertexLayout* mpOutput;

private:
    void executeOnGpu();
    void executeOnCpu();
};

class SkinnedMeshGeometryEngine : public MeshGeometryEngine {
public:
    static constexpr uint32_t kOutputVertexCount = 20000;
    static constexpr uint32_t kOutputBytes = 960000;
    static constexpr uint32_t kOutputStride = 52;
    // What the output buffer really holds at its stride.
    static constexpr uint32_t kMaxDeformedVertices = kOutputBytes / kOutputStride;

    enum : uint8_t {
        kFlagOutputBuffers = 1u << 0,
        kFlagAsyncPalettes = 1u << 2,
    };

    // With createOutputBuffers the engine can draw meshes skinned on the
    // CPU (the back end's buffer functions must be installed).
    SkinnedMeshGeometryEngine(FrameArenas* arenas, MeshManager* meshes, bool createOutputBuffers);
    ~SkinnedMeshGeometryEngine() override;

    const char* getName() const override;
    // The records of one mesh source; nothing until its mesh is loaded,
    // without a pose, for a rigid mesh, or for a CPU-skinned one this
    // engine has no buffer for.
    void buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) override;

    // The pose's palette for this frame: the cached one, else evaluated in
    // the frame arena and cached while the cache has room. Null for a pose
    // without skeleton or bones.
    const float* paletteFor(RenderFrame* frame, const AnimClipList* pose);

    uint8_t flags() const { return mFlags; }
    VertexLayout* output() { return (mFlags & kFlagOutputBuffers) ? &mOutput : nullptr; }

private:
    // One Warning the first time a mesh is refused for the reason.
    void warnOnce(const MeshData* data, const char* reason);

    VertexLayout mOutput = {};
    uint8_t mFlags = 0;
    std::mutex mWarnedLock;
    std::set<const MeshData*> mWarned;
};

// The streams of one CPU deformation. Vectors of slots 1 to 3 are null
// when absent and step by the position stride; weights (4 floats) and bone
// indexes (4 u16) each by their own stride.
struct SkinningStreams {
    const uint8_t* mpPositions = nullptr;
    const uint8_t* mpVectors[3] = {};
    uint32_t mStride = 0;
    const uint8_t* mpWeights = nullptr;
    const uint8_t* mpBones = nullptr;
    uint32_t mWeightStride = 0;
    uint32_t mBoneStride = 0;
    uint8_t* mpOutPositions = nullptr;
    uint8_t* mpOutVectors[3] = {};
    uint32_t mOutStride = 0;
};

// The kernel for the vectors present: 3 with slots 1, 2 and 3, 2 with 1
// and 2, 1 with slot 1 only, else 0 (positions only).
uint32_t skinningKernel(const SkinningStreams& streams);
// Each vertex by M = w0 P[i0] + ... + w3 P[i3] (no renormalisation);
// positions take the translation, vectors do not. An index at or past
// boneCount adds nothing.
void deformVertices(const SkinningStreams& streams, uint32_t vertexCount, const float* palette, uint32_t boneCount);

} // namespace Kiv::Rasterizer
