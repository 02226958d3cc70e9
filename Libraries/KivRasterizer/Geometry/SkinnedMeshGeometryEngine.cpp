/*
 * Draws meshes deformed by a skeleton, on the GPU or on the CPU. While jobs build draws, buildDraw
 * rejects what cannot be drawn, obtains the pose's matrix palette and makes one record per
 * sub-mesh. When a record executes, it either hands the bone matrices to the vertex program or
 * deforms the vertices into the engine's output buffer and draws from there. CPU-skinned records
 * share that one buffer, so each deforms its mesh right before its own draw. Records hold plain
 * pointers to the palette, mesh and skeleton, which must stay alive until execution.
 */
#include "KivRasterizer/Geometry/SkinnedMeshGeometryEngine.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshSource.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kMatrixFloats = 16;
// Slots 0 to 5, 9, 10 and 11 from the mesh's own buffers.
constexpr uint32_t kGpuSkinnedAttributes = 0xe3f;
// Slots 4, 5 and 11 stay on the mesh's buffers; the rest come from the
// output buffer.
constexpr uint32_t kMeshKeptAttributes = 0x830;
// Every slot but 9 and 10: the vertices are already deformed, so weights and bone indices are not
// needed.
constexpr uint32_t kCpuSkinnedAttributes = 0xf9ff;
constexpr uint32_t kSlotWeights = 9;
constexpr uint32_t kSlotBones = 10;
// Bone transforms of poses up to this size stay on the worker's stack.
constexpr uint32_t kStackBones = 128;

enum : uint32_t {
    kSkinningRigid = 0,
    kSkinningCpu = 1,
    kSkinningGpu = 2,
};

// Copies the bytes instead of casting the pointer, so vertex data need not be aligned for floats.
float load(const uint8_t* at, uint32_t index)
{
    float value;
    std::memcpy(&value, at + index * sizeof(float), sizeof(float));
    return value;
}

// out_j = sum_i v_i M[i][j] (+ M[3][j] for a point), row-vector form with
// the translation in the fourth row.
void transform(const float* matrix, const uint8_t* in, uint8_t* out, bool point)
{
    const float x = load(in, 0);
    const float y = load(in, 1);
    const float z = load(in, 2);
    float result[3];
    for (int j = 0; j < 3; ++j) {
        result[j] = x * matrix[j] + y * matrix[4 + j] + z * matrix[8 + j];
        if (point)
            result[j] += matrix[12 + j];
    }
    // Written only after all three inputs are read, so in and out may be the same address.
    std::memcpy(out, result, sizeof(result));
}

template <uint32_t Vectors>
void deformWith(const SkinningStreams& streams, uint32_t vertexCount, const float* palette, uint32_t boneCount)
{
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint8_t* weights = streams.mpWeights + size_t(v) * streams.mWeightStride;
        const uint8_t* bones = streams.mpBones + size_t(v) * streams.mBoneStride;
        // The four matrices are blended first, and the one result then moves the position and
        // every vector of the vertex.
        float matrix[kMatrixFloats] = {};
        for (uint32_t k = 0; k < 4; ++k) {
            uint16_t bone;
            std::memcpy(&bone, bones + k * sizeof(uint16_t), sizeof(bone));
            // An index outside the palette is skipped along with its weight, and the remaining
            // weights are not scaled up. A vertex whose four indices are all out of range ends at
            // the origin.
            if (bone >= boneCount)
                continue;
            const float weight = load(weights, k);
            const float* source = palette + size_t(bone) * kMatrixFloats;
            for (uint32_t e = 0; e < kMatrixFloats; ++e)
                matrix[e] += weight * source[e];
        }
        const size_t in = size_t(v) * streams.mStride;
        const size_t out = size_t(v) * streams.mOutStride;
        transform(matrix, streams.mpPositions + in, streams.mpOutPositions + out, true);
        for (uint32_t n = 0; n < Vectors; ++n)
            transform(matrix, streams.mpVectors[n] + in, streams.mpOutVectors[n] + out, false);
    }
}

} // namespace

// Counts the leading vectors that have both an input and an output, and stops at the first gap:
// with the first missing and the second present the answer is 0. The result is 0 to 3, one for
// each instantiation deformVertices chooses from.
uint32_t skinningKernel(const SkinningStreams& streams)
{
    uint32_t vectors = 0;
    while (vectors < 3 && streams.mpVectors[vectors] && streams.mpOutVectors[vectors])
        ++vectors;
    return vectors;
}

void deformVertices(const SkinningStreams& streams, uint32_t vertexCount, const float* palette, uint32_t boneCount)
{
    if (!streams.mpPositions || !streams.mpOutPositions || !streams.mpWeights || !streams.mpBones || !palette)
        return;
    switch (skinningKernel(streams)) {
    case 3:
        deformWith<3>(streams, vertexCount, palette, boneCount);
        break;
    case 2:
        deformWith<2>(streams, vertexCount, palette, boneCount);
        break;
    case 1:
        deformWith<1>(streams, vertexCount, palette, boneCount);
        break;
    default:
        deformWith<0>(streams, vertexCount, palette, boneCount);
        break;
    }
}

SkinnedMeshDrawRecord::SkinnedMeshDrawRecord(const float* world, const SubMesh* subMesh, const MeshData* data,
                                             const AnimSkeleton* skeleton, const float* palette,
                                             VertexLayout* output)
    : mpSubMesh(subMesh), mpData(data), mpSkeleton(skeleton), mpPalette(palette), mpOutput(output)
{
    // The world matrix is copied, so the record keeps the transform the source had when the draw
    // was built.
    std::memcpy(mWorld, world, sizeof(mWorld));
}

// Elements 12 to 14 are the translation row, so the probes are chosen by the mesh's world
// position.
void SkinnedMeshDrawRecord::prepare() { bindProbeParams(&mWorld[12], nullptr); }

void SkinnedMeshDrawRecord::execute()
{
    Backend::setMatrix(0, mWorld);
    if (mpData->mSkinning == kSkinningGpu)
        executeOnGpu();
    else if (mpOutput)
        executeOnCpu();
}

void SkinnedMeshDrawRecord::executeOnGpu()
{
    // A sub-mesh with its own bone list gets a compact palette, and its vertices index that list:
    // with mBones {7, 2}, vertex index 0 uses skeleton bone 7. With an empty list the vertices
    // index the skeleton's bones directly.
    const uint32_t used = mpSubMesh->mBoneCount;
    float bones[SubMesh::kMaxBones * kMatrixFloats];
    if (used > 0) {
        // The record was only made when every index names a palette bone.
        for (uint32_t j = 0; j < used; ++j)
            std::memcpy(&bones[j * kMatrixFloats], mpPalette + size_t(mpSubMesh->mBones[j]) * kMatrixFloats,
                        kMatrixFloats * sizeof(float));
        Backend::setMatrixPalette(bones, used);
    } else {
        Backend::setMatrixPalette(mpPalette, mpSkeleton->mBoneCount);
    }
    Backend::drawIndexed(mpSubMesh->mPrimitive, &mpData->mIndexBuffer, &mpData->mVertexLayout,
                         mpSubMesh->mFirstIndex, mpSubMesh->mIndexCount, kGpuSkinnedAttributes, 0);
    // Cleared after the draw, so later draws do not start with this mesh's bones set.
    Backend::setMatrixPalette(nullptr, 0);
}

void SkinnedMeshDrawRecord::executeOnCpu()
{
    // The cast only allows locking and binding; the mesh's vertices are read, not written.
    auto* input = const_cast<VertexLayout*>(&mpData->mVertexLayout);
    input->lock();
    mpOutput->lock();
    SkinningStreams streams;
    streams.mpPositions = static_cast<const uint8_t*>(input->attributePointer(0));
    streams.mStride = input->attributeStride(0);
    streams.mpWeights = static_cast<const uint8_t*>(input->attributePointer(kSlotWeights));
    streams.mpBones = static_cast<const uint8_t*>(input->attributePointer(kSlotBones));
    streams.mWeightStride = input->attributeStride(kSlotWeights);
    streams.mBoneStride = input->attributeStride(kSlotBones);
    streams.mpOutPositions = static_cast<uint8_t*>(mpOutput->attributePointer(0));
    streams.mOutStride = mpOutput->attributeStride(0);
    // Vectors are read at the stride of the positions: they must share
    // their stream, or they are left out.
    for (uint32_t n = 0; n < 3; ++n) {
        // A vector left out here keeps null pointers, and skinningKernel then ends its count at
        // that slot.
        if (input->attributeStride(n + 1) == streams.mStride) {
            streams.mpVectors[n] = static_cast<const uint8_t*>(input->attributePointer(n + 1));
            streams.mpOutVectors[n] = static_cast<uint8_t*>(mpOutput->attributePointer(n + 1));
        }
    }
    // buildDraw already turns larger meshes away; the limit here keeps writes within the output
    // buffer in any case.
    const uint32_t count = std::min(input->mVertexCount, SkinnedMeshGeometryEngine::kMaxDeformedVertices);
    deformVertices(streams, count, mpPalette, mpSkeleton->mBoneCount);
    mpOutput->unlock();
    input->unlock();
    // Tested after both unlocks so that every path releases the buffers. In these cases
    // deformVertices wrote nothing, so the output holds no vertices of this mesh.
    if (!streams.mpPositions || !streams.mpOutPositions || !streams.mpWeights || !streams.mpBones)
        return;
    // The mesh supplies the slots that skinning does not change. Its index buffer fits the output
    // too, because vertex v is written to place v.
    Backend::bindVertexLayout(input, kMeshKeptAttributes, 0);
    Backend::drawIndexed(mpSubMesh->mPrimitive, &mpData->mIndexBuffer, mpOutput, mpSubMesh->mFirstIndex,
                         mpSubMesh->mIndexCount, kCpuSkinnedAttributes, kMeshKeptAttributes);
}

SkinnedMeshGeometryEngine::SkinnedMeshGeometryEngine(FrameArenas* arenas, MeshManager* meshes,
                                                     bool createOutputBuffers)
    : MeshGeometryEngine(arenas, meshes)
{
    if (!createOutputBuffers)
        return;
    // Set before the buffer is added, so the destructor destroys the layout even when adding the
    // buffer fails.
    mFlags = kFlagOutputBuffers;
    mOutput.construct();
    mOutput.reset(kOutputVertexCount);
    const int32_t buffer = mOutput.addBuffer(nullptr, kOutputBytes, 6, 0);
    if (buffer < 0)
        return;
    const uint32_t b = uint32_t(buffer);
    // The four attributes are interleaved and fill 52 bytes per vertex: 12 for the first, 12, 16,
    // then 12 from offset 40.
    mOutput.addAttribute(0, b, kAttributeFloat, 3, 0, true);
    mOutput.addAttribute(1, b, kAttributeFloat, 3, 12, true);
    mOutput.addAttribute(2, b, kAttributeFloat, 4, 24, true);
    mOutput.addAttribute(3, b, kAttributeFloat, 3, 40, true);
}

SkinnedMeshGeometryEngine::~SkinnedMeshGeometryEngine()
{
    if (mFlags & kFlagOutputBuffers)
        mOutput.destroy();
}

const char* SkinnedMeshGeometryEngine::getName() const { return kSkinnedMeshEngineName; }

// Warns once per mesh, not per reason: after one warning, a different problem with the same mesh
// stays silent. Draws are built by parallel jobs, so the set is locked, but the lock is released
// before logging.
void SkinnedMeshGeometryEngine::warnOnce(const MeshData* data, const char* reason)
{
    {
        std::lock_guard<std::mutex> hold(mWarnedLock);
        if (!mWarned.insert(data).second)
            return;
    }
    KIV_LOG(Kiv::Base::kLogWarning, "Meshes: a skinned mesh is not drawn: %s", reason);
}

// Gives the skin matrices of a pose, or null without a skeleton or bones. The frame's cache is
// keyed by the pose's address, so draws sharing a pose in a frame share one palette. Two jobs that
// miss together each build one, with equal contents as long as the pose does not change meanwhile.
const float* SkinnedMeshGeometryEngine::paletteFor(RenderFrame* frame, const AnimClipList* pose)
{
    const AnimSkeleton* skeleton = pose ? pose->mpSkeleton : nullptr;
    if (!skeleton || skeleton->mBoneCount == 0)
        return nullptr;
    FrameResultCache* cache = frame ? frame->resultCache() : nullptr;
    uint64_t cached = 0;
    if (cache && cache->find(pose, cached) && cached)
        return reinterpret_cast<const float*>(uintptr_t(cached));

    const uint32_t bones = skeleton->mBoneCount;
    // Taken from the frame arenas because the records read it after this function returns. 40
    // bones need 40 * 16 * 4 = 2560 bytes.
    auto* palette = static_cast<float*>(arenas()->allocate(size_t(bones) * kMatrixFloats * sizeof(float), 4));
    AnimTransform onStack[kStackBones];
    std::vector<AnimTransform> onHeap;
    AnimTransform* transforms = onStack;
    if (bones > kStackBones) {
        onHeap.resize(bones);
        transforms = onHeap.data();
    }
    // Each step needs the one before: the pose is sampled, taken to model space in place, then
    // turned into matrices. Only the matrices outlive the call; the transforms are scratch.
    AnimClipList::samplePose(pose, transforms);
    AnimSkeleton::toModelSpace(transforms, transforms, skeleton);
    AnimSkeleton::buildSkinMatrices(palette, transforms, skeleton);
    if (cache)
        cache->store(pose, uint64_t(reinterpret_cast<uintptr_t>(palette)));
    return palette;
}

// The inexpensive checks come first, so a mesh that cannot be drawn costs no palette. Missing
// data, pass or pose skips the draw silently; only an oversized mesh or a bad bone list is logged.
void SkinnedMeshGeometryEngine::buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask*, void* item,
                                          DrawList* drawList)
{
    MeshSource* source = MeshSource::fromItem(item);
    const MeshBinding* binding = source->getMeshBinding();
    const float* world = source->getWorldTransform();
    const MeshData* data = binding ? binding->loadedData() : nullptr;
    const AnimClipList* pose = binding ? binding->mpPose : nullptr;
    if (!data || !data->mpFirstSubMesh || !pass || !pose || data->mSkinning == kSkinningRigid)
        return;
    VertexLayout* out = nullptr;
    // Any value other than rigid or GPU takes the CPU path, which needs the output buffer. GPU
    // meshes leave out null.
    if (data->mSkinning != kSkinningGpu) {
        out = output();
        if (!out)
            return;
        if (data->mVertexLayout.mVertexCount > kMaxDeformedVertices) {
            warnOnce(data, "more vertices than the skinning output holds");
            return;
        }
    }
    const float* palette = paletteFor(frame, pose);
    if (!palette)
        return;
    const uint32_t boneCount = pose->mpSkeleton->mBoneCount;
    FrameArenas& frameArenas = *arenas();
    for (const SubMesh* subMesh = data->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        if (data->mSkinning == kSkinningGpu) {
            // The size test guards the stack array that executeOnGpu fills, and the loop guards
            // its reads from the palette. With 30 bones, an index of 30 fails. An empty list
            // passes, since the whole palette is then used.
            bool inRange = subMesh->mBoneCount <= SubMesh::kMaxBones;
            for (uint32_t j = 0; inRange && j < subMesh->mBoneCount; ++j)
                inRange = subMesh->mBones[j] < boneCount;
            if (!inRange) {
                warnOnce(data, "a sub-mesh names a bone its skeleton lacks");
                // Only this sub-mesh is dropped; the others are still drawn.
                continue;
            }
        }
        ShaderHandle* material = binding->materialFor(*subMesh);
        DrawItem* passState =
            material ? pass->createDrawItem(frameArenas, material, source->group(), source->layer()) : nullptr;
        // Without a material or a draw item there is no state to draw with, so no record is made.
        if (!passState)
            continue;
        allocateDrawRecord<SkinnedMeshDrawRecord>(frameArenas, passState, *drawList, world, subMesh, data,
                                                  pose->mpSkeleton, palette, out);
    }
}

} // namespace Kiv::Rasterizer
