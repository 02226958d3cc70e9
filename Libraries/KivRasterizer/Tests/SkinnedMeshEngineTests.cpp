/*
 * Drives the skinned mesh engine through buildDraw and checks the records, the bone palettes and
 * the back-end calls that come out. The fixture's engine has no output buffers, so its records are
 * drawn with a palette upload; a separate test builds an engine with output buffers and reads back
 * the vertices deformed on the CPU. Palettes go through a frame result cache, so the tests also
 * pin down when two records share one and when a pose is evaluated again. The last test leaves the
 * engine out and compares the deforming kernels with a plain reference sum.
 */
#include "KivRasterizer/Animation/AnimClipList.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderCommand.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Geometry/SkinnedMeshGeometryEngine.h"
#include "Testing/LogCapture.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/RecordingBackend.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::MeshFixture;
using Kiv::Testing::PoseFixture;
using Kiv::Testing::SelectingPass;

namespace {

// Values for mData.mSkinning; the skip test uses 0 for a rigid mesh.
constexpr uint32_t kGpu = 2;
constexpr uint32_t kCpu = 1;

// The cast is unchecked, so the list must hold nothing but records of the skinned engine. The
// result points at the list's own records and copies none of them.
std::vector<SkinnedMeshDrawRecord*> records(const DrawList& list)
{
    std::vector<SkinnedMeshDrawRecord*> out;
    for (DrawRecord* record = list.head(); record; record = record->mpNext)
        out.push_back(static_cast<SkinnedMeshDrawRecord*>(record));
    return out;
}

class SkinnedMeshEngineTest : public testing::Test {
protected:
    // Clears the list first, so the returned size counts this build alone. Tests go on reading
    // records of an earlier build after a later one, so clearing the list must leave the records'
    // memory intact.
    std::vector<SkinnedMeshDrawRecord*> build(MeshFixture& mesh, SkinnedMeshGeometryEngine* engine = nullptr)
    {
        mList.clear();
        (engine ? engine : &mEngine)
            ->buildDraw(&mFrame, &mPass, nullptr, static_cast<GeometryItem*>(&mesh.mSource), &mList);
        return records(mList);
    }
    // Stores the pose's address, so the pose must stay alive and in place until the build is over.
    static void skin(MeshFixture& mesh, AnimClipList* pose, uint32_t mode)
    {
        mesh.mSource.mBinding.mpPose = pose;
        mesh.mData.mSkinning = mode;
    }

    // The frame and the engine keep pointers to the arenas, and the frame one to the cache.
    // Declared first, these two are constructed before their users and destroyed after them.
    FrameArenas mArenas;
    FrameResultCache mCache;
    RenderFrame mFrame{&mArenas, &mCache, nullptr};
    // The last argument asks for output buffers. With false there are none, which is what the
    // CPU-skinned skip case needs.
    SkinnedMeshGeometryEngine mEngine{&mArenas, nullptr, false};
    SelectingPass mPass;
    DrawList mList;
    // Eight bones make 7 the last valid bone index and 8 the first missing one.
    PoseFixture mBones{8};
};

TEST_F(SkinnedMeshEngineTest, SourcesSharingAPoseShareOnePalettePerFrame)
{
    AnimClipList pose = mBones.makePose();
    MeshFixture first(2);
    MeshFixture second(1);
    skin(first, &pose, kGpu);
    skin(second, &pose, kGpu);
    std::vector<SkinnedMeshDrawRecord*> a = build(first);
    std::vector<SkinnedMeshDrawRecord*> b = build(second);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 1u);
    // Sharing must hold between the sub-meshes of one source and also across two sources that
    // point at the same pose.
    EXPECT_EQ(a[0]->mpPalette, a[1]->mpPalette);
    EXPECT_EQ(b[0]->mpPalette, a[0]->mpPalette);
    EXPECT_EQ(b[0]->mpSkeleton, &mBones.mSkeleton);
    EXPECT_EQ(mCache.count(), 1u);
    // A palette entry takes 16 floats with the translation at elements 12 to 14, so index 3 * 16 +
    // 12 = 60 is the x translation of bone 3.
    EXPECT_EQ(a[0]->mpPalette[3 * 16 + 12], 3.0f); // bone 3 moved by 3 along x
    EXPECT_EQ(a[0]->mpOutput, nullptr);

    // The frame's prepare empties the cache: the pose is evaluated again.
    mCache.clear();
    std::vector<SkinnedMeshDrawRecord*> next = build(second);
    ASSERT_EQ(next.size(), 1u);
    // The addresses prove a new evaluation only while the first palette's memory stays taken. If
    // clearing the cache gave it back, the second palette could land on the same address.
    EXPECT_NE(next[0]->mpPalette, a[0]->mpPalette);
}

TEST_F(SkinnedMeshEngineTest, SourcesItCannotDrawGiveNoRecordAndNoPalette)
{
    AnimClipList pose = mBones.makePose();
    // A copy, so that taking the skeleton away leaves the pose of the other cases whole.
    AnimClipList bare = pose;
    bare.mpSkeleton = nullptr;
    struct SkipCase {
        const char* name;
        bool loaded;
        AnimClipList* pose;
        uint32_t mode;
    };
    // Each row spoils one condition and keeps the others good, so a failure points at the check
    // that is missing.
    const SkipCase kCases[] = {
        {"loading", false, &pose, kGpu},
        {"no pose", true, nullptr, kGpu},
        {"pose without skeleton", true, &bare, kGpu},
        {"rigid", true, &pose, 0},
        {"CPU-skinned without output buffers", true, &pose, kCpu},
    };
    for (const SkipCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MeshFixture mesh(2);
        skin(mesh, c.pose, c.mode);
        mesh.mEntry.mState = c.loaded ? kMeshLoaded : kMeshNotLoaded;
        EXPECT_TRUE(build(mesh).empty());
        // The cache is not cleared between rows. The count therefore also shows that no earlier
        // row evaluated and stored a palette before its source was turned down.
        EXPECT_EQ(mCache.count(), 0u);
    }
}

TEST_F(SkinnedMeshEngineTest, PalettesPastTheCacheAreEvaluatedButNotKept)
{
    std::vector<AnimClipList> poses;
    // The bound is inclusive, which makes one pose more than the cache can hold. All of them are
    // added before an address is taken, since a push_back that grows the vector would move the
    // poses.
    for (uint32_t i = 0; i <= FrameResultCache::kCapacity; ++i)
        poses.push_back(mBones.makePose());
    MeshFixture mesh(1);
    std::vector<const float*> palettes;
    for (AnimClipList& pose : poses) {
        skin(mesh, &pose, kGpu);
        std::vector<SkinnedMeshDrawRecord*> got = build(mesh);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_NE(got[0]->mpPalette, nullptr);
        palettes.push_back(got[0]->mpPalette);
    }
    // The build past the limit still gave a record with a palette; a full cache stops the keeping,
    // not the drawing.
    EXPECT_EQ(mCache.count(), FrameResultCache::kCapacity);
    // The 1,024th pose is shared, the 1,025th is evaluated again.
    skin(mesh, &poses[FrameResultCache::kCapacity - 1], kGpu);
    EXPECT_EQ(build(mesh)[0]->mpPalette, palettes[FrameResultCache::kCapacity - 1]);
    skin(mesh, &poses.back(), kGpu);
    EXPECT_NE(build(mesh)[0]->mpPalette, palettes.back());
}

TEST_F(SkinnedMeshEngineTest, SubMeshesNamingMissingBonesAreNotDrawn)
{
    Kiv::Testing::LogCapture log;
    AnimClipList pose = mBones.makePose();
    MeshFixture mesh(3);
    skin(mesh, &pose, kGpu);
    // Bones 7 and 1 both exist, so this sub-mesh stays drawable. It shows that the highest valid
    // index passes and that the order of the bones does not matter.
    mesh.mSubMeshes[0].mBoneCount = 2;
    mesh.mSubMeshes[0].mBones[0] = 7;
    mesh.mSubMeshes[0].mBones[1] = 1;
    mesh.mSubMeshes[1].mBoneCount = 2;
    mesh.mSubMeshes[1].mBones[0] = 1;
    mesh.mSubMeshes[1].mBones[1] = 8; // the skeleton has 8 bones
    // No bone is set here: the count alone must rule the sub-mesh out, because reading that many
    // entries would run past its table.
    mesh.mSubMeshes[2].mBoneCount = SubMesh::kMaxBones + 1;
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<SkinnedMeshDrawRecord*> got = build(mesh);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0]->mpSubMesh, &mesh.mSubMeshes[0]);
    }
    // Two sub-meshes are refused in each of two builds, four refusals in all, yet one message is
    // logged. A bad mesh must not fill the log frame after frame.
    EXPECT_EQ(log.count(), 1u);
    EXPECT_TRUE(log.contains("bone"));
}

struct UploadCase {
    const char* name;
    std::vector<uint8_t> bones;
    std::vector<uint32_t> expected; // palette entries uploaded, in order
};

TEST_F(SkinnedMeshEngineTest, GpuRecordsUploadTheBonesTheirSubMeshUses)
{
    Kiv::Testing::RecordingBackend backend;
    AnimClipList pose = mBones.makePose();
    const UploadCase kCases[] = {
        {"no bone table", {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"bones 5 then 2", {5, 2}, {5, 2}},
    };
    for (const UploadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MeshFixture mesh(1);
        skin(mesh, &pose, kGpu);
        // A count of 0 means that the sub-mesh has no table of its own, and the whole palette of
        // eight goes up.
        mesh.mSubMeshes[0].mBoneCount = uint8_t(c.bones.size());
        std::copy(c.bones.begin(), c.bones.end(), mesh.mSubMeshes[0].mBones);
        std::vector<SkinnedMeshDrawRecord*> got = build(mesh);
        ASSERT_EQ(got.size(), 1u);
        // Drops what came before, so that the calls counted below are those of execute() alone.
        backend.clear();
        got[0]->execute();
        std::vector<Kiv::Testing::BackendCall> palettes = backend.callsNamed("setMatrixPalette");
        ASSERT_EQ(palettes.size(), 2u);
        // For this call mSlot holds the number of matrices. With bones 5 and 2 that is 2, and the
        // values are palette floats 80 to 95 followed by 32 to 47: the order of the sub-mesh's
        // table, not of the skeleton.
        EXPECT_EQ(palettes[0].mSlot, c.expected.size());
        std::vector<float> wanted;
        for (uint32_t bone : c.expected)
            wanted.insert(wanted.end(), got[0]->mpPalette + bone * 16, got[0]->mpPalette + bone * 16 + 16);
        EXPECT_EQ(palettes[0].mValues, wanted);
        // The palette goes with this draw only.
        EXPECT_EQ(palettes[1].mSlot, 0u);
        EXPECT_EQ(palettes[1].mpObject, nullptr);
        std::vector<Kiv::Testing::BackendCall> draws = backend.callsNamed("drawIndexed");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].mValues, (std::vector<float>{0, 6, float(0xe3f), 0}));
        EXPECT_EQ(draws[0].mpObject, &mesh.mData.mVertexLayout);
        // The matrix has to be set before the draw that uses it.
        EXPECT_EQ(backend.calls().front().mName, "setMatrix");
    }
}

// The back end's vertex-layout functions under a recording table, so CPU
// skinning reads and writes real buffers while the draws are recorded.
void useMetalLayouts()
{
    // Binding into a local table and copying the layout entries alone leaves the draw, bind and
    // matrix entries of gBackendTable as they were. Call it once the RecordingBackend exists.
    BackendTable metal = {};
    bindMetalBuffers(metal);
    BackendTable& table = gBackendTable;
    table.mpLayoutConstruct = metal.mpLayoutConstruct;
    table.mpLayoutDestroy = metal.mpLayoutDestroy;
    table.mpLayoutReset = metal.mpLayoutReset;
    table.mpLayoutRelease = metal.mpLayoutRelease;
    table.mpLayoutAddBuffer = metal.mpLayoutAddBuffer;
    table.mpLayoutAddAttribute = metal.mpLayoutAddAttribute;
    table.mpLayoutLock = metal.mpLayoutLock;
    table.mpLayoutUnlock = metal.mpLayoutUnlock;
    table.mpLayoutBufferContents = metal.mpLayoutBufferContents;
    table.mpLayoutAttributePointer = metal.mpLayoutAttributePointer;
    table.mpLayoutAttributeStride = metal.mpLayoutAttributeStride;
    table.mpLayoutGetVertexCount = metal.mpLayoutGetVertexCount;
}

// Interleaved position, normal, four weights and four bone indexes: 48 bytes.
struct SkinnedVertex {
    // The attribute offsets 0, 12, 24 and 40 given to the layout in the test below are the offsets
    // of these members. Move or resize one and those must follow.
    float mPosition[3];
    float mNormal[3];
    float mWeights[4];
    uint16_t mBones[4];
};

TEST(SkinnedMeshCpuSkinning, DeformsIntoTheOutputBufferAndDrawsFromIt)
{
    Kiv::Testing::RenderHarness harness;
    ASSERT_TRUE(harness.ok());
    PoseFixture bones(8);
    AnimClipList pose = bones.makePose();
    MeshFixture mesh(1);
    {
        // The back end, the arenas and the engine live in this inner scope and end before the
        // mesh, the pose and the harness do.
        Kiv::Testing::RecordingBackend backend;
        useMetalLayouts();
        FrameArenas arenas;
        FrameResultCache cache;
        RenderFrame frame(&arenas, &cache, nullptr);
        SkinnedMeshGeometryEngine engine(&arenas, nullptr, true);
        ASSERT_NE(engine.output(), nullptr);
        EXPECT_EQ(engine.flags(), SkinnedMeshGeometryEngine::kFlagOutputBuffers);
        EXPECT_EQ(engine.output()->attributeStride(0), 52u);
        EXPECT_EQ(engine.output()->mVertexCount, 20000u);

        constexpr uint32_t kVertices = 16;
        std::vector<SkinnedVertex> vertices(kVertices);
        for (uint32_t v = 0; v < kVertices; ++v) {
            // Full weight on one bone makes the result easy to predict: the vertex moves exactly
            // as bone v % 8 does, and the other three influences add zero.
            vertices[v] = {{float(v), 1.0f, -2.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f},
                           {uint16_t(v % 8), 0, 0, 0}};
            if (v == 5)
                vertices[v].mBones[0] = 200; // past the skeleton: adds nothing
        }
        VertexLayout& layout = mesh.mData.mVertexLayout;
        layout.construct();
        layout.reset(kVertices);
        // The attributes and bufferContents below all refer to buffer 0, the value expected here.
        ASSERT_EQ(layout.addBuffer(nullptr, kVertices * sizeof(SkinnedVertex), 6, sizeof(SkinnedVertex)), 0);
        layout.addAttribute(0, 0, kAttributeFloat, 3, 0, false);
        layout.addAttribute(1, 0, kAttributeFloat, 3, 12, false);
        layout.addAttribute(9, 0, kAttributeFloat, 4, 24, false);
        layout.addAttribute(10, 0, kAttributeUShort, 4, 40, false);
        void* contents = layout.bufferContents(0);
        ASSERT_NE(contents, nullptr);
        std::memcpy(contents, vertices.data(), kVertices * sizeof(SkinnedVertex));
        mesh.mSource.mBinding.mpPose = &pose;
        mesh.mData.mSkinning = kCpu;

        DrawList list;
        // Without a pass no record may be made, even though the mesh and the pose are both usable.
        // The same list then serves the real build.
        engine.buildDraw(&frame, nullptr, nullptr, static_cast<GeometryItem*>(&mesh.mSource), &list);
        EXPECT_EQ(list.count(), 0u); // no pass
        SelectingPass pass;
        engine.buildDraw(&frame, &pass, nullptr, static_cast<GeometryItem*>(&mesh.mSource), &list);
        ASSERT_EQ(list.count(), 1u);
        auto* record = static_cast<SkinnedMeshDrawRecord*>(list.head());
        EXPECT_EQ(record->mpOutput, engine.output());
        backend.clear();
        record->execute();

        const auto* out = static_cast<const uint8_t*>(engine.output()->attributePointer(0));
        ASSERT_NE(out, nullptr);
        for (uint32_t v = 0; v < kVertices; ++v) {
            float position[3];
            float normal[3];
            // The output is a byte buffer with 52-byte vertices, the normal 12 bytes after the
            // position. Copying the floats out avoids reading them through a cast pointer.
            std::memcpy(position, out + v * 52, sizeof(position));
            std::memcpy(normal, out + v * 52 + 12, sizeof(normal));
            // Bone b moves by b along x, so vertex 9 at x = 9 follows bone 1 and ends at 10.
            // Vertex 5 has its whole weight on a missing bone: its blended matrix stays zero, and
            // position and normal collapse to zero.
            const float moved = v == 5 ? 0.0f : float(v) + float(v % 8);
            EXPECT_EQ(position[0], moved) << v;
            EXPECT_EQ(position[1], v == 5 ? 0.0f : 1.0f) << v;
            EXPECT_EQ(normal[1], v == 5 ? 0.0f : 1.0f) << v;
        }
        std::vector<Kiv::Testing::BackendCall> binds = backend.callsNamed("bindVertexLayout");
        ASSERT_EQ(binds.size(), 1u);
        // Two layouts take part: the mesh's own is bound, and the draw then names the engine's
        // output. The first value of the bind and the last value of the draw must agree.
        EXPECT_EQ(binds[0].mpObject, &layout);
        EXPECT_EQ(binds[0].mValues, (std::vector<float>{float(0x830), 0}));
        std::vector<Kiv::Testing::BackendCall> draws = backend.callsNamed("drawIndexed");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].mpObject, engine.output());
        EXPECT_EQ(draws[0].mValues, (std::vector<float>{0, 6, float(0xf9ff), float(0x830)}));
        // The vertices are already deformed, so a palette upload would be wasted.
        EXPECT_TRUE(backend.callsNamed("setMatrixPalette").empty());

        // A mesh larger than the output buffer holds is refused, once noted.
        Kiv::Testing::LogCapture log;
        struct SizeCase {
            uint32_t vertices;
            uint32_t records;
        };
        // At 52 bytes a vertex, 18,461 vertices need 959,972 bytes and 18,462 need 960,024. The
        // refusal starts between the two, well below the 20,000 that the output layout reports as
        // its vertex count.
        for (const SizeCase& c : {SizeCase{18461, 1}, SizeCase{18462, 0}, SizeCase{20000, 0}}) {
            SCOPED_TRACE(c.vertices);
            // The field alone changes while the buffer still holds 16 vertices, so the record made
            // for 18,461 is counted and never executed.
            layout.mVertexCount = c.vertices;
            list.clear();
            engine.buildDraw(&frame, &pass, nullptr, static_cast<GeometryItem*>(&mesh.mSource), &list);
            EXPECT_EQ(list.count(), c.records);
        }
        EXPECT_EQ(log.count(), 1u);
        // Puts the true count back before the layout goes. The mesh outlives this scope, so its
        // layout is destroyed by hand while the copied layout functions are still in use.
        layout.mVertexCount = kVertices;
        layout.destroy();
    }
}

// The CPU kernels against a double-precision reference of the same sum.
struct KernelCase {
    const char* name;
    uint32_t vectors; // slots 1.. present in the input
    // The number skinningKernel must return, which equals the count of vectors present.
    uint32_t kernel;
};

TEST(SkinningKernels, EachKernelMatchesTheReference)
{
    constexpr uint32_t kVertices = 64;
    constexpr uint32_t kBones = 6;
    constexpr uint32_t kInStride = 13; // floats: position, three vectors, a spare
    constexpr uint32_t kOutStride = 13;
    // A fixed seed repeats the same inputs from run to run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::vector<float> palette(kBones * 16);
    for (float& element : palette)
        element = value(random);
    std::vector<float> input(kVertices * kInStride);
    for (float& element : input)
        element = value(random);
    std::vector<float> weights(kVertices * 4);
    std::vector<uint16_t> bones(kVertices * 4);
    for (uint32_t v = 0; v < kVertices; ++v) {
        for (uint32_t k = 0; k < 4; ++k) {
            // Weights lie between 0 and 0.5 and are not made to add up to one. A kernel that
            // normalised them would miss the reference.
            weights[v * 4 + k] = std::abs(value(random)) / 4.0f;
            // Every seventh influence names a bone past the palette.
            bones[v * 4 + k] = uint16_t((v * 4 + k) % 7 == 6 ? kBones + 3 : (v + k) % kBones);
        }
    }
    const KernelCase kCases[] = {
        {"position only", 0, 0},
        {"one vector", 1, 1},
        {"two vectors", 2, 2},
        {"three vectors", 3, 3},
    };
    for (const KernelCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // No deformed value can reach this marker: a blended matrix element is at most 4 * 0.5 * 2
        // = 4 in size, so a position component is at most 3 * 2 * 4 + 4 = 28.
        constexpr float kUntouched = 123.0f;
        std::vector<float> output(kVertices * kOutStride, kUntouched);
        SkinningStreams streams;
        streams.mpPositions = reinterpret_cast<const uint8_t*>(input.data());
        // Strides are in bytes: 13 floats make 52, four float weights 16 and four 16-bit bone
        // indexes 8.
        streams.mStride = kInStride * 4;
        streams.mpWeights = reinterpret_cast<const uint8_t*>(weights.data());
        streams.mpBones = reinterpret_cast<const uint8_t*>(bones.data());
        streams.mWeightStride = 16;
        streams.mBoneStride = 8;
        streams.mpOutPositions = reinterpret_cast<uint8_t*>(output.data());
        streams.mOutStride = kOutStride * 4;
        for (uint32_t n = 0; n < 3; ++n) {
            // All three outputs are set, even where the input is left out. The kernel must be
            // chosen by the inputs, and an output without an input must stay as it was.
            streams.mpOutVectors[n] = reinterpret_cast<uint8_t*>(output.data() + 3 + 3 * n);
            if (n < c.vectors)
                streams.mpVectors[n] = reinterpret_cast<const uint8_t*>(input.data() + 3 + 3 * n);
        }
        ASSERT_EQ(skinningKernel(streams), c.kernel);
        deformVertices(streams, kVertices, palette.data(), kBones);
        for (uint32_t v = 0; v < kVertices; ++v) {
            double matrix[16] = {};
            for (uint32_t k = 0; k < 4; ++k) {
                const uint16_t bone = bones[v * 4 + k];
                // A missing bone drops out and its weight is not shared among the others, which is
                // what the kernels must do too.
                if (bone >= kBones)
                    continue;
                for (uint32_t e = 0; e < 16; ++e)
                    matrix[e] += double(weights[v * 4 + k]) * double(palette[bone * 16 + e]);
            }
            for (uint32_t attribute = 0; attribute < 4; ++attribute) {
                const float* in = &input[v * kInStride + 3 * attribute];
                const float* out = &output[v * kOutStride + 3 * attribute];
                for (uint32_t j = 0; j < 3; ++j) {
                    // Attribute 0 is the position and 1 to 3 are the vectors. With one vector,
                    // attributes 2 and 3 must still hold the marker.
                    if (attribute > c.vectors) {
                        EXPECT_EQ(out[j], kUntouched);
                        continue;
                    }
                    // Only the position takes the translation in elements 12 to 14; the vectors
                    // are turned and scaled but not moved, and not normalised either.
                    double expected = attribute == 0 ? matrix[12 + j] : 0.0;
                    for (uint32_t i = 0; i < 3; ++i)
                        expected += double(in[i]) * matrix[i * 4 + j];
                    EXPECT_NEAR(out[j], expected, 1e-5) << "vertex " << v << " attribute " << attribute;
                }
            }
            // The spare float closes each vertex, so a kernel that writes a fourth component after
            // the last vector is caught here.
            EXPECT_EQ(output[v * kOutStride + 12], kUntouched);
        }
    }
}

} // namespace
