// The fixture level of the level scenario drawn on the device: a world of
// the game (the role start-up) under a running composite root, the level
// spawned through the game's level archetype, whose presentation puts the
// game world view on the root with the level's play camera, dresses it with
// the shipped vignette and places the level's meshes and light. The
// meshes' records are served as the loading chain serves them (box
// geometry, the fixture's G-buffer material); the view draws the level
// through its deferred pipeline for five frames.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/ImageGolden.h"
#include "Testing/LitMeshRoomScene.h"
#include "Testing/LitRoomScene.h"
#include "Testing/LogCapture.h"
#include "Testing/MeshRoomScene.h"
#include "Testing/OnDemandMeshLoader.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/FixtureLevel.h"
#include "Testing/ShippedData.h"
#include "Testing/TextureFileLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace C = Kiv::Composite;
namespace T = Kiv::Testing;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;

// Each mesh of the fixture level as a box in its own space, with its colour.
struct LevelBox {
    const char* mName;
    float mMin[3];
    float mMax[3];
    float mAlbedo[3];
};
const LevelBox kLevelBoxes[] = {
    {"level://Meshes/Floor.mesh", {-8.0f, -0.1f, -8.0f}, {8.0f, 0.0f, 8.0f}, {0.7f, 0.7f, 0.7f}},
    {"level://Meshes/Pillar.mesh", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, {0.9f, 0.3f, 0.2f}},
    {"level://Meshes/Crate.mesh", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, {0.3f, 0.4f, 0.9f}},
};

class LevelGpuTest : public testing::Test, public T::LitRoomScene {
protected:
    LevelGpuTest() : LitRoomScene(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_TRUE(start());
        C::initialize(R::getRenderFrame());
        C::setScreenSize(float(kWidth), float(kHeight));
        ASSERT_TRUE(T::LitRoom::putLibrary(*mpDevice, "Testing/GBufferMesh.mtlb", T::LitRoom::kGBufferMeshCodeName));
        ASSERT_TRUE(T::LitRoom::putLibrary(*mpDevice, "Testing/ShadowCasterMesh.mtlb", T::LitRoom::kCasterMeshCodeName));
        ASSERT_TRUE(R::createMeshRendering(&mArenas, nullptr));
        mbMeshes = true;
        R::getMeshManager()->setLoader(&mMeshLoader);
        for (const LevelBox& box : kLevelBoxes) {
            T::LitRoom::RoomBox shape;
            std::memcpy(shape.mMin, box.mMin, sizeof(box.mMin));
            std::memcpy(shape.mMax, box.mMax, sizeof(box.mMax));
            std::vector<T::SkinnedMeshVertex> vertices;
            std::vector<uint16_t> indexes;
            T::LitRoom::boxVertices(shape, vertices, indexes);
            std::vector<T::MeshRecordSubMesh> parts(1);
            parts[0].mIndexCount = uint32_t(indexes.size());
            const float bounds[6] = {box.mMin[0], box.mMin[1], box.mMin[2], box.mMax[0], box.mMax[1], box.mMax[2]};
            std::memcpy(parts[0].mBounds, bounds, sizeof(bounds));
            mRecords[box.mName] = T::meshRecordOf(vertices, indexes, parts, false);
            mShaders.emplace_back();
            T::LitRoom::buildRoomMeshShader(mShaders.back(), box.mAlbedo);
            mMaterials.emplace_back();
            mMaterials.back().mpRecord = &mShaders.back();
            mMaterialOf[box.mName] = &mMaterials.back();
        }
        serveShippedVignette();
        mpScene = std::make_unique<T::ActorScene>(std::vector<T::TestActor>{}, T::SceneRole{});
        ASSERT_TRUE(mpScene->loaded());
    }
    void TearDown() override
    {
        mpScene.reset();
        if (mbTasks) {
            R::ResourceManager::getInstance()->reset();
            R::ResourceManager::getInstance()->setLoader(nullptr);
            Kiv::Base::TaskSystem::destroy();
        }
        if (mbMeshes) {
            R::getMeshManager()->detachLoader();
            R::destroyMeshRendering();
        }
        for (R::ShaderRecord& record : mShaders)
            T::freeShaderPrograms(record);
        C::shutdown();
        C::setScreenSize(C::kDefaultScreenWidth, C::kDefaultScreenHeight);
        stop();
    }

    // The game's vignette image, read from the build's data folder.
    void serveShippedVignette()
    {
        Kiv::Base::String packed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(G::GameWorldView::kVignetteImage, packed));
        const std::string path =
            T::shippedDataFolder() + "/" + std::string(packed.c_str()).substr(std::strlen("build://"));
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mbTasks = true;
        R::ResourceManager& manager = *R::ResourceManager::getInstance();
        manager.reset();
        manager.setLoader(&mTextureLoader);
        mTextureLoader.mFiles[packed.c_str()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The level's glare atlas: one soft white spot named as the
        // placement's glyph set (glares add their light: the colour fades
        // with the alpha).
        std::vector<uint8_t> spot(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const float dx = (float(x) - 7.5f) / 7.5f, dy = (float(y) - 7.5f) / 7.5f;
                const float fall = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
                uint8_t* texel = &spot[size_t(y * 16 + x) * 4];
                texel[0] = texel[1] = texel[2] = texel[3] = uint8_t(fall * 255.0f);
            }
        Kiv::Base::String atlas;
        ASSERT_TRUE(Kiv::VFS::hashedPath(mLevel.mGlare.mpImage, atlas));
        mTextureLoader.mFiles[atlas.c_str()] = T::atlasTexture(16, 16, {{mLevel.mGlare.mpFrame, 0, 0, 16, 16}}, spot);
    }

    // The loads the meshes asked for, as the loading chain finishes them.
    bool finishMeshLoads(std::string& why)
    {
        for (; mDecoded < mMeshLoader.mLoads.size(); ++mDecoded) {
            const T::OnDemandMeshLoader::Load& load = mMeshLoader.mLoads[mDecoded];
            const auto record = mRecords.find(load.mName);
            if (record == mRecords.end()) {
                why = "no record for " + load.mName;
                return false;
            }
            R::MeshDecodeContext context;
            if (!R::decodeMeshData(reinterpret_cast<const uint8_t*>(record->second.data()),
                                   uint32_t(record->second.size()), *R::getMeshManager(), context, nullptr) ||
                !R::uploadMeshBuffers(context)) {
                why = "the record of " + load.mName + " does not decode";
                return false;
            }
            for (R::SubMesh* part = context.mpData->mpFirstSubMesh; part; part = part->mpNext)
                part->mpMaterial = mMaterialOf[load.mName];
            load.mpEntry->mpData = context.mpData;
        }
        mMeshLoader.finishAll(*R::getMeshManager());
        return true;
    }

    // One frame of the game: the world's phases, then the root's update,
    // layout and recording, executed on the device.
    void frame()
    {
        mpScene->advance(1.0f / 60.0f);
        G::updateWorld();
        G::ActionQueue::flush();
        G::lateUpdateWorld();
        drawScreenFrame(*C::getRoot());
    }

    T::OnDemandMeshLoader mMeshLoader;
    size_t mDecoded = 0;
    std::map<std::string, std::string> mRecords;
    std::deque<R::ShaderRecord> mShaders;
    std::deque<R::ShaderHandle> mMaterials;
    std::map<std::string, R::ShaderHandle*> mMaterialOf;
    T::TextureFileLoader mTextureLoader;
    bool mbTasks = false;
    bool mbMeshes = false;
    std::unique_ptr<T::ActorScene> mpScene;
    T::FixtureLevel mLevel;
};

} // namespace

// Testing/Golden/level/level.png within the default tolerance, exactly in
// the runs that fix the rasteriser's thread count. KIV_WRITE_GOLDENS writes
// the golden instead.
TEST_F(LevelGpuTest, TheFixtureLevelThroughTheGameWorldViewMatchesItsGolden)
{
    T::LogCapture log;
    G::CLevel* level = mLevel.spawn();
    ASSERT_NE(level, nullptr);
    G::CLevelRep* rep = G::findChild<G::CLevelRep>(level);
    ASSERT_NE(rep, nullptr);
    G::GameWorldView* view = G::ClientWorld::gameWorldView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->mpParent, C::getRoot());
    view->setSize(float(kWidth), float(kHeight));
    view->setPipelineKindRequest(G::RenderPipeline::kKindDeferred);
    std::string why;
    ASSERT_TRUE(finishMeshLoads(why)) << why;
    EXPECT_EQ(mMeshLoader.mLoads.size(), std::size(kLevelBoxes));
    for (int i = 0; i < 5; ++i) {
        frame();
        ASSERT_TRUE(finishMeshLoads(why)) << why;
    }
    for (const T::LoggedMessage& message : log.messages()) {
        // The fixture level names a bank that no device holds, and the
        // world's sound system says so; nothing else may warn.
        if (message.text.find("VFS: 'bank://Levels/Room'") != std::string::npos)
            continue;
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    }
    // Every part of every level mesh draws with a material, the grouped
    // ones (their parameter blocks given while loading) too.
    uint32_t meshes = 0;
    for (G::Component* child = rep->firstChild(); child; child = child->nextSibling()) {
        auto* mesh = G::componentAs<G::CMesh>(child);
        if (!mesh)
            continue;
        ++meshes;
        R::MeshBinding& binding = *mesh->getGeometryInstance();
        ASSERT_NE(binding.loadedData(), nullptr);
        for (const R::SubMesh* part = binding.loadedData()->mpFirstSubMesh; part; part = part->mpNext)
            EXPECT_NE(binding.materialFor(*part), nullptr) << "mesh " << meshes;
    }
    EXPECT_EQ(meshes, std::size(kLevelBoxes));
    ASSERT_NE(view->pipeline(), nullptr);
    EXPECT_EQ(view->pipeline()->kind(), G::RenderPipeline::kKindDeferred);
    const T::RgbaImage image = mHarness.presented();
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(T::matchOrWriteGolden(image, "level/level", exact), "");
}
