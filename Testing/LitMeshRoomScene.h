#pragma once
// The lit room (Testing/LitRoomScene.h) with its floor and boxes built from
// mesh records: one box record a box (its corners, two parts of three faces
// each), acquired by name, decoded and uploaded as the loading chain does,
// each part given the box's material, and drawn by the static mesh engine
// of the renderer's mesh start-up with an identity world matrix (the
// fixture engine's). Optionally with bars of the mesh room's skeleton
// (Testing/MeshRoomScene.h), each in a pose of its own, skinned on the GPU
// by the skinned mesh engine into the G-buffer; the bars cast no shadow.
// Without the worker pool the engine builds its records in query order, as
// the fixture engine does: the room's box bases lie on the floor, so where
// depths tie the pixels follow the draw order, and records built by worker
// jobs join the sorted list in the order the jobs finish. The device tests
// and the deferred frame benchmarks share it.
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "Testing/LitRoomScene.h"
#include "Testing/MeshRoomScene.h"
#include "Testing/OnDemandMeshLoader.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace LitRoom {

inline constexpr char kGBufferMeshCodeName[] = "scGBufferMesh";
inline constexpr char kCasterMeshCodeName[] = "scShadowCasterMesh";
inline constexpr char kGBufferSkinnedMeshCodeName[] = "scGBufferSkinnedMesh";

// The room's boxes as mesh sources of the static mesh engine.
class LitRoomMeshSource : public R::MeshSource {
public:
    R::MeshBinding* getMeshBinding() override { return &mBinding; }
    const float* getWorldTransform() override { return mWorld; }
    R::MeshBinding mBinding;
    float mWorld[16] = {};
};

// The G-buffer program code in the albedo (constant 0) and, with caster,
// the caster mesh program for both caster passes.
inline void buildRoomMeshShader(R::ShaderRecord& record, const float albedo[3], const char* code = kGBufferMeshCodeName,
                                bool caster = true)
{
    ShaderDataProgram gBuffer;
    gBuffer.mStateWords[0] = R::kStateWriteRed | R::kStateWriteGreen | R::kStateWriteBlue | R::kStateWriteAlpha |
                             R::kStateDepthWrite | (uint64_t(R::kCompareLessEqual) << R::kStateDepthCompareShift) |
                             (uint64_t(R::kCompareAlways) << R::kStateStencilCompareShift) |
                             (uint64_t(R::kBlendOne) << R::kStateSourceColorShift) |
                             (uint64_t(R::kBlendOne) << R::kStateSourceAlphaShift);
    gBuffer.mConstants = {{0, {albedo[0], albedo[1], albedo[2], 1.0f}, 0x7101}};
    gBuffer.mCode = shaderCodeNaming(code);
    ShaderDataProgram casterProgram = gBuffer;
    casterProgram.mCode = shaderCodeNaming(kCasterMeshCodeName);
    ShaderDataSection section;
    section.mId = uint8_t(R::shaderSectionId(R::getBackendKind()));
    section.mPrograms = {gBuffer};
    section.mPasses = {{R::kPassDeferredGeometry, 0}};
    if (caster) {
        section.mPrograms.push_back(casterProgram);
        section.mPasses.push_back({R::kPassShadowCaster, 1});
        section.mPasses.push_back({R::kPassShadowCasterSecond, 1});
    }
    const std::vector<uint8_t> file = writeShaderData({section});
    R::ParsedShader parsed;
    R::parseShaderData(file.data(), file.size(), section.mId, "build://sc/roomMesh", parsed);
    R::buildShader(parsed, &record);
}

// The fixture box's 36 vertices in its drawing order (two triangles a
// face), so the mesh's triangles are the fixture box's, winding and
// diagonals alike: its corners (bits 1 x, 2 y, 4 z picking the maximum)
// with the face normals.
inline void boxVertices(const RoomBox& box, std::vector<SkinnedMeshVertex>& vertices, std::vector<uint16_t>& indexes)
{
    static const uint8_t kFaces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                       2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    static const float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (uint16_t v = 0; v < 36; ++v) {
        SkinnedMeshVertex vertex = {};
        for (int k = 0; k < 3; ++k) {
            vertex.mPosition[k] = kFaces[v] & (1 << k) ? box.mMax[k] : box.mMin[k];
            vertex.mNormal[k] = kNormals[v / 6][k];
        }
        vertex.mWeights[0] = 1.0f;
        vertices.push_back(vertex);
        indexes.push_back(v);
    }
}

class LitMeshRoom {
public:
    LitMeshRoom() = default;
    LitMeshRoom(const LitMeshRoom&) = delete;
    LitMeshRoom& operator=(const LitMeshRoom&) = delete;

    // Into a started lit room: the mesh start-up, the box records and
    // sources, the scene query. False (with why()) when a step fails.
    bool install(LitRoomScene& room)
    {
        if (!putLibrary(*room.mpDevice, "Testing/GBufferMesh.mtlb", kGBufferMeshCodeName) ||
            !putLibrary(*room.mpDevice, "Testing/ShadowCasterMesh.mtlb", kCasterMeshCodeName) ||
            !putLibrary(*room.mpDevice, "Testing/GBufferSkinnedMesh.mtlb", kGBufferSkinnedMeshCodeName))
            return fail("a mesh function library is missing");
        if (!R::createMeshRendering(&room.mArenas, nullptr))
            return fail("the mesh start-up failed");
        mbMeshes = true;
        R::getMeshManager()->setLoader(&mLoader);
        for (size_t i = 0; i < room.mBoxes.size(); ++i) {
            const RoomBox& box = room.mBoxes[i];
            std::vector<SkinnedMeshVertex> vertices;
            std::vector<uint16_t> indexes;
            boxVertices(box, vertices, indexes);
            std::vector<MeshRecordSubMesh> parts(2);
            for (uint32_t part = 0; part < 2; ++part) {
                parts[part].mFirstIndex = part * 18;
                parts[part].mIndexCount = 18;
                const float bounds[6] = {box.mMin[0], box.mMin[1], box.mMin[2], box.mMax[0], box.mMax[1], box.mMax[2]};
                std::memcpy(parts[part].mBounds, bounds, sizeof(bounds));
            }
            const std::string name = "Meshes/litRoomBox" + std::to_string(i) + ".mesh";
            mMeshRecords[name] = meshRecordOf(vertices, indexes, parts, false);
            mRecords.emplace_back();
            buildRoomMeshShader(mRecords.back(), box.mAlbedo);
            mMaterials.emplace_back();
            mMaterials.back().mpRecord = &mRecords.back();
            mMaterialOf[name] = &mMaterials.back();
            addSource(R::getStaticMeshEngine(), name.c_str(), nullptr);
            mItems.push_back(mSources.back().get());
        }
        if (mLoader.mLoads.size() != room.mBoxes.size())
            return fail("a box is not loading");
        if (!finishLoads())
            return false;
        room.mSettings.mpSceneQuery = &roomMeshQuery;
        room.mSettings.mpQueryUserData = this;
        return true;
    }

    // count bars over the floor, each curled by its own angle a bone, into
    // the G-buffer in amber; after install.
    bool addSkinnedBars(uint32_t count)
    {
        std::vector<SkinnedMeshVertex> vertices;
        std::vector<uint16_t> indexes;
        makeRoomBar(vertices, indexes);
        std::vector<MeshRecordSubMesh> parts(1);
        parts[0].mIndexCount = uint32_t(indexes.size());
        parts[0].mBoneCount = kMeshRoomBones;
        for (uint32_t b = 0; b < kMeshRoomBones; ++b)
            parts[0].mBones[b] = uint8_t(b);
        const float barBounds[6] = {0, -0.05f, -0.05f, kMeshRoomBoneLength * kMeshRoomBones, 0.05f, 0.05f};
        std::memcpy(parts[0].mBounds, barBounds, sizeof(barBounds));
        mMeshRecords[kMeshRoomBar] = meshRecordOf(vertices, indexes, parts, true);
        mRecords.emplace_back();
        buildRoomMeshShader(mRecords.back(), kMeshRoomAmber, kGBufferSkinnedMeshCodeName, false);
        mMaterials.emplace_back();
        mMaterials.back().mpRecord = &mRecords.back();
        mMaterialOf[kMeshRoomBar] = &mMaterials.back();

        mParents.resize(kMeshRoomBones);
        mInverseBind.resize(kMeshRoomBones);
        for (uint32_t b = 0; b < kMeshRoomBones; ++b) {
            mParents[b] = b == 0 ? R::AnimSkeleton::kNoBone : uint16_t(b - 1);
            mInverseBind[b] = R::AnimTransform::identity();
            mInverseBind[b].mTranslation[0] = -kMeshRoomBoneLength * float(b);
        }
        mSkeleton.mBoneCount = kMeshRoomBones;
        mSkeleton.mpParents = mParents.data();
        mSkeleton.mpInverseBind = mInverseBind.data();
        mLocals.resize(count);
        mPoses.resize(count);
        for (uint32_t bar = 0; bar < count; ++bar) {
            const float half = 0.5f * 0.012f * float(bar % 8 + 1);
            mLocals[bar].assign(kMeshRoomBones, R::AnimTransform::identity());
            for (uint32_t b = 1; b < kMeshRoomBones; ++b) {
                mLocals[bar][b].mTranslation[0] = kMeshRoomBoneLength;
                mLocals[bar][b].mRotation[2] = std::sin(half);
                mLocals[bar][b].mRotation[3] = std::cos(half);
            }
            R::AnimClipList::init(&mPoses[bar]);
            mPoses[bar].mpSkeleton = &mSkeleton;
            mPoses[bar].mpOverridePose = mLocals[bar].data();
        }
        for (uint32_t bar = 0; bar < count; ++bar) {
            float world[16];
            const float x = -5.5f + 7.0f * float(bar % 8) / 7.0f;
            const float z = -4.0f + 8.0f * float(bar / 8 % 8) / 7.0f;
            scaleAndMove(world, 1, 1, 1, x, 0.3f + 0.1f * float(bar / 64), z);
            addSource(R::getSkinnedMeshEngine(), kMeshRoomBar, world);
            mSources.back()->mBinding.mpPose = &mPoses[bar];
            mBars.push_back(mSources.back().get());
        }
        return finishLoads();
    }

    // Before the room stops: the meshes and the mesh start-up.
    void releaseMeshes()
    {
        if (!mbMeshes)
            return;
        for (std::unique_ptr<LitRoomMeshSource>& source : mSources)
            R::releaseMesh(source->mBinding);
        R::getMeshManager()->detachLoader();
        R::destroyMeshRendering();
        mbMeshes = false;
    }
    // After the room stopped.
    void freeMaterials()
    {
        for (R::ShaderRecord& record : mRecords)
            freeShaderPrograms(record);
        mRecords.clear();
    }

    const std::string& why() const { return mWhy; }

    static uint32_t roomMeshQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t,
                                  void* userData)
    {
        const auto& room = *static_cast<const LitMeshRoom*>(userData);
        if (kind != G::kScenePassOpaque && kind != G::kScenePassShadowCasters)
            return 0;
        uint32_t count = 0;
        for (size_t i = 0; i < room.mItems.size() && count < capacity; ++i)
            out[count++] = room.mItems[i];
        for (size_t i = 0; kind == G::kScenePassOpaque && i < room.mBars.size() && count < capacity; ++i)
            out[count++] = room.mBars[i];
        return count;
    }

    std::vector<R::GeometryItem*> mItems;
    std::vector<R::GeometryItem*> mBars;
    std::vector<std::unique_ptr<LitRoomMeshSource>> mSources;

private:
    bool fail(const char* why)
    {
        mWhy = why;
        return false;
    }

    void addSource(R::FrameListener* engine, const char* mesh, const float* world)
    {
        auto source = std::make_unique<LitRoomMeshSource>();
        source->mpEngine = engine;
        if (world)
            std::memcpy(source->mWorld, world, sizeof(source->mWorld));
        else
            scaleAndMove(source->mWorld, 1, 1, 1, 0, 0, 0);
        R::acquireMesh(source->mBinding, mesh, nullptr);
        mSources.push_back(std::move(source));
    }

    // The loads asked for since the last call, as the loading chain runs
    // them: decoded, uploaded, each part given its mesh's material.
    bool finishLoads()
    {
        for (; mDecoded < mLoader.mLoads.size(); ++mDecoded) {
            const OnDemandMeshLoader::Load& load = mLoader.mLoads[mDecoded];
            const std::string& record = mMeshRecords[load.mName];
            R::MeshDecodeContext context;
            if (!R::decodeMeshData(reinterpret_cast<const uint8_t*>(record.data()), uint32_t(record.size()),
                                   *R::getMeshManager(), context, nullptr) ||
                !R::uploadMeshBuffers(context))
                return fail("a mesh record does not decode");
            for (R::SubMesh* part = context.mpData->mpFirstSubMesh; part; part = part->mpNext)
                part->mpMaterial = mMaterialOf[load.mName];
            load.mpEntry->mpData = context.mpData;
        }
        mLoader.finishAll(*R::getMeshManager());
        for (const std::unique_ptr<LitRoomMeshSource>& source : mSources) {
            if (!source->mBinding.loadedData())
                return fail("a mesh did not load");
        }
        return true;
    }

    OnDemandMeshLoader mLoader;
    size_t mDecoded = 0;
    std::map<std::string, std::string> mMeshRecords;
    std::map<std::string, R::ShaderHandle*> mMaterialOf;
    // Deques: the materials point at their records, the parts at both.
    std::deque<R::ShaderRecord> mRecords;
    std::deque<R::ShaderHandle> mMaterials;
    // The bars' chain skeleton and one pose a bar.
    std::vector<uint16_t> mParents;
    std::vector<R::AnimTransform> mInverseBind;
    std::vector<std::vector<R::AnimTransform>> mLocals;
    R::AnimSkeleton mSkeleton = {};
    std::vector<R::AnimClipList> mPoses;
    bool mbMeshes = false;
    std::string mWhy;
};

} // namespace LitRoom

} // namespace Kiv::Testing
