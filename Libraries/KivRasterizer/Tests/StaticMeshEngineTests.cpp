/*
 * Checks how the static mesh engine turns a mesh source into draw records: which sub-meshes get
 * one, with which material and world matrix, and which are culled. The fixture's build() clears
 * its list, runs buildDraw and returns the records in order; one test goes on to execute a record
 * on a recording back end. Further tests call the mesh binding and the mesh entry directly, for
 * lightmap overrides and for whether a material reads the depth buffer. The texture test works on
 * a shared resource manager, which it resets before and after use.
 */
#include "KivBase/Math/Frustum.h"
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Geometry/StaticMeshGeometryEngine.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshSource.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivVFS/UrlText.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::kIdentity;
using Kiv::Testing::kNotDrawnHash;
using Kiv::Testing::MeshFixture;
using Kiv::Testing::SelectingPass;

namespace {

// Keeps the order of the list, which the tests rely on when they match records to sub-meshes by
// index. The cast is unchecked and fits records of the static engine only.
std::vector<const StaticMeshDrawRecord*> records(const DrawList& list)
{
    std::vector<const StaticMeshDrawRecord*> out;
    for (DrawRecord* record = list.head(); record; record = record->mpNext)
        out.push_back(static_cast<const StaticMeshDrawRecord*>(record));
    return out;
}

class StaticMeshEngineTest : public testing::Test {
protected:
    // The frame argument is null, so these tests hold the engine to working without one. The task
    // is needed for culling alone, and most callers leave it out.
    std::vector<const StaticMeshDrawRecord*> build(MeshFixture& mesh, RenderTask* task = nullptr)
    {
        mList.clear();
        mEngine.buildDraw(nullptr, &mPass, task, static_cast<GeometryItem*>(&mesh.mSource), &mList);
        return records(mList);
    }

    FrameArenas mArenas;
    StaticMeshGeometryEngine mEngine{&mArenas, nullptr};
    SelectingPass mPass;
    DrawList mList;
};

TEST_F(StaticMeshEngineTest, OneRecordPerDrawnSubMeshInOrder)
{
    MeshFixture mesh(3);
    mesh.mSource.mWorld[12] = 4.0f;
    std::vector<const StaticMeshDrawRecord*> got = build(mesh);
    ASSERT_EQ(got.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i]->mpSubMesh, &mesh.mSubMeshes[i]);
        EXPECT_EQ(got[i]->mpData, &mesh.mData);
        EXPECT_EQ(got[i]->mpPassState->mpShader, &mesh.mMaterials[i]);
        EXPECT_EQ(got[i]->mWorld[12], 4.0f);
    }
    // The flags' layer (bits 22-28) and group (bits 29-31) reach the pass.
    EXPECT_EQ(mPass.mLayer.load(), 7u);
    EXPECT_EQ(mPass.mGroup.load(), 0u);
    // Layer 5 and group 3 pack to 0x61400000. Both values differ from the ones before, so a pass
    // that kept the old ones would fail.
    mesh.mSource.mFlags = (5u << 22) | (3u << 29);
    build(mesh);
    EXPECT_EQ(mPass.mLayer.load(), 5u);
    EXPECT_EQ(mPass.mGroup.load(), 3u);

    // The world matrix is the source's when the record was made.
    mesh.mSource.mWorld[12] = 9.0f;
    // The record comes from the first build, two builds of this list ago at most, and is read
    // after the list was cleared. It must hold its own copy of the matrix and outlive the clear.
    EXPECT_EQ(got[0]->mWorld[12], 4.0f);

    // With this name hash on material 1 the pass takes nothing for sub-mesh 1. The others keep
    // their order and close up, so the second record now belongs to sub-mesh 2.
    mesh.mRecords[1].mNameHash = kNotDrawnHash;
    got = build(mesh);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->mpSubMesh, &mesh.mSubMeshes[0]);
    EXPECT_EQ(got[1]->mpSubMesh, &mesh.mSubMeshes[2]);
}

TEST_F(StaticMeshEngineTest, SourcesWithoutAUsableMeshGiveNoRecord)
{
    MeshFixture loading(2);
    // The four sources fail at different points: the state, the decoded data, the number of
    // sub-meshes and the entry itself. The last two checks of data and entry would crash an engine
    // that followed the pointers first.
    loading.mEntry.mState = kMeshNotLoaded;
    EXPECT_TRUE(build(loading).empty());
    MeshFixture noData(2);
    noData.mEntry.mpData = nullptr;
    EXPECT_TRUE(build(noData).empty());
    MeshFixture noParts(0);
    EXPECT_TRUE(build(noParts).empty());
    MeshFixture unbound(2);
    unbound.mSource.mBinding.mpEntry = nullptr;
    EXPECT_TRUE(build(unbound).empty());
}

TEST_F(StaticMeshEngineTest, OverridesReplaceEveryMaterialAndMissingOnesAreSkipped)
{
    MeshFixture mesh(3);
    ShaderParamBlock block;
    mesh.mSource.mBinding.setParameterOverrides(&block);
    std::vector<const StaticMeshDrawRecord*> got = build(mesh);
    ASSERT_EQ(got.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const ShaderHandle* shader = got[i]->mpPassState->mpShader;
        // The record must use the handle of the instance made for its own sub-mesh. That handle
        // still leads to the mesh's material record and adds the override block to it.
        EXPECT_EQ(shader, &mesh.mSource.mBinding.mpOverrides->mInstances[i]->mHandle);
        EXPECT_EQ(shader->mpRecord, &mesh.mRecords[i]);
        EXPECT_EQ(shader->mpOverrides, &block);
    }
    // A sub-mesh the override list does not name has no material.
    MaterialOverrides& overrides = *mesh.mSource.mBinding.mpOverrides;
    // The engine must not fall back to the mesh's own material here: once an override list exists,
    // an empty place in it means that the sub-mesh is left out.
    overrides.mSubMeshes[1] = nullptr;
    got = build(mesh);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1]->mpSubMesh, &mesh.mSubMeshes[2]);
    mesh.mSource.mBinding.freeOverrides();
}

struct CullCase {
    const char* name;
    bool cull;
    uint32_t parts;
    // Sixteen floats with the translation in elements 12 to 14.
    float world[16];
    uint32_t expected;
};

TEST_F(StaticMeshEngineTest, CullsPartsOfMultiPartMeshesOutsideTheView)
{
    // The camera at the origin looks down +z; part 0 lies in front of it,
    // part 1 behind it.
    Kiv::Math::Frustum frustum;
    frustum.setPerspective({0, 0, 0}, {0, 0, 10}, {0, 1, 0}, 0.1f, 100.0f, 1.0f, 60.0f);
    RenderCamera camera;
    camera.mpFrustum = &frustum;
    // The target stays empty; the task takes its address, and culling needs the camera alone.
    PassTarget target;
    RenderTask task("meshes", nullptr, 0, &mPass, &target, &camera, false);
    // Turned half round about y, the parts change places.
    const CullCase kCases[] = {
        {"switch off", false, 2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 2},
        {"two parts", true, 2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1},
        {"one part behind", true, 1, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -20, 1}, 1},
        {"moved behind", true, 2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -20, 1}, 0},
        {"turned", true, 2, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 1},
    };
    for (const CullCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MeshFixture mesh(c.parts);
        // Part 0 spans 4 to 6 and part 1 spans -6 to -4 along z. Moved by -20 they lie at -16 to
        // -14 and -26 to -24, both behind the camera, so none is drawn. Negating z puts part 1 at
        // 4 to 6, and it is drawn instead. A mesh with a single part is drawn even when it lies
        // behind.
        mesh.setBounds(0, 4, 6);
        mesh.setBounds(1, -6, -4);
        std::memcpy(mesh.mSource.mWorld, c.world, sizeof(c.world));
        // Set for each row because the engine is shared. The last row leaves it on, so the check
        // without a camera further down tests the missing view and not the switch.
        mEngine.mbCullSubMeshes = c.cull;
        std::vector<const StaticMeshDrawRecord*> got = build(mesh, &task);
        ASSERT_EQ(got.size(), c.expected);
        if (c.expected == 1) {
            // The turned row is picked out by its name, so renaming it in the table means changing
            // it here as well.
            EXPECT_EQ(got[0]->mpSubMesh, &mesh.mSubMeshes[std::strcmp(c.name, "turned") == 0 ? 1 : 0]);
        }
    }
    // Without a view nothing is culled.
    MeshFixture mesh(2);
    mesh.setBounds(0, 4, 6);
    mesh.setBounds(1, -6, -4);
    RenderTask blind("meshes", nullptr, 0, &mPass, &target, nullptr, false);
    EXPECT_EQ(build(mesh, &blind).size(), 2u);
}

TEST_F(StaticMeshEngineTest, RecordDrawsTheSubMeshWithTheWorldMatrix)
{
    Kiv::Testing::RecordingBackend backend;
    MeshFixture mesh(2);
    mesh.mSubMeshes[1].mPrimitive = 4;
    mesh.mSource.mWorld[13] = 2.5f;
    std::vector<const StaticMeshDrawRecord*> got = build(mesh);
    ASSERT_EQ(got.size(), 2u);
    backend.clear();
    // The records come back as pointers to const, while prepare() and execute() are not const. Two
    // calls in all are expected, so prepare() must not reach the back end by itself.
    const_cast<StaticMeshDrawRecord*>(got[1])->prepare();
    const_cast<StaticMeshDrawRecord*>(got[1])->execute();
    ASSERT_EQ(backend.calls().size(), 2u);
    const Kiv::Testing::BackendCall& matrix = backend.calls()[0];
    EXPECT_EQ(matrix.mName, "setMatrix");
    EXPECT_EQ(matrix.mSlot, 0u);
    EXPECT_EQ(matrix.mValues, std::vector<float>(mesh.mSource.mWorld, mesh.mSource.mWorld + 16));
    const Kiv::Testing::BackendCall& draw = backend.calls()[1];
    EXPECT_EQ(draw.mName, "drawIndexed");
    // This is the primitive set on the sub-mesh above, a value chosen to differ from the slot 0 of
    // the matrix call.
    EXPECT_EQ(draw.mSlot, 4u);
    EXPECT_EQ(draw.mValues, (std::vector<float>{6, 6, float(0xffff), 0}));
    EXPECT_EQ(draw.mpObject, &mesh.mData.mVertexLayout);
    // The index buffer travels as its address in a 64-bit word.
    EXPECT_EQ(draw.mWords, (std::vector<uint64_t>{uint64_t(reinterpret_cast<uintptr_t>(&mesh.mData.mIndexBuffer))}));
}

// Keeps the paths asked for; the textures stay loading.
class RequestLog : public TextureRequests {
public:
    // Answers true without touching the record, so a request counts as accepted though no pixels
    // ever arrive.
    bool request(const char* url, TextureRecord*) override
    {
        mUrls.emplace_back(url);
        return true;
    }
    std::vector<std::string> mUrls;
};

bool bindsTexture(const ShaderParamBlock* block, const char* name)
{
    if (!block)
        return false;
    for (uint32_t i = 0; i < block->entryCount(); ++i) {
        const ParamEntry& entry = block->entries()[i];
        // The name is not enough: the type bits of the word must say resource, or a plain value
        // under the same name would pass for a texture.
        if (entry.mNameHash == paramNameHash(name) && ((entry.mWord >> kParamTypeShift) & kParamTypeMask) == kParamResource)
            return true;
    }
    return false;
}

TEST(MeshLightmap, ANamedLightmapOverridesEverySubMesh)
{
    ResourceManager& textures = *ResourceManager::getInstance();
    RequestLog requests;
    // The manager is shared by the whole process. Textures left by another test could answer the
    // request below, and the log would stay empty.
    textures.reset();
    textures.setLoader(&requests);
    MeshFixture mesh(2);
    MeshBinding& binding = mesh.mSource.mBinding;

    binding.setLightmap("");
    binding.setLightmap(nullptr);
    EXPECT_EQ(binding.mpOverrides, nullptr);
    ShaderParamBlock own;
    binding.setParameterOverrides(&own);
    MaterialOverrides* kept = binding.mpOverrides;
    binding.setLightmap("");
    EXPECT_EQ(binding.mpOverrides, kept);
    // The lightmap part has to start from a binding with no overrides.
    binding.freeOverrides();

    binding.setLightmap("build://Lightmaps/room.tex");
    std::string hashed;
    ASSERT_TRUE(Kiv::VFS::hashedPath("build://Lightmaps/room.tex", hashed));
    // The loader is asked for the hashed path, not for the address given to setLightmap.
    EXPECT_EQ(requests.mUrls, std::vector<std::string>{hashed});
    ASSERT_NE(binding.mpOverrides, nullptr);
    ASSERT_EQ(binding.mpOverrides->mInstances.size(), 2u);
    for (const MaterialInstance* instance : binding.mpOverrides->mInstances)
        EXPECT_TRUE(bindsTexture(instance->mHandle.mpOverrides, "Lightmapping.mMap"));
    // Set again, the first block and its texture reference go with the old
    // overrides (the sanitizer build reports a leak otherwise).
    binding.setLightmap("build://Lightmaps/room.tex");
    // The texture is already known under that path, so setting it again rebuilds the overrides but
    // sends no second request.
    EXPECT_EQ(requests.mUrls.size(), 1u);
    binding.freeOverrides();

    // Without an entry nothing is overridden.
    MeshBinding empty;
    empty.setLightmap("build://Lightmaps/room.tex");
    EXPECT_EQ(empty.mpOverrides, nullptr);
    textures.reset();
    // The loader is a local object, so the manager must let go of it before the test returns.
    textures.setLoader(nullptr);
}

TEST(MeshDepthBuffer, AnsweredFromTheMaterialsPassBlocks)
{
    MeshFixture mesh(2);
    EXPECT_FALSE(mesh.mEntry.usesDepthBuffer());
    MeshEntry undecoded;
    EXPECT_FALSE(undecoded.usesDepthBuffer());

    struct BlockCase {
        const char* name;
        bool texture;
        bool expected;
    };
    // Name and kind must both match: the right name on a constant fails, and so does a texture
    // under another name.
    const BlockCase kCases[] = {
        {"DepthBuffer.mMap", true, true},
        {"DepthBuffer.mMap", false, false}, // a constant under that name
        {"Lightmapping.mMap", true, false},
    };
    for (const BlockCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.texture ? " texture" : " value"));
        ShaderParamTable* table = ShaderParamTable::create();
        const float value = 1.0f;
        if (c.texture)
            table->bindTexture(0, nullptr, c.name);
        else
            table->setValueByName(0, &value, 1, true, c.name);
        ShaderProgram program;
        program.mpBlock = table->compile();
        // The compiled block is used after its table is gone, so it must not lean on the table's
        // memory.
        ShaderParamTable::destroy(&table);
        // The second sub-mesh's material, at its last pass.
        mesh.mRecords[1].mpPrograms[kShaderPassSlots - 1] = &program;
        EXPECT_EQ(mesh.mEntry.usesDepthBuffer(), c.expected);
        // The program lives for one turn of the loop, so the slot is emptied before its pointer
        // would dangle.
        mesh.mRecords[1].mpPrograms[kShaderPassSlots - 1] = nullptr;
    }
}

} // namespace

// The pipelines ask an item's engine for its owner's binding: a mesh
// engine answers the source's own.
TEST_F(StaticMeshEngineTest, AnswersEachSourcesOwnBinding)
{
    MeshFixture first(1);
    MeshFixture second(2);
    // Asked through the base class, the way a caller without knowledge of the engine's type would.
    const FrameListener& engine = mEngine;
    EXPECT_EQ(engine.meshBinding(&first.mSource), &first.mSource.mBinding);
    EXPECT_EQ(engine.meshBinding(&second.mSource), &second.mSource.mBinding);
    // A null item gives null back instead of being followed.
    EXPECT_EQ(engine.meshBinding(nullptr), nullptr);
}
