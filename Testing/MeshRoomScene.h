/*
 * Builds the whole scene in memory and drives the mesh loading by hand. The geometry helpers fill
 * vertex and index lists, meshRecordOf turns them into records, and the scene acquires the meshes
 * by name, so that its own loader collects the requests, which it then answers from those records.
 * Call build first, then addTask for a frame, and colour once that frame has been executed;
 * release ends the scene. Engines, manager and task are handed pointers into the scene, so it has
 * to stay in place until then.
 */
#pragma once
// The mesh room: a floor and 48 boxes of two parts for the static mesh
// engine, and 64 bars of 36 bones, each in a pose of its own, for the
// skinned one, drawn with the fixture mesh materials as one forward task
// into a colour and depth target of 886 x 410. Both meshes are mesh records
// acquired by name and then decoded and uploaded as the loading chain does;
// their parts get the fixture materials in place of the material list's.
// The renderer, its front end and the mesh start-up (createMeshRendering)
// must be running. Header only: it needs the renderer, which the test
// support library does not link.
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/Meshes/MeshRendering.h"
#include "KivRasterizer/Meshes/MeshSource.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/ImageGolden.h"
#include "Testing/MeshMaterialFixture.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/OnDemandMeshLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

inline constexpr uint32_t kMeshRoomWidth = 886;
inline constexpr uint32_t kMeshRoomHeight = 410;
// buildScene lays the boxes out in 8 columns by 6 rows and the bars in 8 by 8, with the spacing
// written for those counts. A 49th box would start a row at z 6.3, past the floor's edge at 5.
inline constexpr uint32_t kMeshRoomBoxes = 48;
inline constexpr uint32_t kMeshRoomBars = 64;
inline constexpr uint32_t kMeshRoomBones = 36;
inline constexpr float kMeshRoomBoneLength = 0.1f;
inline constexpr float kMeshRoomStone[4] = {0.6f, 0.6f, 0.65f, 1.0f};
inline constexpr float kMeshRoomAmber[4] = {0.9f, 0.55f, 0.2f, 1.0f};

// Writes a matrix with the scales on the diagonal and the translation in elements 12 to 14, the
// layout the view and projection below also use.
inline void scaleAndMove(float* out, float sx, float sy, float sz, float x, float y, float z)
{
    const float values[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, x, y, z, 1};
    std::memcpy(out, values, sizeof(values));
}

class MeshRoomSource : public Kiv::Rasterizer::MeshSource {
public:
    Kiv::Rasterizer::MeshBinding* getMeshBinding() override { return &mBinding; }
    const float* getWorldTransform() override { return mWorld; }
    Kiv::Rasterizer::MeshBinding mBinding;
    // Zero until addSource copies a matrix in.
    float mWorld[16] = {};
};

inline constexpr char kMeshRoomBox[] = "Meshes/roomBox.mesh";
inline constexpr char kMeshRoomBar[] = "Meshes/roomBar.mesh";

// A mesh record of interleaved vertices (slots 0 and 1, with 9 and 10 when
// skinned) over the parts given.
inline std::string meshRecordOf(const std::vector<SkinnedMeshVertex>& vertices, const std::vector<uint16_t>& indexes,
                         const std::vector<MeshRecordSubMesh>& parts, bool skinned)
{
    MeshRecordSource source;
    source.mNames = {"Materials/Fixture"};
    source.mSubMeshes = parts;
    // The indexes arrive as uint16_t, so the vertex list must stay within 65,536 entries.
    source.mIndexSizeCode = 1;
    source.mVertexCount = uint32_t(vertices.size());
    MeshRecordStream stream;
    stream.mStride = sizeof(SkinnedMeshVertex);
    // The stream carries the full 48-byte vertex for rigid meshes too; they merely leave the
    // weights and bones undeclared.
    stream.mBytes.assign(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(SkinnedMeshVertex));
    source.mStreams = {stream};
    // The last number is the byte offset in SkinnedMeshVertex: normal after 12 bytes of position,
    // weights at 12 + 12 = 24, bones at 24 + 16 = 40. Reordering that struct means changing these.
    source.mAttributes = {{0, 0, Kiv::Rasterizer::kAttributeFloat, 3, 0}, {1, 0, Kiv::Rasterizer::kAttributeFloat, 3, 12}};
    if (skinned) {
        source.mAttributes.push_back({9, 0, Kiv::Rasterizer::kAttributeFloat, 4, 24});
        source.mAttributes.push_back({10, 0, Kiv::Rasterizer::kAttributeUShort, 4, 40});
    }
    source.mIndices.assign(indexes.begin(), indexes.end());
    // Widens the mesh's box until it encloses the box of every part.
    for (const MeshRecordSubMesh& part : parts) {
        for (int i = 0; i < 3; ++i) {
            source.mBounds[i] = std::min(source.mBounds[i], part.mBounds[i]);
            source.mBounds[3 + i] = std::max(source.mBounds[3 + i], part.mBounds[3 + i]);
        }
    }
    return meshRecord(source);
}

// The faces of a box from -1 to 1 one part, the last three the other.
inline void makeRoomBox(std::vector<SkinnedMeshVertex>& vertices, std::vector<uint16_t>& indexes)
{
    // Each face has four vertices of its own, so that its normal stays flat, and six indexes: 24
    // vertices and 36 indexes in all. The faces come in the order -x, +x, -y, +y, -z, +z, and
    // buildScene relies on it when it splits the indexes in two.
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            const uint16_t first = uint16_t(vertices.size());
            for (int corner = 0; corner < 4; ++corner) {
                float p[3];
                p[axis] = side;
                // Bit 0 of the corner picks the side along the next axis and bit 1 along the one
                // after, so corners 1 and 2 are the diagonal that both triangles share.
                p[(axis + 1) % 3] = corner & 1 ? 1.0f : -1.0f;
                p[(axis + 2) % 3] = corner & 2 ? 1.0f : -1.0f;
                float n[3] = {0, 0, 0};
                n[axis] = side;
                vertices.push_back({{p[0], p[1], p[2]}, {n[0], n[1], n[2]}, {1, 0, 0, 0}, {0, 0, 0, 0}});
            }
            indexes.insert(indexes.end(), {first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 2),
                                           uint16_t(first + 1), uint16_t(first + 3)});
        }
    }
}

// A bar along x over kMeshRoomBones bones of kMeshRoomBoneLength: two rings a bone, the one
// at its start shared half and half with the bone before.
inline void makeRoomBar(std::vector<SkinnedMeshVertex>& vertices, std::vector<uint16_t>& indexes)
{
    constexpr float kHalf = 0.05f;
    const float faces[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    // Two rings a bone and one to close the end: 2 * 36 + 1 = 73.
    constexpr uint32_t kRings = 2 * kMeshRoomBones + 1;
    for (const auto& face : faces) {
        const float ny = face[0], nz = face[1];
        // The two long edges of the face are its normal plus and minus the direction across it,
        // each scaled by kHalf: the face (0, 1) gets (-0.05, 0.05) and (0.05, 0.05).
        const float edges[2][2] = {{ny * kHalf - nz * kHalf, nz * kHalf + ny * kHalf},
                                   {ny * kHalf + nz * kHalf, nz * kHalf - ny * kHalf}};
        const uint16_t first = uint16_t(vertices.size());
        for (uint32_t ring = 0; ring < kRings; ++ring) {
            const float x = 0.5f * kMeshRoomBoneLength * float(ring);
            // The closing ring, 72, would fall on bone 36, which doesn't exist, so it is held to
            // bone 35.
            const uint16_t bone = uint16_t(std::min(ring / 2, kMeshRoomBones - 1));
            // Even rings sit on a joint. Ring 4, at x 0.2, is where bone 2 starts and is split
            // between bones 2 and 1, while ring 5, at 0.25, follows bone 2 alone. The first and
            // last rings have a bone on one side only and are not shared. A vertex that isn't
            // shared repeats its bone in the second slot with weight 0, so the index stays valid.
            const bool shared = ring % 2 == 0 && ring > 0 && ring / 2 < kMeshRoomBones;
            const float w = shared ? 0.5f : 1.0f;
            for (const auto& edge : edges)
                vertices.push_back({{x, edge[0], edge[1]},
                                    {0, ny, nz},
                                    {w, 1.0f - w, 0, 0},
                                    {bone, uint16_t(shared ? bone - 1 : bone), 0, 0}});
        }
        for (uint32_t ring = 0; ring + 1 < kRings; ++ring) {
            // Each ring added two vertices, so a and a + 1 are this ring's edges and a + 2 and a +
            // 3 the next one's.
            const uint16_t a = uint16_t(first + 2 * ring);
            indexes.insert(indexes.end(), {a, uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 2),
                                           uint16_t(a + 3)});
        }
    }
}

// Not copyable, because the skeleton, the poses, the bindings and the mesh parts point at its
// members.
struct MeshRoomScene {
    MeshRoomScene() = default;
    MeshRoomScene(const MeshRoomScene&) = delete;
    MeshRoomScene& operator=(const MeshRoomScene&) = delete;

    // Materials, meshes, sources and the target; false when the target or
    // a mesh cannot be made.
    bool build()
    {
        buildMeshMaterial(mStaticRecord, mStaticMaterial, kStaticMeshCode, kMeshRoomStone);
        buildMeshMaterial(mSkinnedRecord, mSkinnedMaterial, kSkinnedMeshCode, kMeshRoomAmber);
        // Set before anything here can return false, so that release also cleans up after a failed
        // build.
        mbBuilt = true;
        buildScene();
        Kiv::Rasterizer::TargetDescription description = {};
        description.mWidth = kMeshRoomWidth;
        description.mHeight = kMeshRoomHeight;
        description.mColorCount = 1;
        description.mColorFormats[0] = 1;
        description.mbHasDepth = 1;
        description.mDepthFormat = 21;
        mpTarget = Kiv::Rasterizer::getPooledRenderTarget(description);
        // buildScene returns nothing and skips a load that fails, so a failure is looked for here,
        // in the bindings.
        for (const std::unique_ptr<MeshRoomSource>& source : mSources) {
            if (!source->mBinding.loadedData())
                return false;
        }
        return mpTarget && mpTarget->mpColor[0] && mpTarget->mpDepth;
    }
    // Before the mesh start-up is torn down: the meshes and the materials.
    void release()
    {
        // Lets the destructor run after an explicit release, when the mesh manager may already be
        // gone; without the flag it would release everything twice.
        if (!mbBuilt)
            return;
        for (std::unique_ptr<MeshRoomSource>& source : mSources)
            Kiv::Rasterizer::releaseMesh(source->mBinding);
        // The manager was given the address of mLoader, a member that goes away with the scene.
        Kiv::Rasterizer::getMeshManager()->detachLoader();
        freeShaderPrograms(mStaticRecord);
        freeShaderPrograms(mSkinnedRecord);
        mbBuilt = false;
    }
    ~MeshRoomScene() { release(); }

    // Adds the room's task to a frame's command list; the task must outlive
    // the frame's execution.
    void addTask(Kiv::Rasterizer::CommandList& list)
    {
        using namespace Kiv::Rasterizer;
        mTarget = PassTarget(0, 0, uint16_t(kMeshRoomWidth), uint16_t(kMeshRoomHeight));
        mTarget.mpTarget = mpTarget;
        std::memcpy(mCamera.mView, mView, sizeof(mView));
        std::memcpy(mCamera.mProjection, mProjection, sizeof(mProjection));
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(mCamera.mInverseView, identity, sizeof(identity));
        // The task receives the addresses of the item list, the target and the camera, so none of
        // them may change while it is in use. Another call replaces the task, so the frame that
        // uses the earlier one must have been executed by then.
        mpTask = std::make_unique<RenderTask>("meshes", mItems.data(), uint32_t(mItems.size()),
                                              getRenderPass(kRenderPassForward), &mTarget, &mCamera, true);
        mpTask->setClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        // The materials pass on less, so clearing to the farthest depth lets the first surface at
        // each pixel through.
        mpTask->setClearDepth(1.0f);
        RenderFrame::addTask(list, *mpTask, false);
    }

    // The target's colour, top row first.
    RgbaImage colour() const
    {
        RgbaImage image;
        image.width = kMeshRoomWidth;
        image.height = kMeshRoomHeight;
        image.rgba.resize(size_t(kMeshRoomWidth) * kMeshRoomHeight * 4);
        // This reads the texture's memory directly and doesn't wait for the GPU, so the frame has
        // to be complete. Rows are packed tightly, 886 * 4 = 3,544 bytes each.
        mpTarget->mpColor[0]->mpTexture->getBytes(image.rgba.data(), kMeshRoomWidth * 4,
                                                  Kiv::Platform::MTLRegionMake2D(0, 0, kMeshRoomWidth, kMeshRoomHeight),
                                                  0);
        return image;
    }

    void buildScene()
    {
        std::vector<SkinnedMeshVertex> vertices;
        std::vector<uint16_t> indexes;
        makeRoomBox(vertices, indexes);
        std::vector<MeshRecordSubMesh> parts(2);
        for (uint32_t part = 0; part < 2; ++part) {
            // 18 indexes are three faces: the first part takes -x, +x and -y, the second the rest.
            // Both carry the bounds of the whole box.
            parts[part].mFirstIndex = part * 18;
            parts[part].mIndexCount = 18;
            const float bounds[6] = {-1, -1, -1, 1, 1, 1};
            std::memcpy(parts[part].mBounds, bounds, sizeof(bounds));
        }
        mRecords[kMeshRoomBox] = meshRecordOf(vertices, indexes, parts, false);
        vertices.clear();
        indexes.clear();
        makeRoomBar(vertices, indexes);
        parts.assign(1, {});
        parts[0].mIndexCount = uint32_t(indexes.size());
        parts[0].mBoneCount = kMeshRoomBones;
        for (uint32_t b = 0; b < kMeshRoomBones; ++b)
            parts[0].mBones[b] = uint8_t(b);
        // The box of the straight bar, 0.1 * 36 = 3.6 long.
        const float barBounds[6] = {0, -0.05f, -0.05f, kMeshRoomBoneLength * kMeshRoomBones, 0.05f, 0.05f};
        std::memcpy(parts[0].mBounds, barBounds, sizeof(barBounds));
        mRecords[kMeshRoomBar] = meshRecordOf(vertices, indexes, parts, true);

        mParents.resize(kMeshRoomBones);
        mInverseBind.resize(kMeshRoomBones);
        for (uint32_t b = 0; b < kMeshRoomBones; ++b) {
            // The bones form a chain, each hanging from the one before. At rest bone b starts at
            // 0.1 * b along x, and its inverse bind moves that point back to the origin: -1.0 for
            // bone 10.
            mParents[b] = b == 0 ? Kiv::Rasterizer::AnimSkeleton::kNoBone : uint16_t(b - 1);
            mInverseBind[b] = Kiv::Rasterizer::AnimTransform::identity();
            mInverseBind[b].mTranslation[0] = -kMeshRoomBoneLength * float(b);
        }
        mSkeleton.mBoneCount = kMeshRoomBones;
        mSkeleton.mpParents = mParents.data();
        mSkeleton.mpInverseBind = mInverseBind.data();
        // Both lists get their full size before the loop, as the poses point into mLocals and the
        // bindings into mPoses; growing either later would leave those pointers dangling.
        mLocals.resize(kMeshRoomBars);
        mPoses.resize(kMeshRoomBars);
        for (uint32_t bar = 0; bar < kMeshRoomBars; ++bar) {
            // Each bar curls up by its own angle a bone.
            const float half = 0.5f * 0.012f * float(bar % 8 + 1);
            mLocals[bar].assign(kMeshRoomBones, Kiv::Rasterizer::AnimTransform::identity());
            // Bone 0 keeps the identity, so the bar stays fixed at its start. The angle a bone
            // runs from 0.012 to 0.096 radians with bar % 8, so bars in one column curl alike, and
            // the strongest turns 35 * 0.096 = 3.36 radians by its last bone.
            for (uint32_t b = 1; b < kMeshRoomBones; ++b) {
                mLocals[bar][b].mTranslation[0] = kMeshRoomBoneLength;
                // A rotation about z as a quaternion, which takes the sine and cosine of half the
                // angle.
                mLocals[bar][b].mRotation[2] = std::sin(half);
                mLocals[bar][b].mRotation[3] = std::cos(half);
            }
            Kiv::Rasterizer::AnimClipList::init(&mPoses[bar]);
            mPoses[bar].mpSkeleton = &mSkeleton;
            mPoses[bar].mpOverridePose = mLocals[bar].data();
        }

        Kiv::Rasterizer::StaticMeshGeometryEngine* statics = Kiv::Rasterizer::getStaticMeshEngine();
        Kiv::Rasterizer::SkinnedMeshGeometryEngine* skinned = Kiv::Rasterizer::getSkinnedMeshEngine();
        // Has to come before the first acquireMesh, so that the requests land in mLoader.
        Kiv::Rasterizer::getMeshManager()->setLoader(&mLoader);
        const auto addSource = [&](Kiv::Rasterizer::FrameListener* engine, const char* mesh, const float* world) {
            auto source = std::make_unique<MeshRoomSource>();
            source->mpEngine = engine;
            Kiv::Rasterizer::acquireMesh(source->mBinding, mesh, nullptr);
            std::memcpy(source->mWorld, world, sizeof(source->mWorld));
            // The raw pointer stays good after the move below, since only the unique_ptr moves and
            // not the source it owns.
            mItems.push_back(source.get());
            mSources.push_back(std::move(source));
        };
        float world[16];
        // The floor is the same box flattened: 0.1 to either side of y -0.1, which puts its top at
        // 0.
        scaleAndMove(world, 8.0f, 0.1f, 5.0f, 0.0f, -0.1f, 0.0f);
        addSource(statics, kMeshRoomBox, world);
        for (uint32_t i = 0; i < kMeshRoomBoxes; ++i) {
            const float x = -7.0f + 14.0f * float(i % 8) / 7.0f;
            const float z = -4.5f + 9.0f * float(i / 8) / 5.0f;
            // Half an edge, as the box runs from -1 to 1: 0.15, 0.2 or 0.25. Raising the centre by
            // size + 0.05 leaves a gap of 0.05 above the floor.
            const float size = 0.15f + 0.05f * float(i % 3);
            scaleAndMove(world, size, size, size, x, size + 0.05f, z);
            addSource(statics, kMeshRoomBox, world);
        }
        for (uint32_t bar = 0; bar < kMeshRoomBars; ++bar) {
            const float x = -6.5f + 12.0f * float(bar % 8) / 7.0f;
            const float z = -4.0f + 8.0f * float(bar / 8) / 7.0f;
            scaleAndMove(world, 1, 1, 1, x - 1.5f, 0.8f, z);
            addSource(skinned, kMeshRoomBar, world);
            // addSource appends, so the last source is the bar just added.
            mSources.back()->mBinding.mpPose = &mPoses[bar];
        }
        // The loads the manager asked for, as the loading chain runs them.
        for (const OnDemandMeshLoader::Load& load : mLoader.mLoads) {
            const std::string& record = mRecords[load.mName];
            Kiv::Rasterizer::MeshDecodeContext context;
            if (!Kiv::Rasterizer::decodeMeshData(reinterpret_cast<const uint8_t*>(record.data()), uint32_t(record.size()),
                                   *Kiv::Rasterizer::getMeshManager(), context, nullptr) ||
                !Kiv::Rasterizer::uploadMeshBuffers(context))
                continue;
            Kiv::Rasterizer::ShaderHandle* material = load.mName == kMeshRoomBar ? &mSkinnedMaterial : &mStaticMaterial;
            // The materials are replaced before the entry gets the data, so no part is drawn with
            // the one its record names.
            for (Kiv::Rasterizer::SubMesh* part = context.mpData->mpFirstSubMesh; part; part = part->mpNext)
                part->mpMaterial = material;
            load.mpEntry->mpData = context.mpData;
        }
        // Comes after the loop, so that the entries already hold their data when the loads are
        // finished.
        mLoader.finishAll(*Kiv::Rasterizer::getMeshManager());
        // The camera 9 up and 14 back, looking down at the room's middle.
        const float angle = 0.55f;
        const float c = std::cos(angle), s = std::sin(angle);
        // Tilts the world about x and then pushes it 14 along -z. The eye is therefore 14 from the
        // origin: 14 * sin(0.55), about 7.3, up and 14 * cos(0.55), about 11.9, back.
        const float view[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, -14.0f, 1};
        std::memcpy(mView, view, sizeof(view));
        const float aspect = float(kMeshRoomWidth) / float(kMeshRoomHeight);
        // 0.45 radians is half the vertical field of view.
        const float f = 1.0f / std::tan(0.45f), n = 1.0f, far = 40.0f;
        // Looks along -z and maps depth to -1 to 1 after the divide: z -1 gives -1 / 1, and z -40
        // gives 40 / 40 = 1.
        const float projection[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (n + far) / (n - far), -1,
                                      0, 0, 2 * n * far / (n - far), 0};
        std::memcpy(mProjection, projection, sizeof(projection));
    }


    Kiv::Rasterizer::ShaderRecord mStaticRecord;
    Kiv::Rasterizer::ShaderRecord mSkinnedRecord;
    Kiv::Rasterizer::ShaderHandle mStaticMaterial;
    Kiv::Rasterizer::ShaderHandle mSkinnedMaterial;
    OnDemandMeshLoader mLoader;
    std::map<std::string, std::string> mRecords;
    std::vector<std::unique_ptr<MeshRoomSource>> mSources;
    // Borrowed pointers to the sources above, in the same order.
    std::vector<Kiv::Rasterizer::GeometryItem*> mItems;
    // The bars' chain skeleton and one pose a bar.
    std::vector<uint16_t> mParents;
    std::vector<Kiv::Rasterizer::AnimTransform> mInverseBind;
    std::vector<std::vector<Kiv::Rasterizer::AnimTransform>> mLocals;
    Kiv::Rasterizer::AnimSkeleton mSkeleton = {};
    std::vector<Kiv::Rasterizer::AnimClipList> mPoses;
    Kiv::Rasterizer::RenderTarget* mpTarget = nullptr;
    float mView[16] = {};
    float mProjection[16] = {};
    Kiv::Rasterizer::PassTarget mTarget;
    Kiv::Rasterizer::RenderCamera mCamera;
    std::unique_ptr<Kiv::Rasterizer::RenderTask> mpTask;
    bool mbBuilt = false;
};

} // namespace Kiv::Testing
