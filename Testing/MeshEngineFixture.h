#pragma once
// Mesh engine fixtures: a pass that draws every material but a marked one,
// a mesh source, a loaded mesh of up to four sub-meshes whose parts,
// materials and entry live in the fixture, a skeleton to pose it with, and
// a one-sub-mesh binding with an engine that answers it and draws nothing.
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/FrameListener.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshSource.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiv::Testing {

using Kiv::Rasterizer::AnimClipList;
using Kiv::Rasterizer::AnimSkeleton;
using Kiv::Rasterizer::AnimTransform;
using Kiv::Rasterizer::DrawItem;
using Kiv::Rasterizer::FrameArenas;
using Kiv::Rasterizer::KeyedDrawItem;
using Kiv::Rasterizer::MeshBinding;
using Kiv::Rasterizer::MeshData;
using Kiv::Rasterizer::MeshEntry;
using Kiv::Rasterizer::RenderPass;
using Kiv::Rasterizer::ShaderHandle;
using Kiv::Rasterizer::ShaderRecord;
using Kiv::Rasterizer::SubMesh;
using Kiv::Rasterizer::kMeshLoaded;

inline constexpr uint32_t kNotDrawnHash = 0xdead;

inline constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Draws every material except those whose record carries kNotDrawnHash, and
// remembers the layer and group it was asked with.
class SelectingPass : public RenderPass {
public:
    SelectingPass() : RenderPass(0, 0) {}
    DrawItem* createDrawItem(FrameArenas& arenas, ShaderHandle* shader, uint32_t group, uint32_t layer) override
    {
        mGroup = group;
        mLayer = layer;
        if (!shader || !shader->mpRecord || shader->mpRecord->mNameHash == kNotDrawnHash)
            return nullptr;
        return arenas.make<KeyedDrawItem>(shader, 0, 0);
    }
    std::atomic<uint32_t> mGroup{99};
    std::atomic<uint32_t> mLayer{99};
};

class TestSource : public Kiv::Rasterizer::MeshSource {
public:
    MeshBinding* getMeshBinding() override { return &mBinding; }
    const float* getWorldTransform() override { return mWorld; }
    MeshBinding mBinding;
    float mWorld[16];
};

// A mesh of up to four sub-meshes, each with its own material and bounds.
struct MeshFixture {
    explicit MeshFixture(uint32_t parts)
    {
        for (uint32_t i = 0; i < parts; ++i) {
            mSubMeshes[i].mpMaterial = &mMaterials[i];
            mSubMeshes[i].mFirstIndex = i * 6;
            mSubMeshes[i].mIndexCount = 6;
            mMaterials[i].mpRecord = &mRecords[i];
            if (i + 1 < parts)
                mSubMeshes[i].mpNext = &mSubMeshes[i + 1];
        }
        mData.mpFirstSubMesh = parts ? &mSubMeshes[0] : nullptr;
        mEntry.mpData = &mData;
        mEntry.mState = kMeshLoaded;
        mSource.mBinding.mpEntry = &mEntry;
        std::memcpy(mSource.mWorld, kIdentity, sizeof(kIdentity));
        mSource.mFlags = 0x1c00000;
    }
    ~MeshFixture() { mSource.mBinding.clear(); }
    void setBounds(uint32_t part, float z0, float z1)
    {
        const float bounds[6] = {-1, -1, z0, 1, 1, z1};
        std::memcpy(mSubMeshes[part].mBounds, bounds, sizeof(bounds));
    }

    ShaderRecord mRecords[4];
    ShaderHandle mMaterials[4];
    SubMesh mSubMeshes[4];
    MeshData mData;
    MeshEntry mEntry;
    TestSource mSource;
};

// A skeleton whose bones all hang from bone 0 (the identity), each moved
// by its own index along x, so palette[b] translates by (b, 0, 0).
struct PoseFixture {
    explicit PoseFixture(uint16_t bones) : mParents(bones, 0), mInverseBind(bones, AnimTransform::identity())
    {
        mParents[0] = AnimSkeleton::kNoBone;
        for (uint16_t b = 0; b < bones; ++b) {
            AnimTransform local = AnimTransform::identity();
            local.mTranslation[0] = float(b);
            mLocal.push_back(local);
        }
        mSkeleton.mHeader = 0;
        mSkeleton.mBoneCount = bones;
        mSkeleton.mpNameHashes = nullptr;
        mSkeleton.mpParents = mParents.data();
        mSkeleton.mpInverseBind = mInverseBind.data();
    }
    // A pose of the skeleton (several may share it).
    AnimClipList makePose()
    {
        AnimClipList pose;
        AnimClipList::init(&pose);
        pose.mpSkeleton = &mSkeleton;
        pose.mpOverridePose = mLocal.data();
        return pose;
    }

    std::vector<uint16_t> mParents;
    std::vector<AnimTransform> mInverseBind;
    std::vector<AnimTransform> mLocal;
    AnimSkeleton mSkeleton;
};

// One sub-mesh whose material is mRecord, reached through mBinding. The
// owner fills the record's programs and clears the binding when done.
struct SingleSubMeshBinding {
    SingleSubMeshBinding()
    {
        mMaterial.mpRecord = &mRecord;
        mSubMesh.mpMaterial = &mMaterial;
        mData.mpFirstSubMesh = &mSubMesh;
        mEntry.mpData = &mData;
        mBinding.mpEntry = &mEntry;
    }
    SingleSubMeshBinding(const SingleSubMeshBinding&) = delete;
    SingleSubMeshBinding& operator=(const SingleSubMeshBinding&) = delete;

    ShaderRecord mRecord;
    ShaderHandle mMaterial;
    SubMesh mSubMesh;
    MeshData mData;
    MeshEntry mEntry;
    MeshBinding mBinding;
};

// Draws nothing; answers one binding for every item.
class EmptyMeshEngine : public Kiv::Rasterizer::FrameListener {
public:
    void addDraw(Kiv::Rasterizer::RenderFrame*, Kiv::Rasterizer::RenderPass*, Kiv::Rasterizer::RenderTask*, void*,
                 Kiv::Rasterizer::DrawList*) override
    {
    }
    const MeshBinding* meshBinding(const Kiv::Rasterizer::GeometryItem*) const override { return mpBinding; }
    const MeshBinding* mpBinding = nullptr;
};

} // namespace Kiv::Testing
